#!/usr/bin/python3
"""oled2coe on hostile metafiles: seeded mutations of the shared metafiles (header fields,
record sizes and parameters set to extreme values) and a few made by hand, under the option
sets that change what is drawn. Prints the slowest and the largest runs; every run must end,
converted or refused, within a second and 64 MB more than an empty picture's conversion.

    bench/metafile/hostile.py build/release/cli/oled2coe [--files N] [--seed S] [--data DIR]
"""
import argparse, glob, os, random, shutil, struct, subprocess, sys, tempfile, time

OPTION_SETS = [[], ['--offset', '3000,3000'], ['--offset', '-100,-50'], ['--fit'],
               ['--max-pixels', '268435456'], ['--fit', '--max-pixels', '268435456'],
               ['--size', '1024x1024', '--turn', '0'], ['--fit', '--size', '1024x1024', '--turn', '0'],
               ['--threshold', '128'], ['--dither', 'floyd-steinberg', '--fit']]
EXTREMES = [0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 1000000, 433000, 0x7FFF, 0x8000, 0xFFFF, 65535 * 3]


def mutate(data, rng):
    b = bytearray(data)
    kind = rng.random()
    if kind < 0.3:  # the frame or the bounds, as large as the reader allows
        at = rng.choice([8, 16, 24, 32]) if data[:4] == b'\x01\x00\x00\x00' else rng.choice([6, 10, 14])
        if data[:4] == b'\x01\x00\x00\x00':
            struct.pack_into('<i', b, at + 4 if at in (8, 24) else at, rng.choice([433000, 16000, 2000000000]))
        else:
            struct.pack_into('<h', b, at, rng.choice([32767, -32768, 20000]))
    count = rng.randint(1, 8)
    for _ in range(count):
        at = rng.randrange(0, max(1, len(b) - 4)) & ~3
        value = rng.choice(EXTREMES) if rng.random() < 0.7 else rng.getrandbits(32)
        struct.pack_into('<I', b, at, value & 0xFFFFFFFF)
    return bytes(b)


def emf(records, frame=(0, 0, 105833, 105833)):  # 4000 x 4000 pixels
    body = b''.join(struct.pack('<II', t, 8 + len(p)) + p for t, p in records)
    body += struct.pack('<IIIII', 14, 20, 0, 16, 20)
    header = struct.pack('<II4i4iIIIIHHIII2i2i', 1, 88, 0, 0, 100, 100, *frame, 0x464D4520,
                         0x10000, 88 + len(body), len(records) + 2, 8, 0, 0, 0, 0, 960, 960, 254, 254)
    return header + body


def crafted():
    """Work piled where the panel reads it."""
    zigzag = struct.pack('<4iI', 0, 0, 0, 0, 1000000) + b''.join(
        struct.pack('<hh', 10 + (i % 2) * 100, i % 30) for i in range(1000000))
    boxes = [(43, struct.pack('<4i', 1, 1, 120, 30))] * 200000
    wide = [(95, struct.pack('<10I', 1, 0, 0, 0, 0, 0x10000, 60000, 0, 0xFF, 0)), (37, struct.pack('<I', 1))]
    arcs = wide + [(42, struct.pack('<4i', -60000, -60000, 60200, 60100))] * 20000
    text = struct.pack('<4iIff', 0, 0, 0, 0, 1, 1, 1) + struct.pack('<iiIIIiiii', 0, 20, 4000, 76, 0, 0, 0, 0, 0)
    text += ('W' * 4000).encode('utf-16-le')
    font = struct.pack('<I5i', 1, -60000, 0, 0, 0, 400) + bytes(8) + bytes(64)
    texts = [(82, font), (37, struct.pack('<I', 1))] + [(84, text)] * 60
    return {'zigzag.emf': emf([(86, zigzag)]), 'boxes.emf': emf(boxes), 'arcs.emf': emf(arcs),
            'texts.emf': emf(texts), 'image-8000.emf': emf([(81, rle_blit(8000))]),
            'image-1900.emf': emf([(81, rle_blit(1900))])}


def rle_blit(side):
    """EMR_STRETCHDIBITS of a side x side RLE8 bitmap: half a megabyte unpacking into 256 MB."""
    bmi = struct.pack('<IiiHHIIiiII', 40, side, side, 1, 8, 1, 0, 0, 0, 2, 0) + bytes([0, 0, 0, 0, 255, 255, 255, 0])
    rle = bytearray()
    for y in range(side):
        for left in range(side, 0, -255):
            rle += bytes((min(255, left), y % 2))
        rle += b'\x00\x00'
    rle += b'\x00\x01'
    body = struct.pack('<4i6i4IIIii', 0, 0, 100, 100, 0, 0, 0, 0, side, side, 80, len(bmi), 80 + len(bmi),
                       len(rle), 0, 0x00CC0020, 128, 32) + bmi + bytes(rle)
    return body + bytes(-len(body) % 4)


def run(program, path, options):
    """Wall time, the largest resident size of the program and its helpers (MB), exit status."""
    report = path + '.time'
    start = time.monotonic()
    code = subprocess.call(['/usr/bin/time', '-f', '%M', '-o', report, program, '--quiet', '-j', '1',
                            '-o', path + '.coe'] + options + [path],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    with open(report) as lines:
        kilobytes = int(lines.read().split()[-1])
    os.remove(report)
    return seconds, kilobytes / 1024, code


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('program')
    parser.add_argument('--files', type=int, default=300)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--data', default=os.path.join(os.path.dirname(__file__), '../../../shared/testdata/metafile'))
    args = parser.parse_args()
    rng = random.Random(args.seed)
    sources = sorted(glob.glob(os.path.join(args.data, '**/*.emf'), recursive=True) +
                     glob.glob(os.path.join(args.data, '**/*.wmf'), recursive=True))
    work = tempfile.mkdtemp(prefix='oledcoe-hostile-')
    def files():
        yield from crafted().items()
        for i in range(args.files):
            source = rng.choice(sources)
            yield '%04d-%s' % (i, os.path.basename(source)), mutate(open(source, 'rb').read(), rng)
    empty = os.path.join(work, 'empty.emf')
    open(empty, 'wb').write(emf([], (0, 0, 2540, 1270)))
    floor = min(run(args.program, empty, [])[1] for _ in range(5))
    results = []
    count = 0
    for name, data in files():
        count += 1
        path = os.path.join(work, name)
        open(path, 'wb').write(data)
        for options in OPTION_SETS:
            seconds, mb, code = run(args.program, path, options)
            results.append((seconds, mb, code, name, ' '.join(options)))
        os.remove(path)
    converted = sum(1 for r in results if r[2] == 0)
    print('%d runs (%d files x %d option sets): %d converted, %d refused; empty picture %.1f MB' %
          (len(results), count, len(OPTION_SETS), converted, len(results) - converted, floor))
    for title, key in (('slowest', 0), ('largest', 1)):
        print(title + ':')
        for seconds, mb, code, name, options in sorted(results, key=lambda r: -r[key])[:8]:
            print('  %6.3f s %7.1f MB (+%.1f) exit %d  %s %s' % (seconds, mb, mb - floor, code, name, options))
    shutil.rmtree(work)
    worst_time = max(r[0] for r in results)
    worst_memory = max(r[1] for r in results) - floor
    print('worst: %.3f s, +%.1f MB' % (worst_time, worst_memory))
    return 0 if worst_time <= 1 and worst_memory <= 64 else 1


sys.exit(main())
