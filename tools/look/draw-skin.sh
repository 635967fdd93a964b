#!/bin/sh
# Draws the disc writer's skin bitmaps (24-bit BMP) into resources/plenar/look and writes the
# resource list that names them. Run again after changing a drawing; needs ImageMagick.
set -e
out="$(cd "$(dirname "$0")/../.." && pwd)/resources/plenar/look"
mkdir -p "$out"
font=DejaVu-Sans
bold=DejaVu-Sans-Bold
dark='#585858'
amber='#ffbf00'
list="$out/LookBitmaps.rc"
printf '// Skin bitmaps of the main window, drawn by tools/look/draw-skin.sh.\n' > "$list"

save() { # id, then the drawing arguments
    id=$1; shift
    convert "$@" -type TrueColor "BMP3:$out/$id.bmp"
    printf '%s BITMAP "look/%s.bmp"\n' "$id" "$id" >> "$list"
}

# Border: three-pixel edges (outer dark, middle grey, inner light) and corners.
save 160 -size 8x3 xc:'#1c1c1c' -fill '#585858' -draw 'line 0,1 7,1' -fill '#8c8c8c' -draw 'line 0,2 7,2'
save 155 -size 8x3 xc:'#1c1c1c' -fill '#585858' -draw 'line 0,1 7,1' -fill '#8c8c8c' -draw 'line 0,0 7,0'
save 158 -size 3x8 xc:'#1c1c1c' -fill '#585858' -draw 'line 1,0 1,7' -fill '#8c8c8c' -draw 'line 2,0 2,7'
save 159 -size 3x8 xc:'#1c1c1c' -fill '#585858' -draw 'line 1,0 1,7' -fill '#8c8c8c' -draw 'line 0,0 0,7'
for id in 161 162 157 156; do
    save $id -size 3x3 xc:'#1c1c1c' -fill "$amber" -draw 'point 1,1'
done

# Title strips: a small disc as the system-menu icon, then the program's name.
title() { # id, top colour, bottom colour, text colour
    save $1 -size 510x24 gradient:"$2"-"$3" \
        -fill '#d8d8d8' -stroke '#202020' -draw 'circle 10,12 10,3' -fill "$3" -draw 'circle 10,12 10,9' \
        -stroke none -fill "$4" -font $bold -pointsize 12 -annotate +26+17 'Kelto Glimmerton Lite'
}
title 164 '#2a2a2a' '#585858' "$amber"
title 170 '#6c6c6c' '#8a8a8a' '#d0d0d0'

# Caption buttons, 16 x 16: normal, hover, pressed.
capbtn() { # id, face, mark colour, mark drawing
    save $1 -size 16x16 xc:"$2" -fill none -stroke '#1c1c1c' -draw 'rectangle 0,0 15,15' \
        -stroke "$3" -strokewidth 2 -draw "$4"
}
for set in '165 167 166|line 4,4 11,11 line 11,4 4,11' '168 163 169|line 4,11 11,11' '612 614 613|point 8,12 arc 5,3 11,9 180,90 line 8,9 8,10'; do
    ids=${set%%|*}; mark=${set#*|}
    set -- $ids
    capbtn $1 '#3c3c3c' "$amber" "$mark"
    capbtn $2 '#6a6a6a' '#ffe080' "$mark"
    capbtn $3 "$amber" '#1c1c1c' "$mark"
done

# Pane backgrounds.
save 650 -size 510x44 xc:"$dark" -fill '#6e6e6e' -draw 'line 0,0 509,0' -fill '#3a3a3a' -draw 'line 0,43 509,43'
save 649 -size 510x140 xc:"$dark" -fill '#6e6e6e' -draw 'line 0,0 509,0' -fill '#4a4a4a' -draw 'line 10,44 499,44'
save 652 -size 160x210 xc:"$dark" -fill '#9a9a9a' -stroke '#303030' -draw 'circle 80,100 80,20' \
    -fill '#c8c8c8' -draw 'circle 80,100 80,40' -fill '#7a7a7a' -draw 'circle 80,100 80,80' \
    -fill "$dark" -draw 'circle 80,100 80,92' -stroke "$amber" -fill none -draw 'arc 20,40 140,160 200,260'

# Task pictures of the content pane; 150 heads every layout shown as tree and list (data,
# mixed, Video CD, track images), 137 the audio disc.
task() { # id, text
    save $1 -size 173x18 xc:"$dark" -fill "$amber" -font $bold -pointsize 12 -annotate +2+14 "$2"
}
task 647 'Choose a task'
task 150 'Disc layout'
task 137 'Audio disc'
task 149 ''

# Picture buttons: normal, pressed, focus, disabled, hover.
button() { # id, width, height, face, text colour, border colour, shift, pointsize, text
    save $1 -size "$2x$3" xc:"$4" -fill none -stroke "$6" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
        -stroke none -fill "$5" -font $bold -pointsize $8 -gravity center -annotate "+$7+$7" "$9"
}
buttonset() { # width, height, pointsize, text, normal, pressed, focus, disabled, hover
    w=$1; h=$2; pt=$3; text=$4
    button $5 $w $h '#474747' "$amber" '#2a2a2a' 0 $pt "$text"
    button $6 $w $h '#333333' "$amber" '#1c1c1c' 1 $pt "$text"
    button $7 $w $h '#474747' "$amber" "$amber" 0 $pt "$text"
    [ "$8" = "$5" ] || button $8 $w $h '#505050' '#8a8a8a' '#404040' 0 $pt "$text"
    [ "$9" = "$7" ] || button $9 $w $h '#666666' '#ffe080' '#2a2a2a' 0 $pt "$text"
}
buttonset 44 26 14 '<' 586 585 596 584 596
buttonset 295 71 16 'Audio disc' 654 653 597 654 131
buttonset 295 72 16 'Data disc' 135 133 598 135 134
buttonset 295 70 16 'Copy disc' 129 136 599 129 655
buttonset 46 25 9 'Drive' 140 141 605 142 154
buttonset 46 25 9 'Add' 151 138 603 139 153
buttonset 46 25 9 'Erase' 619 616 618 615 617
buttonset 46 25 9 'Eject' 143 144 606 145 645
buttonset 46 25 9 'Write' 146 147 607 148 646

# Disc copy window, 510 x 380: border, caption strip with the title, the back button's place,
# the settings panel sunk into the skin in its dark grey (the dialog draws its texts on that
# grey), and the frame of the eject and copy buttons in the bottom row.
save 592 -size 510x380 xc:"$dark" \
    -fill '#1c1c1c' -draw 'rectangle 0,0 509,2' -draw 'rectangle 0,377 509,379' \
    -draw 'rectangle 0,0 2,379' -draw 'rectangle 507,0 509,379' \
    -fill '#2a2a2a' -draw 'rectangle 3,3 506,23' -fill '#3a3a3a' -draw 'line 3,24 506,24' \
    -fill '#d8d8d8' -stroke '#202020' -draw 'circle 13,13 13,5' -fill '#3a3a3a' -draw 'circle 13,13 13,10' \
    -stroke none -fill "$amber" -font $bold -pointsize 12 -annotate +28+18 'Copy Disc' \
    -fill '#3a3a3a' -draw 'rectangle 19,30 69,62' \
    -fill "$amber" -font $bold -pointsize 13 -annotate +80+53 'Copy a disc onto a blank disc' \
    -fill '#3a3a3a' -draw 'line 9,66 500,66' -draw 'line 9,66 9,290' \
    -fill '#6e6e6e' -draw 'line 10,290 500,290' -draw 'line 500,67 500,290' \
    -fill '#3a3a3a' -draw 'rectangle 325,294 474,329' \
    -fill '#6e6e6e' -draw 'line 325,329 474,329' -draw 'line 474,294 474,329'

# Folder picture for image buttons, two of 18 x 16 (normal, disabled); magenta is transparent.
save 219 -size 36x16 xc:'#ff00ff' +antialias \
    -fill '#e0b040' -stroke '#805010' -draw 'rectangle 2,4 15,13' -draw 'rectangle 2,2 7,4' \
    -fill '#a0a0a0' -stroke '#606060' -draw 'rectangle 20,4 33,13' -draw 'rectangle 20,2 25,4'
