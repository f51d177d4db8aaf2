// oledcoe.mjs against the native oled2coe: the same file bytes and name, the same warnings, the
// same refusals (message and error id) for the shared pictures and the generated ones under a
// table of option sets.
import test from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {generated} from './pictures.mjs';

const web = process.env.OLED_WEB_DIR;
const native = process.env.OLED2COE;
const nativeBinding = process.env.OLED_WEB_NATIVE;
const testdata = process.env.OLED_TESTDATA;
const {default: ready, load} = await import(join(web, 'oledcoe.mjs'));
const oledcoe = await ready;
const font = readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf');
const work = mkdtempSync(join(tmpdir(), 'oledcoe-web-'));
process.on('exit', () => rmSync(work, {recursive: true, force: true}));
writeFileSync(join(work, 'DejaVuSans.ttf'), font);
// The fonts the module has are the bundled one alone: so are oled2coe's here, where metafiles
// name theirs by family.
oledcoe.addBundledFont(font);
const fonts = mkdtempSync(join(tmpdir(), 'oledcoe-fonts-'));
process.on('exit', () => rmSync(fonts, {recursive: true, force: true}));
writeFileSync(join(fonts, 'DejaVuSans.ttf'), font);
writeFileSync(join(fonts, 'fonts.conf'), `<?xml version="1.0"?>
<fontconfig><dir>${fonts}</dir><cachedir>${fonts}/cache</cachedir></fontconfig>
`);
const nativeEnvironment = {...process.env, LC_ALL: 'C.UTF-8', FONTCONFIG_FILE: join(fonts, 'fonts.conf')};

// What oled2coe does with `args` and the picture: the file it wrote (its name and bytes), or the
// text it printed, and what it said on standard error. It runs in a folder of its own with the
// picture in it, as a user would, so the output's name is its own choice.
function runNative(args, name, bytes, files = {}, environment = nativeEnvironment) {
  for (const entry of readdirSync(work)) if (entry !== 'DejaVuSans.ttf') rmSync(join(work, entry));
  if (bytes) writeFileSync(join(work, name), bytes);
  for (const [file, content] of Object.entries(files)) writeFileSync(join(work, file), content);
  const words = bytes ? [...args, '--', name] : [...args];
  const run = spawnSync(native, words, {cwd: work, env: environment, maxBuffer: 1 << 28});
  const result = {status: run.status, stdout: run.stdout, stderr: run.stderr.toString()};
  const before = new Set([name, 'DejaVuSans.ttf', ...Object.keys(files)]);
  const written = readdirSync(work).filter((entry) => !before.has(entry));
  // An indexed memory comes with its palette's memory beside it.
  const palette = written.length === 2 ? written.find((entry) => entry.includes('_palette')) : null;
  const memory = written.filter((entry) => entry !== palette);
  if (memory.length === 1) {
    result.name = memory[0];
    result.bytes = readFileSync(join(work, memory[0]));
  }
  if (palette) result.palette = {name: palette, bytes: readFileSync(join(work, palette))};
  return result;
}

function nativeId(args, name, bytes, files, environment) {
  runNative([], name, bytes, files, environment);  // lays the files out
  const words = bytes ? [...args, '--', name] : [...args];
  const run = spawnSync(nativeBinding, words, {cwd: work, env: environment});
  const match = /^refused (-?\d+) /.exec(run.stdout.toString());
  return match ? Number(match[1]) : null;
}

// Compares one command line both ways; returns what happened, for the counts.
function compare(args, name, bytes, files = {}, engine = oledcoe, environment = nativeEnvironment) {
  files = {'DejaVuSans.ttf': font, ...files};
  const expected = runNative(args, name, bytes, files, environment);
  const label = `${name} ${JSON.stringify(args)}`;
  let actual;
  try {
    actual = engine.convert(bytes, name, args, files);
  } catch (error) {
    assert.notEqual(expected.status, 0, `${label}: the module refused what oled2coe converts: ` +
      error.message);
    const firstLine = expected.stderr.split('\n')[0];
    if (error.usage) {
      assert.equal(`oled2coe: ${error.message}`, firstLine, label);
    } else {
      const subject = bytes ? `${name}${error.line ? ':' + error.line : ''}: ` : '';
      assert.ok(firstLine.startsWith('oled2coe: ') && firstLine.endsWith(': ' + error.message),
        `${label}: "${firstLine}" against "${error.message}"`);
      if (bytes && !args.includes('--frames') && !args.includes('--text'))
        assert.equal(firstLine, `oled2coe: ${subject}${error.message}`, label);
    }
    assert.equal(error.id, nativeId(args, name, bytes, files, environment), `${label}: the error id`);
    return 'refused';
  }
  assert.equal(expected.status, 0, `${label}: oled2coe refused it: ${expected.stderr}`);
  const shown = args.includes('--show');
  if (shown || args.includes('-')) {
    assert.equal(actual.name, shown ? '' : '-', label);
    assert.ok(Buffer.from(actual.bytes).equals(expected.stdout), `${label}: the text printed`);
  } else {
    assert.equal(actual.name, expected.name, `${label}: the file's name`);
    assert.ok(Buffer.from(actual.bytes).equals(expected.bytes), `${label}: the file's bytes`);
    assert.equal(actual.palette?.name, expected.palette?.name, `${label}: the palette file's name`);
    if (expected.palette)
      assert.ok(Buffer.from(actual.palette.bytes).equals(expected.palette.bytes),
        `${label}: the palette file's bytes`);
  }
  // Each warning as oled2coe says it, after its name and what it is about.
  const lines = expected.stderr.split('\n').filter(Boolean);
  assert.equal(lines.length, actual.warnings.length, `${label}: ${expected.stderr}`);
  lines.forEach((line, i) => {
    assert.ok(line.startsWith('oled2coe: ') && line.endsWith(actual.warnings[i]),
      `${label}: "${line}" against "${actual.warnings[i]}"`);
  });
  return 'converted';
}

// Option sets: every ink rule, panel shape, format and preset, and refusals.
const optionSets = [
  [],
  ['--threshold', '128'],
  ['--threshold', '60', '--invert'],
  ['--dither', 'floyd-steinberg'],
  ['--dither', 'atkinson', '--threshold', '100'],
  ['--dither', 'ordered'],
  ['--fit'],
  ['--fit', '--dither', 'floyd-steinberg'],
  ['--fit', '--background', 'black', '--threshold', '90'],
  ['--offset', '13,7', '--threshold', '128'],
  ['--background', 'black'],
  ['--size', '64x48', '--threshold', '128'],
  ['--size', '200x16', '--turn', '90', '--threshold', '128'],
  ['--turn', '0', '--mirror', '--threshold', '140'],
  ['--turn', '270', '--layout', 'rows'],
  ['--layout', 'rows', '--bit-order', 'lsb', '--threshold', '128'],
  ['--bit-order', 'msb', '--format', 'mif'],
  ['--format', 'mem', '--threshold', '128'],
  ['--format', 'hex'],
  ['--format', 'bin', '--threshold', '200'],
  ['--format', 'c', '--name', 'logo', '--c-type', 'uint8_t', '--bytes-per-line', '8'],
  ['-o', 'out.h', '--c-style', 'arduino', '--progmem'],
  ['-o', '-', '--format', 'mem', '--threshold', '128'],
  ['--preset', 'ssd1306-128x64', '--threshold', '128'],
  ['--preset', 'sh1106', '--dither', 'atkinson'],
  ['--preset', 'xbm', '--threshold', '128'],
  ['--pixel', 'index2'],
  ['--pixel', 'index4', '--dither', 'floyd-steinberg', '--format', 'mif'],
  ['--pixel', 'index1', '--format', 'c'],
  ['--preset', 'adafruit-gfx', '--fit'],
  ['--preset', 'lvgl', '--threshold', '128'],
  ['--pixel', 'grey4', '--layout', 'rows'],
  ['--pixel', 'grey2', '--layout', 'rows', '--dither', 'floyd-steinberg'],
  ['--pixel', 'rgb565', '--layout', 'rows', '--format', 'c'],
  ['--pixel', 'rgb332', '--layout', 'rows', '--fit', '--bit-order', 'lsb'],
  ['--text', 'Hi 42', '--font', 'DejaVuSans.ttf', '--threshold', '128'],
  ['--quiet', '--max-pixels', '1000'],
  ['--threshold', '300'],
  ['--size', '10x10'],
  ['--turn', '45'],
  ['--format', 'xbm'],
  ['--frames'],
  ['--cell', '8x8'],
];

const pictures = generated();

test('generated pictures under every option set give oled2coe\'s files', () => {
  const counts = {converted: 0, refused: 0};
  for (const [name, bytes] of Object.entries(pictures))
    for (const args of optionSets) ++counts[compare(args, name, bytes)];
  console.log('generated pictures:', JSON.stringify(counts));
  assert.ok(counts.converted >= 250 && counts.refused >= 100, JSON.stringify(counts));
});

test('animations into one memory, with their frame times', () => {
  for (const name of ['moving.png', 'anim.gif']) {
    compare(['--frames', '-o', 'anim.mem'], name, pictures[name]);
    compare(['--frames', '--delays', '-o', 'anim.c', '--threshold', '128'], name, pictures[name]);
    compare(['--frames', '--delays', '-o', 'anim.coe', '--preset', 'ssd1306-128x32'], name,
      pictures[name]);
  }
  // Several pictures: the further ones are files beside the first.
  compare(['--frames', '-o', 'all.mif', 'small.png', 'anim.gif'], 'scene.png', pictures['scene.png'],
    {'small.png': pictures['small.png'], 'anim.gif': pictures['anim.gif']});
});

test('text alone, glyph memories and memory files read back', () => {
  const fonts = {'DejaVuSans.ttf': font};
  compare(['--text', 'Hello\\nworld', '--font', 'DejaVuSans.ttf', '-o', 'hello.coe'], 'x', null,
    fonts);
  compare(['--text', 'Ag', '--font', 'DejaVuSans.ttf', '--font-size', '30', '--align', 'centre',
    '-o', 'ag.mem'], 'x', null, fonts);
  compare(['--glyphs', '0x30-0x39', '--font', 'DejaVuSans.ttf', '--cell', '8x16', '-o',
    'digits.coe'], 'x', null, fonts);
  compare(['--glyphs', '0x41-0x43', '--font', 'DejaVuSans.ttf', '--cell', '12x12', '--layout',
    'rows', '-o', 'abc.h'], 'x', null, fonts);
  compare(['--text', 'x'], 'x', null, fonts);  // refused: no -o
  // --show prints the frames a memory holds: its text is the module's bytes.
  const memory = oledcoe.convert(pictures['scene.png'], 'scene.png', ['--threshold', '128']);
  compare(['--show'], 'scene.coe', Buffer.from(memory.bytes));
  compare(['--show', '--format', 'mem'], 'scene.coe', Buffer.from(memory.bytes));
  compare(['--show'], 'scene.mem', Buffer.from('00 11 22\n'));
  compare(['--show'], 'photo.coe', pictures['photo.jpg']);
});

// The shared pictures: bitmaps, icons, metafiles and the bad files, under a few option sets.
function sharedPictures() {
  const found = [];
  const walk = (folder) => {
    for (const entry of readdirSync(folder)) {
      const path = join(folder, entry);
      if (statSync(path).isDirectory()) walk(path);
      else if (/\.(bmp|ico|png|gif|jpe?g|wmf|emf)$/i.test(entry)) found.push(path);
    }
  };
  walk(testdata);
  return found.sort();
}

test('the shared pictures give oled2coe\'s files', {skip: !testdata && 'no test data'}, () => {
  const counts = {converted: 0, refused: 0};
  for (const path of sharedPictures()) {
    const bytes = readFileSync(path);
    const name = basename(path);
    for (const args of [[], ['--threshold', '128', '--format', 'mem'], ['--fit', '--dither',
      'floyd-steinberg']]) {
      ++counts[compare(args, name, bytes)];
    }
  }
  console.log('shared pictures:', JSON.stringify(counts));
  assert.ok(counts.converted > 300, JSON.stringify(counts));
});

test('a refusal is an Error with the engine\'s id, and the module goes on after it', () => {
  assert.throws(() => oledcoe.convert(Buffer.from('not a picture'), 'bad.png', []),
    (error) => error instanceof Error && Number.isInteger(error.id) && error.id > 0);
  assert.throws(() => oledcoe.convert(pictures['scene.png'], 'a/b.png', []), TypeError);
  const after = oledcoe.convert(pictures['scene.png'], 'scene.png', ['--threshold', '128']);
  assert.equal(after.name, 'scene.coe');
  assert.match(oledcoe.version(), /^oled2coe \(oledcoe\) \d+\.\d+\.\d+$/);
  assert.equal(oledcoe.help(), execFileSync(native, ['--help'], {env: {...process.env,
    LC_ALL: 'C.UTF-8'}}).toString());
});

test('in Japanese, the same warnings and refusals as oled2coe under ja_JP.UTF-8', async () => {
  const japanese = await load({language: 'ja_JP.UTF-8'});
  japanese.addBundledFont(font);
  const environment = {...nativeEnvironment, LC_ALL: 'ja_JP.UTF-8'};
  const said = [];
  for (const [args, name] of [[[], 'scene.png'], [['--threshold', '128'], 'alpha.png'],
    [[], 'truncated.png'], [[], 'corrupt.jpg'], [['--threshold', '300'], 'scene.png'],
    [['--fit', '--size', '10x10'], 'scene.png'], [[], 'empty.gif'], [['--frames'], 'anim.gif']]) {
    compare(args, name, pictures[name], {}, japanese, environment);
    try {
      said.push(...japanese.convert(pictures[name], name, args).warnings);
    } catch (error) {
      said.push(error.message);
    }
  }
  // The texts are the catalogue's, not the English ones.
  assert.ok(said.length >= 8 && said.every((text) => /[\u3040-\u30ff\u4e00-\u9fff]/.test(text)),
    said.join('\n'));
});

test('npm installs the folder as a package, and its three lines convert', () => {
  const project = mkdtempSync(join(tmpdir(), 'oledcoe-npm-'));
  try {
    writeFileSync(join(project, 'package.json'), '{"private": true, "type": "module"}');
    execFileSync('npm', ['install', '--no-audit', '--no-fund', '--offline', web],
      {cwd: project, stdio: 'pipe'});
    writeFileSync(join(project, 'use.mjs'), `import ready from 'oledcoe';
import {readFileSync} from 'node:fs';
const oledcoe = await ready;
const {bytes, name} = oledcoe.convert(readFileSync('scene.png'), 'scene.png', ['--threshold', '128']);
process.stdout.write(name + '\\n' + new TextDecoder().decode(bytes));
`);
    writeFileSync(join(project, 'scene.png'), pictures['scene.png']);
    const out = execFileSync('node', ['use.mjs'], {cwd: project}).toString();
    const expected = runNative(['--threshold', '128'], 'scene.png', pictures['scene.png']);
    assert.equal(out, 'scene.coe\n' + expected.bytes.toString());
  } finally {
    rmSync(project, {recursive: true, force: true});
  }
});
