#!/usr/bin/env bash
# Times oled2coe against a minimal C program that does the same file operations and nothing else
# (read each picture, write 1728 bytes to a new file beside it, flush it, rename it over the
# target, flush the folder), in interleaved rounds, and prints each ratio as min / median / max
# over the rounds against its bound (the median must meet it):
#   one picture, the whole process              oled2coe / minimal              <= 1.15
#   the same with every flush a no-op           oled2coe / minimal              <= 1.2
#   the first, the picture alone in its folder  oled2coe / minimal              (info)
#   1000 pictures in one call (default -j)      oled2coe / minimal              <= 0.5
#   the same, -j 1                              oled2coe / minimal              <= 1.05
#   8000x6000 bitmap against a 128x32 one       big / small                     <= 2
#   with --large: 100 000 pictures in one call  oled2coe / minimal              <= 0.5
#   with --modes instead of all that, 1000 and 20 000 pictures converted in one process with the
#   flushes held for 32 pictures at a time / on eight worker processes (info)
# Lines marked "info" have no bound. Exits 1 when a median is over its bound. Not a test: run it
# by hand on an otherwise quiet machine.
#
#   bench/cli/run.sh [--large|--modes] [BUILD_DIR]   (default build/bench: release, no GUI or tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
large=0
modes=0
if [[ ${1:-} == --large ]]; then
    large=1
    shift
elif [[ ${1:-} == --modes ]]; then
    modes=1
    shift
fi
build=$(realpath -m "${1:-$root/build/bench}")
data=$build/bench-cli-data
tools=$build/bench-cli-tools

echo "== building oled2coe in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF \
        -DOLED_BUILD_BENCHMARKS=ON >/dev/null)
fi
cmake --build "$build" --target oled2coe bench_cli_batch_modes -j 4 >/dev/null
cmake --install "$build" --prefix "$build/stage" --component cli >/dev/null
converter=$build/stage/bin/oled2coe
mkdir -p "$tools"
for tool in minimal make_pictures compare; do
    cc -O2 -o "$tools/$tool" "$root/bench/cli/$tool.c"
done
cc -O2 -shared -fPIC -o "$tools/nofsync.so" "$root/bench/cli/nofsync.c"
minimal=$tools/minimal
compare=$tools/compare

modesOf=$build/bench/cli/bench_cli_batch_modes
if ((modes)); then
    printf '%-44s %9s %9s   %-21s\n' "" "first ms" "second ms" "min / median / max"
    for count in 1000 20000; do
        rm -rf "$data/modes" && mkdir -p "$data/modes" && "$tools/make_pictures" "$data/modes" $count
        (
            cd "$data/modes" && rm -f big.bmp small.bmp
            printf '%s\n' p*.bmp >batch.list
            ulimit -s 65536
            "$compare" 1 1 1000 warm-up -- "$modesOf" workers @batch.list -- "$modesOf" one-process @batch.list >/dev/null
            "$compare" $((count > 1000 ? 5 : 11)) 1 0 "$count pictures: one process / workers" \
                -- "$modesOf" one-process @batch.list -- "$modesOf" workers @batch.list | sed 's/ OVER$/ info/; s/ ok$/ info/' || true
        )
    done
    rm -rf "$data/modes"
    exit 0
fi

echo "== writing the pictures into $data (on the disk of the build folder, as in real use)"
rm -rf "$data" && mkdir -p "$data"
"$tools/make_pictures" "$data" 1000
cd "$data"
printf '%s\n' p[0-9][0-9][0-9][0-9].bmp >batch.list
# The COE files exist from here on, so every timed run replaces files, as a rebuild does.
warm() { "$compare" 1 1 1000 warm-up -- "$converter" "$@" -- "$minimal" "$@" >/dev/null; }
warm @batch.list
warm small.bmp
mkdir alone && cp small.bmp alone/ && (cd alone && warm small.bmp)

failed=0
# compare ROUNDS REPEATS BOUND LABEL -- FIRST... -- SECOND...
measure() { "$compare" "$@" || failed=1; }
info() { "$compare" "$@" | sed 's/ OVER$/ info/; s/ ok$/ info/' || true; }

echo
printf '%-44s %9s %9s   %-21s  %5s\n' "" "first ms" "second ms" "min / median / max" "bound"
measure 30 20 1.15 "one picture:  oled2coe / minimal" -- "$converter" small.bmp -- "$minimal" small.bmp
LD_PRELOAD=$tools/nofsync.so measure 30 20 1.2 "  no flushes: oled2coe / minimal" \
    -- "$converter" small.bmp -- "$minimal" small.bmp
# A write looks up its own file's temporaries by name, never lists the folder: beside the 2000
# files above it costs what it costs alone.
(cd alone && info 30 20 0 "  alone in its folder: oled2coe / minimal" \
    -- "$converter" small.bmp -- "$minimal" small.bmp)
measure 7 1 0.5 "1000 pictures: oled2coe / minimal" -- "$converter" @batch.list -- "$minimal" @batch.list
measure 5 1 1.05 "  oled2coe -j 1 / minimal" -- "$converter" -j 1 @batch.list -- "$minimal" @batch.list
info 5 1 0 "  oled2coe / minimal without folder flush" \
    -- "$converter" @batch.list -- "$minimal" --file-flush-only @batch.list
# The big bitmap is cropped, and says so on every run.
measure 20 5 2 "oled2coe: 8000x6000 / 128x32 bitmap" -- "$converter" big.bmp -- "$converter" small.bmp \
    2>/dev/null

if ((large)); then
    echo "== 100 000 pictures (about 1.2 GB) in $data/large"
    mkdir -p large && "$tools/make_pictures" large 100000 && rm -f large/big.bmp
    cd large
    printf '%s\n' p*.bmp >batch.list
    # 100 000 names on one command line need more than the usual 2 MB of argument space.
    ulimit -s 65536
    warm @batch.list
    measure 3 1 0.5 "100 000 pictures: oled2coe / minimal" \
        -- "$converter" @batch.list -- "$minimal" @batch.list
    cd .. && rm -rf large
fi
exit $failed
