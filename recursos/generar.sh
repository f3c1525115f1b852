#!/usr/bin/env bash
# Makes the program's images with ImageMagick: the window icon, the 12 frames
# of the progress notice's animation and the witness page's background. The
# images are kept in the repository; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"

# Icon: two arrows on a navy square, one code turning into another.
for lado in 16 32 48; do
  convert -size 48x48 xc:none \
    -fill navy -draw "roundrectangle 1,1 46,46 8,8" \
    -fill white -draw "rectangle 9,13 31,19" -draw "polygon 31,8 41,16 31,24" \
    -fill gold -draw "rectangle 17,29 39,35" -draw "polygon 17,24 7,32 17,40" \
    -resize ${lado}x${lado} PNG32:/tmp/tenkora_${lado}.png
done
convert /tmp/tenkora_16.png /tmp/tenkora_32.png /tmp/tenkora_48.png tenkora.ico
rm -f /tmp/tenkora_16.png /tmp/tenkora_32.png /tmp/tenkora_48.png

# Frames: a ring of 12 spokes whose dark head turns clockwise one spoke per
# frame, with a fading tail; 73 x 65 pixels, the size of the notice's image.
mkdir -p cuadros
for cuadro in $(seq 0 11); do
  dibujo=$(awk -v cuadro="$cuadro" 'BEGIN {
    pi = atan2(0, -1); cx = 36.5; cy = 32.5; ext = 28.6; int_ = 14.3;
    for (rayo = 0; rayo < 12; ++rayo) {
      atraso = (cuadro - rayo + 12) % 12;
      alfa = (255 - atraso * 215 / 11) / 255;
      a = rayo * 2 * pi / 12;
      printf " -stroke \"rgba(0,0,128,%.3f)\" -draw \"stroke-linecap round line %.1f,%.1f %.1f,%.1f\"",
        alfa, cx + sin(a) * int_, cy - cos(a) * int_, cx + sin(a) * ext, cy - cos(a) * ext;
    }
  }')
  eval convert -size 73x65 xc:white -strokewidth 5 $dibujo \
    -strip -depth 8 "cuadros/cuadro$(printf %02d $((cuadro + 1))).png"
done

# Background: a pale grey stone grain, light enough for navy text, mirrored
# both ways so that the browser's tiling shows no seams.
convert -seed 1252 -size 96x96 plasma:gray88-gray97 -blur 0x0.8 -modulate 100,0 \
  \( +clone -flop \) +append \( +clone -flip \) -append \
  -strip -quality 80 stone.jpg
