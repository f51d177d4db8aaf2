#!/usr/bin/env bash
# Times metafile conversions of one oled2coe against another's (a build of your choice, such as
# one that drew metafiles through a helper program), in interleaved rounds, and prints each ratio
# as min / median / max over the rounds; the median must be at most 1 (this one no slower):
#   a small placeable file, the whole process             this / other
#   a busy placeable file (texts, pens, brushes)          this / other
#   a busy enhanced file, --fit                           this / other
#   every shared metafile both convert, one call, -j 1    this / other
# Exits 1 when a median is over its bound. Not a test: run it by hand on a quiet machine.
#
#   bench/metafile/conversion.sh OTHER_OLED2COE [THIS_OLED2COE]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
other=$(realpath "$1")
this=$(realpath "${2:-$root/build/release/cli/oled2coe}")
data=$root/../shared/testdata/metafile
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/compare" "$root/bench/cli/compare.c"
# The shared files both programs convert (the rest are refused, as they should be), one of each
# name, since their memories go into one folder.
find "$data" -type f \( -iname '*.wmf' -o -iname '*.emf' \) | sort |
    awk -F/ '{ name = $NF; sub(/\.[^.]*$/, "", name) } !seen[name]++' | while read -r file; do
    if "$this" -o "$work/x.coe" "$file" >/dev/null 2>&1 &&
        "$other" -o "$work/x.coe" "$file" >/dev/null 2>&1
    then
        printf '%s\n' "$file"
    fi
done >"$work/all.list"
mkdir -p "$work/out"

status=0
run() {
    local rounds=$1 label=$2
    shift 2
    # The programs' warnings about the pictures are not what is measured.
    "$work/compare" "$rounds" 1 1 "$label" -- "$this" "$@" -- "$other" "$@" 2>/dev/null || status=1
}
printf '%-44s %9s %9s   %-21s\n' "" "this ms" "other ms" "min / median / max"
run 21 "a small placeable file" -o "$work/a.coe" "$data/pillow/drawing.wmf"
run 21 "a busy placeable file" -o "$work/b.coe" "$data/wmf2svg/wmf/fulltest.wmf"
run 21 "a busy enhanced file, --fit" --fit -o "$work/c.coe" "$data/wmf2svg/emf/fulltest.emf"
run 5 "$(wc -l <"$work/all.list") shared metafiles in one call, -j 1" -j 1 --output-dir "$work/out" \
    @"$work/all.list"
exit $status
