#!/usr/bin/env python3
"""Draws the launcher's description clips: small uncompressed 8-bit AVI files, one video
stream, no sound, as the animation control plays them. Writes beside this script."""
import math
import os
import struct

WIDTH, HEIGHT, FRAMES, FPS = 292, 80, 8, 8
# The clip stands at the panel's top-left; its drawing is centred in the panel's width.
SHIFT = (WIDTH - 240) // 2

# Palette: the panel background first, then the skin's colours.
PALETTE = [(0x24, 0x34, 0x47), (0x5b, 0x7a, 0x99), (0xf2, 0xb3, 0x3d), (0xff, 0xff, 0xff),
           (0x2e, 0x4a, 0x66), (0x1b, 0x28, 0x36), (0xc9, 0xd6, 0xe3)]
BG, WIRE, AMBER, WHITE, BLUE, DARK, LIGHT = range(7)


def blank():
    return [[BG] * WIDTH for _ in range(HEIGHT)]


def rect(frame, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(HEIGHT, y1)):
        for x in range(max(0, x0), min(WIDTH, x1)):
            frame[y][x] = colour


def outline(frame, x0, y0, x1, y1, colour):
    rect(frame, x0, y0, x1, y0 + 1, colour)
    rect(frame, x0, y1 - 1, x1, y1, colour)
    rect(frame, x0, y0, x0 + 1, y1, colour)
    rect(frame, x1 - 1, y0, x1, y1, colour)


def backup_frame(n):
    """Files leave a folder and travel into a drive, one step per frame."""
    frame = blank()
    # Folder with three pages.
    s = SHIFT
    rect(frame, s + 20, 22, s + 70, 62, BLUE)
    outline(frame, s + 20, 22, s + 70, 62, WIRE)
    rect(frame, s + 20, 16, s + 44, 23, BLUE)
    outline(frame, s + 20, 16, s + 44, 23, WIRE)
    for i in range(3):
        rect(frame, s + 30 + i * 8, 30 + i * 4, s + 52 + i * 8, 34 + i * 4, LIGHT)
    # Drive with a light that is lit every other frame.
    rect(frame, s + 170, 28, s + 224, 58, DARK)
    outline(frame, s + 170, 28, s + 224, 58, WIRE)
    rect(frame, s + 178, 50, s + 214, 52, WIRE)
    rect(frame, s + 214, 34, s + 218, 38, AMBER if n % 2 == 0 else WIRE)
    # Three pages on their way, evenly spaced.
    for i in range(3):
        x = s + 78 + ((n * 11 + i * 30) % 88)
        rect(frame, x, 38, x + 10, 46, AMBER)
    return frame


def disc_frame(n):
    """A disc turning, with the written part growing and a light sector going round."""
    frame = blank()
    cx, cy, outer, inner = WIDTH // 2, 40, 34, 7
    angle = n * 2 * math.pi / FRAMES
    written = 12 + n * 2
    for y in range(HEIGHT):
        for x in range(WIDTH):
            dx, dy = x - cx + 0.5, y - cy + 0.5
            r = math.hypot(dx, dy)
            if r > outer or r < inner:
                continue
            a = (math.atan2(dy, dx) - angle) % (2 * math.pi)
            if r > outer - 1.5 or r < inner + 1.5:
                frame[y][x] = WIRE
            elif a < 0.5:
                frame[y][x] = WHITE
            elif r < written:
                frame[y][x] = AMBER
            else:
                frame[y][x] = LIGHT if a < 1.1 else BLUE
    return frame


def chunk(fourcc, data):
    pad = b'\0' if len(data) % 2 else b''
    return fourcc + struct.pack('<I', len(data)) + data + pad


def lst(kind, data):
    return chunk(b'LIST', kind + data)


def write_avi(path, frames):
    stride = (WIDTH + 3) & ~3
    size = stride * HEIGHT
    datas = []
    for frame in frames:
        rows = b''.join(bytes(row) + b'\0' * (stride - WIDTH) for row in reversed(frame))
        datas.append(rows)
    avih = struct.pack('<14I', 1000000 // FPS, size * FPS, 0, 0x10, len(frames), 0, 1, size, WIDTH, HEIGHT, 0, 0, 0, 0)
    strh = struct.pack('<4s4sIHHIIIIIIII4h', b'vids', b'DIB ', 0, 0, 0, 0, 1, FPS, 0, len(frames), size,
                       0xFFFFFFFF, 0, 0, 0, WIDTH, HEIGHT)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    palette += b'\0' * (256 * 4 - len(palette))
    strf = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 8, 0, size, 0, 0, 256, 0) + palette
    hdrl = lst(b'hdrl', chunk(b'avih', avih) + lst(b'strl', chunk(b'strh', strh) + chunk(b'strf', strf)))
    movi_body = b''
    index = b''
    offset = 4   # from the 'movi' kind
    for data in datas:
        index += struct.pack('<4sIII', b'00db', 0x10, offset, len(data))
        piece = chunk(b'00db', data)
        movi_body += piece
        offset += len(piece)
    body = b'AVI ' + hdrl + lst(b'movi', movi_body) + chunk(b'idx1', index)
    with open(path, 'wb') as out:
        out.write(b'RIFF' + struct.pack('<I', len(body)) + body)


here = os.path.dirname(os.path.abspath(__file__))
write_avi(os.path.join(here, 'Clip0.avi'), [backup_frame(n) for n in range(FRAMES)])
write_avi(os.path.join(here, 'Clip1.avi'), [disc_frame(n) for n in range(FRAMES)])
