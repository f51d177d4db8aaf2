#!/usr/bin/env bash
# Times oled2coe against a minimal C program that does the same file operations and nothing else
# (read each picture, write 1728 bytes to a new file beside it, fsync, rename over the target),
# and a large bitmap against a small one, then prints the ratios against their bounds:
#   1000 distinct 128x32 bitmaps in one call    oled2coe / minimal   <= 1.5
#   one picture, the whole process              oled2coe / minimal   <= 1.5
#   8000x6000 bitmap against a 128x32 one       big / small          <= 2
# Exits 1 when a ratio is over its bound. Uses hyperfine when it is installed, else a timing loop.
#
#   bench/cli/run.sh [BUILD_DIR]     (default build/bench: a release build without GUI or tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/bench}")
data=$build/bench-cli-data
tools=$build/bench-cli-tools

echo "== building oled2coe in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF >/dev/null)
fi
cmake --build "$build" --target oled2coe -j "$(nproc)" >/dev/null
cmake --install "$build" --prefix "$build/stage" --component cli >/dev/null
converter=$build/stage/bin/oled2coe
mkdir -p "$tools"
cc -O2 -o "$tools/minimal" "$root/bench/cli/minimal.c"
cc -O2 -o "$tools/make_pictures" "$root/bench/cli/make_pictures.c"
minimal=$tools/minimal

echo "== writing the pictures into $data (on the disk of the build folder, as in real use)"
rm -rf "$data" && mkdir -p "$data"
"$tools/make_pictures" "$data" 1000
cd "$data"
batch=$(printf '%s ' p[0-9][0-9][0-9][0-9].bmp)

# One timed run. Bash drops -e inside $(...), so a failing run ends the benchmark by itself rather
# than being timed as if it had converted.
run_once() {
    "$@" >/dev/null || { echo "${1##*/} failed" >&2; exit 1; }
}

# The median wall time of a command in seconds, printed on standard output.
median() {
    local runs=$1 warmup=$2
    shift 2
    if command -v hyperfine >/dev/null; then
        local csv log
        csv=$(mktemp) log=$(mktemp)
        if ! hyperfine -N --style none --warmup "$warmup" --runs "$runs" --export-csv "$csv" \
            "$(printf "%q " "$@")" >"$log" 2>&1; then
            cat "$log" >&2
            exit 1
        fi
        awk -F, 'NR == 2 { print $4 }' "$csv"
        rm -f "$csv" "$log"
    else
        local times=() start end
        for ((i = 0; i < warmup; i++)); do run_once "$@"; done
        for ((i = 0; i < runs; i++)); do
            start=$(date +%s%N)
            run_once "$@"
            end=$(date +%s%N)
            times+=($((end - start)))
        done
        printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.6f\n", t[int((NR + 1) / 2)] / 1e9 }'
    fi
}

failed=0
# Prints one line: what, both medians, their ratio and the bound.
compare() {
    local what=$1 first=$2 second=$3 bound=$4
    awk -v what="$what" -v a="$first" -v b="$second" -v bound="$bound" 'BEGIN {
        ratio = a / b
        printf "%-46s %9.2f ms %9.2f ms %7.2f   %.1f  %s\n", what, a * 1000, b * 1000, ratio, bound,
               ratio <= bound ? "ok" : "OVER"
        exit ratio <= bound ? 0 : 1
    }' || failed=1
}

echo "== 1000 pictures in one call"
batchConverter=$(median 10 2 "$converter" $batch)
batchMinimal=$(median 10 2 "$minimal" $batch)
echo "== one picture, whole process"
oneConverter=$(median 300 30 "$converter" small.bmp)
oneMinimal=$(median 300 30 "$minimal" small.bmp)
echo "== 8000x6000 against 128x32"
big=$(median 300 30 "$converter" big.bmp)
small=$(median 300 30 "$converter" small.bmp)

echo
printf '%-46s %12s %12s %7s %5s\n' "median wall time" "first" "second" "ratio" "bound"
compare "1000 pictures: oled2coe / minimal" "$batchConverter" "$batchMinimal" 1.5
compare "one picture:   oled2coe / minimal" "$oneConverter" "$oneMinimal" 1.5
compare "oled2coe:      8000x6000 / 128x32 bitmap" "$big" "$small" 2
exit $failed
