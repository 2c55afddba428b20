#!/bin/sh
# Renders every sprite under content/Sprites into contact sheets in /tmp
# (checking aid only).  Uses SDL2_image's own SVG renderer (the one the game
# uses) when the dev package is installed, else rsvg-convert.
#   sh tools/art/contact_sheet.sh [out_dir]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-/tmp/td_sheets}
mkdir -p "$out/png"
render=""
if pkg-config --exists SDL2_image 2>/dev/null; then
  cc "$here/svg_preview.c" -o "$out/svg_preview" $(pkg-config --cflags --libs SDL2_image) && render=sdl
fi
for dir in Turrets Enemies Items Map UI Transitions; do
  [ -d "$root/content/Sprites/$dir" ] || continue
  list=""
  for svg in "$root/content/Sprites/$dir"/*.svg; do
    [ -e "$svg" ] || continue
    png="$out/png/$dir-$(basename "$svg" .svg).png"
    if [ "$render" = sdl ]; then
      "$out/svg_preview" "$svg" "$png"
    else
      rsvg-convert "$svg" -o "$png"
    fi
    list="$list $png"
  done
  # Checkerboard-free mid-grey backdrop so translucent sprites stay visible.
  montage $list -background '#8a9a78' -geometry '160x160>+6+6' -label '%t' -pointsize 10 \
    -tile 8x "$out/sheet_$dir.png"
done
python3 - "$root/content/Sprites" <<'PY'
import sys, pathlib, xml.etree.ElementTree as ET
bad = 0
for p in sorted(pathlib.Path(sys.argv[1]).rglob("*.svg")):
    try:
        ET.parse(p)
    except ET.ParseError as e:
        bad += 1
        print("XML error:", p, e)
print("xml check:", "all ok" if not bad else f"{bad} bad")
PY
echo "sheets in $out"
