#!/usr/bin/env bash
# Draws Talvok's icon and writes product/talvok.ico: a red rounded square with a
# bold white 大 ("big", as in 大写, the uppercase amount), in thirteen images:
# 48, 32, 24 and 16 px at 4 bpp; the same at 8 bpp; 256 (stored as PNG), 48,
# 32, 24 and 16 px at 32 bpp with alpha.
#
# Needs ImageMagick's `convert` and icoutils' `icotool` (Debian: imagemagick,
# icoutils). Only to redraw the icon: product/talvok.ico is committed, so builds
# never run this.
#
# Run from anywhere: bash scripts/dev/make-icon.sh [output.ico]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-product/talvok.ico}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The picture is drawn on a 16-unit grid in pixel-edge coordinates, so at
# 16 px (and at its multiples) every straight edge falls on a pixel border.
# ImageMagick puts pixel centres on whole coordinates, hence the half-pixel
# shift.
points() {  # points SIZE x1 y1 x2 y2 ... -> "X1,Y1 X2,Y2 ..."
  local size=$1
  shift
  awk -v s="$size" 'BEGIN {
    for (i = 1; i < ARGC; i += 2)
      printf "%s%.3f,%.3f", (i > 1 ? " " : ""), ARGV[i] * s / 16 - 0.5, ARGV[i + 1] * s / 16 - 0.5
  }' "$@"
}

draw() {  # draw SIZE FILE: one RGBA image of the icon
  local size=$1 file=$2 radius border
  radius=$(awk -v s="$size" 'BEGIN { printf "%.3f", 3 * s / 16 }')
  # A darker rim keeps the square apart from red or dark backgrounds; one
  # pixel at the small sizes.
  border=$(awk -v s="$size" 'BEGIN { b = s / 32; if (b < 1) b = 1; printf "%.3f", b }')
  convert -size "${size}x${size}" xc:none \
    -fill '#8e1414' -draw "roundrectangle $(points "$size" 0 0 16 16) $radius,$radius" \
    -fill '#d42a20' -draw "roundrectangle $(awk -v s="$size" -v b="$border" 'BEGIN {
        printf "%.3f,%.3f %.3f,%.3f", b - 0.5, b - 0.5, s - b - 0.5, s - b - 0.5 }') $radius,$radius" \
    -fill white \
    -draw "polygon $(points "$size" 2 5 14 5 14 7 2 7)" \
    -draw "polygon $(points "$size" 7 2 9 2 9 7.5 7 7.5)" \
    -draw "polygon $(points "$size" 7 7 9 7 9 8 8.5 10 6.7 12.2 4.4 14 2 14 2 13.3 4.6 11.3 6.5 9.2 7 7.6)" \
    -draw "polygon $(points "$size" 8.4 8.8 9.3 7.3 11 10.2 14 12.9 14 14 11.7 14 9.7 11.5)" \
    -depth 8 "PNG32:$file"
}

for size in 256 48 32 24 16; do
  draw "$size" "$work/rgba-$size.png"
done

# The palette images: at most 16 (4 bpp) or 256 (8 bpp) colours, and a
# one-bit mask from the alpha channel, which icotool derives itself.
for size in 48 32 24 16; do
  for colours in 16 256; do
    # One palette entry stays free for the transparent corners.
    convert "$work/rgba-$size.png" -channel A -threshold 50% +channel \
      -dither None -colors $((colours - 1)) -depth 8 "PNG32:$work/pal$colours-$size.png"
  done
done

args=()
for size in 48 32 24 16; do args+=(-b 4 "$work/pal16-$size.png"); done
for size in 48 32 24 16; do args+=(-b 8 "$work/pal256-$size.png"); done
args+=(-r "$work/rgba-256.png")
for size in 48 32 24 16; do args+=(-b 32 "$work/rgba-$size.png"); done
icotool -c -o "$out" "${args[@]}"
icotool -l "$out"
