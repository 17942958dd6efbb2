#!/usr/bin/env bash
# Compares two sets of kelmora-screenshots pictures (e.g. Windows under Wine against Linux) pixel
# by pixel: for each PNG in both folders, the number of pixels that differ (ImageMagick's
# `compare -metric AE`, exact), worst first, and the largest. Pictures of different sizes count
# as wholly different, except a margin all round (the Qt surface grabs its window with the soft
# shadow, 12 px each side): that is cut off the larger first. With DIFF_DIR set, writes each
# pair's difference picture there. Glyphs placed a fraction of a pixel apart differ on most of
# their pixels however alike they look: the last column, the difference of the pictures' mean
# grey (A minus B, in levels of 255), shows text that draws lighter (positive on a light ground)
# or heavier.
# Usage: compare-screenshots.sh DIR_A DIR_B [FUZZ, e.g. 10%]
set -uo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 DIR_A DIR_B [FUZZ]" >&2
    exit 2
fi
a=$1
b=$2
fuzz=${3:-0}
command -v compare >/dev/null || { echo "ImageMagick's compare is missing" >&2; exit 2; }

results=$(mktemp)
trap 'rm -f "$results"' EXIT
missing=0
for left in "$a"/*.png; do
    name=$(basename "$left")
    right=$b/$name
    if [ ! -f "$right" ]; then
        echo "only in $a: $name" >&2
        missing=$((missing + 1))
        continue
    fi
    read -r wa ha < <(identify -format '%w %h' "$left")
    read -r wb hb < <(identify -format '%w %h' "$right")
    size_a=${wa}x$ha
    size_b=${wb}x$hb
    margin=$(((wa - wb) / 2))
    if [ "$size_a" != "$size_b" ] && [ $((wa - wb)) -eq $((ha - hb)) ] && [ $((margin * 2)) -eq $((wa - wb)) ]; then
        cut=$(mktemp --suffix=.png)
        if [ "$margin" -gt 0 ]; then
            convert "$left" -crop "${wb}x$hb+$margin+$margin" +repage "$cut"
            left=$cut
        else
            convert "$right" -crop "${wa}x$ha+$((-margin))+$((-margin))" +repage "$cut"
            right=$cut
        fi
        size_a=$size_b
    fi
    if [ "$size_a" != "$size_b" ]; then
        total=$(identify -format '%[fx:w*h]' "$left")
        echo "$total $total - $name (sizes $size_a and $size_b)" >>"$results"
        continue
    fi
    out=${DIFF_DIR:+$DIFF_DIR/$name}
    [ -n "${DIFF_DIR:-}" ] && mkdir -p "$DIFF_DIR"
    # compare prints the count on stderr and exits 1 when the pictures differ.
    count=$(compare -metric AE -fuzz "$fuzz" "$left" "$right" "${out:-null:}" 2>&1 >/dev/null)
    total=$(identify -format '%[fx:w*h]' "$left")
    grey_a=$(convert "$left" -colorspace gray -format '%[fx:mean*255]' info:)
    grey_b=$(convert "$right" -colorspace gray -format '%[fx:mean*255]' info:)
    grey=$(awk -v a="$grey_a" -v b="$grey_b" 'BEGIN { printf "%+.2f", a - b }')
    echo "${count%%.*} $total $grey $name" >>"$results"
    [ -n "${cut:-}" ] && rm -f "$cut"
    cut=
done

sort -rn "$results" |
    awk '{ printf "%8d of %7d  grey %6s  %s\n", $1, $2, $3, substr($0, index($0, $4)) }'
worst=$(sort -rn "$results" | head -n 1 | awk '{ print $1, "of", $2, $4 }')
pairs=$(wc -l <"$results")
echo "pairs: $pairs, missing: $missing, largest: ${worst:-none}"
