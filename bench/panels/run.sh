#!/usr/bin/env bash
# The grey and colour panels' speed bound, oled2coe as a whole process, measured side by side in
# interleaved rounds and printed as the min / median / max of the per-round ratio:
#   a 320x240 RGB565 frame   against the same picture as a 128x32 mono frame plus the write of the
#   a 256x64 grey4 frame     extra bytes its memory file holds                               <= 1.2
# for the COE text and raw bytes. The write is what the program does with its files (written,
# flushed to the disk) for the larger file over the smaller. Exits 1 when a median ratio is over its bound. Needs Debian's
# python3-pil.
#
#   bench/panels/run.sh [BUILD_DIR] [ROUNDS]   (default build/bench: a release build without GUI
#                                               or tests; 15 rounds)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/bench}")
rounds=${2:-15}
data=$build/bench-panels-data
python=/usr/bin/python3

echo "== building oled2coe in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF >/dev/null)
fi
cmake --build "$build" --target oled2coe -j 4 >/dev/null
cmake --install "$build" --prefix "$build/stage" --component cli >/dev/null
mkdir -p "$data"
cc -O2 -o "$data/spawn_timer" "$root/bench/input/spawn_timer.c"
cc -O2 -o "$data/write_timer" "$root/bench/panels/write_timer.c"

echo "== writing the pictures into $data"
"$python" - "$data" <<'PY'
import sys
from PIL import Image, ImageDraw
folder = sys.argv[1]
w, h = 320, 240
# A colour photograph's worth of detail at the colour panel's size: gradients under noise, the
# worst case for the PNG decoder, which must read all of it where the mono frame reads 32 rows.
noise = Image.effect_noise((w, h), 40).convert("L")
ramp = Image.linear_gradient("L").resize((w, h))
Image.merge("RGB", (ramp, noise, ramp.transpose(Image.Transpose.FLIP_LEFT_RIGHT))).save(
    f"{folder}/photo.png")
# A drawing as panels show them: a gradient band, flat shapes and text.
drawing = Image.new("RGB", (w, h), "white")
draw = ImageDraw.Draw(drawing)
for x in range(w):
    draw.line((x, 0, x, 40), fill=(x * 255 // w, 80, 255 - x * 255 // w))
draw.ellipse((20, 60, 140, 180), fill=(200, 30, 30))
draw.rectangle((170, 70, 300, 200), fill=(20, 120, 220), outline="black", width=4)
for row in range(6):
    draw.text((10, 190 + 8 * row), "OLED panel 320x240 RGB565", fill="black")
drawing.save(f"{folder}/drawing.png")
PY
cd "$data"
converter=$build/stage/bin/oled2coe

status=0
for picture in photo drawing; do
for format in coe bin; do
    for panel in "--pixel rgb565 --size 320x240" "--pixel grey4 --size 256x64"; do
        # shellcheck disable=SC2086
        "$converter" $panel --quiet --format "$format" -o "big.$format" "$picture.png" >/dev/null
        "$converter" --quiet --format "$format" -o "small.$format" "$picture.png" >/dev/null
        larger=$(stat -c %s "big.$format") smaller=$(stat -c %s "small.$format")
        echo "== $picture.png, $panel, $format: $((larger - smaller)) bytes more than the 128x32 mono file"
        for ((round = 0; round < rounds; round++)); do
            # shellcheck disable=SC2086
            read -r a b < <("$data/spawn_timer" 1 20 "$converter" $panel --quiet --format "$format" \
                -o "big.$format" "$picture.png" -- "$converter" --quiet --format "$format" \
                -o "small.$format" "$picture.png")
            write=$("$data/write_timer" "$larger" "$smaller" 20 extra.out)
            echo "$a $b $write"
        done | "$python" -c '
import statistics, sys
what = sys.argv[1]
rows = [tuple(map(float, l.split())) for l in sys.stdin if l.strip()]
ratios = sorted(a / (b + w) for a, b, w in rows)
median = statistics.median(ratios)
a = statistics.median(r[0] for r in rows) * 1e3
b = statistics.median(r[1] for r in rows) * 1e3
w = statistics.median(r[2] for r in rows) * 1e3
verdict = "ok" if median <= 1.2 else "OVER"
print(f"{what:<44} ratio min {ratios[0]:.3f}  median {median:.3f}  max {ratios[-1]:.3f}"
      f"  (bound 1.2)  {verdict}   ({a:.2f} ms against {b:.2f} ms + {w:.3f} ms write)")
sys.exit(0 if median <= 1.2 else 1)
' "$picture: $panel --format $format" || status=1
    done
done
done
exit $status
