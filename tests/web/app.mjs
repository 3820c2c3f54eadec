// The page as an app, in headless chromium with one browser profile kept
// between launches, served from one address that outlives its servers: the
// installability check (beside a page without a manifest, which must fail
// it); updates, from builds whose .wasm and script differ, that a page runs
// wholly or not at all; the game and the editor with the server gone;
// drafts that survive a crashed tab, a reload and the browser closed; a
// full storage quota; "My packs" across a restart, delete and undo too; a
// kept pack's progress and records of play, played on the game's page as
// velo-packs plays a pack, shown after a reload, the records confirmed by
// the native velo-replay and one watched to its end on the page.
//
//   node tests/web/app.mjs WEB_FOLDER WEB_TOOLS_NODE_MODULES NATIVE_VELO_REPLAY OUT_FOLDER
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../../web/serve.mjs';
import { checks, CHROMIUM_FLAGS } from './page-support.mjs';

const [webFolder, webTools, nativeReplay, outFolder] = process.argv.slice(2);
if (!outFolder) {
  console.error('usage: app.mjs WEB_FOLDER WEB_TOOLS_NODE_MODULES NATIVE_VELO_REPLAY OUT_FOLDER');
  process.exit(2);
}
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
fs.mkdirSync(outFolder, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velo-app-'));
const profile = path.join(scratch, 'profile');
const CELL_PX = 16;

const { check, finish } = checks('app');

// Polls the page until `predicate` holds, through the page's own reloads.
async function waitFor(page, what, predicate, ms, arg) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await page.evaluate(predicate, arg).catch(() => false)) return true;
    await page.waitForTimeout(50);
  }
  throw new Error(`waited ${ms} ms for ${what}`);
}

// The game's screen once it stands still: the same picture at two looks
// in a row.
async function stillScreen(page, what) {
  await waitFor(page, `${what} to stand still`, () => {
    const now = document.getElementById('screen').toDataURL();
    const still = now === window.veloTestHooks.lastScreen;
    window.veloTestHooks.lastScreen = now;
    return still;
  }, 10000);
  return page.evaluate(() => window.veloTestHooks.lastScreen);
}

// ---- Builds that differ ---------------------------------------------------

// A string of the reader's, in the .wasm's data: a build's own, same length.
const WASM_TEXT = 'empty file, not a velo pack';
const WASM_STAMPS = { A: 'empty file, not a velo pack', B: 'empty file, not a velo PACK', C: 'EMPTY file, not a velo pack' };

// A copy of the web folder with its own stamps in velo.wasm and velo.js,
// and its service worker written again for them.
function build(name) {
  const folder = path.join(scratch, name);
  fs.cpSync(webFolder, folder, { recursive: true });
  const wasm = fs.readFileSync(path.join(folder, 'velo.wasm'));
  const at = wasm.indexOf(WASM_TEXT);
  if (at < 0 || wasm.indexOf(WASM_TEXT, at + 1) >= 0) throw new Error('the reader\'s text is not once in velo.wasm');
  wasm.write(WASM_STAMPS[name], at, 'latin1');
  fs.writeFileSync(path.join(folder, 'velo.wasm'), wasm);
  fs.appendFileSync(path.join(folder, 'velo.js'), `\nself.veloBuildStamp = '${name}';\n`);
  const made = spawnSync(process.execPath, [path.join(source, 'web/precache.mjs'), folder, webTools], { encoding: 'utf8' });
  if (made.status !== 0) throw new Error(`precache.mjs failed: ${made.stderr}`);
  return folder;
}

// What runs in a page: the build of its script, and of its .wasm by the
// reader's text (the error for an empty pack).
const stampsOf = (page) => page.evaluate(() => {
  const M = window.Module;
  const bytes = M._malloc(1), name = M._malloc(2);
  M.HEAPU8.set([120, 0], name);
  const error = JSON.parse(M.UTF8ToString(M._velo_page_read_pack(bytes, 0, name))).error;
  M._free(bytes);
  M._free(name);
  return { js: self.veloBuildStamp, wasm: error.replace(/^x:1:1: /, '') };
});
const stampName = ({ js, wasm }) => {
  const fromWasm = Object.keys(WASM_STAMPS).find((k) => WASM_STAMPS[k] === wasm);
  return js === fromWasm ? js : `mixed (script ${js}, wasm ${fromWasm || wasm})`;
};

// ---- One address, servers coming and going ---------------------------------

let server = null, port = 0;
async function serveFolder(folder) {
  if (server) await stopServer();
  server = await serve(folder, port);
  port = server.address().port;
}
async function stopServer() {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  server = null;
}
const origin = () => `http://127.0.0.1:${port}/`;

// ---- The browser, on the kept profile ---------------------------------------

let context = null;
const problems = [];
async function launch() {
  context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS, viewport: { width: 1000, height: 900 },
  });
}
async function newPage(initScripts = []) {
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  for (const script of initScripts) await page.addInitScript(script);
  return page;
}

// The service workers' versions as the browser reports them, seen from a
// blank page that is no page of the game's.
async function watchWorkers() {
  const blank = await context.newPage();
  const session = await context.newCDPSession(blank);
  const versions = new Map();
  session.on('ServiceWorker.workerVersionUpdated', ({ versions: changed }) => {
    for (const v of changed) versions.set(v.versionId, v.status);
  });
  await session.send('ServiceWorker.enable');
  return { blank, versions };
}

// Every page of the game closed, as a player quits it: the version that
// waited is the one that starts next (the browser takes it up once the
// last page of the old one has gone).
async function quitGame() {
  const { blank, versions } = await watchWorkers();
  for (const p of context.pages()) if (p !== blank) await p.close();
  const end = Date.now() + 30000;
  while (Date.now() < end && [...versions.values()].some((status) => status === 'installed'))
    await blank.waitForTimeout(50);
  return blank;
}

const gameReady = (page) => waitFor(page, 'the game page to be ready',
  () => document.getElementById('status').textContent === 'ready', 60000);
const editorReady = (page) => waitFor(page, 'the editor to be ready',
  () => /^(ready|opened|.*kept)/.test(document.getElementById('status').textContent) && !!window.Module.HEAPU8, 60000);
const offlineReady = (page) => waitFor(page, 'the service worker to be active',
  () => window.VeloOffline && window.VeloOffline.offline, 60000);
const updateShown = (page) => waitFor(page, '"a new version is ready"', () => {
  const line = document.getElementById('app-update');
  return !!line && line.textContent.includes('a new version is ready');
}, 60000);

// Runs in the game's page before its own scripts: counts flips and polls.
function countFrames() {
  window.veloTestHooks = { flips: 0, polls: 0, flipped(n) { this.flips = n; }, polled() { this.polls++; } };
}

// The game from its cover: its title, then START, and play under way (the
// screen no longer the title's, frames still coming).
async function gameBegins(page) {
  await gameReady(page);
  await page.keyboard.press('Enter');
  await waitFor(page, 'the title to wait for START', () => window.veloTestHooks.polls > 20, 30000);
  const screen = () => page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.filter((v, i) => i % 97 === 0)).join();
  });
  const title = await screen();
  await page.keyboard.down('Enter');
  await page.waitForTimeout(150);
  await page.keyboard.up('Enter');
  const flips = await page.evaluate(() => window.veloTestHooks.flips);
  const end = Date.now() + 30000;
  while (Date.now() < end && (await screen()) === title) await page.waitForTimeout(100);
  await waitFor(page, 'frames of play', (f) => window.veloTestHooks.flips > f + 20, 30000, flips);
  return (await screen()) !== title;
}

// Runs in the editor's page before its own scripts: a pad that holds
// RIGHT from the first poll after a set-up screen, and the game's events.
function installPad() {
  const test = { right: false, events: [] };
  window.veloAppTest = test;
  const pad = () => ({ index: 0, id: 'scripted pad', connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: test.right && i === 15, touched: false, value: test.right && i === 15 ? 1 : 0 })) });
  Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [pad()] });
  window.veloTestHooks = {
    played(what, name) {
      if (what === 'setup') test.right = true;
      test.events.push({ what, name });
    },
  };
}

async function drag(page, fromCol, toCol, row) {
  const box = await page.locator('#map').boundingBox();
  const y = box.y + row * CELL_PX + CELL_PX / 2;
  await page.mouse.move(box.x + fromCol * CELL_PX + CELL_PX / 2, y);
  await page.mouse.down();
  for (let col = fromCol; col <= toCol; col++) await page.mouse.move(box.x + col * CELL_PX + CELL_PX / 2, y);
  await page.mouse.up();
}
const cellClick = (page, col, row) => drag(page, col, col, row);

// A level a pad holding RIGHT clears: a floor, the start, gold to its
// right, and the three guards shut in a stone box.
async function paintLevel(page, goldCol) {
  await page.keyboard.press('b');
  await drag(page, 0, 29, 29);
  await page.keyboard.press('s');
  await drag(page, 26, 29, 1);
  await cellClick(page, 26, 0);
  await page.keyboard.press('u');
  await drag(page, 27, 29, 0);
  await page.keyboard.press('p');
  await cellClick(page, 1, 28);
  await page.keyboard.press('g');
  await cellClick(page, goldCol, 28);
}

async function testPlayClears(page) {
  await page.evaluate(() => { window.veloAppTest.events = []; window.veloAppTest.right = false; });
  await page.keyboard.press('t');
  await waitFor(page, 'the level cleared', () => window.veloAppTest.events.some((e) => e.name === 'PIC_LEVEL_CLEAR'), 90000);
  await waitFor(page, 'the proof kept', () => document.getElementById('status').textContent.startsWith('level cleared'), 60000);
  return (await page.textContent('#level-list')).includes('proven');
}

// The packs kept in the browser, as the store has them.
const keptTitles = (page) => page.evaluate(async () =>
  (await window.VeloPackStore.list()).filter((r) => !r.deleted).map((r) => r.title).sort());
const cellsOf = (page, title) => page.evaluate(async (t) => {
  const record = (await window.VeloPackStore.list()).find((r) => !r.deleted && r.title === t);
  return record ? record.draft.levels[record.draft.current].rows : [];
}, title);
const keptHas = (page, title, goldCol) => waitFor(page, `'${title}' kept`, async ([t, c]) => {
  const record = (await window.VeloPackStore.list()).find((r) => !r.deleted && r.title === t);
  return !!record && record.draft.levels[0].rows[28][c] === '5';
}, 10000, [title, goldCol]);
const packButton = (page, title, label) => page.evaluate(([t, l]) => {
  const item = [...document.querySelectorAll('#my-packs li')].find((li) => li.querySelector('.title').textContent === t);
  [...item.querySelectorAll('button')].find((b) => b.textContent === l).click();
}, [title, label]);

try {
  const builds = { A: build('A'), B: build('B'), C: build('C') };
  const plain = path.join(scratch, 'plain');
  fs.mkdirSync(plain);
  fs.writeFileSync(path.join(plain, 'index.html'), '<!doctype html><title>plain</title><p>a page and nothing more</p>');

  await serveFolder(builds.A);
  await launch();

  // ---- Installable --------------------------------------------------------
  const manifest = JSON.parse(fs.readFileSync(path.join(webFolder, 'velo.webmanifest'), 'utf8'));
  const sizes = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`);
  check(manifest.display === 'standalone' && manifest.start_url && sizes.includes('192x192 any') &&
    sizes.includes('512x512 any') && sizes.includes('512x512 maskable'),
  `the manifest: "${manifest.name}", ${manifest.display}, start ${manifest.start_url}, icons ${sizes.join(', ')}`);
  let page = await newPage([countFrames]);
  const types = {};
  page.on('response', (r) => { types[new URL(r.url()).pathname] = r.headers()['content-type']; });
  await page.goto(origin());
  await gameReady(page);
  await offlineReady(page);
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `the game's page is installable: ${JSON.stringify(installabilityErrors)}`);
  check(types['/velo.webmanifest'] === 'application/manifest+json' && types['/velo.wasm'] === 'application/wasm',
    `served as ${types['/velo.webmanifest']} and ${types['/velo.wasm']}`);
  const plainServer = await serve(plain, 0);
  // Its own missing favicon is no fault of the game's.
  const other = await context.newPage();
  await other.goto(`http://127.0.0.1:${plainServer.address().port}/`);
  const otherErrors = (await (await context.newCDPSession(other)).send('Page.getInstallabilityErrors')).installabilityErrors;
  check(otherErrors.length > 0, `a page without a manifest, checked beside it, is not: ${otherErrors.map((e) => e.errorId).join(', ')}`);
  await other.close();
  plainServer.close();

  // ---- Never half updated ---------------------------------------------------
  await page.reload();
  await gameReady(page);
  const servedByWorker = await page.evaluate(() => !!navigator.serviceWorker.controller);
  check(servedByWorker && stampName(await stampsOf(page)) === 'A', `visited, build A runs, from its service worker (${stampName(await stampsOf(page))})`);
  await serveFolder(builds.B);
  await page.reload();
  await gameReady(page);
  const afterB = stampName(await stampsOf(page));
  await updateShown(page);
  check(afterB === 'A', `build B served, a reload still runs wholly A (${afterB}) and says "a new version is ready"`);
  await page.reload();
  await gameReady(page);
  check(stampName(await stampsOf(page)) === 'A', `reloaded again, B waiting: wholly A (${stampName(await stampsOf(page))})`);
  const blank = await quitGame();
  page = await newPage([countFrames]);
  await blank.close();
  await page.goto(origin());
  await gameReady(page);
  check(stampName(await stampsOf(page)) === 'B', `the next start, with no page of A open, runs wholly B (${stampName(await stampsOf(page))})`);
  await serveFolder(builds.C);
  const editor = await newPage([installPad]);
  await editor.goto(`${origin()}editor.html`);
  await editorReady(editor);
  await updateShown(page);
  const editorBefore = stampName(await stampsOf(editor));
  await page.click('#app-update button');
  await waitFor(page, 'the game page to start again', () => window.veloBuildStamp === 'C', 60000);
  await gameReady(page);
  await waitFor(editor, 'the editor to start again', () => window.veloBuildStamp === 'C', 60000);
  await editorReady(editor);
  check(editorBefore === 'B' && stampName(await stampsOf(page)) === 'C' && stampName(await stampsOf(editor)) === 'C',
    `"Start it now" with C waiting: the game and the editor, on B before (${editorBefore}), both start again wholly on C`);

  // ---- Offline --------------------------------------------------------------
  await stopServer();
  await editor.close();
  await page.reload();
  check(await gameBegins(page), 'server gone, the game page reloads, reaches its title and a game begins');
  check(stampName(await stampsOf(page)) === 'C', `offline it runs wholly C (${stampName(await stampsOf(page))})`);
  await page.screenshot({ path: path.join(outFolder, 'offline-game.png') });
  const offlineEditor = await newPage([installPad]);
  await offlineEditor.goto(`${origin()}editor.html`);
  await editorReady(offlineEditor);
  await paintLevel(offlineEditor, 4);
  check(await testPlayClears(offlineEditor), 'offline, the editor opens, paints and test-plays a level to its proof');
  await offlineEditor.screenshot({ path: path.join(outFolder, 'offline-editor.png') });
  await offlineEditor.close();
  await page.close();
  await serveFolder(builds.C);

  // ---- Nothing made in the page is lost -----------------------------------
  let ed = await newPage([installPad]);
  await ed.goto(`${origin()}editor.html`);
  await editorReady(ed);
  check((await ed.textContent('#status')).includes('is back as it was left') && (await ed.textContent('#level-list')).includes('proven'),
    `the editor opened again brings back the level made offline, proof and all: "${await ed.textContent('#status')}"`);
  await ed.click('#new-pack');
  await paintLevel(ed, 6);
  await ed.fill('#pack-title', 'Crash test');
  const painted = Date.now();
  await keptHas(ed, 'Crash test', 6);
  const keptMs = Date.now() - painted;
  await ed.locator('#pack-title').blur();
  check(keptMs < 3000, `a change is kept in the browser ${keptMs} ms after it (written within a second, seen by polling)`);
  // The protocol's answer never comes from a crashed tab: the page's own
  // crash event says it happened.
  const crashed = new Promise((resolve) => ed.once('crash', resolve));
  (await context.newCDPSession(ed)).send('Page.crash').catch(() => {});
  await crashed;
  await ed.close().catch(() => {});
  ed = await newPage([installPad]);
  await ed.goto(`${origin()}editor.html`);
  await editorReady(ed);
  check(await ed.inputValue('#pack-title') === 'Crash test' && (await cellsOf(ed, 'Crash test'))[28][6] === '5',
    `the tab crashed through Page.crash, the editor brings the draft back: "${await ed.textContent('#status')}"`);
  await ed.locator('#map').click({ position: { x: 2, y: 2 }, button: 'right' });
  await ed.keyboard.press('g');
  await cellClick(ed, 9, 28);
  const shown = await ed.evaluate(() => Array.from(document.getElementById('map').getContext('2d').getImageData(9 * 16 + 8, 28 * 16 + 8, 1, 1).data).join());
  await ed.reload();
  await editorReady(ed);
  const reloaded = await cellsOf(ed, 'Crash test');
  check(reloaded[28][9] === '5', `a cell painted just before a reload is there after it (${reloaded[28]}, shown ${shown})`);

  // My packs: duplicate, rename, delete with undo, delete.
  await ed.click('#my-packs-open');
  await waitFor(ed, 'My packs', () => document.querySelectorAll('#my-packs-list li').length >= 2, 10000);
  await packButton(ed, 'Crash test', 'Duplicate');
  await waitFor(ed, 'the copy', () => document.getElementById('my-packs-list').textContent.includes('Crash test (copy)'), 10000);
  await packButton(ed, 'Crash test (copy)', 'Rename');
  await ed.fill('#my-packs-list input.rename', 'Renamed copy');
  await ed.keyboard.press('Enter');
  await waitFor(ed, 'the rename', () => document.getElementById('my-packs-list').textContent.includes('Renamed copy'), 10000);
  await packButton(ed, 'My levels', 'Delete');
  await waitFor(ed, 'the delete', () => document.getElementById('my-packs-note').textContent.includes("deleted 'My levels'"), 10000);
  const whileDeleted = await keptTitles(ed);
  await ed.click('#my-packs-note button');
  await waitFor(ed, 'the undo', () => document.getElementById('my-packs-note').textContent.includes('is back'), 10000);
  await packButton(ed, 'Renamed copy', 'Delete');
  await waitFor(ed, 'the second delete', () => document.getElementById('my-packs-deleted').textContent.includes('Renamed copy'), 10000);
  const beforeRestart = await keptTitles(ed);
  check(!whileDeleted.includes('My levels') && beforeRestart.join() === ['Crash test', 'My levels'].sort().join(),
    `My packs: duplicated, renamed, deleted and undone, deleted again: ${beforeRestart.join(', ')}`);
  await ed.screenshot({ path: path.join(outFolder, 'my-packs.png') });

  // ---- The browser closed and started again ---------------------------------
  // A full quota: the write fails, one line says so, nothing kept is lost.
  // The browser takes a quota up when a session first opens the site's
  // database, so it is set before any page of this launch.
  await context.close();
  await launch();
  const blankForQuota = await context.newPage();
  await (await context.newCDPSession(blankForQuota)).send('Storage.overrideQuotaForOrigin',
    { origin: origin().replace(/\/$/, ''), quotaSize: 1024 });
  ed = await newPage([installPad]);
  await ed.goto(`${origin()}editor.html`);
  await editorReady(ed);
  check(await ed.inputValue('#pack-title') === 'Crash test' && (await cellsOf(ed, 'Crash test'))[28][9] === '5',
    `the browser closed and started again, the editor brings the draft back: "${await ed.textContent('#status')}"`);
  await ed.fill('#pack-title', 'Crash test, too full to keep');
  await waitFor(ed, 'the line saying the storage is full', () => !document.getElementById('store-state').hidden, 10000);
  const fullLine = await ed.textContent('#store-state');
  check(/storage for velo is full/.test(fullLine) && !fullLine.includes('\n'), `a full quota is said at once in one line: "${fullLine}"`);
  await ed.screenshot({ path: path.join(outFolder, 'quota-full.png') });
  const afterFull = await keptTitles(ed);
  check(afterFull.join() === beforeRestart.join() && (await cellsOf(ed, 'Crash test'))[28][9] === '5',
    `the packs kept before are all there: ${afterFull.join(', ')}`);
  // As it was, whether or not a copy left at closing is taken up later.
  await ed.fill('#pack-title', 'Crash test');

  // Started again with the whole quota: My packs as they were left.
  await context.close();
  await launch();
  ed = await newPage([installPad]);
  await ed.goto(`${origin()}editor.html`);
  await editorReady(ed);
  await ed.click('#my-packs-open');
  await waitFor(ed, 'My packs', () => document.querySelectorAll('#my-packs-deleted li').length >= 1, 10000);
  const afterRestart = await keptTitles(ed);
  const deletedShown = await ed.textContent('#my-packs-deleted');
  await packButton(ed, 'Renamed copy', 'Restore');
  await waitFor(ed, 'the restore', () => document.getElementById('my-packs-list').textContent.includes('Renamed copy'), 10000);
  check(afterRestart.join() === beforeRestart.join() && deletedShown.includes('Renamed copy') &&
    (await keptTitles(ed)).includes('Renamed copy'),
  `My packs after a restart: ${afterRestart.join(', ')}, the deleted one listed and brought back`);
  await ed.close();

  // ---- The game's page plays a kept pack, as an installed app -------------
  const game = await newPage([countFrames, () => {
    window.veloTestHooks.events = [];
    window.veloTestHooks.played = function (what, name) { this.events.push({ what, name }); };
  }]);
  await game.goto(origin());
  await gameReady(game);
  await waitFor(game, 'the pack choice', () => !document.getElementById('pack-choice').hidden, 10000);
  const choices = await game.$$eval('#pack-select option', (options) => options.map((o) => o.textContent));
  check(choices.length === 4 && choices[0] === 'the six levels of velo' && choices.some((c) => c.startsWith('Crash test (1 level)')),
    `the game's page offers the six and the kept packs that play: ${choices.join('; ')}`);
  await game.selectOption('#pack-select', { label: choices.find((c) => c.startsWith('Crash test')) });
  check(await gameBegins(game), 'a kept pack chosen, the game reaches its title and a game of the pack begins');
  const events = await game.evaluate(() => window.veloTestHooks.events.map((e) => e.what));
  check(events.includes('setup'), `the pack is played through the page's play of a pack (${[...new Set(events)].join(', ')})`);
  // Played to its clear (RIGHT held) and past the ending, its progress is
  // kept beside it and shown in the choice once the page is loaded again.
  await game.keyboard.down('ArrowRight');
  await waitFor(game, 'the ending', () => window.veloTestHooks.events.some((e) => e.name === 'PIC_ENDING'), 60000);
  await game.keyboard.up('ArrowRight');
  // Hidden at the ending, before the game is over (a phone locked, the
  // tab left): what the game did so far is kept then, progress and records.
  await game.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  await waitFor(game, 'the progress kept', async () => (await window.VeloPackStore.allProgress()).some((t) => t.includes('cleared 1\n')), 10000);
  const kept = (await game.evaluate(() => window.VeloPackStore.allProgress())).find((t) => t.includes('cleared 1\n'));
  await waitFor(game, 'the records kept when the page is hidden', async () => (await window.VeloPackStore.allRecords()).length === 2, 10000);
  check(true, 'hidden at the ending, the page keeps the game\'s progress and its two records before the game is over');
  // The ending ends at a press once it has waited its time: a press during
  // that wait is not one, and one on the level choice after would start a
  // game, so pressed only while the ending is still there.
  const screenOf = () => game.evaluate(() => document.getElementById('screen').toDataURL());
  const ending = await stillScreen(game, 'the ending');
  for (const end = Date.now() + 20000; (await screenOf()) === ending;) {
    if (Date.now() > end) throw new Error('waited 20000 ms for the ending to end');
    await game.keyboard.press('Enter');
    await waitFor(game, 'the ending to end', (was) => document.getElementById('screen').toDataURL() !== was, 2000, ending).catch(() => {});
  }
  const played = await game.evaluate(async () => {
    const record = (await window.VeloPackStore.list()).find((r) => r.title === 'Crash test');
    return { text: record.text, digest: window.VeloEngine.sha256(record.text), records: await window.VeloPackStore.allRecords() };
  });
  const packFile = path.join(scratch, 'crash-test.pack');
  fs.writeFileSync(packFile, played.text);
  const recordFile = (key) => {
    const file = path.join(scratch, `${played.digest}.${key}.record`);
    fs.writeFileSync(file, played.records.find((r) => r.key === `${played.digest}.${key}`).text);
    return file;
  };
  const native = (...args) => spawnSync(nativeReplay, args, { encoding: 'utf8' });
  const best = native('--confirm', packFile, recordFile('best'));
  const clear = native('--confirm', packFile, recordFile('level-1'));
  const proof = native('--verify', packFile, recordFile('level-1'));
  check(played.records.map((r) => r.key).sort().join() === [`${played.digest}.best`, `${played.digest}.level-1`].join() &&
    best.status === 0 && /: confirmed: best score [1-9][\d,]* from level 1$/m.test(best.stdout) &&
    clear.status === 0 && /: confirmed: level 1 cleared in [\d,]+ frames$/m.test(clear.stdout) &&
    proof.status === 0 && /"cleared":true/.test(proof.stdout),
  `a kept pack's game keeps its records as velo-packs does, confirmed natively: "${best.stdout.trim()}", "${clear.stdout.trim()}"; ` +
    `--verify takes the clear as the level's proof: ${proof.stdout.trim()} ${proof.stderr.trim()}`);
  // After the game, the pack's level choice; R plays the clear back, to
  // its end, and the level choice is there again as it was.
  const choice = await stillScreen(game, 'the level choice');
  await game.screenshot({ path: path.join(outFolder, 'game-pack-level-choice.png') });
  const flipsBefore = await game.evaluate(() => window.veloTestHooks.flips);
  await game.keyboard.press('End');
  await waitFor(game, 'the clear played back', (before) => document.getElementById('screen').toDataURL() !== before, 10000, choice);
  await waitFor(game, 'the level choice again', (before) => document.getElementById('screen').toDataURL() === before, 60000, choice);
  const flipsWatched = (await game.evaluate(() => window.veloTestHooks.flips)) - flipsBefore;
  check(flipsWatched > 0, `R on the level choice played the level's clear back to its end (${flipsWatched} frames), and the level choice came back`);
  await game.reload();
  await gameReady(game);
  await waitFor(game, 'the progress shown', () => document.getElementById('pack-select').textContent.includes('1 cleared'), 10000);
  const shownProgress = (await game.$$eval('#pack-select option', (options) => options.map((o) => o.textContent))).find((c) => c.startsWith('Crash test'));
  check(/^velo progress 1\npack [0-9a-f]{64}\npath my packs\/.*\nlevels 1\nreached 1\ncleared 1\nbest [1-9]\d*\n$/.test(kept) &&
    /^Crash test \(1 level\): 1 of 1 reached, 1 cleared, best [1-9][\d,]*; best game and 1 clear recorded$/.test(shownProgress),
  `a kept pack played to its clear keeps its progress as velo-packs does, shown after a reload with its records: "${shownProgress}"`);
  await game.screenshot({ path: path.join(outFolder, 'game-pack-progress.png') });
  // Through the page's calls: a pack changed since (another digest) starts
  // its own progress, and a kept record that cannot be read is named and
  // put aside, the play's progress kept.
  const sides = await game.evaluate(async (keptText) => {
    const E = window.VeloEngine;
    const record = (await window.VeloPackStore.list()).find((r) => r.title === 'Crash test');
    const where = window.VeloPackStore.progressPath(record);
    const changed = record.text.replace('Crash test', 'Crash test, changed');
    const fresh = { text: `velo progress 1\npack ${E.sha256(changed)}\npath ${where}\nlevels 1\nreached 1\ncleared 0\nbest 50\n` };
    const merged = E.mergeProgress(keptText.replace('levels 1', 'levels 01'), fresh.text, 'kept');
    return {
      changedLine: E.progressLine([keptText], changed, where),
      freshLine: E.progressLine([keptText, fresh.text], changed, where),
      error: merged.error, text: merged.text === fresh.text,
    };
  }, kept);
  check(sides.changedLine === 'Changed since last played' && sides.freshLine === '1 of 1 reached, 0 cleared, best 50' &&
    sides.error === 'kept:4: levels must be 1 to 100' && sides.text,
  `a changed pack: "${sides.changedLine}", then "${sides.freshLine}"; a bad kept record: "${sides.error}", the play's kept`);
  const packsPage = await newPage([installPad]);
  await packsPage.goto(`${origin()}editor.html`);
  await editorReady(packsPage);
  await packsPage.click('#my-packs-open');
  await waitFor(packsPage, 'the progress in My packs', () => document.getElementById('my-packs-list').textContent.includes('1 of 1 reached, 1 cleared'), 10000);
  const listed = await packsPage.$$eval('#my-packs-list li', (items) => items.map((li) => li.querySelector('.about').textContent));
  check(listed.filter((t) => t.endsWith('1 of 1 reached, 1 cleared, ' + shownProgress.split(', ').pop())).length === 1 &&
    listed.filter((t) => t.endsWith('Not played yet')).length === listed.length - 1,
  `My packs says it too, and of the others that they were not played: ${listed.join(' | ')}`);
  // Its records are there to take out, each the record file the native
  // --confirm confirmed above, by velo-packs' name for it.
  const recordNames = await packsPage.$$eval('#my-packs-list a.record', (links) => links.map((a) => `${a.textContent}=${a.download}`));
  const [download] = await Promise.all([packsPage.waitForEvent('download'), packsPage.click('#my-packs-list a.record >> nth=0')]);
  const downloaded = fs.readFileSync(await download.path(), 'utf8');
  check(recordNames.join() === [`best game=${played.digest}.best.record`, `level 1 clear=${played.digest}.level-1.record`].join() &&
    download.suggestedFilename() === `${played.digest}.best.record` &&
    downloaded === fs.readFileSync(recordFile('best'), 'utf8'),
  `My packs offers the pack's records as files (${recordNames.join(', ')}); the best game's downloads as the record confirmed`);
  await packsPage.screenshot({ path: path.join(outFolder, 'my-packs-progress.png') });
  await packsPage.close();
  // A keep the page did not live to finish is kept by the next page from
  // its rescue copy: the clear record taken out of the database, then its
  // keep stopped, and a progress with a better score stopped too.
  const stopped = await game.evaluate(async (keptText) => {
    const S = window.VeloPackStore, E = window.VeloEngine;
    const digest = keptText.match(/^pack ([0-9a-f]{64})$/m)[1];
    const clear = (await S.recordsOf(digest)).find((r) => r.key === 'level-1').text;
    await new Promise((resolve, reject) => {
      const request = indexedDB.open('velo');
      request.onsuccess = () => {
        const tx = request.result.transaction('records', 'readwrite');
        tx.objectStore('records').delete(`${digest}.level-1`);
        tx.oncomplete = () => { request.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    });
    const put = IDBObjectStore.prototype.put;
    // As a page gone mid-write: the transaction never completes.
    IDBObjectStore.prototype.put = function () {
      try { this.transaction.abort(); } catch { /* aborted already */ }
      return {};
    };
    const ends = await Promise.all([
      S.keepProgress(digest, keptText.replace(/^best \d+$/m, 'best 999999'), 'a test', E.mergeProgress),
      S.keepRecord(digest, 'level-1', clear, 'a test', E.weighRecord),
    ].map((keep) => keep.then(() => 'kept', () => 'stopped')));
    IDBObjectStore.prototype.put = put;
    return { ends, records: (await S.recordsOf(digest)).map((r) => r.key).join(),
      rescues: Object.keys(localStorage).filter((k) => k.startsWith('velo-keep-rescue:')).length };
  }, kept);
  await game.reload();
  await gameReady(game);
  await waitFor(game, 'the rescued progress shown', () => document.getElementById('pack-select').textContent.includes('best 999,999'), 10000);
  const rescued = await game.evaluate(async () => ({
    shown: [...document.getElementById('pack-select').options].map((o) => o.textContent).find((t) => t.startsWith('Crash test')),
    rescues: Object.keys(localStorage).filter((k) => k.startsWith('velo-keep-rescue:')).length,
  }));
  check(stopped.ends.join() === 'stopped,stopped' && stopped.records === 'best' && stopped.rescues === 2 &&
    /: 1 of 1 reached, 1 cleared, best 999,999; best game and 1 clear recorded$/.test(rescued.shown) && rescued.rescues === 0,
  `keeps whose writes never finished (${stopped.ends.join(', ')}, ${stopped.rescues} rescue copies) are kept by the next page: "${rescued.shown}", ` +
    `${rescued.rescues} copies left`);
  // Installed and started as an app, through the protocol's PWA domain;
  // its page counts frames as the others do.
  await context.addInitScript(countFrames);
  const appSession = await context.newCDPSession(game);
  await appSession.send('PWA.install', { manifestId: origin(), installUrlOrBundleUrl: origin() });
  const [app] = await Promise.all([context.waitForEvent('page', { timeout: 30000 }),
    appSession.send('PWA.launch', { manifestId: origin() })]);
  await app.setViewportSize({ width: 700, height: 760 });
  await app.reload();
  const appPlays = await gameBegins(app);
  // Headless, the app's window reports no standalone display of its own.
  const standalone = await app.evaluate(() => matchMedia('(display-mode: standalone)').matches);
  check(app.url() === origin() && appPlays, `installed through the protocol's PWA domain and launched, the game starts in the app's page, ${app.url()} ` +
    `(display-mode standalone: ${standalone})`);
  await app.screenshot({ path: path.join(outFolder, 'app-standalone.png') });
  await app.close();
  await game.close();

  check(problems.length === 0, `no page errors${problems.length ? ': ' + problems.join('; ') : ''}`);
} catch (error) {
  check(false, `the app ran: ${error.stack}`);
} finally {
  if (context) await context.close();
  if (server) await stopServer();
  fs.rmSync(scratch, { recursive: true, force: true });
}
finish();
