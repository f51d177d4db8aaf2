#!/usr/bin/env bash
# Memory files that declare far more than they hold, each read by oled2coe --show in interleaved
# rounds; prints the min / median / max of the wall time and the peak resident size of each.
# The refused ones must cost what a tiny file costs; a memory as large as the bound allows (1 MiB
# without values, 2048 frames shown) shows what it may still cost. Exits 1 when a refused file's
# median is over 0.1 s or its peak over 32 MB.
#
#   bench/memory/run.sh [BUILD_DIR]     (default build/bench: a release build without GUI or tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/bench}")
data=$build/bench-memory-data

echo "== building oled2coe in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF >/dev/null)
fi
cmake --build "$build" --target oled2coe -j 4 >/dev/null
mkdir -p "$data"

/usr/bin/python3 - "$build/cli/oled2coe" "$data" <<'PY'
import os, resource, statistics, subprocess, sys, time
program, folder = sys.argv[1], sys.argv[2]
files = {
    # name: (text, format, refused)
    "deep.mif": ("WIDTH=8;\nDEPTH=64000000;\nCONTENT BEGIN\n0:1;\nEND;\n", "mif", True),
    "range.mif": ("WIDTH=8;\nDEPTH=67108864;\nCONTENT BEGIN\n[0..3FFFFFF]:0;\nEND;\n", "mif", True),
    "far.mem": ("@3FFFFFF 00\n", "mem", True),
    "far.hex": (":020000040100F9\n:0100000001FE\n:00000001FF\n", "hex", True),
    "bound.mif": ("WIDTH=8;\nDEPTH=1048576;\nCONTENT BEGIN\n0:1;\nEND;\n", "mif", False),
}
for name, (text, _, _) in files.items():
    with open(os.path.join(folder, name), "w") as f:
        f.write(text)

def run(name, form):
    # Each run in a fresh child of a fresh shell, so that its peak is its own.
    start = time.perf_counter()
    child = subprocess.Popen([program, "--show", "--format", form, os.path.join(folder, name)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    return time.perf_counter() - start, usage.ru_maxrss / 1024

times = {name: [] for name in files}
peaks = {name: [] for name in files}
for _ in range(9):
    for name, (_, form, _) in files.items():
        seconds, megabytes = run(name, form)
        times[name].append(seconds)
        peaks[name].append(megabytes)
status = 0
for name, (text, _, refused) in files.items():
    t, m = sorted(times[name]), sorted(peaks[name])
    over = refused and (statistics.median(t) > 0.1 or m[-1] > 32)
    status |= over
    print(f"{name:<10} {len(text):>3} bytes  {'refused ' if refused else 'accepted'}  "
          f"time min {t[0]*1000:.1f} median {statistics.median(t)*1000:.1f} max {t[-1]*1000:.1f} ms  "
          f"peak min {m[0]:.1f} median {statistics.median(m):.1f} max {m[-1]:.1f} MB"
          f"{'  OVER' if over else ''}")
sys.exit(status)
PY
