#!/usr/bin/env bash
# Times oled2coe's memory formats and panel sizes side by side, in interleaved rounds, and prints
# the ratio of each round as min / median / max against its bound:
#   1000 128x32 pictures in one call, each format   FORMAT / coe              <= 1.2
#   100 1024x1024 pictures in one call               --size 1024x1024 / 128x32  <= 2 (per picture)
# Exits 1 when a median ratio is over its bound.
#
#   bench/formats/run.sh [BUILD_DIR] [ROUNDS]   (default build/bench: a release build without GUI
#                                                or tests; 7 rounds)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/bench}")
rounds=${2:-7}
data=$build/bench-formats-data

echo "== building oled2coe in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF >/dev/null)
fi
cmake --build "$build" --target oled2coe -j 4 >/dev/null
converter=$build/cli/oled2coe

echo "== writing the pictures into $data"
rm -rf "$data" && mkdir -p "$data/small" "$data/large" "$data/out"
python3 "$root/bench/formats/make_pictures.py" "$data/small" 1000 128 32
python3 "$root/bench/formats/make_pictures.py" "$data/large" 100 1024 1024
cd "$data"

# Wall time of one run in nanoseconds; a failing run ends the benchmark.
nanoseconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $((end - start))
}

formats=(coe mif mem hex bin c)
declare -A times
for ((round = 0; round < rounds; round++)); do
    for format in "${formats[@]}"; do
        times[$format]+="$(nanoseconds "$converter" --format "$format" small/p*.bmp) "
    done
    times[size128]+="$(nanoseconds "$converter" large/p*.bmp) "
    times[size1024]+="$(nanoseconds "$converter" --size 1024x1024 large/p*.bmp) "
    printf '.'
done
echo

failed=0
# One line: what, the min / median / max of the rounds' ratios, the bound.
ratios() {
    local what=$1 bound=$2
    paste <(tr ' ' '\n' <<<"${times[$3]}") <(tr ' ' '\n' <<<"${times[$4]}") |
        awk -v what="$what" -v bound="$bound" 'NF == 2 { r[n++] = $1 / $2; a += $1; b += $2 }
        END {
            for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
            median = n % 2 ? r[int(n / 2)] : (r[n / 2 - 1] + r[n / 2]) / 2
            printf "%-40s %6.2f %6.2f %6.2f   %4.1f  %s   (%.1f ms / %.1f ms a call)\n", what, r[0], median,
                   r[n - 1], bound, median <= bound ? "ok" : "OVER", a / n / 1e6, b / n / 1e6
            exit median <= bound ? 0 : 1
        }' || failed=1
}

printf '%-40s %6s %6s %6s   %5s\n' "ratio over $rounds interleaved rounds" min median max bound
for format in "${formats[@]:1}"; do
    ratios "1000 pictures: $format / coe" 1.2 "$format" coe
done
ratios "100 pictures: 1024x1024 / 128x32 panel" 2 size1024 size128
exit $failed
