#!/usr/bin/env bash
# Texts whose cost once grew faster than the text, each drawn by oled2coe --text in interleaved
# rounds; prints the min / median / max wall time of each and the lines it wrote on standard
# error. Exits 1 when a median is over 1 s.
#   60 000 combining marks on one letter
#   30 000 characters no installed font has (each a private-use code)
#   131 000 letters on a 1024 x 1024 panel, the size found automatically
#
#   bench/fonts/hostile.sh [BUILD_DIR]     (default build/bench: a release build without GUI or tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/bench}")

echo "== building oled2coe in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF >/dev/null)
fi
cmake --build "$build" --target oled2coe -j 4 >/dev/null

/usr/bin/python3 - "$build/cli/oled2coe" "$(mktemp -d)" <<'PY'
import os, statistics, subprocess, sys, time
program, folder = sys.argv[1], sys.argv[2]
texts = {
    "60000 marks": ("a" + "\u0301" * 60000, []),
    "30000 unknown": ("".join(chr(c) for c in range(0xF0000, 0xF0000 + 30000)), []),
    "131000 letters": ("abcdefghij" * 13100, ["--size", "1024x1024"]),
}
times = {name: [] for name in texts}
lines = {}
for _ in range(5):
    for name, (text, options) in texts.items():
        start = time.perf_counter()
        run = subprocess.run([program, "--text", text, *options, "-o",
                              os.path.join(folder, "out.coe")], capture_output=True)
        times[name].append(time.perf_counter() - start)
        lines[name] = run.stderr.count(b"\n")
status = 0
for name in texts:
    t = sorted(times[name])
    over = statistics.median(t) > 1.0
    status |= over
    print(f"{name:<15} time min {t[0]*1000:.0f} median {statistics.median(t)*1000:.0f} "
          f"max {t[-1]*1000:.0f} ms  {lines[name]} line(s) on standard error"
          f"{'  OVER' if over else ''}")
sys.exit(status)
PY
