#!/usr/bin/env bash
# Draws the launcher skin bitmaps of the resource library (24-bit BMP) and its icon.
# Run from anywhere; writes beside this script. Needs ImageMagick's convert.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

bg='#243447'        # window background (item strip pixel 0,0)
wire='#5b7a99'      # connector lines, panel frame
hot='#f2b33d'       # highlighted connector, hot button edge
btn='#2e4a66'; btnDown='#1f3347'; btnHot='#3c6184'
capActive='#1b2836'; capInactive='#3a4450'; capTop='#8fa6bf'; capBottom='#0d141b'
light='#c9d6e3'; dark='#0d141b'; mid='#4a5f75'
font=Helvetica; fontBold=Helvetica-Bold

bmp() { convert "$@" -type TrueColor "BMP3:$out"; }

# Item button strip: normal, pressed and hot thirds. The left edge's middle pixel of each
# third carries its connector colour.
strip() {
  local id=$1 text=$2 pt=${3:-13} w=150 h=40
  local parts=()
  for state in normal pressed hot; do
    local fill=$btn edge=$wire dy=0
    [ $state = pressed ] && fill=$btnDown && dy=1
    [ $state = hot ] && fill=$btnHot && edge=$hot
    convert -size ${w}x${h} xc:"$bg" -fill "$fill" -stroke "$edge" -strokewidth 2 \
      -draw "rectangle 1,3 $((w-2)),$((h-4))" -stroke none -fill white -font $fontBold \
      -pointsize $pt -gravity center -annotate +0+$dy "$text" \
      -fill "$edge" -draw "rectangle 0,3 1,$((h-4))" /tmp/strip_$state.png
    parts+=(/tmp/strip_$state.png)
  done
  out=Item$id.bmp; bmp "${parts[@]}" +append
}
strip 0 "Kelto Ferncastle"
strip 1 "Kelto Glimmerton Lite" 11

# View toggle strips: a chevron that opens (1100) or closes (1101) the description panel.
toggle() {
  local name=$1 glyph=$2 parts=()
  for state in normal pressed hot; do
    local fill=$btn; [ $state = pressed ] && fill=$btnDown; [ $state = hot ] && fill=$btnHot
    convert -size 16x14 xc:"$fill" -fill "$light" -draw "line 0,0 14,0" -draw "line 0,0 0,13" \
      -fill "$dark" -draw "line 15,0 15,13" -draw "line 0,13 15,13" \
      -fill white -font $fontBold -pointsize 11 -gravity center -annotate +0+0 "$glyph" \
      /tmp/toggle_$state.png
    parts+=(/tmp/toggle_$state.png)
  done
  out=$name.bmp; bmp "${parts[@]}" +append
}
toggle ViewMore '>>'
toggle ViewLess '<<'

# Caption buttons (16 x 14): pixel (0,0), (15,0) and (14,1) give the window frame colours.
capbutton() {
  local name=$1 pressed=$2; shift 2
  local glyph=(); for d in "$@"; do glyph+=(-draw "$d"); done
  local tl=$light br=$dark inner=$mid fill=$btn
  [ $pressed = 1 ] && tl=$dark && br=$light && fill=$btnDown
  convert -size 16x14 xc:"$fill" -draw "fill $inner line 14,1 14,12" -draw "fill $inner line 1,12 14,12" \
    -draw "fill $tl line 0,0 14,0" -draw "fill $tl line 0,0 0,13" \
    -draw "fill $br line 15,0 15,13" -draw "fill $br line 0,13 15,13" \
    -stroke white -strokewidth 2 "${glyph[@]}" /tmp/capbutton.png
  out=$name.bmp; bmp /tmp/capbutton.png
}
capbutton MinimizeUp 0 "line 4,9 11,9"
capbutton MinimizeDown 1 "line 5,10 12,10"
capbutton CloseUp 0 "line 4,3 11,10" "line 11,3 4,10"
capbutton CloseDown 1 "line 5,4 12,11" "line 12,4 5,11"

# Caption title pictures: row 0 the top line colour, row 1 the band colour, last row the
# bottom line colour.
caption() {
  local name=$1 fill=$2 w=$3 text=$4
  convert -size ${w}x22 xc:"$fill" -fill "$capTop" -draw "line 0,0 $((w-1)),0" \
    -fill "$capBottom" -draw "line 0,21 $((w-1)),21" -fill white -font $fontBold -pointsize 12 \
    -gravity west -annotate +2+0 "$text" /tmp/caption.png
  out=$name.bmp; bmp /tmp/caption.png
}
caption CaptionCompactActive "$capActive" 104 "Ferncastle"
caption CaptionWideActive "$capActive" 230 "Kelto Ferncastle Suite"
caption CaptionCompactInactive "$capInactive" 104 "Ferncastle"
caption CaptionWideInactive "$capInactive" 230 "Kelto Ferncastle Suite"

# Description panel pictures.
panel() {
  local name=$1 h=$2 size=$3; shift 3
  convert -size 270x$h xc:"$bg" -fill white -font $font -pointsize $size -gravity center \
    -annotate +0+0 "$*" /tmp/panel.png
  out=$name.bmp; bmp /tmp/panel.png
}
panel Welcome 90 16 'Welcome to Kelto Ferncastle'
panel PointHint 60 12 'Point to a program on the left
to see what it does.'
panel Describe0 60 12 'Back up files and folders to a hard disk
or a disc, and restore them when needed.'
panel Describe1 60 12 'Write data, audio and video discs,
copy discs and erase rewritable discs.'

# Window icon (16 and 32 pixels).
for s in 16 32; do
  convert -size ${s}x${s} xc:none -fill "$btn" -stroke "$hot" -strokewidth 1 \
    -draw "roundrectangle 0,0 $((s-1)),$((s-1)) 3,3" -fill white -stroke none -font $fontBold \
    -pointsize $((s*3/4)) -gravity center -annotate +0+0 K /tmp/icon$s.png
done
convert /tmp/icon16.png /tmp/icon32.png ../Launcher.ico
rm -f /tmp/strip_*.png /tmp/toggle_*.png /tmp/capbutton.png /tmp/caption.png /tmp/panel.png /tmp/icon16.png /tmp/icon32.png
