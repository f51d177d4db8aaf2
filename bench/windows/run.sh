#!/usr/bin/env bash
# oled2coe.exe under wine against a minimal Windows program doing the same file operations and
# nothing else (bench/windows/minimal.c: read each picture, write 1728 bytes to a hidden file
# beside it, flush it, rename it over the target), both under the same wine, in interleaved
# rounds: each ratio as min / median / max over the rounds. Wine's start-up and its file calls
# are in both, so the ratio is oled2coe's own cost, not a Windows timing:
#   one picture, the whole process          oled2coe.exe / minimal.exe   (info)
#   1000 pictures in one call               oled2coe.exe / minimal.exe   (info)
#   the same, -j 1                          oled2coe.exe / minimal.exe   (info)
# Not a test: run it by hand on an otherwise quiet machine, after tools/windows.
#
#   bench/windows/run.sh [ROUNDS]   (default 11)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-11}
work=$root/build/bench-windows
exe=$root/build/windows/oled2coe.exe
[[ -f $exe ]] || { echo "run tools/windows first" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work/pictures"
cc -O2 -o "$work/compare" "$root/bench/cli/compare.c"
cc -O2 -o "$work/make_pictures" "$root/bench/cli/make_pictures.c"
x86_64-w64-mingw32-gcc-posix -O2 -municode -o "$work/minimal.exe" "$root/bench/windows/minimal.c"
cp "$exe" "$work/oled2coe.exe"
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The wine server stays up between the runs, as Windows does for a user's shell.
mkdir -p "$WINEPREFIX"
wineserver -p
wine cmd /c exit >/dev/null 2>&1
cd "$work/pictures"
"$work/make_pictures" . 1000
rm -f big.bmp small.bmp
printf '%s\n' p*.bmp >batch.list
wine=$(command -v wine)
"$work/compare" 1 1 99 warm-up -- "$wine" "$work/oled2coe.exe" -j 1 p0000.bmp \
    -- "$wine" "$work/minimal.exe" p0000.bmp >/dev/null
"$work/compare" "$rounds" 1 99 "one picture: oled2coe.exe / minimal.exe" \
    -- "$wine" "$work/oled2coe.exe" p0001.bmp -- "$wine" "$work/minimal.exe" p0001.bmp
"$work/compare" "$rounds" 1 99 "1000 pictures: oled2coe.exe / minimal.exe" \
    -- "$wine" "$work/oled2coe.exe" @batch.list -- "$wine" "$work/minimal.exe" @batch.list
"$work/compare" "$rounds" 1 99 "1000 pictures, -j 1: oled2coe.exe / minimal.exe" \
    -- "$wine" "$work/oled2coe.exe" -j 1 @batch.list -- "$wine" "$work/minimal.exe" @batch.list
wineserver -k
