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

echo "== writing the picture into $data"
"$python" - "$data" <<'PY'
import sys
from PIL import Image
folder = sys.argv[1]
# A colour photograph's worth of detail at the colour panel's size: gradients under noise.
w, h = 320, 240
noise = Image.effect_noise((w, h), 40).convert("L")
ramp = Image.linear_gradient("L").resize((w, h))
Image.merge("RGB", (ramp, noise, ramp.transpose(Image.Transpose.FLIP_LEFT_RIGHT))).save(
    f"{folder}/photo.png")
PY
cd "$data"
converter=$build/stage/bin/oled2coe

status=0
for format in coe bin; do
    for panel in "--pixel rgb565 --size 320x240" "--pixel grey4 --size 256x64"; do
        # shellcheck disable=SC2086
        "$converter" $panel --quiet --format "$format" -o "big.$format" photo.png >/dev/null
        "$converter" --quiet --format "$format" -o "small.$format" photo.png >/dev/null
        larger=$(stat -c %s "big.$format") smaller=$(stat -c %s "small.$format")
        echo "== $panel, $format: $((larger - smaller)) bytes more than the 128x32 mono file"
        for ((round = 0; round < rounds; round++)); do
            # shellcheck disable=SC2086
            read -r a b < <("$data/spawn_timer" 1 20 "$converter" $panel --quiet --format "$format" \
                -o "big.$format" photo.png -- "$converter" --quiet --format "$format" \
                -o "small.$format" photo.png)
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
' "$panel --format $format" || status=1
    done
done
exit $status
