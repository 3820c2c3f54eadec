// The page on a phone and a tablet, in headless chromium with touch
// emulation: fingers are the DevTools protocol's touch points, several at
// once. The layouts are measured from the page at each size; a game is
// played by touch alone, and its polls, given to the native velo-replay
// and to node's, must make the same trace, and the page's last picture
// the native one.
//
//   node tests/web/touch.mjs WEB_FOLDER NATIVE_VELO_REPLAY WEB_VELO_REPLAY_JS OUT_FOLDER
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { BUTTON_NAMES, buttonNames, checks, openPage, waitFor } from './page-support.mjs';
import { NODE_FLAGS } from './web-support.mjs';

const [webFolder, nativeReplay, webReplay, outFolder] = process.argv.slice(2);
if (!outFolder) {
  console.error('usage: touch.mjs WEB_FOLDER NATIVE_VELO_REPLAY WEB_VELO_REPLAY_JS OUT_FOLDER');
  process.exit(2);
}
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
fs.mkdirSync(outFolder, { recursive: true });

// How long the game may take to show a change in its polls on a busy
// machine (a banner's pause makes none).
const POLL_DEADLINE_MS = 30000;
const BITS = Object.fromEntries(Object.entries(BUTTON_NAMES).map(([bit, name]) => [name, 1 << bit]));
const bitsOf = (names) => names.split(' ').reduce((bits, name) => bits | (BITS[name] || 0), 0);

const { check, finish } = checks('touch');

// Runs in the page before its own scripts: every poll's buttons, and the
// canvas copied at the second poll after a shot is asked for.
function installHooks() {
  window.veloTestHooks = {
    polls: [],
    flips: 0,
    shotWanted: false,
    pollsSinceAsked: 0,
    shot: null,
    cancels: 0,
    flipped(count) { this.flips = count; },
    polled(buttons) {
      let bits = 0;
      buttons.forEach((held, i) => { if (held) bits |= 1 << i; });
      if (this.shotWanted && ++this.pollsSinceAsked === 2) {
        const canvas = document.getElementById('screen');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        this.shot = { poll: this.polls.length, pixels: Array.from(pixels) };
        this.shotWanted = false;
      }
      this.polls.push(bits);
    },
  };
  window.addEventListener('pointercancel', () => window.veloTestHooks.cancels++, true);
  // Headless chromium has no pads: the test's list stands in for the browser's.
  window.veloTestPads = [];
  Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => window.veloTestPads.slice() });
}

// A hidden page as a browser makes it: headless chromium hides no page of
// its own, so the test says what the page's visibility is and tells it.
function setHidden(hidden) {
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true,
    get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}

// RGB of a 24-bit bottom-up BMP as SDL saves it, row by row from the top.
function bmpRgb(file) {
  const bytes = fs.readFileSync(file);
  const offset = bytes.readUInt32LE(10), w = bytes.readInt32LE(18), h = bytes.readInt32LE(22);
  const rowBytes = (w * 3 + 3) & ~3;
  const rgb = new Uint8Array(w * h * 3);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const at = offset + (h - 1 - y) * rowBytes + x * 3;
      rgb.set([bytes[at + 2], bytes[at + 1], bytes[at]], (y * w + x) * 3);
    }
  return { w, h, rgb };
}

function replay(command, args, script) {
  const file = path.join(outFolder, 'touched.txt');
  fs.writeFileSync(file, script);
  const result = spawnSync(command[0], [...command.slice(1), '--data', source, ...args, file], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${command.join(' ')} failed: ${result.stderr}`);
}
const scriptOf = (polls) => polls.map(buttonNames).join('\n') + '\n';

const { page, context, url, problems, close } = await openPage(webFolder, [installHooks]);
const cdp = await context.newCDPSession(page);
const hooks = (expression, arg) => page.evaluate(expression, arg);

// The fingers down now, by id; each call sends all of them, as a touch
// screen reports its points.
const fingers = new Map();
const touchPoints = () => [...fingers.entries()].map(([id, [x, y]]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 }));
async function unmoved(what) {
  const view = await hooks(() => [scrollX, scrollY, visualViewport.scale, visualViewport.offsetLeft, visualViewport.offsetTop]);
  if (view.some((v, i) => v !== (i === 2 ? 1 : 0))) {
    check(false, `the page neither scrolls nor zooms under a touch (${what}: scroll ${view[0]}, ${view[1]}, ` +
      `zoom ${view[2]}, visual viewport at ${view[3]}, ${view[4]})`);
    unmoved.faults++;
  }
  unmoved.touches++;
}
unmoved.faults = 0;
unmoved.touches = 0;
async function fingerDown(id, [x, y]) {
  fingers.set(id, [x, y]);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: touchPoints() });
  await unmoved(`finger ${id} down`);
}
// Chromium sends no move under about 16 px, so a slide goes in longer steps.
async function fingerSlide(id, [x, y], steps = 4) {
  const [x0, y0] = fingers.get(id);
  for (let i = 1; i <= steps; i++) {
    fingers.set(id, [x0 + ((x - x0) * i) / steps, y0 + ((y - y0) * i) / steps]);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: touchPoints() });
  }
  await unmoved(`finger ${id} slid`);
}
// Chromium lifts the points a touchEnd names, and every point when it
// names none.
async function fingerUp(id) {
  const lifted = touchPoints().filter((p) => p.id === id);
  fingers.delete(id);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: fingers.size ? lifted : [] });
  await unmoved(`finger ${id} up`);
}
async function allCancelled() {
  fingers.clear();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  await unmoved('touches cancelled');
}
async function tap(point, id = 9) {
  await fingerDown(id, point);
  await fingerUp(id);
}

// Waits until `count` polls in a row, all after now, give the game `names`.
async function pollsGive(names, what, count = 3) {
  const from = await hooks(() => window.veloTestHooks.polls.length);
  const want = bitsOf(names);
  try {
    await waitFor(page, what, ({ from, want, count }) => {
      const polls = window.veloTestHooks.polls;
      return polls.length - from >= count && polls.slice(-count).every((bits) => bits === want);
    }, POLL_DEADLINE_MS, { from, want, count });
    return check(true, `${what}: the game gets ${names}`);
  } catch (error) {
    const last = await hooks(() => window.veloTestHooks.polls.slice(-3));
    return check(false, `${what}: the game gets ${names} (the last polls gave ${last.map(buttonNames).join(', ')})`);
  }
}

// Centres and rectangles of the page's parts, in CSS pixels.
async function geometry() {
  return hooks(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
    const buttons = {};
    for (const b of document.querySelectorAll('button[data-button]')) buttons[b.dataset.button] = box(b);
    return { pad: box(document.querySelector('.velo-touch-dpad')), buttons, cover: box(document.getElementById('cover')) };
  });
}
const centre = (r) => [r.x + r.w / 2, r.y + r.h / 2];
const boxOf = (selector) => hooks((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { x: r.left, y: r.top, w: r.width, h: r.height };
}, selector);
// A point on the D-pad at an angle (degrees, clockwise from the right) and
// a share of its radius.
const onPad = (pad, degrees, share) => {
  const [cx, cy] = centre(pad), r = Math.min(pad.w, pad.h) / 2, a = (degrees * Math.PI) / 180;
  return [cx + Math.cos(a) * r * share, cy + Math.sin(a) * r * share];
};

async function emulate(width, height, ratio) {
  await cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
}

// The layout rules, measured from the page: the screen at the most whole
// device pixels per game pixel, on whole device pixels, every control at
// least 44 px, inside the page and off the screen, and nothing to scroll.
async function checkLayout(name) {
  const m = await hooks(() => {
    const ratio = devicePixelRatio;
    const screen = document.getElementById('screen').getBoundingClientRect();
    const controls = [...document.querySelectorAll('.velo-touch-dpad, button')].filter((e) => e.offsetParent !== null)
      .map((e) => {
        const r = e.getBoundingClientRect(); return { name: e.getAttribute('aria-label') || e.textContent,
          x: r.left, y: r.top, w: r.width, h: r.height };
      });
    const root = document.documentElement;
    return { ratio, screen: screen.toJSON(), controls, vw: root.clientWidth, vh: root.clientHeight,
      scrollW: root.scrollWidth, scrollH: root.scrollHeight, bodyW: document.body.scrollWidth, bodyH: document.body.scrollHeight,
      table: document.querySelector('table').offsetParent !== null };
  });
  const { ratio, screen } = m;
  // Layout snaps to 1/64 CSS px, which at 3 device px per CSS px is a
  // twentieth of a device pixel.
  const whole = (v) => Math.abs(v * ratio - Math.round(v * ratio)) < 0.05;
  const scale = Math.round((screen.width * ratio) / 320);
  const landscape = m.vw > m.vh;
  const nextFits = landscape ? ((scale + 1) * 240) / ratio <= m.vh : ((scale + 1) * 320) / ratio <= m.vw;
  check(whole(screen.width) && Math.abs(screen.width * ratio - scale * 320) < 0.2 &&
    Math.abs(screen.height * ratio - scale * 240) < 0.2 && whole(screen.left) && whole(screen.top) && !nextFits,
  `${name}: the screen is ${scale} device px per game pixel, the most that fits, ${screen.width.toFixed(2)}x` +
    `${screen.height.toFixed(2)} CSS px at ${screen.left.toFixed(2)}, ${screen.top.toFixed(2)}`);
  if (landscape)
    check(Math.abs(screen.left + screen.width / 2 - m.vw / 2) < 1 && Math.abs(screen.top + screen.height / 2 - m.vh / 2) < 1 &&
      m.controls.every((c) => c.x + c.w <= screen.left + 0.01 || c.x >= screen.right - 0.01),
    `${name}: landscape: the screen centred, every control at its sides`);
  else
    check(screen.top === 0 && Math.abs(screen.left + screen.width / 2 - m.vw / 2) < 1 &&
      m.controls.every((c) => c.y >= screen.bottom - 0.01),
    `${name}: portrait: the screen at the top, centred, every control below it`);
  const small = m.controls.filter((c) => c.w < 44 || c.h < 44);
  check(m.controls.length >= 10 && small.length === 0,
    `${name}: all ${m.controls.length} controls at least 44x44 CSS px` +
      (small.length ? ` (not ${small.map((c) => `${c.name} ${c.w}x${c.h}`).join(', ')})` : ''));
  const outside = m.controls.filter((c) => c.x < 0 || c.y < 0 || c.x + c.w > m.vw + 0.01 || c.y + c.h > m.vh + 0.01);
  check(outside.length === 0 && m.scrollW <= m.vw && m.scrollH <= m.vh && !m.table,
    `${name}: nothing to scroll (page ${m.scrollW}x${m.scrollH} in ${m.vw}x${m.vh}), every control on it, the key table put away` +
      (outside.length ? ` (outside: ${outside.map((c) => c.name).join(', ')})` : ''));
}

async function screenshot(file) {
  const shot = await cdp.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(outFolder, file), Buffer.from(shot.data, 'base64'));
}

async function load() {
  await page.goto(url);
  await waitFor(page, 'the page to be ready', () => document.getElementById('status').textContent === 'ready', 60000);
}

async function tapToPlay(name) {
  const { cover } = await geometry();
  const invite = await hooks(() => document.getElementById('invite').textContent);
  check(invite === 'tap to play', `${name}: the cover says "${invite}"`);
  await tap(centre(cover));
  await waitFor(page, 'the title to poll', () => window.veloTestHooks.polls.length > 20, POLL_DEADLINE_MS);
  const audio = await hooks(() => (typeof SDL !== 'undefined' && SDL.audioContext ? SDL.audioContext.state : 'none'));
  check(audio === 'running', `${name}: a tap on the cover starts the game with its sound (audio context: ${audio})`);
}

try {
  // A desktop: the cover asks for a click or key, and no controls show
  // until a touch; a key then puts them aside again.
  await load();
  const desktop = await hooks(() => [document.getElementById('invite').textContent,
    document.querySelector('.velo-touch-dpad').offsetParent === null, document.querySelector('table').offsetParent !== null]);
  check(desktop[0] === 'click or press a key to play' && desktop[1] && desktop[2],
    `a desktop: the cover says "${desktop[0]}", no touch controls, the key table shown`);
  await emulate(1000, 1000, 1);
  await tap(centre((await geometry()).cover));
  await waitFor(page, 'the controls to show', () => document.querySelector('.velo-touch-dpad').offsetParent !== null, 5000);
  await waitFor(page, 'the title to poll', () => window.veloTestHooks.polls.length > 20, POLL_DEADLINE_MS);
  check(true, 'a desktop: the first touch shows the touch controls and starts the game');
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code: 'ArrowLeft', key: 'ArrowLeft', windowsVirtualKeyCode: 37 });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'ArrowLeft', key: 'ArrowLeft', windowsVirtualKeyCode: 37 });
  const aside = await hooks(() => [document.querySelector('.velo-touch-dpad').offsetParent === null,
    document.querySelector('table').offsetParent !== null]);
  check(aside[0] && aside[1], 'a desktop: a key puts the touch controls aside and shows the key table again');

  // Each size: its layout, and a picture of the title with the controls.
  for (const [name, w, h, ratio, file] of [['landscape phone 844x390', 844, 390, 3, 'web-phone-landscape.png'],
    ['tablet 820x1180', 820, 1180, 2, 'web-tablet.png'], ['portrait phone 390x844', 390, 844, 3, 'web-phone-portrait.png']]) {
    await emulate(w, h, ratio);
    await load();
    await checkLayout(`${name}, the cover`);
    await tapToPlay(name);
    await checkLayout(`${name}, the title`);
    const names = await page.evaluate(() => [...document.querySelectorAll('[aria-label]')].filter((e) => e.offsetParent !== null)
      .map((e) => e.getAttribute('aria-label')));
    const wanted = ['direction pad', 'A', 'B', 'START', 'SELECT', 'L', 'R', 'volume up', 'volume down'];
    const roles = await Promise.all(wanted.map((n) => page.getByRole(n === 'direction pad' ? 'group' : 'button',
      { name: n, exact: true }).count()));
    check(roles.every((c) => c === 1), `${name}: the controls are named ${wanted.join(', ')} (named on the page: ${names.join(', ')})`);
    await screenshot(file);
  }

  // Play by touch on the portrait phone, the page as the last loop left it.
  const g = await geometry();
  const start = await hooks(() => window.veloTestHooks.polls.length);
  await tap(centre(g.buttons.START));
  await waitFor(page, 'play to begin', (n) => window.veloTestHooks.polls.length > n + 40, POLL_DEADLINE_MS, start + 1);
  check(true, 'START by touch: the game goes on to play');

  // The D-pad's sectors, dead zone and edge, one finger at a time.
  const PAD_CASES = [[0, 0.7, 'RIGHT'], [45, 0.7, 'DOWN RIGHT'], [90, 0.7, 'DOWN'], [135, 0.7, 'DOWN LEFT'],
    [180, 0.7, 'LEFT'], [225, 0.7, 'UP LEFT'], [270, 0.7, 'UP'], [315, 0.7, 'UP RIGHT'], [0, 0.1, '-'], [200, 0.1, '-']];
  for (const [degrees, share, names] of PAD_CASES) {
    await fingerDown(1, onPad(g.pad, degrees, share));
    await pollsGive(names, `a finger on the D-pad at ${degrees}°, ${share} of its radius`, 2);
    await fingerUp(1);
  }
  await pollsGive('-', 'every finger lifted');

  // Hold a direction and dig: a second finger taps A twice meanwhile.
  await fingerDown(1, onPad(g.pad, 0, 0.7));
  await pollsGive('RIGHT', 'RIGHT held', 10);
  for (let i = 0; i < 2; i++) {
    await fingerDown(2, centre(g.buttons.A));
    await pollsGive('A RIGHT', 'RIGHT held and A tapped with a second finger', 2);
    await fingerUp(2);
    await pollsGive('RIGHT', 'A lifted, RIGHT still held', 4);
  }
  // The same finger slides across to LEFT without lifting.
  await fingerSlide(1, onPad(g.pad, 180, 0.7));
  await pollsGive('LEFT', 'the finger slid from RIGHT to LEFT without lifting', 6);
  await fingerSlide(1, onPad(g.pad, 0, 0.7));
  await pollsGive('RIGHT', 'and slid back to RIGHT', 4);
  // A finger that leaves a button lets it go; the D-pad's stays held.
  await fingerDown(2, centre(g.buttons.B));
  await pollsGive('B RIGHT', 'B held beside RIGHT', 2);
  await fingerSlide(2, [g.buttons.B.x + g.buttons.B.w / 2, g.buttons.B.y - 80]);
  await pollsGive('RIGHT', 'the finger on B slid off it: B let go, RIGHT still held', 2);
  await fingerUp(2);
  // A cancelled touch lets go of everything it held.
  await fingerDown(2, centre(g.buttons.A));
  await pollsGive('A RIGHT', 'A and RIGHT held', 2);
  const cancelsBefore = await hooks(() => window.veloTestHooks.cancels);
  await allCancelled();
  await pollsGive('-', 'the touches cancelled', 3);
  const cancels = (await hooks(() => window.veloTestHooks.cancels)) - cancelsBefore;
  check(cancels === 2, `the cancel came to the page as ${cancels} pointercancel events, one per finger`);

  // A hidden page holds the game and its sound, and lets go of a held
  // finger; shown again, the game goes on.
  await fingerDown(1, onPad(g.pad, 180, 0.7));
  await pollsGive('LEFT', 'LEFT held before the page is hidden', 2);
  await hooks(setHidden, true);
  await waitFor(page, 'the sound to be held', () => SDL.audioContext.state === 'suspended', 5000);
  const hiddenAt = await hooks(() => [window.veloTestHooks.polls.length, window.veloTestHooks.flips]);
  // Absence takes a while to see: a second of the page's time, 20 frames.
  await page.waitForTimeout(1000);
  const hiddenLater = await hooks(() => [window.veloTestHooks.polls.length, window.veloTestHooks.flips]);
  check(hiddenLater[0] - hiddenAt[0] <= 1 && hiddenLater[1] - hiddenAt[1] <= 1,
    `a hidden page: the game holds (${hiddenLater[0] - hiddenAt[0]} polls and ${hiddenLater[1] - hiddenAt[1]} flips in a second) and so does its sound`);
  await hooks(setHidden, false);
  await waitFor(page, 'the sound to go on', () => SDL.audioContext.state === 'running', 5000);
  fingers.clear();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await pollsGive('-', 'shown again: the game goes on, the finger held before was let go', 5);

  // A lost focus lets go too.
  await fingerDown(2, centre(g.buttons.A));
  await pollsGive('A', 'A held before the page loses the focus', 2);
  await hooks(() => window.dispatchEvent(new Event('blur')));
  await pollsGive('-', 'the page lost the focus: A let go', 3);
  fingers.clear();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });

  // A tap quicker than a poll, down and up in one task of the page so that
  // no poll can come between them: the next poll still sees it, once.
  const beforeTap = await hooks(() => {
    const b = document.querySelector('.velo-touch-face button[data-button="B"]');
    const r = b.getBoundingClientRect();
    const at = { pointerId: 99, pointerType: 'touch', isPrimary: false, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true };
    for (const type of ['pointerdown', 'pointerup']) b.dispatchEvent(new PointerEvent(type, at));
    return window.veloTestHooks.polls.length;
  });
  await waitFor(page, 'three polls after the quick tap', (n) => window.veloTestHooks.polls.length > n + 3, POLL_DEADLINE_MS, beforeTap);
  const tapPolls = (await page.evaluate((n) => window.veloTestHooks.polls.slice(n), beforeTap)).map(buttonNames);
  check(tapPolls[0] === 'B' && tapPolls.slice(1).every((names) => names === '-'),
    `a tap of B between two polls is seen by the next poll alone (the polls gave ${tapPolls.join(', ')})`);

  // The volume and R (the level choice's watch of a clear), then L back
  // to the title.
  for (const [button, names] of [['VOLDOWN', 'VOLDOWN'], ['VOLUP', 'VOLUP'], ['R', 'R']]) {
    await fingerDown(2, centre(g.buttons[button]));
    await pollsGive(names, `${button} held`, 2);
    await fingerUp(2);
  }
  await fingerDown(2, centre(g.buttons.L));
  await pollsGive('L', 'L held', 1);
  await fingerUp(2);
  const atL = await hooks(() => window.veloTestHooks.polls.length);
  await waitFor(page, 'the title again', (n) => window.veloTestHooks.polls.length > n, POLL_DEADLINE_MS, atL + 20);

  // The page's own buttons: the key table one tap away and back, and the
  // full screen where the browser has it.
  await tap(centre(await boxOf('#keys-open')));
  await waitFor(page, 'the key table', () => document.querySelector('table').offsetParent !== null, 5000);
  await tap(centre(await boxOf('#keys-close')));
  await waitFor(page, 'the key table to go', () => document.querySelector('table').offsetParent === null, 5000);
  check(true, 'the key table is one tap away, and one tap takes it away again');
  await tap(centre(await boxOf('#full-screen')));
  await waitFor(page, 'full screen', () => document.getElementById('full-screen').textContent === 'leave full screen', 5000);
  const leave = await boxOf('#full-screen');
  const label = await hooks(() => document.getElementById('full-screen').textContent);
  await tap(centre(leave));
  await waitFor(page, 'full screen to end', () => document.fullscreenElement === null, 5000);
  check(label === 'leave full screen', `the full-screen button fills the screen, says "${label}" there, and a second tap leaves it`);

  // The run's last picture, then the run itself natively and in node.
  await hooks(() => { window.veloTestHooks.shotWanted = true; });
  await waitFor(page, 'the last picture', () => window.veloTestHooks.shot !== null, POLL_DEADLINE_MS);
  const { polls, shot } = await hooks(() => ({ polls: window.veloTestHooks.polls, shot: window.veloTestHooks.shot }));
  const nativeTrace = path.join(outFolder, 'touched-native.jsonl'), nodeTrace = path.join(outFolder, 'touched-node.jsonl');
  replay([nativeReplay], ['--trace', nativeTrace], scriptOf(polls));
  replay([process.execPath, ...NODE_FLAGS, webReplay], ['--trace', nodeTrace], scriptOf(polls));
  const records = fs.readFileSync(nativeTrace, 'utf8').trimEnd().split('\n').map((l) => JSON.parse(l));
  const frames = records.filter((r) => r.ev === 'frame');
  check(fs.readFileSync(nodeTrace).equals(fs.readFileSync(nativeTrace)),
    `the ${polls.length} polls played by touch give the same trace natively and in node (${frames.length} frames)`);
  const cols = frames.filter((r) => r.level_index === 0).map((r) => r.player.col);
  check(records.some((r) => r.ev === 'setup') && cols.length > 0 && Math.max(...cols) > cols[0] &&
    records.some((r) => r.ev === 'sfx' && r.name === 'dig') && records.some((r) => r.ev === 'volume') &&
    records.filter((r) => r.ev === 'title').length === 2,
  `by touch: START began a game, RIGHT moved the player (column ${cols[0]} to ${Math.max(...cols)}), A dug, ` +
    'the volume changed and L went back to the title');
  const endBmp = path.join(outFolder, 'touched-end.bmp');
  replay([nativeReplay], ['--no-trace', '--shot', `end:${endBmp}`], scriptOf(polls.slice(0, shot.poll)));
  const native = bmpRgb(endBmp);
  let differing = 0;
  for (let i = 0; i < native.w * native.h; i++)
    for (let c = 0; c < 3; c++)
      if (shot.pixels[i * 4 + c] !== native.rgb[i * 3 + c]) { differing++; break; }
  check(differing === 0, `the page's picture at poll ${shot.poll} matches native velo-replay, ${differing} pixels differ`);

  // A pad's press puts the controls aside.
  await hooks(() => {
    const pad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', timestamp: performance.now(),
      buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: i === 0, touched: i === 0, value: i === 0 ? 1 : 0 })),
      axes: [0, 0, 0, 0] };
    window.veloTestPads = [pad];
    const event = new Event('gamepadconnected');
    event.gamepad = pad;
    window.dispatchEvent(event);
  });
  await waitFor(page, 'the controls to go', () => document.querySelector('.velo-touch-dpad').offsetParent === null, 5000);
  check(await hooks(() => document.querySelector('table').offsetParent !== null),
    'a press on a pad puts the touch controls aside and shows the key table again');

  check(unmoved.faults === 0, `the page neither scrolled nor zoomed after any of ${unmoved.touches} touches`);
  check(problems.length === 0, `no console errors${problems.length ? ': ' + problems.join('; ') : ''}`);
} catch (error) {
  check(false, `the page played by touch: ${error.message}`);
  await screenshot('failure.png').catch(() => {});
} finally {
  await close();
}
finish();
