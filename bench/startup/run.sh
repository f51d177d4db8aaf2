#!/usr/bin/env bash
# Start-up of oledcoe against a bare Qt window with one button, side by side on one X server of
# its own: milliseconds from process start to the first paint on screen, and peak resident memory.
# Runs the two alternately so that both see the same machine; reports medians, and the ratios of
# each round's pair as min/median/max.
#
#   bench/startup/run.sh [build-dir] [runs]      (default build/release, 21 runs)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
runs=${2:-21}
cmake --build "$build" --target oledcoe bare_window startup_probe -j 4 >/dev/null

displayfd=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$displayfd" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$displayfd"' EXIT
for _ in $(seq 100); do [ -s "$displayfd" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$displayfd")
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

probe="$build/bench/startup/startup_probe"
programs=("$build/app/oledcoe" "$build/bench/startup/bare_window")
declare -A times memories
timeRatios="" memoryRatios=""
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
    timeRatios+="$(awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.3f", a / b }') "
    memoryRatios+="$(awk -v a="$m1" -v b="$m0" 'BEGIN { printf "%.3f", a / b }') "
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
spread() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f/%.2f/%.2f", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
printf '%-12s %14s %16s\n' program "first paint ms" "peak memory KiB"
for program in "${programs[@]}"; do
    printf '%-12s %14s %16s\n' "$(basename "$program")" "$(median <<<"${times[$program]}")" \
        "$(median <<<"${memories[$program]}")"
done
timeSpread=$(spread <<<"$timeRatios")
memorySpread=$(spread <<<"$memoryRatios")
printf 'ratio min/median/max: first paint %s, peak memory %s   (targets for the medians: 1.30 and 1.20)\n' \
    "$timeSpread" "$memorySpread"
awk -v t="$(median <<<"$timeRatios")" -v m="$(median <<<"$memoryRatios")" \
    'BEGIN { exit (t <= 1.3 && m <= 1.2) ? 0 : 1 }'
