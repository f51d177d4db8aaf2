#!/usr/bin/env bash
# Start-up of oledcoe against a bare Qt window with one button, side by side on one X server of
# its own: milliseconds from process start to the first paint on screen, and peak resident memory.
# Runs the two alternately so that both see the same machine; reports medians and the ratios.
#
#   bench/startup/run.sh [build-dir] [runs]      (default build/release, 21 runs)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
runs=${2:-21}
cmake --build "$build" --target oledcoe bare_window startup_probe -j "$(nproc)" >/dev/null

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
for program in "${programs[@]}"; do "$probe" "$program" >/dev/null; done  # warm the caches
for _ in $(seq "$runs"); do
    for program in "${programs[@]}"; do
        read -r ms kib code < <("$probe" "$program")
        [ "$code" = 0 ] || { echo "$program ended with $code" >&2; exit 1; }
        times[$program]+="$ms "
        memories[$program]+="$kib "
    done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf '%-12s %14s %16s\n' program "first paint ms" "peak memory KiB"
declare -A medianTime medianMemory
for program in "${programs[@]}"; do
    medianTime[$program]=$(median <<<"${times[$program]}")
    medianMemory[$program]=$(median <<<"${memories[$program]}")
    printf '%-12s %14s %16s\n' "$(basename "$program")" "${medianTime[$program]}" "${medianMemory[$program]}"
done
ours=${programs[0]} bare=${programs[1]}
awk -v t1="${medianTime[$ours]}" -v t0="${medianTime[$bare]}" \
    -v m1="${medianMemory[$ours]}" -v m0="${medianMemory[$bare]}" 'BEGIN {
    printf "ratio        %14.2f %16.2f   (targets: 1.30 and 1.20)\n", t1 / t0, m1 / m0
    exit (t1 / t0 <= 1.3 && m1 / m0 <= 1.2) ? 0 : 1 }'
