// The editor page on a phone in headless chromium: 390x844 CSS pixels, 3
// device pixels to each, touch only, through the DevTools protocol. A
// level painted with one finger, a stroke undone whole, a pinch that
// zooms and paints nothing, two fingers that pan, the page never wider
// than the screen, and a test play cleared by touch whose proof the
// native velo-replay --verify clears, with the page's trace of it the
// native one byte for byte. Then the layouts on the phone's side and on a
// tablet, each with a test play.
//
//   node tests/web/editor-touch.mjs WEB_FOLDER NATIVE_VELO_REPLAY OUT_FOLDER
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { checks, openPage, waitFor } from './page-support.mjs';

const [webFolder, nativeReplay, outFolder] = process.argv.slice(2);
if (!outFolder) {
  console.error('usage: editor-touch.mjs WEB_FOLDER NATIVE_VELO_REPLAY OUT_FOLDER');
  process.exit(2);
}
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
fs.mkdirSync(outFolder, { recursive: true });

const { check, finish } = checks('editor by touch');

// The game's events as the page hears them.
function installHooks() {
  const test = { events: [] };
  window.veloEditorTest = test;
  window.veloTestHooks = { played(what, name, frame) { test.events.push({ what, name, frame }); } };
}

const { page, context, url, problems, close } = await openPage(webFolder, [installHooks]);
const cdp = await context.newCDPSession(page);
await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
const device = (width, height, deviceScaleFactor) =>
  cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: true });

// Fingers, each [x, y] in CSS pixels, numbered by their place in the
// list. Each event is stamped 20 ms after the last and a lift half a
// second after it, so that no slide ends in a fling, which would take
// the next tap for its own stop.
let clock = Date.now() / 1000;
const stamp = (seconds) => (clock = Math.max(clock + seconds, Date.now() / 1000));
const touches = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, timestamp: stamp(0.02),
  touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
const lift = () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: stamp(0.5) });
async function tap([x, y]) {
  await touches('touchStart', [[x, y]]);
  await lift();
}
// One finger from a point to another in steps of `step` CSS pixels: a
// move under about 16 pixels fires no touchmove.
async function slide(from, to, step = 20) {
  await touches('touchStart', [from]);
  const steps = Math.max(1, Math.ceil(Math.hypot(to[0] - from[0], to[1] - from[1]) / step));
  for (let i = 1; i <= steps; i++)
    await touches('touchMove', [[from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps]]);
  await lift();
}

const centreOf = async (selector) => {
  const box = await page.locator(selector).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
};
const tapOn = async (selector) => tap(await centreOf(selector));

// Where the map shows a cell, from the view the page draws it with.
const cellCentre = (col, row) => page.evaluate(([c, r]) => {
  const map = document.getElementById('map');
  const [zoom, x, y] = map.dataset.view.split(' ').map(Number);
  const box = map.getBoundingClientRect(), ratio = map.width / box.width;
  return [box.left + (x + (c + 0.5) * 8 * zoom) / ratio, box.top + (y + (r + 0.5) * 8 * zoom) / ratio];
}, [col, row]);
// Whether a cell is drawn with a tile: any bright pixel inside it.
const cellLit = (col, row) => page.evaluate(([c, r]) => {
  const map = document.getElementById('map');
  const [zoom, x, y] = map.dataset.view.split(' ').map(Number);
  const size = 8 * zoom;
  const pixels = map.getContext('2d').getImageData(x + c * size + 2, y + r * size + 2, size - 4, size - 4).data;
  return pixels.some((v, i) => i % 4 !== 3 && v > 40);
}, [col, row]);
const zoom = () => page.evaluate(() => Number(document.getElementById('map').dataset.view.split(' ')[0]));
const fault = () => page.textContent('#fault');
const levelList = () => page.textContent('#level-list');

// What a phone's page must be: as wide as the screen, unscrolled, unzoomed.
const pageState = () => page.evaluate(() => ({
  width: document.documentElement.scrollWidth, bodyWidth: document.body.scrollWidth, inner: window.innerWidth,
  scrolled: window.scrollX || window.scrollY, scale: window.visualViewport ? window.visualViewport.scale : 1,
}));
const unmoved = (s) => s.width === s.inner && s.bodyWidth <= s.inner && s.scrolled === 0 && s.scale === 1;
const describe = (s) => `document ${s.width} CSS px for a viewport of ${s.inner}, scrolled ${s.scrolled}, zoom ${s.scale}`;

// The controls named, each shown whole in the viewport and at least 44 CSS px.
const outOfReach = (selectors) => page.evaluate((list) => list.filter((selector) => {
  const element = document.querySelector(selector);
  const box = element && element.getBoundingClientRect();
  return !box || box.width < 44 || box.height < 44 || box.left < 0 || box.top < 0 ||
    box.right > window.innerWidth + 0.5 || box.bottom > window.innerHeight + 0.5;
}), selectors);
const PALETTE = ['empty', 'brick', 'ladder', 'rope', 'gold', 'stone', 'player start', 'guard start'].map((n) => `#palette [aria-label="${n}"]`);

// The map's canvas is redrawn at its size once the page has laid it out.
const mapFitted = () => waitFor(page, 'the map fitted to its place', () => {
  const map = document.getElementById('map');
  const box = map.getBoundingClientRect();
  return box.width > 0 && map.width === Math.round(box.width * devicePixelRatio) && map.height === Math.round(box.height * devicePixelRatio);
}, 10000);

async function screenshot(name) {
  const shot = await cdp.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(outFolder, name), Buffer.from(shot.data, 'base64'));
}

const events = () => page.evaluate(() => window.veloEditorTest.events);
const bannerShown = (banner, ms) =>
  waitFor(page, `the ${banner} banner`, (b) => window.veloEditorTest.events.some((e) => e.name === b), ms, banner);

// A test play started by a tap, at its set-up screen: the touch controls
// shown, and never over the game's screen.
async function testPlayShown(what) {
  await page.evaluate(() => { window.veloEditorTest.events = []; });
  await tapOn('#test-play');
  await waitFor(page, 'the set-up screen', () => window.veloEditorTest.events.some((e) => e.what === 'setup'), 30000);
  const layout = await page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const parts = Array.from(document.querySelectorAll('#play-area .touch-part')).map((p) => p.getBoundingClientRect());
    const buttons = Array.from(document.querySelectorAll('#play-area .touch-part button, #play-area .velo-touch-dpad'))
      .map((b) => b.getBoundingClientRect());
    const over = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    return { shown: buttons.length > 0 && buttons.every((b) => b.width > 0),
      small: buttons.filter((b) => b.width < 44 || b.height < 44).length,
      over: parts.filter((p) => p.width && over(p, screen)).length,
      outside: parts.filter((p) => p.width && (p.right > innerWidth + 0.5 || p.bottom > innerHeight + 0.5)).length,
      screenDevice: screen.width * devicePixelRatio };
  });
  check(layout.shown && !layout.small && !layout.over && !layout.outside && layout.screenDevice % 320 === 0,
    `${what}: a tap on Test play shows the touch controls, none over the screen or off it, all at least 44 px; the screen ${layout.screenDevice / 320} device px per game pixel`);
}

async function leaveTestPlay() {
  await tapOn('#leave-play');
  await waitFor(page, 'the editor again', () => !document.getElementById('editor').hidden, 30000);
}

try {
  await device(390, 844, 3);
  await page.goto(`${url}editor.html`);
  await waitFor(page, 'the editor to be ready', () => document.getElementById('status').textContent === 'ready', 60000);
  await mapFitted();

  // The phone's page: the map the screen's width, sharp; the palette,
  // undo, redo, test play and the pack in reach.
  const opened = await pageState();
  const sharp = await page.evaluate(() => {
    const map = document.getElementById('map'), box = map.getBoundingClientRect();
    return { css: box.width, device: map.width, wanted: Math.round(box.width * devicePixelRatio), view: map.dataset.view };
  });
  check(unmoved(opened) && opened.inner === 390, `the page is the phone's width: ${describe(opened)}`);
  check(sharp.css === 390 && sharp.device === sharp.wanted && sharp.view.startsWith('4 '),
    `the map is the screen's width, a canvas pixel to each device pixel (${sharp.css} CSS px, ${sharp.device} canvas px), 4 device px to a map pixel (view ${sharp.view})`);
  const unreachable = await outOfReach([...PALETTE, '#undo', '#redo', '#test-play', '#sheet-toggle']);
  check(!unreachable.length, `the palette, Undo, Redo, Test play and Pack… are on the screen, each at least 44 px${unreachable.length ? ': not ' + unreachable.join(', ') : ''}`);

  // One finger paints the level of the page's fixture pack.
  await tapOn(PALETTE[1]);
  await slide(await cellCentre(0, 29), await cellCentre(29, 29));
  await tapOn(PALETTE[5]);
  await slide(await cellCentre(26, 1), await cellCentre(29, 1));
  await tap(await cellCentre(26, 0));
  const noStart = await fault();
  await tapOn(PALETTE[6]);
  await tap(await cellCentre(1, 28));
  await tapOn(PALETTE[4]);
  await tap(await cellCentre(12, 28));
  await tapOn(PALETTE[7]);
  for (const col of [27, 28, 29]) await tap(await cellCentre(col, 0));
  check(noStart.includes('no player start') && await fault() === '', `painted with one finger, the level reads without a fault (before its start: "${noStart}")`);
  await screenshot('editor-phone.png');

  // A stroke is one change: one undo takes all of it.
  await tapOn(PALETTE[2]);
  const STROKE = [3, 9, 14, 20];
  await slide(await cellCentre(3, 10), await cellCentre(20, 10));
  const strokeLit = await Promise.all(STROKE.map((c) => cellLit(c, 10)));
  await tapOn('#undo');
  const afterUndo = await Promise.all(STROKE.map((c) => cellLit(c, 10)));
  check(strokeLit.every((l) => l) && afterUndo.every((l) => !l) && !(await page.isDisabled('#redo')),
    `a slide paints every cell it crosses (${strokeLit}); one undo takes the whole stroke away (${afterUndo})`);

  // A pinch: the first finger's stroke is withdrawn when the second comes,
  // the map zooms and nothing is painted. Redo still offered shows no
  // stroke was kept.
  const fitZoom = await zoom();
  const [ax, ay] = await cellCentre(8, 20), [bx, by] = await cellCentre(12, 20);
  await touches('touchStart', [[ax, ay]]);
  await touches('touchMove', [[ax - 20, ay]]);
  const begun = await cellLit(7, 20);
  await touches('touchStart', [[ax - 20, ay], [bx, by]]);
  for (let i = 1; i <= 6; i++) await touches('touchMove', [[ax - 20 - 20 * i, ay - 10 * i], [bx + 20 * i, by + 10 * i]]);
  await lift();
  const zoomed = await zoom();
  const painted = [];
  for (const col of [6, 7, 8, 9, 10, 11, 12]) if (await cellLit(col, 20)) painted.push(col);
  check(begun && zoomed > fitZoom && !painted.length && await fault() === '' && !(await page.isDisabled('#redo')),
    `a pinch zooms the map from ${fitZoom} to ${zoomed} device px a map pixel and paints nothing (its first finger had begun a stroke: ${begun}; cells lit after: ${painted.join(', ') || 'none'})`);
  await screenshot('editor-phone-zoomed.png');
  const pinched = await pageState();
  check(unmoved(pinched), `the pinch zoomed the map, not the page: ${describe(pinched)}`);

  // Two fingers moved together pan the zoomed map, and paint nothing.
  const viewNow = () => page.evaluate(() => document.getElementById('map').dataset.view.split(' ').map(Number));
  const beforePan = await viewNow();
  const mid = await centreOf('#map');
  await touches('touchStart', [[mid[0] - 40, mid[1]], [mid[0] + 40, mid[1]]]);
  for (let i = 1; i <= 5; i++) await touches('touchMove', [[mid[0] - 40 + 20 * i, mid[1] + 20 * i], [mid[0] + 40 + 20 * i, mid[1] + 20 * i]]);
  await lift();
  const afterPan = await viewNow();
  check(afterPan[0] === beforePan[0] && afterPan[1] > beforePan[1] && afterPan[2] > beforePan[2] && !(await page.isDisabled('#redo')),
    `two fingers moved together pan the map with them, its zoom kept, nothing painted (view ${beforePan.join(' ')} to ${afterPan.join(' ')})`);

  // Zoomed, a finger paints the cell under it; then two fingers pinch the
  // map back to the whole of it.
  const view = await viewNow();
  const map = await page.evaluate(() => [document.getElementById('map').width, document.getElementById('map').height]);
  const seen = { col: Math.floor((map[0] / 2 - view[1]) / (8 * view[0])), row: Math.floor((map[1] / 2 - view[2]) / (8 * view[0])) };
  await tap(await cellCentre(seen.col, seen.row));
  const zoomedPaint = await cellLit(seen.col, seen.row);
  await tapOn('#undo');
  const centre = await centreOf('#map');
  await touches('touchStart', [[centre[0] - 150, centre[1] - 150], [centre[0] + 150, centre[1] + 150]]);
  for (let i = 1; i <= 6; i++) await touches('touchMove', [[centre[0] - 150 + 20 * i, centre[1] - 150 + 20 * i], [centre[0] + 150 - 20 * i, centre[1] + 150 - 20 * i]]);
  await lift();
  check(zoomedPaint && !(await cellLit(seen.col, seen.row)) && await zoom() === fitZoom,
    `zoomed in, a tap paints the cell under it (column ${seen.col + 1}, row ${seen.row + 1}), undone; pinched back, the whole map shows again`);

  // A test play by touch: RIGHT held on the D-pad from the set-up screen
  // until the level is cleared; the run is kept as the proof.
  await page.evaluate(() => window.Module._velo_page_keep_trace(1));
  await testPlayShown('on the phone');
  await screenshot('test-play-phone.png');
  const pad = await page.locator('#touch-dpad .velo-touch-dpad, #touch-dpad.velo-touch-dpad').first().boundingBox();
  await touches('touchStart', [[pad.x + pad.width * 0.85, pad.y + pad.height / 2]]);
  await bannerShown('PIC_LEVEL_CLEAR', 60000);
  await screenshot('test-play-phone-cleared.png');
  await lift();
  await waitFor(page, 'the editor after the clear', () => !document.getElementById('editor').hidden, 30000);
  const clearFrame = (await events()).find((e) => e.name === 'PIC_LEVEL_CLEAR').frame;
  check((await page.textContent('#status')).startsWith('level cleared') && !(await levelList()).includes('unproven'),
    `a test play cleared by touch keeps its run as the proof: "${await page.textContent('#status')}"`);
  const pageTrace = await page.evaluate(() => window.Module.UTF8ToString(window.Module._velo_page_trace()));

  // Saved from the pack's sheet: the fixture's level, and a proof the
  // native programs clear to the same frame and the same trace.
  await tapOn('#sheet-toggle');
  const [download] = await Promise.all([page.waitForEvent('download'), tapOn('#save-file')]);
  const saved = path.join(outFolder, 'made-by-touch.pack');
  await download.saveAs(saved);
  await screenshot('editor-phone-pack.png');
  await tapOn('#sheet-toggle');
  const rowsOf = (text) => text.split('\nlevel: ')[1].split('\n').slice(1, 31).join('\n');
  const text = fs.readFileSync(saved, 'utf8');
  check(rowsOf(text) === rowsOf(fs.readFileSync(path.join(source, 'tests/web/fixtures/made-in-the-page.pack'), 'utf8')),
    'the level painted by touch is the map of tests/web/fixtures/made-in-the-page.pack, cell for cell');
  const runNative = (args) => spawnSync(nativeReplay, ['--data', source, ...args], { encoding: 'utf8' });
  const verify = runNative(['--verify', saved]);
  const verdict = verify.stdout.trim() ? JSON.parse(verify.stdout.trim().split('\n')[0]) : {};
  check(verify.status === 0 && verdict.cleared === true && verdict.frames === clearFrame,
    `the touch-played proof passes native velo-replay --verify, cleared at frame ${verdict.frames} as in the page (${clearFrame}): ${verify.stdout.trim()}`);
  const proof = text.slice(text.indexOf('\n', text.indexOf('\nproof: ') + 1) + 1);
  const proofFile = path.join(outFolder, 'touch-proof.txt'), nativeTrace = path.join(outFolder, 'touch-proof-native.jsonl');
  fs.writeFileSync(proofFile, proof);
  runNative(['--pack', saved, '--trace', nativeTrace, proofFile]);
  const CLEAR = '{"ev":"banner","name":"PIC_LEVEL_CLEAR"}\n';
  const upToClear = (t) => (t.includes(CLEAR) ? t.slice(0, t.indexOf(CLEAR) + CLEAR.length) : t);
  const nativeText = fs.existsSync(nativeTrace) ? fs.readFileSync(nativeTrace, 'utf8') : '';
  const nativeRun = upToClear(nativeText.slice(nativeText.indexOf('\n') + 1));
  fs.writeFileSync(path.join(outFolder, 'touch-play-page.jsonl'), pageTrace);
  check(pageTrace.includes(CLEAR) && upToClear(pageTrace) === nativeRun,
    `the touch-played run's trace in the page is the native trace of its proof, byte for byte to the clear (${nativeRun.split('\n').length - 1} records; proof ${proof.trim().split('\n').join(' / ')})`);
  const after = await pageState();
  check(unmoved(after), `after every touch the page is neither scrolled nor zoomed: ${describe(after)}`);

  // Shared as a link from the pack's sheet, and the link opened: neither
  // is wider than the phone.
  await tapOn('#sheet-toggle');
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  await tapOn('#share-link');
  await waitFor(page, 'the link', () => document.getElementById('status').textContent !== '', 10000);
  const link = await page.inputValue('#share-url');
  const sharing = await pageState();
  await tapOn('#sheet-toggle');
  const linked = await context.newPage();
  const linkCdp = await context.newCDPSession(linked);
  await linkCdp.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await linked.goto(link);
  await waitFor(linked, 'the shared pack', () => !document.getElementById('shared-play').disabled, 60000);
  const shown = await linked.evaluate(() => ({ width: document.documentElement.scrollWidth, inner: window.innerWidth }));
  const linkShot = await linkCdp.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(outFolder, 'link-phone.png'), Buffer.from(linkShot.data, 'base64'));
  await linked.close();
  check(link.includes('#pack=') && unmoved(sharing) && shown.width === 390 && shown.inner === 390,
    `the link made on the phone (${link.length} characters) and the page it opens are the phone's width: ${describe(sharing)}; opened ${shown.width} CSS px`);

  // On its side and on a tablet: the level list, the map and the palette
  // side by side, everything on the screen, and a test play beside its
  // controls.
  for (const [name, width, height, ratio] of [['landscape', 844, 390, 3], ['tablet', 820, 1180, 2]]) {
    await device(width, height, ratio);
    await waitFor(page, 'the new size', (w) => window.innerWidth === w, 10000, width);
    await mapFitted();
    const state = await pageState();
    const sides = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const [levels, map, palette] = [box('levels-side'), box('map'), box('palette')];
      return levels.width > 0 && levels.right <= map.left && map.right <= palette.left;
    });
    const away = await outOfReach([...PALETTE, '#undo', '#redo', '#test-play', '#level-add']);
    check(unmoved(state) && sides && !away.length,
      `${name} (${width}x${height}): the level list, the map and the palette side by side, all on the screen${away.length ? '; not: ' + away.join(', ') : ''}; ${describe(state)}`);
    await screenshot(`editor-${name}.png`);
    await testPlayShown(`${name}`);
    await screenshot(`test-play-${name}.png`);
    await leaveTestPlay();
  }

  check(problems.length === 0, `no console errors${problems.length ? ': ' + problems.join('; ') : ''}`);
} catch (error) {
  check(false, `the editor worked by touch: ${error.message}${problems.length ? '; ' + problems.join('; ') : ''}`);
  await screenshot('editor-touch-failure.png').catch(() => {});
} finally {
  await close();
}
finish();
