// The page's weight: what a first visit downloads, compressed as a static
// server sends it (each file gzip -9 and brotli, the smaller taken), the
// time to the title over a slow line, and what a second visit downloads.
// A figure for docs/figures.md, not a test.
//
//   node bench/page-weight.mjs [WEB_FOLDER]   (after tests/web's npm ci)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const here = path.dirname(new URL(import.meta.url).pathname);
const { chromium } = createRequire(path.join(here, '../tests/web/node_modules/x.js'))('playwright-core');
const { CHROMIUM_FLAGS } = await import('../tests/web/page-support.mjs');
const folder = path.resolve(process.argv[2] || 'build-web/web');
// About 1.6 Mbit/s down, 750 kbit/s up, 150 ms each way: a slow mobile line.
const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

const files = [];
(function walk(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(file); else files.push(path.relative(folder, file));
  }
})(folder);
const sizes = {};
for (const name of files) {
  const bytes = fs.readFileSync(path.join(folder, name));
  const gzip = zlib.gzipSync(bytes, { level: 9 });
  const brotli = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
  sizes[name] = { raw: bytes.length, gzip: gzip.length, brotli: brotli.length, body: brotli };
}

// A static server that sends each file brotli-compressed, and counts.
let log = [];
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html').slice(1);
  const file = sizes[name];
  if (!file) return response.writeHead(404).end();
  log.push({ name, bytes: file.body.length });
  response.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
    'Content-Encoding': 'br', 'Cache-Control': 'no-cache' }).end(file.body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velo-weight-'));
const context = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS });
const page = await context.newPage();
await page.addInitScript(() => { window.veloTestHooks = { polls: 0, polled() { this.polls++; } }; });
const cdp = await context.newCDPSession(page);
await cdp.send('Network.enable');
await cdp.send('Network.emulateNetworkConditions', SLOW);
const until = async (predicate, ms) => {
  const end = Date.now() + ms;
  while (Date.now() < end) { if (await page.evaluate(predicate).catch(() => false)) return; await page.waitForTimeout(50); }
  throw new Error('waited too long');
};
const start = Date.now();
await page.goto(url);
await page.keyboard.press('Enter');
await until(() => window.veloTestHooks.polls > 20, 300000);
const titleMs = Date.now() - start;
const pageBytes = log.reduce((sum, r) => sum + r.bytes, 0);
await until(() => window.VeloOffline && window.VeloOffline.offline, 300000);
await page.waitForLoadState('networkidle');
const firstLog = log;
log = [];
await page.reload();
await until(() => document.getElementById('status').textContent === 'ready', 300000);
await page.waitForLoadState('networkidle');
const secondLog = log;
await context.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });

const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;
console.log('file                      raw        gzip -9    brotli');
for (const name of files.sort((a, b) => sizes[b].raw - sizes[a].raw))
  console.log(`${name.padEnd(24)} ${kb(sizes[name].raw).padStart(11)} ${kb(sizes[name].gzip).padStart(11)} ${kb(sizes[name].brotli).padStart(10)}`);
const sum = (key) => files.reduce((s, n) => s + sizes[n][key], 0);
console.log(`all files: ${kb(sum('raw'))} raw, ${kb(sum('gzip'))} gzip, ${kb(sum('brotli'))} brotli`);
console.log(`first visit at 1.6 Mbit/s: the title after ${(titleMs / 1000).toFixed(1)} s, ${kb(pageBytes)} brotli by then; ` +
  `${firstLog.length} requests, ${kb(firstLog.reduce((s, r) => s + r.bytes, 0))} in all with the service worker's copy`);
console.log(`second visit: ${secondLog.length} requests (${secondLog.map((r) => r.name).join(', ') || 'none'}), ${kb(secondLog.reduce((s, r) => s + r.bytes, 0))}`);
