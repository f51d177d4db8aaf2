#!/usr/bin/env bash
# What one conversion of a small bitmap costs oled2coe against the minimal C program doing the same
# file work (minimal.c), in counts that a busy machine leaves as they are: instructions in user
# space (valgrind's callgrind, the loader's included), system calls (strace -f), and page faults
# (perf stat, the mean of 20 runs). Wall times are bench/cli/run.sh's. With --profile, the
# instructions of oled2coe by function, inclusive, go to BUILD_DIR/bench-cli-counts/callgrind.out.
#
#   bench/cli/counts.sh [--profile] [BUILD_DIR] [PROGRAM]
#     (default build/bench, its staged oled2coe; PROGRAM counts another build's)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
profile=0
if [[ ${1:-} == --profile ]]; then
    profile=1
    shift
fi
build=$(realpath -m "${1:-$root/build/bench}")
work=$build/bench-cli-counts
for tool in valgrind strace perf; do
    command -v $tool >/dev/null || { echo "counts.sh needs $tool" >&2; exit 2; }
done

if [[ -n ${2:-} ]]; then
    converter=$(realpath "$2")
else
    if [[ ! -f $build/CMakeCache.txt ]]; then
        (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF \
            -DOLED_BUILD_BENCHMARKS=ON >/dev/null)
    fi
    cmake --build "$build" --target oled2coe -j 4 >/dev/null
    cmake --install "$build" --prefix "$build/stage" --component cli >/dev/null
    converter=$build/stage/bin/oled2coe
fi
rm -rf "$work" && mkdir -p "$work"
for tool in minimal make_pictures; do
    cc -O2 -o "$work/$tool" "$root/bench/cli/$tool.c"
done
cd "$work"
./make_pictures . 1 >/dev/null
rm -f big.bmp p*.bmp
# Both replace an existing file, as a rebuild does.
"$converter" small.bmp >/dev/null
./minimal small.bmp >/dev/null

instructions() {
    valgrind --tool=callgrind --callgrind-out-file="${2:-/dev/null}" "$1" small.bmp 2>&1 >/dev/null |
        sed -n 's/.*Collected : *//p'
}
system_calls() {
    strace -f -o "$work/strace.txt" "$1" small.bmp >/dev/null
    grep -c -v -e '+++ exited' -e '--- SIG' "$work/strace.txt"
}
page_faults() {
    perf stat -r 20 -x, -e page-faults "$1" small.bmp 2>&1 >/dev/null | cut -d, -f1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

export LC_ALL=C
printf '%-14s %12s %12s %8s\n' "one picture" oled2coe minimal ratio
for count in instructions system_calls page_faults; do
    ours=$($count "$converter")
    theirs=$($count ./minimal)
    printf '%-14s %12s %12s %8s\n' "${count/_/ }" "$ours" "$theirs" "$(ratio "$ours" "$theirs")"
done
# The goal for one 128 x 32 bitmap, the loader's share included.
instructionsOfOurs=$(instructions "$converter")
if ((instructionsOfOurs <= 250000)); then verdict=ok; else verdict=OVER; fi
printf '%-14s %12s %12s %8s\n' "goal" "$instructionsOfOurs" 250000 "$verdict"
if ((profile)); then
    instructions "$converter" "$work/callgrind.out" >/dev/null
    echo "callgrind_annotate --inclusive=yes $work/callgrind.out"
fi
