#!/usr/bin/env bash
# The input stage's two speed bounds, each measured side by side in interleaved rounds and
# printed as the min / median / max of the per-round ratio:
#   a 128x32 PNG against the same picture as a 24-bit BMP, oled2coe as a whole process   <= 1.3
#   a 4000x3000 PNG with --fit against Pillow's decode plus resize (in-process timing)   <= 1.0
#   the fitter alone on 4000x3000 opaque pixels against reading each pixel once         <= 1.3
# Exits 1 when a median ratio is over its bound. Needs Debian's python3-pil.
#
#   bench/input/run.sh [BUILD_DIR]     (default build/bench: a release build without GUI or tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/bench}")
data=$build/bench-input-data
python=/usr/bin/python3

echo "== building oled2coe and the input timer in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF >/dev/null)
fi
cmake --build "$build" --target oled2coe bench_input_fit bench_input_fitter -j 4 >/dev/null
cmake --install "$build" --prefix "$build/stage" --component cli >/dev/null
mkdir -p "$data"
cc -O2 -o "$data/spawn_timer" "$root/bench/input/spawn_timer.c"

echo "== writing the pictures into $data"
"$python" - "$data" <<'PY'
import sys
from PIL import Image, ImageDraw
folder = sys.argv[1]
small = Image.new("RGB", (128, 32), "white")
draw = ImageDraw.Draw(small)
draw.ellipse((4, 2, 60, 30), fill=(40, 40, 40))
draw.text((70, 10), "OLED", fill="black")
small.save(f"{folder}/small.png")
small.save(f"{folder}/small.bmp")
# A photograph's worth of detail: gradients under noise, so that deflate has real work.
w, h = 4000, 3000
noise = Image.effect_noise((w, h), 40).convert("L")
ramp = Image.linear_gradient("L").resize((w, h))
big = Image.merge("RGB", (ramp, noise, ramp.transpose(Image.Transpose.FLIP_LEFT_RIGHT)))
big.save(f"{folder}/big.png")
PY
cd "$data"

# Prints "what min median max bound ok|OVER" from lines of "a b" (the ratio is a / b).
summary() {
    local what=$1 bound=$2
    "$python" -c '
import statistics, sys
what, bound = sys.argv[1], float(sys.argv[2])
ratios = sorted(float(a) / float(b) for a, b in (l.split() for l in sys.stdin if l.strip()))
median = statistics.median(ratios)
verdict = "ok" if median <= bound else "OVER"
print(f"{what:<44} ratio min {ratios[0]:.3f}  median {median:.3f}  max {ratios[-1]:.3f}"
      f"  (bound {bound})  {verdict}")
sys.exit(0 if median <= bound else 1)
' "$what" "$bound"
}

status=0
converter=$build/stage/bin/oled2coe
echo "== 128x32 PNG against the same picture as a BMP: oled2coe as a whole process"
"$data/spawn_timer" 30 40 "$converter" -o - small.png -- \
 "$converter" -o - small.bmp | summary "small PNG / small BMP" 1.3 || status=1

echo "== 4000x3000 PNG with --fit against Pillow's decode plus resize, in-process"
"$python" - "$build/bench/input/bench_input_fit" big.png <<'PY' | summary "--fit / Pillow open+resize" 1.0 || status=1
import statistics, subprocess, sys, time
from PIL import Image
timer, picture = sys.argv[1], sys.argv[2]
runs = 3
def ours():
    out = subprocess.run([timer, picture, str(runs)], check=True, capture_output=True, text=True).stdout
    return statistics.median(float(t) for t in out.split())
def pillow():
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        with Image.open(picture) as image:
            width, height = image.size
            scale = min(128 / width, 32 / height)
            image.convert("RGB").resize((round(width * scale), round(height * scale)), Image.Resampling.BOX)
        times.append(time.perf_counter() - start)
    return statistics.median(times)
for turn in range(10):
    a, b = (ours(), pillow()) if turn % 2 == 0 else tuple(reversed((pillow(), ours())))
    print(a, b)
PY
echo "== the fitter alone against reading each pixel once, in-process"
"$build/bench/input/bench_input_fitter" 15 | summary "fitter / one read of the pixels" 1.3 || status=1
exit $status
