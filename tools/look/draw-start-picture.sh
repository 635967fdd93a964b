#!/bin/sh
# Draws the disc writer's start-up picture (bitmap 1999 of the resource library, 8 bits per
# pixel with its own palette) into resources/plenar/StartPicture.bmp. Needs ImageMagick.
set -e
out="$(cd "$(dirname "$0")/../.." && pwd)/resources/plenar/StartPicture.bmp"
amber='#ffbf00'
convert -size 480x240 gradient:'#2a2a2a'-'#6c6c6c' \
    -fill '#1c1c1c' -draw 'rectangle 0,0 479,3' -draw 'rectangle 0,236 479,239' \
    -fill '#d8d8d8' -stroke '#202020' -strokewidth 2 -draw 'circle 96,120 96,44' \
    -fill '#b0b8c8' -stroke none -draw 'circle 96,120 96,60' \
    -fill '#e8e0c8' -draw 'circle 96,120 96,84' \
    -fill '#4a4a4a' -stroke '#202020' -strokewidth 1 -draw 'circle 96,120 96,108' \
    -fill "$amber" -font DejaVu-Sans-Bold -pointsize 24 -annotate +190+104 'Kelto Glimmerton' \
    -fill '#f0f0f0' -font DejaVu-Sans-Bold -pointsize 30 -annotate +190+142 'Lite' \
    -fill '#c8c8c8' -font DejaVu-Sans -pointsize 12 -annotate +190+176 'Data discs, audio CDs and Video CDs' \
    -colors 256 -type Palette -compress None "BMP3:$out"
