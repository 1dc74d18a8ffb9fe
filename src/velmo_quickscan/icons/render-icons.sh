#!/usr/bin/env bash
# Renders the cover logo and the application icons from orlenta.svg. The rendered files
# are committed, so building the program does not need these tools
# (librsvg2-bin, imagemagick, icnsutils).
set -euo pipefail
cd "$(dirname "$0")"

bron=orlenta.svg
werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT

# The cover logo: mark and word mark, light on transparent (the cover is dark).
rsvg-convert -w 400 -h 200 "$bron" -o orlenta_logo_transparent.png

# The application icons: the mark alone.
merk() { rsvg-convert --export-id=beeldmerk -w "$1" -h "$1" "$bron" -o "$2"; }
merk 32 32x32.png
merk 128 128x128.png
merk 256 128x128@2x.png

for maat in 16 32 48 64 128 256 512; do
  merk "$maat" "$werk/$maat.png"
done
png2icns icon.icns "$werk"/{16,32,48,128,256,512}.png >/dev/null
convert "$werk"/{16,32,48,64,128,256}.png icon.ico
