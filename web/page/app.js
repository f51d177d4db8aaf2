// The studio's editing in a page: the engine converts on every change; the options are the
// engine's own (its --help), grouped as the studio groups them; settings live in the fragment.
import {load} from './oledcoe.mjs';

const japanese = (navigator.language || '').toLowerCase().startsWith('ja');
document.documentElement.lang = japanese ? 'ja' : 'en';

const texts = {
  en: {
    title: 'OLED Studio', open: 'Open a picture or memory file', openLabel: 'Picture or memory file',
    dropHint: 'or drop one here', preview: 'Panel', previewAlt: 'The panel as it lights',
    frameBytes: 'Frame in the memory view', download: 'Download', copyC: 'Copy as C array',
    command: 'The same with oled2coe:', copyCommand: 'Copy', source: 'Picture',
    sourceLabel: 'The picture with the panel\'s region; drag or use the arrow keys to move it',
    bytes: 'Memory', bytesLabel: 'The memory\'s bytes', warnings: 'Warnings',
    presets: 'Preset', panel: 'Panel and memory', ink: 'Ink', placement: 'Placement and frames',
    text: 'Text', previewGroup: 'Preview', more: 'More', fontFile: 'Open a font', paletteFile: 'Open a palette',
    bundledFont: 'DejaVu Sans (bundled)', noPreset: 'None', byDefault: 'Default',
    address: 'address {0}: {1}', copied: 'Copied.', nothing: 'Open a picture to convert it.',
    frameOf: '{0} of {1}', noSource: 'The browser can\'t show this kind of picture.',
    ready: 'Ready.', converted: 'Converted in {0} ms.',
  },
  ja: {
    title: 'OLED スタジオ', open: '画像またはメモリファイルを開く', openLabel: '画像またはメモリファイル',
    dropHint: 'またはここにドロップ', preview: 'パネル', previewAlt: '点灯したパネル',
    frameBytes: 'メモリ表示のフレーム', download: 'ダウンロード', copyC: 'C の配列としてコピー',
    command: 'oled2coe で同じことをするには:', copyCommand: 'コピー', source: '画像',
    sourceLabel: '画像とパネルの領域。ドラッグか矢印キーで動かします',
    bytes: 'メモリ', bytesLabel: 'メモリのバイト', warnings: '警告',
    presets: 'プリセット', panel: 'パネルとメモリ', ink: 'インク', placement: '配置とフレーム',
    text: 'テキスト', previewGroup: 'プレビュー', more: 'その他', fontFile: 'フォントを開く', paletteFile: 'パレットを開く',
    bundledFont: 'DejaVu Sans (同梱)', noPreset: 'なし', byDefault: '既定',
    address: 'アドレス {0}: {1}', copied: 'コピーしました。', nothing: '画像を開くと変換します。',
    frameOf: '{0} / {1}', noSource: 'この種類の画像はブラウザーで表示できません。',
    ready: '準備ができました。', converted: '{0} ms で変換しました。',
  },
};
const t = (key, ...values) =>
  (texts[japanese ? 'ja' : 'en'][key] ?? key).replace(/\{(\d)\}/g, (_, i) => values[i]);

for (const element of document.querySelectorAll('[data-text]')) element.textContent = t(element.dataset.text);
for (const element of document.querySelectorAll('[data-label]'))
  element.setAttribute('aria-label', t(element.dataset.label));
for (const element of document.querySelectorAll('[data-alt]')) element.alt = t(element.dataset.alt);
document.title = t('title');

// The options the page has no control for: files, workers, modes of the command line, and the
// preview picture the page asks for itself.
const notControls = new Set(['output', 'output-dir', 'jobs', 'show', 'help', 'version', 'preview',
  'preview-png', 'quiet', 'glyphs', 'cell', 'baseline', 'strict']);
// The studio's groups; the help's sections give the rest.
const placement = new Set(['offset', 'fit', 'frames', 'delays']);
const previewOptions = new Set(['scan', 'panel-colour', 'zoom']);

const $ = (id) => document.getElementById(id);
const state = {engine: null, file: null, fonts: {}, palettes: {}, result: null, image: null, options: []};
const values = new Map();

// ---- The option table, from the engine's --help.

function parseHelp(help) {
  const options = [];
  let section = 0;
  let current = null;
  for (const line of help.split('\n')) {
    if (/^\S.*[:：]$/.test(line) && options.length) {
      ++section;
      current = null;
      continue;
    }
    const match = /^ {2}(?:-(\w), )? *--([a-z0-9-]+)(?:=(\S+))?(?: {2,}(.*))?$/.exec(line);
    if (match) {
      current = {name: match[2], short: match[1], argument: match[3] || '', help: match[4] || '',
        section};
      options.push(current);
    } else if (current && /^ {10,}\S/.test(line)) {
      current.help += (current.help ? ' ' : '') + line.trim();
    } else {
      current = null;
    }
  }
  return options;
}

function groupOf(option) {
  if (option.name === 'preset') return 'presets';
  if (placement.has(option.name)) return 'placement';
  if (previewOptions.has(option.name)) return 'previewGroup';
  return ['more', 'panel', 'ink', 'text'][option.section] ?? 'more';
}

function control(option, choices) {
  const id = 'option-' + option.name;
  const row = document.createElement('div');
  row.className = 'option';
  const label = document.createElement('label');
  label.htmlFor = id;
  label.textContent = '--' + option.name;
  label.title = option.help;
  let input;
  const list = option.name === 'font' || option.name === 'palette' ? null
    : choices[option.name] ?? (option.argument.includes('|') ? option.argument.split('|') : null);
  if (!option.argument) {
    row.classList.add('flag');
    input = document.createElement('input');
    input.type = 'checkbox';
    row.append(input, label);
  } else if (option.name === 'font') {
    input = document.createElement('select');
    fontChoices(input);
    const open = document.createElement('input');
    open.type = 'file';
    open.accept = '.ttf,.otf,.bdf,.pcf';
    open.setAttribute('aria-label', t('fontFile'));
    open.addEventListener('change', async () => {
      const file = open.files[0];
      if (!file) return;
      state.fonts[file.name] = new Uint8Array(await file.arrayBuffer());
      fontChoices(input);
      input.value = file.name;
      changed(option.name, file.name);
    });
    row.append(label, input, document.createElement('span'), open);
  } else if (option.name === 'palette') {
    // A palette is a file of the user's, opened here as oled2coe reads it beside the picture.
    input = document.createElement('select');
    paletteChoices(input);
    const open = document.createElement('input');
    open.type = 'file';
    open.id = 'palette-file';
    open.accept = '.txt,.gpl,.pal,.gif,.png,.coe,.mif,.mem';
    open.setAttribute('aria-label', t('paletteFile'));
    open.addEventListener('change', async () => {
      const file = open.files[0];
      if (!file) return;
      state.palettes[file.name] = new Uint8Array(await file.arrayBuffer());
      paletteChoices(input);
      input.value = file.name;
      changed(option.name, file.name);
    });
    row.append(label, input, document.createElement('span'), open);
  } else if (list) {
    input = document.createElement('select');
    input.append(new Option(option.name === 'preset' ? t('noPreset') : t('byDefault'), ''));
    for (const value of list) input.append(new Option(value, value));
    row.append(label, input);
  } else {
    input = document.createElement('input');
    input.type = 'text';
    if (/^(N|PX)$/.test(option.argument)) input.inputMode = 'numeric';
    input.placeholder = option.argument;
    row.append(label, input);
  }
  input.id = id;
  input.dataset.option = option.name;
  // The accessible name is the option and what it does.
  input.setAttribute('aria-description', option.help);
  const event = input.type === 'text' ? 'input' : 'change';
  input.addEventListener(event, () =>
    changed(option.name, input.type === 'checkbox' ? (input.checked ? '' : null) : input.value || null));
  return row;
}

function fontChoices(select) {
  const chosen = select.value;
  select.replaceChildren(new Option(t('byDefault'), ''), new Option(t('bundledFont'), 'DejaVuSans.ttf'));
  for (const name of Object.keys(state.fonts))
    if (name !== 'DejaVuSans.ttf') select.append(new Option(name, name));
  select.value = chosen;
}

function paletteChoices(select) {
  const chosen = select.value;
  select.replaceChildren(new Option(t('byDefault'), ''));
  for (const name of Object.keys(state.palettes)) select.append(new Option(name, name));
  select.value = chosen;
}

// The files a command line may name besides the picture: fonts and palettes.
function openedFiles() {
  return {...state.fonts, ...state.palettes};
}

function buildControls(options, choices) {
  const form = $('options');
  const groups = {};
  for (const key of ['presets', 'panel', 'ink', 'placement', 'text', 'previewGroup', 'more']) {
    const fieldset = document.createElement('fieldset');
    const legend = document.createElement('legend');
    legend.textContent = t(key);
    fieldset.append(legend);
    groups[key] = fieldset;
  }
  for (const option of options) {
    if (notControls.has(option.name)) continue;
    groups[groupOf(option)].append(control(option, choices));
  }
  for (const fieldset of Object.values(groups))
    if (fieldset.children.length > 1) form.append(fieldset);
  form.addEventListener('submit', (event) => event.preventDefault());
}

function showValues() {
  for (const input of $('options').querySelectorAll('[data-option]')) {
    const value = values.get(input.dataset.option);
    if (input.type === 'checkbox') input.checked = value !== undefined;
    else input.value = value ?? '';
  }
}

// ---- Settings in the fragment: option words, as a link reproduces them.

function readFragment() {
  values.clear();
  const known = new Set(state.options.map((option) => option.name));
  for (const [name, value] of new URLSearchParams(location.hash.slice(1)))
    if (known.has(name) && !notControls.has(name)) values.set(name, value);
}

function writeFragment() {
  const words = [...values].map(([name, value]) =>
    value === '' ? encodeURIComponent(name) : `${encodeURIComponent(name)}=${encodeURIComponent(value)}`);
  history.replaceState(null, '', words.length ? '#' + words.join('&') : location.pathname + location.search);
}

function changed(name, value) {
  if (value === null) values.delete(name);
  else values.set(name, value);
  writeFragment();
  schedule();
}

// ---- Converting.

function words() {
  const list = [];
  for (const [name, value] of values) list.push(value === '' ? `--${name}` : `--${name}=${value}`);
  return list;
}

const isMemoryFile = (name) => /\.(coe|mif|mem|hex|bin|h|xbm)$/i.test(name);

function quoted(word) {
  return /^[\w@%+=:,./-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
}

function commandLine() {
  const list = ['oled2coe', ...(state.file && isMemoryFile(state.file.name) ? ['--show'] : []), ...words()];
  if (state.file) list.push(state.file.name);
  else if (values.has('text')) list.push('-o', 'text.coe');
  return list.map(quoted).join(' ');
}

// Changes made together convert once, at once: the preview follows within the same frame.
let pending = false;
function schedule() {
  $('command').value = commandLine();
  if (pending) return;
  pending = true;
  queueMicrotask(() => {
    pending = false;
    convert();
  });
}

async function bundledFont() {
  if (state.fonts['DejaVuSans.ttf']) return;
  const response = await fetch('DejaVuSans.ttf');
  state.fonts['DejaVuSans.ttf'] = new Uint8Array(await response.arrayBuffer());
  state.engine.addBundledFont(state.fonts['DejaVuSans.ttf']);
}

async function convert() {
  const engine = state.engine;
  if (!state.file && !values.has('text')) {
    $('status').textContent = t('nothing');
    return;
  }
  // Text, and metafiles' text by family, are drawn in the bundled font unless one is opened.
  if (values.has('text') || values.has('font') || /\.(wmf|emf)$/i.test(state.file?.name ?? ''))
    await bundledFont();
  const started = performance.now();
  const memory = state.file && isMemoryFile(state.file.name);
  const args = [...(memory ? ['--show'] : []), ...words(), '--preview-png=preview.png'];
  if (!state.file) args.push('-o', 'text.coe');
  let result;
  try {
    result = engine.convert(state.file ? state.file.bytes : null, state.file ? state.file.name : '', args,
      openedFiles());
    $('error').hidden = true;
  } catch (error) {
    $('error').textContent = error.message;
    $('error').hidden = false;
    result = null;
  }
  state.result = result;
  $('download').disabled = $('copy-c').disabled = !result || memory;
  $('warnings').replaceChildren(...(result?.warnings ?? []).map((warning) => {
    const item = document.createElement('li');
    item.textContent = warning;
    return item;
  }));
  showFrames(result);
  showBytes(result);
  drawSource();
  const took = performance.now() - started;
  $('status').textContent = result ? t('converted', took.toFixed(1)) : '';
  document.body.dataset.converted = String(Number(document.body.dataset.converted || 0) + 1);
  window.dispatchEvent(new CustomEvent('oledcoe-converted', {detail: {took}}));
}

// ---- The preview: the engine's own picture of the lit panel (every frame, as --preview-png
// draws them), put on screen as it is.

function showFrames(result) {
  const frames = result?.frames ?? [];
  $('frame-row').hidden = frames.length < 2;
  const frame = $('frame');
  frame.max = String(Math.max(frames.length - 1, 0));
  if (Number(frame.value) >= frames.length) frame.value = '0';
  $('frame-number').textContent = t('frameOf', Number(frame.value) + 1, frames.length);
  const canvas = $('preview');
  const preview = result?.preview;
  if (!preview) {
    canvas.width = canvas.height = 0;
    return;
  }
  if (canvas.width !== preview.width) canvas.width = preview.width;
  if (canvas.height !== preview.height) canvas.height = preview.height;
  const pixels = new ImageData(new Uint8ClampedArray(preview.rgba.buffer, preview.rgba.byteOffset,
    preview.rgba.length), preview.width, preview.height);
  canvas.getContext('2d').putImageData(pixels, 0, 0);
}

// ---- The bytes, with what each one is on hover or focus.

function showBytes(result) {
  const box = $('bytes');
  const memory = result?.memory ?? new Uint8Array();
  const frames = Math.max(result?.frames?.length ?? 1, 1);
  const frameBytes = memory.length / frames;
  const first = Number($('frame').value) * frameBytes;
  const shown = memory.subarray(first, first + Math.min(frameBytes, 4096));
  const spans = [];
  for (let i = 0; i < shown.length; ++i) {
    const span = document.createElement('span');
    span.textContent = shown[i].toString(16).padStart(2, '0');
    span.dataset.address = String(first + i);
    spans.push(span);
  }
  box.replaceChildren(...spans);
  box.tabIndex = spans.length ? 0 : -1;
}

function describeByte(span) {
  const address = Number(span.dataset.address);
  const value = state.result.memory[address];
  $('byte-info').textContent = t('address', address, `0x${value.toString(16).padStart(2, '0')} (${value})`);
}

$('bytes').addEventListener('mouseover', (event) => {
  if (event.target.dataset.address) describeByte(event.target);
});
$('bytes').addEventListener('keydown', (event) => {
  const spans = $('bytes').children;
  if (!spans.length) return;
  const at = Number(document.activeElement?.dataset?.address ?? -1);
  const step = {ArrowRight: 1, ArrowLeft: -1, ArrowDown: 16, ArrowUp: -16}[event.key];
  if (step === undefined) return;
  event.preventDefault();
  const next = spans[Math.min(Math.max(at + step, 0), spans.length - 1)];
  next.tabIndex = -1;
  next.focus();
  describeByte(next);
});

// ---- The source picture with the panel's region; dragging moves the region.

function regionSize() {
  const size = (values.get('size') || '').match(/^(\d+)x(\d+)$/);
  let [width, height] = size ? [Number(size[1]), Number(size[2])] : [128, 32];
  const preset = values.get('preset');
  if (!size && preset && /x(\d+)$/.test(preset)) height = Number(preset.match(/x(\d+)$/)[1]);
  if (!size && preset === 'sh1106') height = 64;
  const turn = values.get('turn');
  return turn === '90' || turn === '270' ? [height, width] : [width, height];
}

function offset() {
  const match = (values.get('offset') || '').match(/^(-?\d+),(-?\d+)$/);
  return match ? [Number(match[1]), Number(match[2])] : [0, 0];
}

function drawSource() {
  const canvas = $('source');
  const image = state.image;
  if (!image) {
    canvas.width = canvas.height = 0;
    return;
  }
  const scale = image.width / state.sourceWidth;
  if (canvas.width !== image.width) canvas.width = image.width;
  if (canvas.height !== image.height) canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  if (values.has('fit')) return;
  const [x, y] = offset();
  const [width, height] = regionSize();
  context.strokeStyle = '#f0f';
  context.lineWidth = 2;
  context.strokeRect(x * scale, y * scale, width * scale, height * scale);
}

function moveRegion(dx, dy) {
  const [x, y] = offset();
  const next = [Math.round(x + dx), Math.round(y + dy)];
  changed('offset', next[0] || next[1] ? next.join(',') : null);
  showValues();
}

{
  const canvas = $('source');
  let from = null;
  canvas.addEventListener('pointerdown', (event) => {
    from = [event.clientX, event.clientY];
    canvas.setPointerCapture(event.pointerId);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!from || !state.image) return;
    const scale = state.sourceWidth / canvas.getBoundingClientRect().width;
    const dx = (event.clientX - from[0]) * scale;
    const dy = (event.clientY - from[1]) * scale;
    if (Math.abs(dx) < 1 && Math.abs(dy) < 1) return;
    from = [event.clientX, event.clientY];
    moveRegion(dx, dy);
  });
  canvas.addEventListener('pointerup', () => { from = null; });
  canvas.addEventListener('keydown', (event) => {
    const step = event.shiftKey ? 8 : 1;
    const move = {ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step]}[event.key];
    if (!move) return;
    event.preventDefault();
    moveRegion(...move);
  });
}

// ---- Opening files.

async function open(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  state.file = {name: file.name.replace(/[/\\]/g, '_') || 'picture', bytes};
  $('file-name').textContent = state.file.name;
  state.image = null;
  if (!isMemoryFile(file.name)) {
    try {
      // Shown at most 1600 pixels wide, scaled once: a change redraws the scaled copy only.
      const whole = await createImageBitmap(new Blob([bytes]));
      const scale = Math.min(1, 1600 / Math.max(whole.width, whole.height));
      state.sourceWidth = whole.width;
      state.image = scale === 1 ? whole : await createImageBitmap(whole, {
        resizeWidth: Math.max(1, Math.round(whole.width * scale)),
        resizeHeight: Math.max(1, Math.round(whole.height * scale)), resizeQuality: 'medium'});
    } catch {
      state.image = null;
      $('status').textContent = t('noSource');
    }
  }
  schedule();
}

$('picture').addEventListener('change', () => {
  if ($('picture').files[0]) open($('picture').files[0]);
});
{
  const area = document.body;
  area.addEventListener('dragover', (event) => {
    event.preventDefault();
    $('open-area').classList.add('over');
  });
  area.addEventListener('dragleave', () => $('open-area').classList.remove('over'));
  area.addEventListener('drop', (event) => {
    event.preventDefault();
    $('open-area').classList.remove('over');
    const file = event.dataTransfer.files[0];
    if (file) open(file);
  });
}
$('frame').addEventListener('input', () => {
  showFrames(state.result);
  showBytes(state.result);
});

// ---- Download, C array, command line.

function save(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

$('download').addEventListener('click', () => {
  const result = state.result;
  if (!result) return;
  save(result.bytes, result.name);
  // An indexed memory's palette is a file of its own, as oled2coe writes it beside the memory.
  if (result.palette) save(result.palette.bytes, result.palette.name);
});

async function copy(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const area = document.createElement('textarea');
    area.value = text;
    document.body.append(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
  $('status').textContent = t('copied');
}

$('copy-c').addEventListener('click', () => {
  if (!state.file) return;
  const args = [...words().filter((word) => !word.startsWith('--format=')), '--format=c'];
  try {
    const result = state.engine.convert(state.file.bytes, state.file.name, args, openedFiles());
    copy(new TextDecoder().decode(result.bytes));
  } catch (error) {
    $('error').textContent = error.message;
    $('error').hidden = false;
  }
});
$('copy-command').addEventListener('click', () => copy($('command').value));
window.addEventListener('hashchange', () => {
  readFragment();
  showValues();
  schedule();
});

// ---- Start.

const engine = await load({language: japanese ? 'ja_JP.UTF-8' : 'C.UTF-8'});
state.engine = engine;
state.options = parseHelp(engine.help());
buildControls(state.options, engine.optionWords());
readFragment();
showValues();
$('command').value = commandLine();
$('status').textContent = t('ready');
document.body.dataset.readyAt = String(performance.now());
document.body.dataset.ready = '1';
window.dispatchEvent(new Event('oledcoe-ready'));
