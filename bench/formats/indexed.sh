#!/usr/bin/env bash
# Times indexed pixels on a 1024x1024 photograph against the same panel in rgb565, in interleaved
# rounds, and prints each case's ratio to rgb565 as min / median / max with its own time:
#   --pixel index4 (16 colours), index8 (256), index8 with Floyd-Steinberg, index8 ordered.
# The nearest colour is a search of the palette per colour not seen lately, so 256 colours and a
# dither (every pixel a new colour) cost the most.
#
#   bench/formats/indexed.sh [BUILD_DIR] [ROUNDS]   (default build/bench; 7 rounds)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/bench}")
rounds=${2:-7}
data=$build/bench-indexed-data

echo "== building oled2coe in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF >/dev/null)
fi
cmake --build "$build" --target oled2coe -j 4 >/dev/null
converter=$build/cli/oled2coe

echo "== writing the photograph and its palettes into $data (ImageMagick)"
rm -rf "$data" && mkdir -p "$data"
cd "$data"
convert -size 1024x1024 -seed 3 plasma:fractal photo.png
convert photo.png -colors 256 256.gif
convert photo.png -colors 16 16.gif

nanoseconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $((end - start))
}

panel=(--size 1024x1024 --turn 0 --format bin)
declare -A times
cases=(rgb565 index4 index8 index8-fs index8-ordered)
for ((round = 0; round < rounds; round++)); do
    times[rgb565]+="$(nanoseconds "$converter" "${panel[@]}" --pixel rgb565 -o out.bin photo.png) "
    times[index4]+="$(nanoseconds "$converter" "${panel[@]}" --pixel index4 --palette 16.gif -o out.bin photo.png) "
    times[index8]+="$(nanoseconds "$converter" "${panel[@]}" --pixel index8 --palette 256.gif -o out.bin photo.png) "
    times[index8-fs]+="$(nanoseconds "$converter" "${panel[@]}" --pixel index8 --palette 256.gif --dither floyd-steinberg -o out.bin photo.png) "
    times[index8-ordered]+="$(nanoseconds "$converter" "${panel[@]}" --pixel index8 --palette 256.gif --dither ordered -o out.bin photo.png) "
    printf '.'
done
echo
printf '%-16s %6s %6s %6s   %s\n' case min median max "(ms a call, median)"
for name in "${cases[@]}"; do
    paste <(tr ' ' '\n' <<<"${times[$name]}") <(tr ' ' '\n' <<<"${times[rgb565]}") |
        awk -v what="$name" 'BEGIN { n = 0 } NF == 2 { r[n] = $1 / $2; t[n++] = $1 }
        END {
            for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) {
                if (r[j] < r[i]) { x = r[i]; r[i] = r[j]; r[j] = x }
                if (t[j] < t[i]) { x = t[i]; t[i] = t[j]; t[j] = x }
            }
            m = n % 2 ? r[int(n / 2)] : (r[n / 2 - 1] + r[n / 2]) / 2
            mt = n % 2 ? t[int(n / 2)] : (t[n / 2 - 1] + t[n / 2]) / 2
            printf "%-16s %6.2f %6.2f %6.2f   (%.1f ms)\n", what, r[0], m, r[n - 1], mt / 1e6
        }'
done
