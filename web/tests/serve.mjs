// The page's folder served as any static host serves it, on loopback, and Debian's Chromium
// started headless for it: for the page's tests and its benchmark.
import {existsSync, readFileSync} from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import {extname, join, normalize} from 'node:path';

const types = {'.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.json': 'application/json'};

// `extra`: further files by their address, for a benchmark's pictures.
export async function serve(folder, extra = {}) {
  const server = http.createServer((request, response) => {
    let path = normalize(decodeURIComponent(new URL(request.url, 'http://host').pathname));
    if (extra[path]) {
      response.writeHead(200, {'content-type': 'application/octet-stream'});
      response.end(extra[path]);
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = join(folder, path);
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'content-type': types[extname(file)] ?? 'application/octet-stream'});
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server, origin: `http://127.0.0.1:${server.address().port}`};
}

// puppeteer-core from the tests' own folder (NODE_PATH), never a browser of its own.
export async function chromium() {
  const require = createRequire(join(process.env.NODE_PATH.split(':')[0], 'x.js'));
  const puppeteer = require('puppeteer-core');
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-background-networking',
      '--disable-component-update', '--disable-default-apps', '--disable-sync', '--no-first-run',
      '--disable-extensions', '--metrics-recording-only', '--disable-features=Translate'],
  });
}
