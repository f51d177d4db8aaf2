// oledcoe in JavaScript: oled2coe's conversions on bytes, in Node 20 and in the browser.
//
//   import ready from 'oledcoe';
//   const oledcoe = await ready;
//   const {bytes, name, warnings} = oledcoe.convert(pngBytes, 'logo.png', ['--threshold', '128']);
//
// convert(bytes, name, args, files) takes oled2coe's own arguments; the picture (or, with --show,
// the memory file) is `bytes` under `name`, and `files` ({name: bytes}) are further files the
// arguments name: a font for --text or --glyphs, more pictures for --frames. It returns the file
// oled2coe would write (or, for --show, -o - and the like, the text it would print) and throws an
// Error whose `id` is the engine's error id for what oled2coe refuses.
import createEngine from './oledcoe-engine.mjs';

const inNode = typeof process === 'object' && process.versions?.node !== undefined;
const folder = '/work';

function language() {
  if (inNode) return process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || 'C';
  const preferred = (globalThis.navigator?.language || 'en').toLowerCase();
  return preferred.startsWith('ja') ? 'ja_JP.UTF-8' : 'C.UTF-8';
}

async function load(options = {}) {
  const settings = {
    locateFile: (file) => new URL(file, import.meta.url).href,
    preRun: [(module) => {
      module.ENV.LANG = options.language || language();
      delete module.ENV.LC_ALL;
    }],
    print: () => {},
    printErr: () => {},
  };
  // Node's fetch can't read a file: the wasm is handed over instead.
  // The glue's Node side is CommonJS's: it is given the two names it uses.
  if (inNode) {
    const {readFile} = await import('node:fs/promises');
    const {createRequire} = await import('node:module');
    const {fileURLToPath} = await import('node:url');
    globalThis.require ??= createRequire(import.meta.url);
    globalThis.__dirname ??= fileURLToPath(new URL('.', import.meta.url));
    settings.wasmBinary = await readFile(new URL('oledcoe-engine.wasm', import.meta.url));
  }
  const engine = await createEngine(settings);
  engine.FS.mkdir(folder);
  engine.FS.mkdir('/fonts');
  engine.FS.chdir(folder);
  const written = new Map();

  // The user's files keep their names (the output is named after them), in one folder.
  function put(name, bytes) {
    if (typeof name !== 'string' || name === '' || name.includes('/'))
      throw new TypeError('a file name without folders is wanted, not ' + JSON.stringify(name));
    if (written.get(name) === bytes) return;
    engine.FS.writeFile(name, bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
    written.set(name, bytes);
  }

  function run(words) {
    const result = engine.run(words.map(String));
    if (!result.ok) {
      const error = new Error(result.message);
      error.id = result.errorId;
      error.usage = result.usage;
      if (result.line) error.line = result.line;  // a memory file's line at fault
      throw error;
    }
    return result;
  }

  return {
    convert(bytes, name, args = [], files = {}) {
      for (const [file, content] of Object.entries(files)) put(file, content);
      const words = [...args];
      if (bytes != null) {
        put(name, bytes);
        words.push('--', name);
      }
      const result = run(words);
      return {bytes: result.bytes, name: result.name, warnings: result.warnings,
        memory: result.memory, frames: result.frames, preview: result.preview,
        palette: result.palette};
    },
    // The bundled font, for generic names (--font sans) and the page's default.
    addBundledFont(bytes) { engine.FS.writeFile('/fonts/DejaVuSans.ttf', bytes); },
    // oled2coe's option words with their arguments' names, as its --help lists them.
    help() { return new TextDecoder().decode(run(['--help']).bytes); },
    // The values of each option that takes one of a set ({format: ['coe', ...], ...}), the presets'
    // names among them.
    optionWords() { return engine.optionWords(); },
    presets() { return new TextDecoder().decode(run(['--preset', 'list']).bytes); },
    version() { return new TextDecoder().decode(run(['--version']).bytes).trim(); },
  };
}

export {load};
export default load();
