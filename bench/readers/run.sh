#!/usr/bin/env bash
# The readers' speed bounds, each measured side by side in interleaved rounds and printed as the
# min / median / max of the per-round ratio (ours / theirs):
#   GIF, the first frame whole, streamed (as --fit and a panel of the picture's size read it),
#   against giflib's own DGifSlurp (in-process)                                 <= 1.1
#   GIF, every frame whole, against giflib's own DGifSlurp (in-process)          <= 1.0
#   GIF, every frame whole, against Pillow opening and loading each frame       <= 1.0
#   a 1024 x 1024 panel of a 24-bit bitmap under the white rule against the
#   file work (reading the region's rows and touching each byte once)          <= 1.5
#   the 128 x 32 corner of a 4000 x 3000 PNG and of a 12-megapixel JPEG against
#   the reader's whole decode of the same file                                  <= 0.05
# (--fit against Pillow's resize(BOX) is bench/input/run.sh's.) Exits 1 when a median ratio is
# over its bound. Needs Debian's python3-pil.
#
#   bench/readers/run.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
data=$build/bench-readers-data
python=/usr/bin/python3
bench=$build/bench/readers/bench_readers

echo "== building the readers' timer in $build"
cmake --build "$build" --target bench_readers -j 4 >/dev/null
mkdir -p "$data"

echo "== writing the pictures into $data"
"$python" - "$data" <<'PY'
import random, sys
from PIL import Image, ImageDraw
folder = sys.argv[1]
random.seed(1)
w, h = 1024, 768
noise = Image.effect_noise((w, h), 60).convert("L")
ramp = Image.linear_gradient("L").resize((w, h))
base = Image.merge("RGB", (ramp, noise, ramp.transpose(Image.Transpose.FLIP_LEFT_RIGHT)))
frames = []
for i in range(10):
    frame = base.copy()
    draw = ImageDraw.Draw(frame)
    for _ in range(30):
        x, y = random.randrange(w), random.randrange(h)
        draw.ellipse((x, y, x + 120, y + 80), fill=(random.randrange(256),) * 3)
    frames.append(frame.quantize(256))
frames[0].save(f"{folder}/anim.gif", save_all=True, append_images=frames[1:], duration=100)
base.quantize(256).save(f"{folder}/photo.gif")
# A drawing's black, white and greys, and a photograph's noise, both 2048 x 2048.
art = Image.new("RGB", (2048, 2048), "white")
draw = ImageDraw.Draw(art)
for _ in range(400):
    x, y = random.randrange(2048), random.randrange(2048)
    draw.rectangle((x, y, x + 90, y + 40),
                   fill=random.choice([(0, 0, 0), (128, 128, 128), (255, 255, 255), (30, 60, 90)]))
art.save(f"{folder}/art.bmp")
Image.merge("RGB", (Image.effect_noise((2048, 2048), 60).convert("L"),) * 3).save(f"{folder}/noise.bmp")
# A photograph's size: noise over gradients, 4000 x 3000, as PNG and as a baseline JPEG.
w, h = 4000, 3000
photo = Image.merge("RGB", (Image.linear_gradient("L").resize((w, h)),
                            Image.effect_noise((w, h), 40).convert("L"),
                            Image.radial_gradient("L").resize((w, h))))
photo.save(f"{folder}/photo.png")
photo.save(f"{folder}/photo.jpg", quality=90)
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
print(f"{what:<52} ratio min {ratios[0]:.3f}  median {median:.3f}  max {ratios[-1]:.3f}"
      f"  (bound {bound})  {verdict}")
sys.exit(0 if median <= bound else 1)
' "$what" "$bound"
}

status=0
# One frame against one frame: DGifSlurp decodes every frame of an animation.
"$bench" gif-first photo.gif 21 | summary "photo.gif first frame / DGifSlurp" 1.1 || status=1
for gif in anim.gif photo.gif; do
    "$bench" gif "$gif" 21 | summary "$gif every frame / DGifSlurp" 1.0 || status=1
done
for picture in photo.png photo.jpg; do
    "$bench" corner "$picture" 11 | summary "$picture 128x32 corner / whole decode" 0.05 || status=1
done
for bmp in art.bmp noise.bmp; do
    "$bench" bmp-panel "$bmp" 21 | summary "$bmp 1024x1024 panel / file work" 1.5 || status=1
done

for gif in anim.gif photo.gif; do
    "$python" - "$bench" "$gif" <<'PY' | summary "$gif every frame / Pillow" 1.0 || status=1
import statistics, subprocess, sys, time
from PIL import Image
bench, picture = sys.argv[1], sys.argv[2]
runs = 5
def ours():
    out = subprocess.run([bench, "gif", picture, str(runs)], check=True, capture_output=True,
                         text=True).stdout
    return statistics.median(float(line.split()[0]) for line in out.splitlines())
def pillow():
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        with Image.open(picture) as image:
            for frame in range(getattr(image, "n_frames", 1)):
                image.seek(frame)
                image.load()
        times.append(time.perf_counter() - start)
    return statistics.median(times)
for turn in range(10):
    a, b = (ours(), pillow()) if turn % 2 == 0 else tuple(reversed((pillow(), ours())))
    print(a, b)
PY
done
exit $status
