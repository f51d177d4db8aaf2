"""Writes PNG, JPEG and GIF pictures of every colour type into a folder, each with the ink grid
Pillow's own decode gives it under --threshold 128 (composited onto white): NAME.ink beside
NAME, 32 lines of 128 characters, '#' for ink. PNGs are written by hand, so that every colour
type, bit depth and interlacing is there; Pillow writes the JPEGs and GIFs.

    python3 make_pictures.py FOLDER
"""
import struct
import sys
import zlib
from pathlib import Path

from PIL import Image

W, H = 128, 32
LEVEL = 128


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    per = 8 // depth
    out = bytearray()
    for i in range(0, len(samples), per):
        byte = 0
        for j, s in enumerate(samples[i:i + per]):
            byte |= s << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(rows, colour_type, depth, palette=None, trns=None, interlaced=False):
    """rows: a list of rows, each a list of pixels, each a tuple of samples."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        if not xs:
            continue
        for y in range(y0, height, dy):
            raw.append(0)
            raw += pack_row([s for x in xs for s in rows[y][x]], depth)
    data = b"\x89PNG\r\n\x1a\n" + chunk(
        b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, int(interlaced)))
    if palette:
        data += chunk(b"PLTE", bytes(c for rgb in palette for c in rgb))
    if trns is not None:
        data += chunk(b"tRNS", trns)
    return data + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b"")


def ink_of(rgba):
    r, g, b, a = rgba
    r, g, b = ((c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b))
    return 299 * r + 587 * g + 114 * b < 1000 * LEVEL


def grid_text(image):
    """The ink grid of Pillow's decode: beyond the edges is the background, blank."""
    if image.mode.startswith("I"):  # 16-bit grey: its high byte, as for the other 16-bit kinds
        grey = [[image.getpixel((x, y)) >> 8 for x in range(image.width)] for y in range(image.height)]
        pixel = lambda xy: (grey[xy[1]][xy[0]],) * 3 + (255,)
    else:
        rgba = image.convert("RGBA")
        pixel = rgba.getpixel
    lines = []
    for y in range(H):
        lines.append("".join(
            "#" if x < image.width and y < image.height and ink_of(pixel((x, y))) else "."
            for x in range(W)))
    return "\n".join(lines) + "\n"


def level(x, y, spread):
    """A pattern that crosses the threshold often: diagonal bands plus a ramp."""
    return ((x * 5 + y * 11) * spread) % 256


def pngs():
    w, h = 100, 30  # smaller than the panel: the edges count too
    grey = lambda depth: [[(level(x, y, 1) >> (8 - depth),) for x in range(w)] for y in range(h)]
    grey16 = [[(level(x, y, 1) * 257 ^ (x * 37 & 0xFF),) for x in range(w)] for y in range(h)]
    rgb = [[(level(x, y, 1), level(x, y, 3), level(y, x, 2)) for x in range(w)] for y in range(h)]
    rgb16 = [[tuple(c * 257 for c in p) for p in row] for row in rgb]
    alpha = lambda x, y: (x * 9 + y * 3) % 256
    rgba = [[p + (alpha(x, y),) for x, p in enumerate(row)] for y, row in enumerate(rgb)]
    rgba16 = [[tuple(c * 257 for c in p) for p in row] for row in rgba]
    ga = [[(level(x, y, 1), alpha(x, y)) for x in range(w)] for y in range(h)]
    ga16 = [[tuple(c * 257 for c in p) for p in row] for row in ga]
    palette = [(i * 40 % 256, i * 90 % 256, i * 150 % 256) for i in range(256)]
    indexed = lambda depth: [[((x + y) * 7 % (1 << depth),) for x in range(w)] for y in range(h)]
    pal_trns = bytes((i * 60) % 256 for i in range(16))
    return {
        "grey1.png": png(grey(1), 0, 1),
        "grey2.png": png(grey(2), 0, 2),
        "grey4.png": png(grey(4), 0, 4),
        "grey8.png": png(grey(8), 0, 8),
        "grey16.png": png(grey16, 0, 16),
        "grey8-trns.png": png(grey(8), 0, 8, trns=struct.pack(">H", level(0, 0, 1))),
        "grey-alpha8.png": png(ga, 4, 8),
        "grey-alpha16.png": png(ga16, 4, 16),
        "rgb8.png": png(rgb, 2, 8),
        "rgb16.png": png(rgb16, 2, 16),
        "rgb8-trns.png": png(rgb, 2, 8, trns=struct.pack(">HHH", *rgb[0][0])),
        "rgba8.png": png(rgba, 6, 8),
        "rgba16.png": png(rgba16, 6, 16),
        "palette1.png": png(indexed(1), 3, 1, palette[:2]),
        "palette2.png": png(indexed(2), 3, 2, palette[:4]),
        "palette4-trns.png": png(indexed(4), 3, 4, palette[:16], trns=pal_trns),
        "palette8.png": png(indexed(8), 3, 8, palette),
        "rgba8-interlaced.png": png(rgba, 6, 8, interlaced=True),
        "grey2-interlaced.png": png(grey(2), 0, 2, interlaced=True),
        "large-rgb8.png": png([[(level(x, y, 1),) * 3 for x in range(300)] for y in range(70)], 2, 8),
    }


def rgb_picture(w, h):
    image = Image.new("RGB", (w, h))
    image.putdata([(level(x, y, 1), level(x, y, 3), level(y, x, 2)) for y in range(h) for x in range(w)])
    return image


def jpegs(folder):
    colour = rgb_picture(120, 30)
    colour.save(folder / "colour.jpg", quality=95)
    colour.save(folder / "colour-420.JPEG", quality=90, subsampling=2)
    colour.save(folder / "progressive.jpg", quality=90, progressive=True)
    colour.convert("L").save(folder / "grey.jpeg", quality=95)
    colour.convert("CMYK").save(folder / "cmyk.jpg", quality=95)


def gifs(folder):
    colour = rgb_picture(128, 32).quantize(64)
    colour.save(folder / "palette.gif")
    with_hole = rgb_picture(90, 20).convert("P", palette=Image.ADAPTIVE, colors=32)
    with_hole.info["transparency"] = 0
    with_hole.save(folder / "transparent.gif", transparency=0)
    rgb_picture(64, 16).quantize(16).save(folder / "interlaced.GIF", interlace=True)
    # Frames that differ in part only, so that the writer stores just the changed rectangles;
    # ANIM.frames holds each frame whole, as RGBA, one after the other.
    base = rgb_picture(128, 32).quantize(32)
    frames = [base]
    for step in (1, 2):
        frame = base.copy()
        frame.paste(step * 3, (20 * step, 4 * step, 20 * step + 30, 4 * step + 10))
        frames.append(frame)
    frames[0].save(folder / "anim.gif", save_all=True, append_images=frames[1:], duration=100)
    (folder / "anim.gif.frames").write_bytes(b"".join(f.convert("RGBA").tobytes() for f in frames))
    # The same frames as an APNG, each for its own time: Pillow writes 40 ms as 40/1000 s.
    frames[0].convert("RGB").save(folder / "anim.png", save_all=True,
                                  append_images=[f.convert("RGB") for f in frames[1:]],
                                  duration=[40, 250, 1500], default_image=False)


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in pngs().items():
        (folder / name).write_bytes(data)
    jpegs(folder)
    gifs(folder)
    names = sorted(p.name for p in folder.iterdir() if not p.name.endswith((".ink", ".txt", ".frames")))
    for name in names:
        with Image.open(folder / name) as image:
            image.load()
            (folder / (name + ".ink")).write_text(grid_text(image))
    (folder / "pictures.txt").write_text("".join(n + "\n" for n in names))


if __name__ == "__main__":
    main()
