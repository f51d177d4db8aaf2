// The page in Chromium, driven as a person would: a picture opened through the file input, a few
// controls changed, the download read back and the copied command line run natively, the preview
// on screen against oled2coe's --preview-png, the fragment restoring the settings on reload, in
// English and in Japanese, on a phone's width; no console error and no request elsewhere.
import test from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {generated} from './pictures.mjs';
import {decodePng} from './png.mjs';
import {chromium, serve} from './serve.mjs';

const web = process.env.OLED_WEB_DIR;
const native = process.env.OLED2COE;

const work = mkdtempSync(join(tmpdir(), 'oledcoe-page-'));
const downloads = join(work, 'downloads');
const picture = join(work, 'scene.png');
writeFileSync(picture, generated()['scene.png']);

const {server, origin} = await serve(web);
const browser = await chromium();
test.after(async () => {
  await browser.close();
  server.close();
  rmSync(work, {recursive: true, force: true});
});

// A page that records what it says on its console and every address it asks for.
async function openPage({language = 'en-GB', width = 1200, fragment = ''} = {}) {
  const page = await browser.newPage();
  const problems = [];
  const requests = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('request', (request) => requests.push(request.url()));
  await page.evaluateOnNewDocument((language) => {
    Object.defineProperty(navigator, 'language', {get: () => language});
  }, language);
  await page.setViewport({width, height: 900});
  await page.goto(`${origin}/${fragment}`);
  await page.waitForSelector('body[data-ready="1"]', {timeout: 20000});
  return {page, problems, requests};
}

function checkClean({problems, requests}) {
  assert.deepEqual(problems, []);
  for (const url of requests)
    assert.ok(url.startsWith(origin + '/') || /^(blob|data):/.test(url), `a request to ${url}`);
}

async function converted(page, count) {
  await page.waitForFunction((count) => Number(document.body.dataset.converted || 0) > count,
    {timeout: 20000}, count);
  return page.evaluate(() => Number(document.body.dataset.converted));
}

// The words of a command line as the page quotes them (plain words and '...').
function shellWords(line) {
  return [...line.matchAll(/'((?:[^']|'\\'')*)'|(\S+)/g)].map((match) =>
    match[1] !== undefined ? match[1].replace(/'\\''/g, '\'') : match[2]);
}

test('an indexed memory with a palette of the user\'s downloads with its palette file', async () => {
  const session = await openPage();
  const {page} = session;
  const into = mkdtempSync(join(work, 'indexed-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: into});
  const palette = join(work, 'four.txt');
  writeFileSync(palette, '#000000\n#ff0000\n#00ff00\n#ffffff\n');

  let count = 0;
  await (await page.$('#picture')).uploadFile(picture);
  count = await converted(page, count);
  await page.select('#option-pixel', 'index2');
  count = await converted(page, count);
  await (await page.$('#palette-file')).uploadFile(palette);
  count = await converted(page, count);
  assert.equal(await page.$eval('#error', (element) => element.hidden), true);
  await page.click('#download');
  const files = [join(into, 'scene.coe'), join(into, 'scene_palette.coe')];
  for (let i = 0; i < 100 && !files.every((file) => existsSync(file)); ++i)
    await new Promise((r) => setTimeout(r, 50));

  // The command line run natively beside the picture and the palette writes the same two files.
  const words = shellWords(await page.$eval('#command', (element) => element.value));
  assert.ok(words.includes('--palette=four.txt'), words.join(' '));
  const folder = mkdtempSync(join(work, 'native-'));
  writeFileSync(join(folder, 'scene.png'), readFileSync(picture));
  writeFileSync(join(folder, 'four.txt'), readFileSync(palette));
  execFileSync(native, words.slice(1), {cwd: folder, env: {...process.env, LC_ALL: 'C.UTF-8'},
    stdio: 'pipe'});
  for (const file of files)
    assert.ok(readFileSync(join(folder, basename(file))).equals(readFileSync(file)), file);
  checkClean(session);
  await page.close();
});

test('a person converts a picture: controls, download, the command line, the preview', async () => {
  const session = await openPage();
  const {page} = session;
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(origin, ['clipboard-read', 'clipboard-write',
    'clipboard-sanitized-write']);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});

  let count = 0;
  await (await page.$('#picture')).uploadFile(picture);
  count = await converted(page, count);
  await page.select('#option-preset', 'ssd1306-128x64');
  count = await converted(page, count);
  await page.type('#option-threshold', '100');
  count = await converted(page, count);
  await page.click('#option-invert');
  count = await converted(page, count);
  await page.select('#option-dither', 'atkinson');
  count = await converted(page, count);
  assert.equal(await page.$eval('#error', (element) => element.hidden), true);

  // The command line, as the Copy button puts it on the clipboard.
  await page.click('#copy-command');
  const line = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(line, 'oled2coe --preset=ssd1306-128x64 --threshold=100 --invert --dither=atkinson scene.png');

  await page.click('#download');
  const file = join(downloads, 'scene.coe');
  for (let i = 0; i < 100 && !existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
  const downloaded = readFileSync(file);

  // Run natively where the picture is, it writes the same file.
  const words = shellWords(line);
  assert.equal(words[0], 'oled2coe');
  const folder = mkdtempSync(join(work, 'native-'));
  writeFileSync(join(folder, 'scene.png'), readFileSync(picture));
  execFileSync(native, [...words.slice(1), '--preview-png=preview.png'], {cwd: folder,
    env: {...process.env, LC_ALL: 'C.UTF-8'}, stdio: 'pipe'});
  assert.ok(readFileSync(join(folder, 'scene.coe')).equals(downloaded), 'the downloaded file');

  // Copy as C array: the C header oled2coe writes with the same settings.
  await page.click('#copy-c');
  await page.waitForFunction(async () => (await navigator.clipboard.readText()).startsWith('/*'));
  const header = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(header, execFileSync(native, [...words.slice(1, -1), '--format=c', '-o', '-',
    'scene.png'], {cwd: folder, env: {...process.env, LC_ALL: 'C.UTF-8'}}).toString());

  // The preview on screen, pixel for pixel, is oled2coe's preview picture.
  const preview = await page.$('#preview');
  const shown = decodePng(await preview.screenshot({type: 'png'}));
  const expected = decodePng(readFileSync(join(folder, 'preview.png')));
  assert.deepEqual([shown.width, shown.height], [expected.width, expected.height]);
  assert.ok(shown.rgba.equals(expected.rgba), 'the preview\'s pixels');

  // Settings in the fragment, and back on reload.
  assert.equal(await page.evaluate(() => location.hash),
    '#preset=ssd1306-128x64&threshold=100&invert&dither=atkinson');
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  assert.deepEqual(await page.evaluate(() => [
    document.getElementById('option-preset').value, document.getElementById('option-threshold').value,
    document.getElementById('option-invert').checked, document.getElementById('option-dither').value,
  ]), ['ssd1306-128x64', '100', true, 'atkinson']);
  assert.equal(await page.$eval('#command', (element) => element.value),
    'oled2coe --preset=ssd1306-128x64 --threshold=100 --invert --dither=atkinson');
  checkClean(session);
  await page.close();
});

test('a grey and a colour panel light as oled2coe\'s preview draws them', async () => {
  for (const fragment of ['#pixel=grey4&layout=rows&zoom=3', '#pixel=rgb565&layout=rows&fit&gap=0']) {
    const session = await openPage({fragment});
    const {page} = session;
    await (await page.$('#picture')).uploadFile(picture);
    await converted(page, 0);
    const line = await page.$eval('#command', (element) => element.value);
    const folder = mkdtempSync(join(work, 'native-'));
    writeFileSync(join(folder, 'scene.png'), readFileSync(picture));
    execFileSync(native, [...shellWords(line).slice(1), '--preview-png=preview.png'], {cwd: folder,
      env: {...process.env, LC_ALL: 'C.UTF-8'}, stdio: 'pipe'});
    const shown = decodePng(await (await page.$('#preview')).screenshot({type: 'png'}));
    const expected = decodePng(readFileSync(join(folder, 'preview.png')));
    assert.deepEqual([shown.width, shown.height], [expected.width, expected.height], fragment);
    assert.ok(shown.rgba.equals(expected.rgba), `${fragment}: the preview's pixels`);
    checkClean(session);
    await page.close();
  }
});

test('a refused setting is said beside the preview, and the page goes on', async () => {
  const session = await openPage({fragment: '#threshold=300'});
  const {page} = session;
  await (await page.$('#picture')).uploadFile(picture);
  let count = await converted(page, 0);
  assert.match(await page.$eval('#error', (element) => element.textContent), /threshold '300'/);
  await page.$eval('#option-threshold', (element) => { element.value = ''; });
  await page.type('#option-threshold', '128');
  count = await converted(page, count);
  assert.equal(await page.$eval('#error', (element) => element.hidden), true);
  assert.ok(await page.$eval('#warnings', (element) => element.children.length) > 0, 'a warning');
  checkClean(session);
  await page.close();
});

test('in Japanese, every control has a name, the keyboard reaches it, and it fits a phone', async () => {
  const session = await openPage({language: 'ja-JP', width: 360});
  const {page} = session;
  await (await page.$('#picture')).uploadFile(picture);
  await converted(page, 0);
  const report = await page.evaluate(() => {
    const controls = [...document.querySelectorAll('input, select, button, [tabindex="0"]')];
    const nameless = controls.filter((element) => {
      const label = element.getAttribute('aria-label') || element.labels?.[0]?.textContent ||
        (element.tagName === 'BUTTON' ? element.textContent : '');
      return !label.trim();
    }).map((element) => element.id || element.outerHTML.slice(0, 60));
    return {nameless, title: document.title, lang: document.documentElement.lang,
      help: document.getElementById('option-threshold').getAttribute('aria-description'),
      wide: document.documentElement.scrollWidth, download: document.getElementById('download').textContent};
  });
  assert.deepEqual(report.nameless, []);
  assert.equal(report.lang, 'ja');
  assert.equal(report.title, 'OLED スタジオ');
  assert.equal(report.download, 'ダウンロード');
  assert.match(report.help, /[\u3040-\u30ff]/, 'the engine\'s help in Japanese');
  assert.ok(report.wide <= 360, `the page is ${report.wide} px wide`);
  // Tab goes from the file input through the options to the actions.
  const reached = new Set();
  await page.focus('#picture');
  for (let i = 0; i < 80; ++i) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id));
  }
  for (const id of ['option-preset', 'option-threshold', 'option-fit', 'download', 'copy-command'])
    assert.ok(reached.has(id), `Tab reaches ${id}`);
  checkClean(session);
  await page.close();
});
