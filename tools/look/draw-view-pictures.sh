#!/bin/sh
# Draws the pictures of the layout views and the write progress (24-bit BMP and icons) into
# resources/plenar: the tree's node pictures (bitmap 171), the Play and Stop buttons of the
# file information sheet (bitmaps 477 and 476), the image gauge of the write progress
# (bitmap 555) and the views' icons (176, 540, 183, 180, 437). Run again after changing a
# drawing; needs ImageMagick.
set -e
out="$(cd "$(dirname "$0")/../.." && pwd)/resources/plenar"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
amber='#ffbf00'
key='#ff00ff'
grey='#c0c0c0'

# One 16 x 16 tile on the magenta key colour, without smoothing so no pixel mixes with it.
tile() { # file, then the drawing arguments
    f=$1; shift
    convert -size 16x16 xc:"$key" +antialias "$@" -type TrueColor "$tmp/$f.png"
}

# A disc: silver rim, coloured label ring, hole. The selected picture gets an amber rim.
disc() { # file, label colour, rim colour, further drawing
    f=$1; label=$2; rim=$3; shift 3
    tile "$f" -fill '#d8d8d8' -stroke "$rim" -draw 'circle 7,8 7,1' \
        -stroke none -fill "$label" -draw 'circle 7,8 7,4' \
        -fill '#f4f4f4' -draw 'point 4,4 point 5,3 point 3,5' \
        -fill "$key" -stroke '#505050' -draw 'circle 7,8 7,7' "$@"
}
discpair() { # first index, label colour, further drawing
    n=$1; label=$2; shift 2
    disc "n$n" "$label" '#404040' "$@"
    disc "n$((n + 1))" "$label" "$amber" "$@"
}

# A folder, closed or open.
folder() { # file, face colour, edge colour, open (0/1), further drawing
    f=$1; face=$2; edge=$3; open=$4; shift 4
    if [ "$open" = 1 ]; then
        tile "$f" -fill "$face" -stroke "$edge" -draw 'rectangle 1,3 6,5' -draw 'rectangle 1,5 13,13' \
            -fill '#fff0c0' -draw 'polygon 3,8 15,8 13,13 1,13' "$@"
    else
        tile "$f" -fill "$face" -stroke "$edge" -draw 'rectangle 1,3 6,5' -draw 'rectangle 1,5 14,13' "$@"
    fi
}

folder n0 '#e8c050' '#806020' 0
folder n1 '#e8c050' '#806020' 1
discpair 2 '#5080d0' -fill '#ffffff' -draw 'rectangle 11,11 15,15' -fill '#203060' -draw 'line 12,12 14,12 line 12,14 14,14'
discpair 4 '#40a060' -fill '#ffffff' -stroke '#404040' -draw 'rectangle 9,7 15,15' \
    -stroke '#101010' -draw 'line 13,8 13,13 line 13,8 14,9' -fill '#101010' -draw 'rectangle 11,12 12,14'
discpair 6 '#c07030' -fill '#5080d0' -draw 'rectangle 10,10 15,15'
discpair 8 '#b0b8c8'
discpair 10 '#9050b0' -fill '#202020' -stroke '#202020' -draw 'rectangle 10,9 15,15' -fill '#e0e0e0' -stroke none \
    -draw 'point 11,10 point 13,10 point 15,10 point 11,14 point 13,14 point 15,14'
discpair 12 '#40a060' -fill '#5080d0' -draw 'rectangle 10,10 15,15'
# Track image: a disc on a stack of sheets.
tile n14 -fill '#f0f0f0' -stroke '#404040' -draw 'rectangle 5,1 14,12' -draw 'rectangle 3,3 12,14' \
    -fill '#d8d8d8' -draw 'circle 7,9 7,4' -fill "$key" -draw 'point 7,9'
tile n15 -fill '#fff4d0' -stroke "$amber" -draw 'rectangle 5,1 14,12' -draw 'rectangle 3,3 12,14' \
    -fill '#d8d8d8' -stroke '#404040' -draw 'circle 7,9 7,4' -fill "$key" -draw 'point 7,9'
# A plain sheet and a sheet with lines.
tile n16 -fill '#ffffff' -stroke '#404040' -draw 'rectangle 3,1 12,14'
tile n17 -fill '#ffffff' -stroke "$amber" -draw 'rectangle 3,1 12,14'
tile n18 -fill '#ffffff' -stroke '#404040' -draw 'rectangle 3,1 12,14' -draw 'line 5,4 10,4 line 5,7 10,7 line 5,10 10,10'
tile n19 -fill '#ffffff' -stroke "$amber" -draw 'rectangle 3,1 12,14' -stroke '#404040' -draw 'line 5,4 10,4 line 5,7 10,7 line 5,10 10,10'
# A folder deeper than the disc allows: greyed, with a red mark.
folder n20 '#c8c0b0' '#707070' 0 -fill '#d02020' -stroke '#801010' -draw 'rectangle 10,8 15,15' \
    -fill '#ffffff' -stroke none -draw 'line 12,9 12,12 point 12,14 line 13,9 13,12 point 13,14'
folder n21 '#c8c0b0' '#707070' 1 -fill '#d02020' -stroke '#801010' -draw 'rectangle 10,8 15,15' \
    -fill '#ffffff' -stroke none -draw 'line 12,9 12,12 point 12,14 line 13,9 13,12 point 13,14'

set --
for i in $(seq 0 21); do set -- "$@" "$tmp/n$i.png"; done
convert "$@" +append -type TrueColor "BMP3:$out/TreeNodeImages.bmp"

# Play and Stop, 18 x 18 each on light grey (the mask colour): 477 the buttons as they are,
# 476 the same greyed for a button that cannot be pressed.
playstop() { # file, mark colour, edge colour
    convert -size 18x18 xc:"$grey" +antialias -fill "$2" -stroke "$3" -draw 'polygon 5,3 14,9 5,15' \
        \( -size 18x18 xc:"$grey" +antialias -fill "$2" -stroke "$3" -draw 'rectangle 4,4 13,13' \) \
        +append -type TrueColor "BMP3:$1"
}
playstop "$out/PlayStopButtons.bmp" '#20a040' '#104020'
playstop "$out/PlayStopButtonsOff.bmp" '#a0a0a0' '#808080'

# Image gauge: sixteen pictures of 342 x 30, a row of fifteen segments of which picture n
# lights n, from green through amber to red, on black.
set --
for n in $(seq 0 15); do
    args=""
    for s in $(seq 0 14); do
        x=$((6 + s * 22))
        if [ "$s" -lt "$n" ]; then
            if [ "$s" -lt 9 ]; then c='#40d040'; elif [ "$s" -lt 13 ]; then c="$amber"; else c='#e03020'; fi
        else
            c='#303030'
        fi
        args="$args -fill '$c' -draw 'rectangle $x,5 $((x + 17)),24'"
    done
    eval convert -size 342x30 xc:black +antialias $args -type TrueColor "$tmp/g$n.png"
    set -- "$@" "$tmp/g$n.png"
done
convert "$@" +append -type TrueColor "BMP3:$out/WriteProgressGauge.bmp"

# Icons of the layout views (32 x 32 and 16 x 16 in one file): 176 and 540 a folder closed and
# open (where the shell gives none), 183 an audio track, 180 a track image, 437 a video track.
icon() { # file, 32-pixel drawing, 16-pixel drawing
    eval convert -size 32x32 xc:none +antialias "$2" "$tmp/i32.png"
    eval convert -size 16x16 xc:none +antialias "$3" "$tmp/i16.png"
    convert "$tmp/i32.png" "$tmp/i16.png" "$out/$1"
}
icon FolderClosed.ico \
    "-fill '#e8c050' -stroke '#806020' -draw 'rectangle 2,7 13,11' -draw 'rectangle 2,11 29,27'" \
    "-fill '#e8c050' -stroke '#806020' -draw 'rectangle 1,3 6,5' -draw 'rectangle 1,5 14,13'"
icon FolderOpen.ico \
    "-fill '#e8c050' -stroke '#806020' -draw 'rectangle 2,7 13,11' -draw 'rectangle 2,11 27,27' -fill '#fff0c0' -draw 'polygon 6,16 31,16 27,27 2,27'" \
    "-fill '#e8c050' -stroke '#806020' -draw 'rectangle 1,3 6,5' -draw 'rectangle 1,5 13,13' -fill '#fff0c0' -draw 'polygon 3,8 15,8 13,13 1,13'"
icon AudioTrack.ico \
    "-fill '#d8d8d8' -stroke '#404040' -draw 'circle 15,16 15,2' -fill '#40a060' -draw 'circle 15,16 15,8' -fill '#ffffff' -draw 'circle 15,16 15,13' -stroke '#101010' -strokewidth 2 -draw 'line 25,12 25,27 line 25,12 29,15' -fill '#101010' -draw 'circle 22,27 22,24'" \
    "-fill '#d8d8d8' -stroke '#404040' -draw 'circle 7,8 7,1' -fill '#40a060' -draw 'circle 7,8 7,4' -stroke '#101010' -draw 'line 13,6 13,13 line 13,6 15,8' -fill '#101010' -draw 'rectangle 10,12 12,14'"
icon TrackImage.ico \
    "-fill '#f0f0f0' -stroke '#404040' -draw 'rectangle 10,2 29,25' -draw 'rectangle 6,6 25,29' -fill '#d8d8d8' -draw 'circle 15,17 15,8' -fill '#ffffff' -draw 'circle 15,17 15,14'" \
    "-fill '#f0f0f0' -stroke '#404040' -draw 'rectangle 5,1 14,12' -draw 'rectangle 3,3 12,14' -fill '#d8d8d8' -draw 'circle 7,9 7,4'"
icon VideoTrack.ico \
    "-fill '#202020' -stroke '#202020' -draw 'rectangle 3,6 28,25' -fill '#e0e0e0' -stroke none -draw 'rectangle 5,8 7,10 rectangle 11,8 13,10 rectangle 17,8 19,10 rectangle 23,8 25,10 rectangle 5,21 7,23 rectangle 11,21 13,23 rectangle 17,21 19,23 rectangle 23,21 25,23' -fill '#9050b0' -draw 'rectangle 6,12 25,19'" \
    "-fill '#202020' -stroke '#202020' -draw 'rectangle 1,3 14,12' -fill '#e0e0e0' -stroke none -draw 'point 3,4 point 6,4 point 9,4 point 12,4 point 3,11 point 6,11 point 9,11 point 12,11' -fill '#9050b0' -draw 'rectangle 3,6 12,9'"
