#!/usr/bin/env bash
# Times oled2coe's text and glyph memories against the start-up-and-write floor of a picture
# conversion (a 128 x 32 bitmap to its COE file), whole processes in interleaved rounds
# (bench/cli/compare.c), and prints each ratio as min / median / max over the rounds:
#   95-glyph 8 x 8 ROM from a BDF font (Debian's 5x8 as BDF, 1400 glyphs)  / picture  <= 1.5
#   the same from the font's PCF file                                      / picture  info
#   a 128 x 32 line of text from a TTF file (DejaVu Sans)                  / picture  <= 1.5
#   the same line with the font by name (fontconfig's configuration and cache read)   info
#   the same line in Japanese (IPA Gothic found by fontconfig for the kana)         info
#   the TTF line against the minimal FreeType program (minimal_text.c: the line's
#   1-bit glyphs, no shaping, no lookup, the same file work)            / minimal  <= 1.3
#   the line with the font by name                                      / minimal  <= 1.5
# Exits 1 when a bounded median is over its bound. Not a test: run it by hand on a quiet machine.
#
#   bench/fonts/run.sh [BUILD_DIR]     (default build/bench: release, no GUI or tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/bench}")
data=$build/bench-fonts-data
tools=$build/bench-cli-tools

echo "== building oled2coe in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset release -B "$build" -DOLED_BUILD_GUI=OFF -DOLED_BUILD_TESTS=OFF >/dev/null)
fi
cmake --build "$build" --target oled2coe -j 4 >/dev/null
cmake --install "$build" --prefix "$build/stage" --component cli >/dev/null
converter=$build/stage/bin/oled2coe
mkdir -p "$tools"
cc -O2 -o "$tools/compare" "$root/bench/cli/compare.c"
# shellcheck disable=SC2046
cc -O2 $(pkg-config --cflags freetype2) -o "$tools/minimal_text" "$root/bench/fonts/minimal_text.c" \
    $(pkg-config --libs freetype2)
compare=$tools/compare

rm -rf "$data" && mkdir -p "$data"
cd "$data"
/usr/bin/python3 - <<'PY'
from PIL import Image, ImageDraw
picture = Image.new("RGB", (128, 32), "white")
ImageDraw.Draw(picture).rectangle((10, 5, 60, 20), fill="black")
picture.save("picture.bmp")
PY
pcf=/usr/share/fonts/X11/misc/5x8.pcf.gz
gzip -dc "$pcf" >5x8.pcf
pcf2bdf -o 5x8.bdf 5x8.pcf
ttf=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

picture=("$converter" picture.bmp)
bdf_rom=("$converter" --glyphs 0x20-0x7E --font 5x8.bdf --cell 8x8 -o rom.coe)
pcf_rom=("$converter" --glyphs 0x20-0x7E --font "$pcf" --cell 8x8 -o rom.coe)
text=("$converter" --text "Hello, OLED! 128x32" --font "$ttf" -o text.coe)
named=("$converter" --text "Hello, OLED! 128x32" --font "DejaVu Sans" -o text.coe)
minimal=("$tools/minimal_text" "$ttf" "Hello, OLED! 128x32" minimal.coe)
japanese=("$converter" --text "OLED $(printf '\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88')" --font "$ttf" -o text.coe)
# Every output exists from here on, so every timed run replaces a file, as a rebuild does.
for command in picture bdf_rom pcf_rom text named japanese minimal; do
    declare -n run=$command
    "${run[@]}" >/dev/null
done

failed=0
measure() { "$compare" "$@" || failed=1; }
info() { "$compare" "$@" | sed 's/ OVER$/ info/; s/ ok$/ info/' || true; }

echo
printf '%-44s %9s %9s   %-21s  %5s\n' "" "first ms" "second ms" "min / median / max" "bound"
measure 30 20 1.5 "95-glyph ROM, BDF / picture" -- "${bdf_rom[@]}" -- "${picture[@]}"
info 30 20 0 "95-glyph ROM, PCF / picture" -- "${pcf_rom[@]}" -- "${picture[@]}"
measure 30 20 1.5 "line of text, TTF file / picture" -- "${text[@]}" -- "${picture[@]}"
info 30 20 0 "line of text, font by name / picture" -- "${named[@]}" -- "${picture[@]}"
info 30 20 0 "Japanese with fallback / picture" -- "${japanese[@]}" -- "${picture[@]}"
measure 30 20 1.3 "line of text, TTF file / minimal FreeType" -- "${text[@]}" -- "${minimal[@]}"
measure 30 20 1.5 "line, font by name / minimal FreeType" -- "${named[@]}" -- "${minimal[@]}"
exit $failed
