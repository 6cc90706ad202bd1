#!/usr/bin/env bash
# Draws the help pages' small pictures (tree lines, folders, arrows, marks)
# into resources/Docs/pictures with ImageMagick. Run by hand when they change.
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/Docs/pictures"
mkdir -p "$out"
draw() { convert -size 16x16 xc:white "${@:2}" +dither -colors 16 "$out/$1"; }
line="-stroke #888888 -strokewidth 1"
draw indentplus.gif $line -draw "line 7,0 7,15"
draw indent.gif $line -draw "line 7,0 7,15" -draw "line 7,8 15,8"
draw indentend.gif $line -draw "line 7,0 7,8" -draw "line 7,8 15,8"
folder="-stroke #806010 -fill #f0c850"
draw closed.gif $folder -draw "rectangle 1,4 14,13" -draw "rectangle 1,2 6,4"
draw open.gif $folder -draw "rectangle 1,2 6,4" -draw "rectangle 1,4 12,13" -fill '#f8e090' -draw "polygon 3,7 15,7 12,13 1,13"
arrow="-stroke #205080 -fill #4080c0"
draw previous.gif $arrow -draw "polygon 2,8 9,2 9,5 14,5 14,11 9,11 9,14"
draw next.gif $arrow -draw "polygon 14,8 7,2 7,5 2,5 2,11 7,11 7,14"
draw littlenew.gif -stroke '#c02020' -fill '#ff4040' -draw "polygon 8,1 10,6 15,6 11,9 13,15 8,11 3,15 5,9 1,6 6,6"
draw littlenglish.gif -fill '#203080' -draw "rectangle 0,3 15,12" -stroke white -strokewidth 2 -draw "line 0,3 15,12" -draw "line 15,3 0,12" -stroke '#c02020' -strokewidth 3 -draw "line 7,3 7,12" -draw "line 0,8 15,8"
