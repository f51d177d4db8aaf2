// The page's speed in Chromium, in interleaved rounds (min / median / max, milliseconds):
//  - from a control change to the repainted preview: a 4000 x 3000 picture under a threshold
//    (the region only; budget 16 ms), and --fit with Floyd-Steinberg on a 12-megapixel photo
//    (budget 100 ms);
//  - the page ready after load (budget 300 ms);
//  - a conversion in the page against the same binding's native in-process time (budget 2x);
//  - the module's and script's size gzipped (budget 1.2 MB, fonts apart).
//
//   tools/web bench [rounds]     (default 15)
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {jpeg, png, scene} from '../../web/tests/pictures.mjs';
import {chromium, serve} from '../../web/tests/serve.mjs';

const rounds = Number(process.argv[2] || 15);
const web = process.env.OLED_WEB_DIR;
const nativeBinding = process.env.OLED_WEB_NATIVE;
const work = mkdtempSync(join(tmpdir(), 'oledcoe-bench-'));
const pictures = {
  'big.png': png(4000, 3000, 2, scene(4000, 3000)),
  'photo.jpg': jpeg(4000, 3000, scene(4000, 3000), ['-quality', '90']),
};
for (const [name, bytes] of Object.entries(pictures)) writeFileSync(join(work, name), bytes);

const {server, origin} = await serve(web, {'/bench/photo.jpg': pictures['photo.jpg']});
const browser = await chromium();
const page = await browser.newPage();
await page.setViewport({width: 1200, height: 900});

// A new document each time (a new query: a fragment alone would only move within the page).
let loads = 0;
async function load(fragment) {
  await page.goto(`${origin}/index.html?load=${++loads}${fragment}`);
  await page.waitForSelector('body[data-ready="1"]');
  return page.evaluate(() => Number(document.body.dataset.readyAt));
}

async function open(name) {
  const before = await page.evaluate(() => Number(document.body.dataset.converted || 0));
  await (await page.$('#picture')).uploadFile(join(work, name));
  await page.waitForFunction((n) => Number(document.body.dataset.converted || 0) > n, {}, before);
}

// A control changed as a person changes it: the time until the new preview is drawn into its
// canvas, and until the frame that shows it has been painted (which waits for the display's
// next frame too).
function changeToPaint(id, value) {
  return page.evaluate(async (id, value) => {
    const input = document.getElementById(id);
    const started = performance.now();
    const drawn = new Promise((resolve) =>
      window.addEventListener('oledcoe-converted', () => resolve(performance.now()), {once: true}));
    input.value = value;
    input.dispatchEvent(new Event(input.tagName === 'SELECT' ? 'change' : 'input'));
    const drawnAt = await drawn;
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return [drawnAt - started, performance.now() - started];
  }, id, value);
}

function nativeTimes(name, args, count) {
  const out = execFileSync(nativeBinding, ['--repeat', String(count), ...args, name], {cwd: work})
    .toString().trim().split('\n');
  return out[1].split(' ').map(Number).slice(1);  // the first run opens the libraries
}

const figures = {ready: [], threshold: [], thresholdPainted: [], fit: [], fitPainted: [],
  pageConversion: [], nativeConversion: []};
const stats = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return [sorted[0], sorted[Math.floor(sorted.length / 2)], sorted[sorted.length - 1]];
};

for (let round = 0; round < rounds; ++round) {
  figures.ready.push(await load('#threshold=128'));
  await open('big.png');
  const [drawn, painted] = await changeToPaint('option-threshold', String(100 + (round % 2)));
  figures.threshold.push(drawn);
  figures.thresholdPainted.push(painted);
  await load('#fit&dither=floyd-steinberg');
  await open('photo.jpg');
  const [fitDrawn, fitPainted] = await changeToPaint('option-threshold', String(120 + (round % 2)));
  figures.fit.push(fitDrawn);
  figures.fitPainted.push(fitPainted);
  // The same conversion, in the page's module and in this machine's process, one after the other.
  figures.pageConversion.push(await page.evaluate(async () => {
    const {default: ready} = await import('./oledcoe.mjs');
    const engine = await ready;
    const bytes = new Uint8Array(await (await fetch('/bench/photo.jpg')).arrayBuffer());
    engine.convert(bytes, 'photo.jpg', ['--fit', '--dither=floyd-steinberg']);  // into its files
    const started = performance.now();
    engine.convert(bytes, 'photo.jpg', ['--fit', '--dither=floyd-steinberg']);
    return performance.now() - started;
  }));
  figures.nativeConversion.push(...nativeTimes('photo.jpg', ['--fit', '--dither=floyd-steinberg'], 2));
}

const size = ['oledcoe-engine.wasm', 'oledcoe-engine.mjs', 'oledcoe.mjs', 'app.js']
  .map((file) => gzipSync(readFileSync(join(web, file)), {level: 9}).length)
  .reduce((a, b) => a + b, 0);

const line = (label, list, budget) => {
  const [min, median, max] = stats(list);
  console.log(`${label.padEnd(58)} ${min.toFixed(1).padStart(7)} ${median.toFixed(1).padStart(7)} ` +
    `${max.toFixed(1).padStart(7)}   ${budget}`);
};
console.log(`${rounds} rounds, milliseconds${' '.repeat(34)}    min  median     max   budget`);
line('control change to preview drawn, 4000x3000, threshold', figures.threshold, '16');
line('  ... and to the next frame painted', figures.thresholdPainted, '');
line('control change to preview drawn, 12 MP, --fit + F-S', figures.fit, '100');
line('  ... and to the next frame painted', figures.fitPainted, '');
line('page ready after load', figures.ready, '300');
line('conversion in the page (12 MP photo, --fit + F-S)', figures.pageConversion, '');
line('the same conversion natively, in process', figures.nativeConversion, '');
const ratio = stats(figures.pageConversion)[1] / stats(figures.nativeConversion)[1];
console.log(`page / native, medians: ${ratio.toFixed(2)}   (budget 2)`);
console.log(`module + script gzipped: ${(size / 1e6).toFixed(3)} MB   (budget 1.2 MB, fonts apart)`);

await browser.close();
server.close();
rmSync(work, {recursive: true, force: true});
