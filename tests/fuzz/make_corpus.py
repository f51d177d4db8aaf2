"""Writes the generated part of the PNG, APNG, icon, JPEG, GIF, memory-file, BDF and code-range corpora:
small files that between them reach each decoder's layouts, options and refusals. The output is the same on every
run (fixed seeds), so the committed files can be made again and compared.

    /usr/bin/python3 make_corpus.py CORPUS_FOLDER [SHARED_TESTDATA]

PNGs are written chunk by chunk (every colour type, depth, filter, interlacing and ancillary
chunk, and damaged ones); Pillow writes the JPEGs and GIFs and their damaged copies are cut or
altered here; where libjpeg-turbo's jpegtran is installed (libjpeg-turbo-progs), it recodes a few
of them with arithmetic coding, restart markers and its own scan scripts. Icons of the shared
test material that carry a PNG give theirs.
"""
import io
import random
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

from PIL import Image, ImageDraw

GENERATED = "gen-"


def picture(mode, size, seed):
    """Shapes and noise: flat areas, edges and texture, so every filter and coder has work."""
    rng = random.Random(seed)
    image = Image.new("RGB", size, (rng.randrange(256), rng.randrange(256), rng.randrange(256)))
    draw = ImageDraw.Draw(image)
    w, h = size
    for _ in range(6):
        box = sorted([rng.randrange(w), rng.randrange(w)]), sorted([rng.randrange(h), rng.randrange(h)])
        colour = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        draw.ellipse([box[0][0], box[1][0], box[0][1], box[1][1]], fill=colour)
    for _ in range(w * h // 16):
        image.putpixel((rng.randrange(w), rng.randrange(h)),
                       (rng.randrange(256), rng.randrange(256), rng.randrange(256)))
    if mode == "RGBA":
        alpha = Image.linear_gradient("L").resize(size)
        image.putalpha(alpha)
        return image
    if mode == "P":
        return image.quantize(16)
    return image.convert(mode)


# ---- PNG


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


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


def filtered(row, previous, kind, bpp):
    """One scan line under filter kind (0 to 4), as libpng must undo it."""
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = previous[i] if previous else 0
        c = previous[i - bpp] if previous and i >= bpp else 0
        if kind == 0:
            predictor = 0
        elif kind == 1:
            predictor = a
        elif kind == 2:
            predictor = b
        elif kind == 3:
            predictor = (a + b) // 2
        else:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            predictor = a if pa <= pb and pa <= pc else b if pb <= pc else c
        out.append((x - predictor) & 0xFF)
    return bytes(out)


def raw_image(width, height, colour, depth, interlaced, seed):
    rng = random.Random(seed)
    channels = CHANNELS[colour]
    top = (1 << depth) - 1
    if colour == 3:
        top = min(top, 15)
    pixels = [[[rng.randrange(top + 1) if rng.random() < 0.3 else (x * top // max(width - 1, 1))
                for _ in range(channels)] for x in range(width)] for _ in range(height)]
    bpp = max(1, channels * depth // 8)
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    data = bytearray()
    filter_kind = seed % 5
    for x0, y0, dx, dy in passes:
        previous = None
        for y in range(y0, height, dy):
            samples = [s for x in range(x0, width, dx) for s in pixels[y][x]]
            if not samples:
                continue
            row = pack_row(samples, depth)
            data += filtered(row, previous, filter_kind, bpp)
            filter_kind = (filter_kind + 1) % 5
            previous = row
    return bytes(data)


def ihdr(width, height, depth, colour, interlaced):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, int(interlaced)))


def palette(count, seed):
    rng = random.Random(seed)
    return chunk(b"PLTE", bytes(rng.randrange(256) for _ in range(3 * count)))


def png(width, height, depth, colour, interlaced=False, extra=(), level=6, wbits=15, split=0,
        seed=1):
    body = [ihdr(width, height, depth, colour, interlaced), *extra]
    if colour == 3 and not any(c[4:8] == b"PLTE" for c in extra):
        body.append(palette(min(1 << depth, 16), seed))
    compressor = zlib.compressobj(level, zlib.DEFLATED, wbits)
    stream = compressor.compress(raw_image(width, height, colour, depth, interlaced, seed))
    stream += compressor.flush()
    if split:
        for at in range(0, len(stream), split):
            body.append(chunk(b"IDAT", stream[at:at + split]))
        body.append(chunk(b"IDAT", b""))
    else:
        body.append(chunk(b"IDAT", stream))
    return PNG_SIGNATURE + b"".join(body) + chunk(b"IEND", b"")


def png_files(shared):
    files = {}
    for colour, depths in ((0, (1, 2, 4, 8, 16)), (2, (8, 16)), (3, (1, 2, 4, 8)), (4, (8, 16)),
                           (6, (8, 16))):
        for depth in depths:
            for interlaced in (False, True):
                size = (13, 9) if interlaced else (17, 5)
                name = f"c{colour}-d{depth}{'-adam7' if interlaced else ''}.png"
                files[name] = png(*size, depth, colour, interlaced, seed=colour * 31 + depth)
    trns = {0: struct.pack(">H", 1), 2: struct.pack(">HHH", 1, 2, 3), 3: bytes([0, 128, 255])}
    for colour, data in trns.items():
        files[f"trns-c{colour}.png"] = png(9, 9, 8, colour, extra=[chunk(b"tRNS", data)])
    ancillary = {
        "gama-chrm": [chunk(b"gAMA", struct.pack(">I", 45455)),
                      chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000,
                                                 15000, 6000))],
        "srgb": [chunk(b"sRGB", b"\x00")],
        "iccp": [chunk(b"iCCP", b"profile\x00\x00" + zlib.compress(b"\x00" * 132 + b"acsp" * 8))],
        "sbit": [chunk(b"sBIT", b"\x05\x06\x05")],
        "bkgd": [chunk(b"bKGD", struct.pack(">HHH", 10, 20, 30))],
        "phys-time": [chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1)),
                      chunk(b"tIME", struct.pack(">HBBBBB", 2020, 2, 29, 23, 59, 60))],
        "text": [chunk(b"tEXt", b"Title\x00a picture"),
                 chunk(b"zTXt", b"Comment\x00\x00" + zlib.compress(b"made for the fuzzer")),
                 chunk(b"iTXt", b"Author\x00\x01\x00ja\x00\x00" + zlib.compress("名前".encode()))],
        "splt": [chunk(b"sPLT", b"six\x00\x08" + bytes(range(6 * 4)))],
        "offs-pcal-scal": [chunk(b"oFFs", struct.pack(">iiB", -5, 7, 0)),
                           chunk(b"pCAL", b"cal\x00" + struct.pack(">iiBB", 0, 255, 0, 1) +
                                 b"m\x001.5"),
                           chunk(b"sCAL", b"\x011.0\x002.5")],
        "exif": [chunk(b"eXIf", b"MM\x00\x2a\x00\x00\x00\x08\x00\x00")],
        "private": [chunk(b"prVt", b"anything"), chunk(b"vpAg", b"\x00" * 9)],
        "apng": [chunk(b"acTL", struct.pack(">II", 1, 0)),
                 chunk(b"fcTL", struct.pack(">IIIIIHHBB", 0, 9, 9, 0, 0, 1, 10, 0, 0))],
    }
    for name, extra in ancillary.items():
        files[f"chunks-{name}.png"] = png(9, 9, 8, 2, extra=extra)
    files["hist.png"] = png(9, 9, 8, 3, extra=[palette(16, 4),
                                              chunk(b"hIST", struct.pack(">16H", *range(16)))])
    files["stored.png"] = png(20, 6, 8, 2, level=0)
    files["window-256.png"] = png(40, 12, 8, 0, wbits=8)
    files["window-1k.png"] = png(40, 12, 8, 6, wbits=10, level=9)
    files["idat-split.png"] = png(16, 16, 8, 2, split=7)
    files["one-pixel.png"] = png(1, 1, 1, 0)
    files["wide-row.png"] = png(300, 1, 8, 6)
    files["tall-column.png"] = png(1, 300, 16, 0)
    files["adam7-tiny.png"] = png(3, 2, 8, 2, interlaced=True)
    good = png(9, 9, 8, 2)
    faults = {
        "bad-crc": good[:29] + bytes([good[29] ^ 1]) + good[30:],
        "cut-in-idat": good[:len(good) - 20],
        "no-iend": good[:-12],
        "bad-depth": PNG_SIGNATURE + ihdr(9, 9, 3, 0, False) + good[33:],
        "huge-size": PNG_SIGNATURE + ihdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 6, False) + good[33:],
        "zero-width": PNG_SIGNATURE + ihdr(0, 9, 8, 2, False) + good[33:],
        "no-plte": PNG_SIGNATURE + ihdr(4, 4, 8, 3, False) + png(4, 4, 8, 0)[33:],
        "long-trns": png(4, 4, 2, 3, extra=[palette(4, 1), chunk(b"tRNS", bytes(40))]),
        "idat-short": PNG_SIGNATURE + ihdr(64, 64, 8, 2, False) + png(4, 4, 8, 2)[33:],
        "after-iend": good + chunk(b"IDAT", b"\x78\x9c\x03\x00\x00\x00\x00\x01"),
        "bad-zlib": PNG_SIGNATURE + ihdr(4, 4, 8, 0, False) +
                    chunk(b"IDAT", b"\x78\x9c\xff\xff\xff\xff") + chunk(b"IEND", b""),
        "bad-filter": PNG_SIGNATURE + ihdr(2, 2, 8, 0, False) +
                      chunk(b"IDAT", zlib.compress(b"\x07\x01\x02\x09\x03\x04")) +
                      chunk(b"IEND", b""),
        "signature-only": PNG_SIGNATURE,
        "chunk-beyond-file": good[:33] + struct.pack(">I", 0x68000025) + b"tEXtdate\x00" +
                             good[33:],
        "critical-unknown": PNG_SIGNATURE + ihdr(4, 4, 8, 0, False) + chunk(b"ABCD", b"x") +
                            png(4, 4, 8, 0)[33:],
    }
    for name, data in faults.items():
        files[f"bad-{name}.png"] = data
    for depth, mode in ((1, "1"), (8, "L"), (8, "P"), (8, "RGB"), (8, "RGBA"), (16, "I;16")):
        image = picture("L" if mode == "I;16" else mode, (24, 10), depth + len(mode))
        if mode == "I;16":
            image = image.convert("I").point(lambda v: v * 257).convert("I;16")
        out = io.BytesIO()
        image.save(out, "PNG", optimize=mode != "I;16", dpi=(72, 72))
        files[f"pillow-{mode.replace(';', '')}.png"] = out.getvalue()
    if shared:
        for ico in sorted(Path(shared, "ico").rglob("*.ico")):
            data = ico.read_bytes()
            at = data.find(PNG_SIGNATURE)
            if at >= 0 and len(data) - at <= 8192 and len(files) < 90:
                files[f"icon-{ico.stem}.png"] = data[at:]
    return files


# ---- APNG


def fctl(sequence, width, height, left, top, dispose=0, blend=0, delay=(1, 10)):
    return chunk(b"fcTL", struct.pack(">IIIIIHHBB", sequence, width, height, left, top, *delay,
                                      dispose, blend))


def apng(width, height, frames, colour=6, depth=8, default_is_frame=True, interlaced=False,
         plays=0, split=0, count=None):
    """An animation of frames (left, top, width, height, dispose, blend), each frame's pixels of
    its own seed; the default image is the first frame or a picture the animation leaves out."""
    body = [ihdr(width, height, depth, colour, interlaced),
            chunk(b"acTL", struct.pack(">II", len(frames) if count is None else count, plays))]
    if colour == 3:
        body.append(palette(min(1 << depth, 16), 7))
    sequence = 0
    for index, (left, top, w, h, dispose, blend) in enumerate(frames):
        if index == 0 and default_is_frame:
            body.append(fctl(sequence, w, h, left, top, dispose, blend))
            sequence += 1
        elif index == 0:
            body.append(chunk(b"IDAT", zlib.compress(raw_image(width, height, colour, depth,
                                                               interlaced, 99))))
            body.append(fctl(sequence, w, h, left, top, dispose, blend))
            sequence += 1
        else:
            body.append(fctl(sequence, w, h, left, top, dispose, blend))
            sequence += 1
        data = zlib.compress(raw_image(w, h, colour, depth, interlaced, 40 + index))
        parts = [data[at:at + split] for at in range(0, len(data), split)] if split else [data]
        for part in parts:
            if index == 0 and default_is_frame:
                body.append(chunk(b"IDAT", part))
            else:
                body.append(chunk(b"fdAT", struct.pack(">I", sequence) + part))
                sequence += 1
    return PNG_SIGNATURE + b"".join(body) + chunk(b"IEND", b"")


def apng_files():
    over = [(0, 0, 8, 6, 0, 0), (2, 1, 4, 3, 1, 1), (5, 3, 3, 3, 2, 1), (0, 0, 8, 6, 0, 0)]
    files = {
        "over-dispose.png": apng(8, 6, over),
        "separate-default.png": apng(8, 6, over[1:], default_is_frame=False),
        "palette.png": apng(7, 5, [(0, 0, 7, 5, 0, 0), (1, 1, 3, 2, 0, 1)], colour=3, depth=4),
        "grey-alpha.png": apng(6, 6, [(0, 0, 6, 6, 2, 0), (3, 3, 3, 3, 1, 1)], colour=4),
        "rgb16.png": apng(5, 4, [(0, 0, 5, 4, 0, 0), (0, 0, 2, 2, 0, 1)], colour=2, depth=16),
        "adam7.png": apng(9, 7, [(0, 0, 9, 7, 0, 0), (4, 2, 5, 5, 0, 1)], interlaced=True),
        "fdat-split.png": apng(16, 8, [(0, 0, 16, 8, 0, 0), (0, 0, 16, 8, 0, 1)], split=9),
        "one-frame.png": apng(4, 4, [(0, 0, 4, 4, 0, 0)], plays=3),
        "wide.png": apng(300, 2, [(0, 0, 300, 2, 0, 0), (150, 0, 150, 2, 1, 0)]),
    }
    faults = {
        "outside": apng(8, 6, [(0, 0, 8, 6, 0, 0), (6, 4, 4, 4, 0, 0)]),
        "empty-frame": apng(8, 6, [(0, 0, 8, 6, 0, 0), (1, 1, 0, 3, 0, 0)]),
        "count-more": apng(8, 6, over, count=9),
        "count-zero": apng(8, 6, over, count=0),
        "bad-dispose": apng(8, 6, [(0, 0, 8, 6, 0, 0), (0, 0, 2, 2, 7, 9)]),
    }
    good = files["over-dispose.png"]
    faults["cut"] = good[:len(good) * 2 // 3]
    at = good.find(b"fdAT") - 4
    length = struct.unpack(">I", good[at:at + 4])[0]
    faults["sequence"] = (good[:at] + chunk(b"fdAT", struct.pack(">I", 99) + good[at + 12:at + 8 + length])
                          + good[at + 12 + length:])
    faults["no-fctl"] = good.replace(b"fcTL", b"fcTl", 1)
    for name, data in faults.items():
        files[f"bad-{name}.png"] = data
    return files


# ---- BDF and code ranges

BDF_HEAD = """STARTFONT 2.1
FONT -misc-fuzz-medium-r-normal--8-80-75-75-c-50-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 5 8 0 -1
STARTPROPERTIES 3
FONT_ASCENT 7
FONT_DESCENT 1
DEFAULT_CHAR {default}
ENDPROPERTIES
CHARS {count}
"""


def bdf_glyph(code, rows):
    bitmap = "".join(f"{row:02X}\n" for row in rows)
    return (f"STARTCHAR U+{code:04X}\nENCODING {code}\nSWIDTH 500 0\nDWIDTH 5 0\n"
            f"BBX 5 {len(rows)} 0 -1\nBITMAP\n{bitmap}ENDCHAR\n")


def bdf(codes, default=0x20, ending="\n"):
    glyphs = "".join(bdf_glyph(code, [(code * 7 + i) & 0xF8 for i in range(8)]) for code in codes)
    text = BDF_HEAD.format(default=default, count=len(codes)) + glyphs + "ENDFONT\n"
    return text.replace("\n", ending).encode()


def bdf_files():
    files = {
        "ascii.bdf": bdf(range(0x20, 0x30)),
        "kana-and-unwanted.bdf": bdf([0x41, 0x3042, 0x4E00, 0x1F600, 0x7F]),
        "crlf.bdf": bdf([0x41, 0x42], ending="\r\n"),
        "default-unwanted.bdf": bdf([0x3000, 0x41], default=0x3000),
        "no-glyphs.bdf": bdf([]),
    }
    good = bdf([0x41, 0x42, 0x43]).decode()
    faults = {
        "no-endfont": good.replace("ENDFONT\n", ""),
        "no-endchar": good.replace("ENDCHAR\n", "", 1),
        "no-encoding": good.replace("ENCODING 66\n", ""),
        "no-chars": good.replace("CHARS 3\n", ""),
        "junk-between": good.replace("ENDCHAR\nSTARTCHAR", "ENDCHAR\njunk\nSTARTCHAR", 1),
        "nested": good.replace("BITMAP\n", "BITMAP\nSTARTCHAR inner\n", 1),
        "not-bdf": "STARTFON 2.1\n" + good[good.index("\n") + 1:],
    }
    for name, text in faults.items():
        files[f"bad-{name}.bdf"] = text.encode()
    return files


def range_files():
    words = {
        "ascii": "0x20-0x7E", "list": "0x20-0x7E,0xA5,0x203E", "decimal": "65-90,97-122",
        "unicode-plus": "U+3040-U+309F,u+30A0-u+30FF", "spaces": " 0x41 - 0x5A , 48-57 ",
        "overlap": "0x41-0x5A,0x50-0x60,0x41", "surrogates": "0xD7FF-0xE000",
        "largest": "0x10FFFF", "bad-reversed": "0x7E-0x20", "bad-beyond": "0x110000",
        "bad-empty-word": "0x41,,0x42", "bad-word": "abc", "bad-only-surrogates": "0xD800-0xDFFF",
        "bad-dash": "-5", "bad-hex-prefix": "0x",
    }
    return {f"{name}.txt": text.encode() for name, text in words.items()}


# ---- JPEG


def saved(image, kind, **options):
    out = io.BytesIO()
    image.save(out, kind, **options)
    return out.getvalue()


def jpeg_files():
    files = {}
    sizes = [(16, 16), (33, 17), (8, 40), (1, 1), (130, 34)]
    n = 0
    for mode in ("L", "RGB", "CMYK"):
        for quality in (5, 60, 97):
            for subsampling in ((0, 1, 2) if mode != "L" else (0,)):
                for progressive in (False, True):
                    size = sizes[n % len(sizes)]
                    n += 1
                    image = picture("RGB", size, n).convert(mode)
                    name = f"{mode}-q{quality}-s{subsampling}{'-progressive' if progressive else ''}.jpg"
                    files[name] = saved(image, "JPEG", quality=quality, subsampling=subsampling,
                                        progressive=progressive, optimize=n % 2 == 0)
    base = picture("RGB", (20, 12), 99)
    files["icc.jpg"] = saved(base, "JPEG", icc_profile=b"\x00" * 128 + b"acsp" * 4)
    files["exif.jpg"] = saved(base, "JPEG", exif=b"Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x00")
    files["comment-dpi.jpg"] = saved(base, "JPEG", comment=b"fuzz", dpi=(300, 300))
    files["qtables.jpg"] = saved(base, "JPEG", qtables=[[1] * 64, [255] * 64])
    files["restart.jpg"] = restart_intervals(saved(base, "JPEG", quality=80))
    if shutil.which("jpegtran"):
        recodings = {
            "arithmetic": ["-arithmetic"],
            "arithmetic-progressive": ["-arithmetic", "-progressive"],
            "restart-rows": ["-restart", "1"],
            "restart-blocks": ["-restart", "3B", "-optimize"],
            "grey-arithmetic": ["-grayscale", "-arithmetic"],
            "flipped": ["-flip", "horizontal", "-copy", "all"],
        }
        for n, (name, options) in enumerate(recodings.items()):
            source = files[sorted(files)[n * 5 % len(files)]]
            files[f"jpegtran-{name}.jpg"] = subprocess.run(
                ["jpegtran", *options], input=source, capture_output=True, check=True).stdout
        cmyk = files["CMYK-q60-s0.jpg"]
        files["jpegtran-cmyk-arithmetic.jpg"] = subprocess.run(
            ["jpegtran", "-arithmetic", "-restart", "2"], input=cmyk, capture_output=True,
            check=True).stdout
    if shutil.which("cjpeg"):
        # libjpeg-turbo's own encoder: the sampling layouts, restart intervals, coders and DCTs
        # Pillow doesn't ask for.
        ppm = saved(picture("RGB", (37, 23), 123), "PPM")
        pgm = saved(picture("L", (19, 29), 124), "PPM")
        encodings = {
            "sample-422": (ppm, ["-sample", "2x1"]),
            "sample-440": (ppm, ["-sample", "1x2"]),
            "sample-411": (ppm, ["-sample", "4x1"]),
            "restart-each-block": (ppm, ["-restart", "1B", "-sample", "2x2"]),
            "arithmetic-progressive-restart": (ppm, ["-arithmetic", "-progressive", "-restart", "2"]),
            "grey-progressive-restart": (pgm, ["-grayscale", "-progressive", "-restart", "1"]),
            "float-dct-smooth": (ppm, ["-dct", "float", "-smooth", "30", "-quality", "40"]),
            "rgb-colour-space": (ppm, ["-rgb"]),
            "quality-1-optimized": (ppm, ["-quality", "1", "-optimize"]),
        }
        for name, (source, options) in encodings.items():
            files[f"cjpeg-{name}.jpg"] = subprocess.run(
                ["cjpeg", *options], input=source, capture_output=True, check=True).stdout
        restarted = files["cjpeg-restart-each-block.jpg"]
        files["bad-restart-order.jpg"] = restarted.replace(b"\xff\xd1", b"\xff\xd5", 1)
        files["bad-restart-lost.jpg"] = restarted.replace(b"\xff\xd2", b"\x00\x00", 1)
    good = files["RGB-q60-s2.jpg"]
    sos = good.find(b"\xff\xda")
    dht = good.find(b"\xff\xc4")
    faults = {
        "cut-header": good[:sos - 10],
        "cut-scan": good[:sos + 40],
        "no-eoi": good[:-2],
        "bad-huffman": good[:dht + 6] + b"\xff" * 16 + good[dht + 22:],
        "zero-size": sof_size(good, 0, 0),
        "huge-size": sof_size(good, 65535, 65535),
        "bad-marker": good[:sos] + b"\xff\x01" + good[sos:],
        "two-soi": b"\xff\xd8" + good,
        "soi-only": b"\xff\xd8",
        "scan-noise": good[:sos + 14] + bytes(random.Random(5).randrange(256) for _ in range(200)),
        "arithmetic-sof": good.replace(b"\xff\xc0", b"\xff\xc9", 1),
        "lossless-sof": good.replace(b"\xff\xc0", b"\xff\xc3", 1),
        "twelve-bit": sof_precision(good, 12),
    }
    for name, data in faults.items():
        files[f"bad-{name}.jpg"] = data
    return files


def sof_size(data, width, height):
    at = data.find(b"\xff\xc0")
    return data[:at + 5] + struct.pack(">HH", height, width) + data[at + 9:]


def sof_precision(data, bits):
    at = data.find(b"\xff\xc0")
    return data[:at + 4] + bytes([bits]) + data[at + 5:]


def restart_intervals(data):
    """A DRI segment before the scan: the decoder then expects markers it doesn't find."""
    at = data.find(b"\xff\xda")
    return data[:at] + b"\xff\xdd\x00\x04\x00\x01" + data[at:]


# ---- ICO


def dib(width, height, bpp, seed, colours_used=0, header=40, compression=0, mask=True):
    """An icon's DIB: a BITMAPINFOHEADER (or a larger one) at twice the height, its palette, the
    colour rows bottom-up and the AND mask, each row padded to four bytes."""
    rng = random.Random(seed)
    stride = (width * bpp + 31) // 32 * 4
    mask_stride = (width + 31) // 32 * 4
    colours = colours_used or (1 << bpp if bpp <= 8 else 0)
    pixels = bytes(rng.randrange(256) for _ in range(stride * height))
    and_mask = bytes(rng.choice((0, 0, 0xFF, 0x0F)) for _ in range(mask_stride * height)) if mask else b""
    info = struct.pack("<IiiHHIIiiII", header, width, height * 2, 1, bpp, compression,
                       len(pixels) + len(and_mask), 0, 0, colours_used, 0)
    if header > 40:
        # The masks and colour space of a V4/V5 header: BGRA masks, then zeros.
        extra = struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
        info += (extra + bytes(header - 40 - len(extra)))[:header - 40]
    if header == 40 and compression == 3:
        # A BITMAPINFOHEADER's bit fields follow it.
        info += struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)
    palette_bytes = bytes(rng.randrange(256) if i % 4 != 3 else 0 for i in range(colours * 4))
    return info + palette_bytes + pixels + and_mask


def icon_file(entries, kind=1):
    """An icon (kind 1) or cursor (kind 2) of (width, height, bpp, image bytes) entries."""
    head = struct.pack("<HHH", 0, kind, len(entries))
    directory, images = b"", b""
    offset = 6 + 16 * len(entries)
    for i, (width, height, bpp, data) in enumerate(entries):
        planes, bits = (1, bpp) if kind == 1 else (i + 1, i + 2)  # a cursor's hotspot
        directory += struct.pack("<BBBBHHII", width % 256, height % 256,
                                 (1 << bpp) % 256 if bpp <= 8 else 0, 0, planes, bits, len(data),
                                 offset + len(images))
        images += data
    return head + directory + images


def ico_files():
    files = {}
    for bpp in (1, 4, 8, 16, 24, 32):
        for width, height in ((16, 16), (5, 3), (33, 7)):
            files[f"dib-{bpp}bpp-{width}x{height}.ico"] = icon_file(
                [(width, height, bpp, dib(width, height, bpp, bpp * 100 + width))])
    files["dib-8bpp-few-colours.ico"] = icon_file([(8, 8, 8, dib(8, 8, 8, 3, colours_used=5))])
    files["dib-32bpp-v5-header.ico"] = icon_file([(8, 8, 32, dib(8, 8, 32, 4, header=124))])
    files["dib-32bpp-bitfields.ico"] = icon_file([(8, 8, 32, dib(8, 8, 32, 5, compression=3))])
    files["dib-no-mask.ico"] = icon_file([(8, 8, 24, dib(8, 8, 24, 6, mask=False))])
    small = picture("RGBA", (16, 16), 7)
    embedded = saved(small, "PNG")
    files["png-entry.ico"] = icon_file([(16, 16, 32, embedded)])
    large = Image.new("RGBA", (256, 256), (10, 20, 30, 128))
    ImageDraw.Draw(large).ellipse([20, 40, 200, 230], fill=(250, 200, 0, 255))
    files["png-256.ico"] = icon_file([(256, 256, 32, saved(large, "PNG"))])
    files["png-palette-entry.ico"] = icon_file([(16, 16, 8, saved(small.convert("P"), "PNG"))])
    files["several-sizes.ico"] = icon_file([(16, 16, 4, dib(16, 16, 4, 9)),
                                            (32, 32, 32, dib(32, 32, 32, 10)),
                                            (24, 24, 32, saved(picture("RGBA", (24, 24), 11), "PNG")),
                                            (8, 8, 1, dib(8, 8, 1, 12))])
    files["cursor.cur"] = icon_file([(16, 16, 1, dib(16, 16, 1, 13)), (32, 32, 1, dib(32, 32, 1, 14))],
                                    kind=2)
    files["pillow.ico"] = saved(picture("RGBA", (48, 48), 15), "ICO", sizes=[(16, 16), (48, 48)])
    good = icon_file([(16, 16, 8, dib(16, 16, 8, 16))])

    def cut(data, size):
        """The file cut to size, its entry saying so: the image itself ends early."""
        return data[:6 + 8] + struct.pack("<I", size - 22) + data[18:size]

    faults = {
        "no-entries": struct.pack("<HHH", 0, 1, 0),
        "entry-past-end": good[:6 + 12] + struct.pack("<I", len(good) + 100) + good[22:],
        "size-past-end": good[:6 + 8] + struct.pack("<I", 1 << 30) + good[18:],
        "cut-dib": cut(good, 60),
        "cut-palette": cut(good, 22 + 40 + 500),
        "cut-mask": cut(good, len(good) - 20),
        "dib-height-once": good[:22 + 8] + struct.pack("<i", 16) + good[22 + 12:],
        "dib-huge": good[:22 + 4] + struct.pack("<ii", 1 << 20, 1 << 21) + good[22 + 12:],
        "dib-bpp-7": good[:22 + 14] + struct.pack("<H", 7) + good[22 + 16:],
        "dib-rle8": good[:22 + 16] + struct.pack("<I", 1) + good[22 + 20:],
        "many-colours-used": good[:22 + 32] + struct.pack("<I", 1 << 20) + good[22 + 36:],
        "two-entries-one-image": struct.pack("<HHH", 0, 1, 2) +
        good[6:22] + good[6:22].replace(struct.pack("<I", 22), struct.pack("<I", 38)) +
        good[22:],
        "png-cut": icon_file([(16, 16, 32, embedded[:len(embedded) // 2])]),
        "kind-3": good[:2] + struct.pack("<H", 3) + good[4:],
    }
    for name, data in faults.items():
        files[f"bad-{name}.ico"] = data
    return files


# ---- GIF


def gif_files():
    files = {}
    for colours in (2, 4, 16, 256):
        for interlace in (False, True):
            image = picture("RGB", (23, 17), colours).quantize(colours)
            files[f"colours{colours}{'-interlaced' if interlace else ''}.gif"] = saved(
                image, "GIF", interlace=interlace)
    for colours, size in ((3, (1, 40)), (8, (40, 1)), (32, (7, 7)), (64, (64, 3)), (128, (16, 16))):
        files[f"colours{colours}.gif"] = saved(picture("RGB", size, colours).quantize(colours), "GIF")
    files["mode1.gif"] = saved(picture("1", (19, 7), 3), "GIF")
    files["modeL.gif"] = saved(picture("L", (19, 7), 4), "GIF")
    files["one-pixel.gif"] = saved(Image.new("P", (1, 1)), "GIF")
    files["wide.gif"] = saved(picture("P", (300, 2), 5), "GIF")
    for disposal in range(4):
        for transparency in (None, 0):
            frames = [picture("P", (20, 10), disposal * 10 + i) for i in range(3)]
            options = dict(save_all=True, append_images=frames[1:], duration=[10, 20, 30],
                           disposal=disposal, loop=disposal)
            if transparency is not None:
                options["transparency"] = transparency
            files[f"anim-dispose{disposal}{'-transparent' if transparency is not None else ''}.gif"] = \
                saved(frames[0], "GIF", **options)
    moving = [Image.new("P", (30, 30), 0)]
    for i in range(1, 5):
        frame = moving[0].copy()
        ImageDraw.Draw(frame).rectangle([i * 5, i * 4, i * 5 + 6, i * 4 + 6], fill=i + 1)
        moving.append(frame)
    files["anim-cropped.gif"] = saved(moving[0], "GIF", save_all=True, append_images=moving[1:],
                                      optimize=True)
    tiny = [picture("P", (4 + i, 3 + i), 40 + i) for i in range(8)]
    files["anim-sizes.gif"] = saved(tiny[0], "GIF", save_all=True, append_images=tiny[1:],
                                    duration=5)
    files["anim-no-loop.gif"] = saved(frames[0], "GIF", save_all=True, append_images=frames[1:])
    files["background.gif"] = saved(picture("P", (8, 8), 8), "GIF", background=3)
    files["comment.gif"] = saved(picture("P", (8, 8), 6), "GIF", comment=b"a comment")
    files["gif87a.gif"] = gif87a(saved(picture("P", (8, 8), 7), "GIF"))
    good = files["colours16.gif"]
    image_at = good.find(b"\x2c")
    faults = {
        "cut-header": good[:10],
        "cut-palette": good[:20],
        "cut-lzw": good[:image_at + 20],
        "no-trailer": good[:-1],
        "zero-screen": good[:6] + b"\x00\x00\x00\x00" + good[10:],
        "frame-outside": good[:image_at + 1] + struct.pack("<HH", 60000, 60000) + good[image_at + 5:],
        "lzw-noise": good[:image_at + 11] + bytes([0xFF]) +
                     bytes(random.Random(6).randrange(256) for _ in range(255)) + b"\x00\x3b",
        "bad-code-size": good[:image_at + 10] + b"\x0c" + good[image_at + 11:],
        "unknown-block": good[:image_at] + b"\x99" + good[image_at:],
        "plain-text": good[:image_at] + b"\x21\x01\x0c" + bytes(12) + b"\x03abc\x00" + good[image_at:],
        "application": good[:image_at] + b"\x21\xff\x0bXMP DataXMP\x04<x/>\x00" + good[image_at:],
        "no-image": good[:image_at] + b"\x3b",
        "signature-only": b"GIF89a",
        "no-global-palette": no_global_palette(good),
        "cut-anim": files["anim-dispose2-transparent.gif"][:-30],
        "cut-extension": good[:image_at] + b"\x21\xf9\x04\x01",
        "frame-empty": good[:image_at + 5] + struct.pack("<HH", 0, 0) + good[image_at + 9:],
        "frame-partly-outside": good[:image_at + 1] + struct.pack("<HH", 20, 10) +
                                good[image_at + 5:],
        "short-control": good[:image_at] + b"\x21\xf9\x02\x01\x00\x00" + good[image_at:],
        "two-controls": good[:image_at] + b"\x21\xf9\x04\x09\x0a\x00\x02\x00" * 2 +
                        good[image_at:],
    }
    for name, data in faults.items():
        files[f"bad-{name}.gif"] = data
    return files


def gif87a(data):
    return b"GIF87a" + data[6:]


def no_global_palette(data):
    flags = data[10]
    size = 3 << ((flags & 7) + 1) if flags & 0x80 else 0
    return data[:10] + bytes([flags & 0x7F]) + data[11:13] + data[13 + size:]


# ---- Memory files


def hex_record(address, kind, data):
    body = bytes([len(data), address >> 8, address & 0xFF, kind]) + data
    return ":" + (body + bytes([(-sum(body)) & 0xFF])).hex().upper() + "\n"


def memory_files():
    rng = random.Random(7)
    frame = bytes(rng.randrange(256) for _ in range(512))
    small = frame[:16]
    files = {}
    # COE
    def coe(values, radix=16, sep=",\n", head="", case=str):
        digits = {16: "{:02X}", 10: "{:d}", 2: "{:08b}"}[radix]
        return (head + case("memory_initialization_radix") + f"={radix};\n" +
                case("memory_initialization_vector") + "=\n" +
                sep.join(digits.format(v) for v in values) + ";\n")
    files["frame.coe"] = coe(frame)
    files["frame-radix2.coe"] = coe(frame, 2, " ")
    files["frame-radix10-crlf.coe"] = coe(frame, 10).replace("\n", "\r\n")
    files["two-frames-cr.coe"] = coe(frame + frame[::-1]).replace("\n", "\r")
    files["small.coe"] = coe(small, sep=" , ")
    files["comments-bom.coe"] = "\ufeff; a comment\n" + coe(small, head="; another\n\t").replace(
        ";\n", "; trailing words\n", 1)
    files["upper-keywords.coe"] = coe(small, case=str.upper)
    files["tabs.coe"] = coe(small, sep="\t")
    files["bad-value.coe"] = coe([0x100, 1])
    files["bad-radix.coe"] = coe(small).replace("=16", "=8")
    files["bad-order.coe"] = "memory_initialization_vector=1;\nmemory_initialization_radix=16;\n"
    files["bad-unknown.coe"] = "depth=4;\n" + coe(small)
    files["bad-no-end.coe"] = coe(small)[:-3]
    files["bad-empty.coe"] = "memory_initialization_radix=16;\nmemory_initialization_vector=;\n"
    files["long-digits.coe"] = coe([1]) .replace("=\n01", "=\n00000000000000000001")
    # MIF
    def mif(values, address_radix="HEX", data_radix="HEX", depth=None):
        text = f"-- made here\nWIDTH=8;\nDEPTH={depth or len(values)};\n"
        text += f"ADDRESS_RADIX={address_radix};\nDATA_RADIX={data_radix};\nCONTENT BEGIN\n"
        form = {"HEX": "{:X}", "DEC": "{:d}", "UNS": "{:d}", "OCT": "{:o}", "BIN": "{:b}"}
        for n, v in enumerate(values):
            text += f"\t{form[address_radix].format(n)} : {form[data_radix].format(v)};\n"
        return text + "END;\n"
    files["frame.mif"] = mif(frame)
    for radix in ("DEC", "UNS", "OCT", "BIN"):
        files[f"radix-{radix.lower()}.mif"] = mif(small, radix, radix)
    files["ranges.mif"] = ("WIDTH=8; DEPTH=512; % block comment % ADDRESS_RADIX=HEX;\n"
                           "DATA_RADIX=HEX;\nCONTENT BEGIN\n[0..FF] : 55 AA;\n[100..1FF] : 0;\n"
                           "3 : 1 2 3 4;\nEND;\n")
    files["lower-case.mif"] = mif(small).lower()
    files["sparse-depth.mif"] = mif(small[:4], depth=1024)
    files["bad-width.mif"] = mif(small).replace("WIDTH=8", "WIDTH=16")
    files["bad-beyond-depth.mif"] = mif(small, depth=8)
    files["bad-backwards.mif"] = mif(small).replace("\t0 :", "\t[5..2] :")
    files["bad-no-depth.mif"] = "WIDTH=8;\nCONTENT BEGIN\n0 : 1;\nEND;\n"
    files["bad-after-end.mif"] = mif(small) + "more\n"
    files["bad-radix.mif"] = mif(small).replace("DATA_RADIX=HEX", "DATA_RADIX=SIX")
    # $readmemh
    files["frame.mem"] = "".join(f"{v:02x}\n" for v in frame)
    files["addresses.mem"] = ("// header\n@0 01 02 03\n/* a block\n comment */ @10 ff fe\n"
                              "@8\n" + " ".join(f"{v:x}" for v in small) + "\n")
    files["upper.mem"] = " ".join(f"{v:02X}" for v in small)
    files["bad-digit.mem"] = "01 0g\n"
    files["bad-big.mem"] = "100\n"
    files["bad-open-comment.mem"] = "01 /* never closed\n"
    # Intel HEX
    def intel_hex(values, start=0):
        text = ""
        for at in range(0, len(values), 16):
            text += hex_record(start + at, 0, values[at:at + 16])
        return text + hex_record(0, 1, b"")
    files["frame.hex"] = intel_hex(frame)
    files["linear-address.hex"] = hex_record(0, 4, b"\x00\x01") + intel_hex(small)
    files["segment-address.hex"] = hex_record(0, 2, b"\x10\x00") + intel_hex(small)
    files["start-records.hex"] = (hex_record(0, 3, b"\x00\x00\x01\x00") +
                                  hex_record(0, 5, b"\x00\x00\x01\x00") + intel_hex(small))
    files["out-of-order.hex"] = (hex_record(16, 0, small) + hex_record(0, 0, small[:8]) +
                                 hex_record(0, 1, b""))
    files["crlf-lower.hex"] = intel_hex(small).lower().replace("\n", "\r\n")
    files["bad-checksum.hex"] = intel_hex(small)[:-14] + "00\n"
    files["bad-length.hex"] = ":05000000010203FF\n" + hex_record(0, 1, b"")
    files["bad-type.hex"] = hex_record(0, 7, b"\x01") + intel_hex(small)
    files["bad-no-eof.hex"] = intel_hex(small).rsplit(":", 1)[0]
    files["bad-no-data.hex"] = hex_record(0, 1, b"")
    files["bad-far.hex"] = hex_record(0, 4, b"\xff\xff") + intel_hex(small)
    # C header
    def c_header(values, form="0x{:02X}"):
        return ("/* a frame */\n#pragma once\n#define F_WIDTH 128\n"
                "static const unsigned char f[" + str(len(values)) + "] = {\n    " +
                ", ".join(form.format(v) for v in values) + "\n};\n")
    files["frame.h"] = c_header(frame)
    files["decimal.h"] = c_header(small, "{:d}")
    files["octal.h"] = c_header(small[1:], "0{:o}")
    files["comments.h"] = c_header(small).replace(", ", ", /* c */ ", 3).replace("{\n", "{ // x\n")
    files["trailing-comma.h"] = c_header(small).replace("\n};", ",\n};")
    files["bad-no-brace.h"] = c_header(small).replace("};", "")
    files["bad-empty.h"] = "const unsigned char f[] = {};\n"
    files["bad-value.h"] = c_header([1, 2]).replace("0x02", "0x1FF")
    files["bad-no-array.h"] = "#define X 1\nint y;\n"
    files["bad-separator.h"] = c_header(small).replace(", ", "; ", 1)
    # C headers go by another name: the format check takes every tracked .h for source.
    return {name.replace(".h", ".h.txt") if name.endswith(".h") else name: text.encode()
            for name, text in files.items()}


def write(folder, files):
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob(GENERATED + "*"):
        old.unlink()
    for name, data in files.items():
        (folder / (GENERATED + name)).write_bytes(data)


def main():
    corpus = Path(sys.argv[1])
    shared = sys.argv[2] if len(sys.argv) > 2 else None
    write(corpus / "png", png_files(shared))
    write(corpus / "apng", apng_files())
    write(corpus / "ico", ico_files())
    write(corpus / "jpeg", jpeg_files())
    write(corpus / "gif", gif_files())
    write(corpus / "memory", memory_files())
    write(corpus / "bdf", bdf_files())
    write(corpus / "ranges", range_files())


if __name__ == "__main__":
    main()
