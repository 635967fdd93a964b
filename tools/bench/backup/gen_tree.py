#!/usr/bin/env python3
"""Writes a benchmark tree: mixed (MiB) of compressible text-like and incompressible random files,
or small (count) files of 1 to 4 KiB in folders of 500."""
import os
import random
import sys

def mixed(root, mib):
    rnd = random.Random(1)
    words = [b"backup", b"volume", b"catalog", b"history", b"folder", b"record", b"Kelto", b"data\n"]
    target = mib << 20
    written = 0
    index = 0
    while written < target:
        size = min(target - written, rnd.choice([4 << 10, 64 << 10, 512 << 10, 2 << 20, 8 << 20]))
        folder = os.path.join(root, "d%03d" % (index // 50))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "f%05d.bin" % index)
        with open(path, "wb") as f:
            if index % 2:
                f.write(os.urandom(size))
            else:
                chunk = b" ".join(rnd.choice(words) for _ in range(20000))
                data = (chunk * (size // len(chunk) + 1))[:size]
                f.write(data)
        written += size
        index += 1

def small(root, count):
    rnd = random.Random(2)
    for i in range(count):
        folder = os.path.join(root, "s%04d" % (i // 500))
        if i % 500 == 0:
            os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "n%06d.txt" % i), "wb") as f:
            f.write(os.urandom(rnd.randint(512, 2048)).hex().encode()[: rnd.randint(1024, 4096)])

if __name__ == "__main__":
    kind, root, amount = sys.argv[1], sys.argv[2], int(sys.argv[3])
    (mixed if kind == "mixed" else small)(root, amount)
