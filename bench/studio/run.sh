#!/usr/bin/env bash
# The studio's two sets of figures, side by side in one run each:
#  - from a control change to the repainted preview (bench_studio, offscreen), against budgets of
#    16 ms (a 4000 x 3000 picture), 50 ms (a 1024 x 1024 panel) and 100 ms (fit and
#    Floyd-Steinberg on 12 megapixels);
#  - start-up to the first paint and peak memory with a picture named on the command line,
#    against the bare Qt window of bench/startup and against the same bare window at the studio's
#    size, the three alternately on one X server of its own.
#
#   bench/studio/run.sh [build-dir] [runs] [startup]   (default build/release, 21 runs; "startup":
#                                                      the start-up figures alone)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build/release}")
runs=${2:-21}
cmake --build "$build" --target oledcoe-studio bare_window sized_bare_window startup_probe bench_studio -j 4 \
    >/dev/null

[ "${3:-}" = startup ] || QT_QPA_PLATFORM=offscreen "$build/bench/studio/bench_studio" "$runs" 2>/dev/null

work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill $server 2>/dev/null; rm -rf "$work"' EXIT
# A display number of its own: servers that other runs start at the same moment may take the one
# -displayfd offered, so each try takes a number at random and keeps the server that stays up.
for _ in $(seq 20); do
    number=$((200 + RANDOM % 600))
    Xvfb ":$number" -nolisten tcp -screen 0 1400x1000x24 2>/dev/null &
    server=$!
    sleep 0.5
    kill -0 "$server" 2>/dev/null && break
    server=""
done
[ -n "$server" ] || { echo "no X server could be started" >&2; exit 1; }
export DISPLAY=:$number
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}
export XDG_CONFIG_HOME=$work/config

# A picture to open, and one wrapper a program so that both start the same way (exec keeps the
# process the probe watches).
/usr/bin/python3 - "$work/logo.png" <<'PY'
import sys
from PIL import Image, ImageDraw
im = Image.new("RGB", (128, 32), "white")
d = ImageDraw.Draw(im)
d.ellipse((4, 4, 28, 28), fill="black")
d.text((40, 10), "OLED STUDIO", fill="black")
im.save(sys.argv[1])
PY
printf '#!/bin/sh\nexec %s %s\n' "$build/studio/oledcoe-studio" "$work/logo.png" >"$work/studio"
printf '#!/bin/sh\nexec %s\n' "$build/bench/startup/bare_window" >"$work/bare"
printf '#!/bin/sh\nexec %s\n' "$build/bench/studio/sized_bare_window" >"$work/sized-bare"
chmod +x "$work/studio" "$work/bare" "$work/sized-bare"

probe="$build/bench/startup/startup_probe"
programs=("$work/studio" "$work/bare" "$work/sized-bare")
declare -A times memories
timeRatios="" memoryRatios="" sizedTimeRatios="" sizedMemoryRatios=""
for program in "${programs[@]}"; do "$probe" "$program" >/dev/null; done  # warm the caches
for _ in $(seq "$runs"); do
    declare -A round=()
    for program in "${programs[@]}"; do
        read -r ms kib code < <("$probe" "$program")
        [ "$code" = 0 ] || { echo "$program ended with $code" >&2; exit 1; }
        times[$program]+="$ms "
        memories[$program]+="$kib "
        round[$program]="$ms $kib"
    done
    read -r t1 m1 <<<"${round[${programs[0]}]}"
    read -r t0 m0 <<<"${round[${programs[1]}]}"
    read -r t2 m2 <<<"${round[${programs[2]}]}"
    timeRatios+="$(awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.3f", a / b }') "
    memoryRatios+="$(awk -v a="$m1" -v b="$m0" 'BEGIN { printf "%.3f", a / b }') "
    sizedTimeRatios+="$(awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%.3f", a / b }') "
    sizedMemoryRatios+="$(awk -v a="$m1" -v b="$m2" 'BEGIN { printf "%.3f", a / b }') "
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
spread() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f/%.2f/%.2f", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
echo
printf '%-12s %14s %16s\n' program "first paint ms" "peak memory KiB"
for program in "${programs[@]}"; do
    printf '%-12s %14s %16s\n' "$(basename "$program")" "$(median <<<"${times[$program]}")" \
        "$(median <<<"${memories[$program]}")"
done
printf 'studio/bare        min/median/max: first paint %s, peak memory %s   (targets for the medians: 1.30 and 1.30)\n' \
    "$(spread <<<"$timeRatios")" "$(spread <<<"$memoryRatios")"
printf 'studio/sized-bare  min/median/max: first paint %s, peak memory %s\n' \
    "$(spread <<<"$sizedTimeRatios")" "$(spread <<<"$sizedMemoryRatios")"
