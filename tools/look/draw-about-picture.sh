#!/bin/sh
# Draws the backup application's about picture (bitmap 201, 24-bit BMP) into
# resources/backup/bitmaps/About.bmp: a folder and a disc with the backup arrow below them,
# under the program's name. Needs ImageMagick.
set -e
out="$(cd "$(dirname "$0")/../.." && pwd)/resources/backup/bitmaps/About.bmp"
convert -size 108x156 gradient:'#1f4e79'-'#8fbbe3' \
    -fill '#f4f7fb' -font DejaVu-Sans-Bold -pointsize 15 -gravity north -annotate +0+8 'Kelto' \
    -annotate +0+26 'Ferncastle' \
    -gravity northwest \
    -fill '#f2c14e' -stroke '#6b4e12' -strokewidth 1 -draw 'path "M 5,76 L 15,76 L 19,81 L 38,81 L 38,108 L 5,108 Z"' \
    -fill '#f7d67e' -draw 'rectangle 5,86 38,108' \
    -fill '#d9dee6' -stroke '#2b3a4a' -draw 'circle 80,92 80,68' \
    -fill '#aebdd0' -stroke none -draw 'circle 80,92 80,76' \
    -fill '#eef1f5' -stroke '#2b3a4a' -draw 'circle 80,92 80,84' \
    -fill '#1f4e79' -stroke none -draw 'circle 80,92 80,88' \
    -fill '#3fa34d' -stroke '#1d5a25' -draw 'polygon 28,118 60,118 60,111 76,124 60,137 60,130 28,130' \
    -fill '#f4f7fb' -stroke none -font DejaVu-Sans -pointsize 11 -gravity south -annotate +0+4 'Backup' \
    -type TrueColor "BMP3:$out"
