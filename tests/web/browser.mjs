// The page in a real browser: Debian's chromium, headless, driven through
// the DevTools protocol, every byte served from 127.0.0.1. Keys are sent as
// the protocol's input events, as a player's keyboard sends them. The page
// records the buttons of every poll; the same buttons given to the native
// velo-replay must make the same pictures, pixel for pixel.
//
//   node tests/web/browser.mjs WEB_FOLDER NATIVE_VELO_REPLAY WEB_VELO_REPLAY_JS OUT_FOLDER
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { buttonNames, checks, openPage, waitFor as waitInPage } from './page-support.mjs';
import { NODE_FLAGS } from './web-support.mjs';

const [webFolder, nativeReplay, webReplay, outFolder] = process.argv.slice(2);
if (!outFolder) {
  console.error('usage: browser.mjs WEB_FOLDER NATIVE_VELO_REPLAY WEB_VELO_REPLAY_JS OUT_FOLDER');
  process.exit(2);
}
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
fs.mkdirSync(outFolder, { recursive: true });
// The loose bounds of the play rate: a busy machine may slow the page, but
// not to half its pace, and nothing may run it fast.
const RATE_LOW = 10, RATE_HIGH = 30;

const { check, finish } = checks('browser');

// Runs in the page before its own scripts: watches flips and polls and
// copies the canvas at the poll after a shot is asked for.
function installHooks() {
  window.veloTestHooks = {
    polls: [],
    pollTimes: [],
    firstFlipAt: null,
    flips: 0,
    shotWanted: null,
    pollsSinceAsked: 0,
    shots: [],
    flipped(count) {
      this.flips = count;
      if (this.firstFlipAt === null) this.firstFlipAt = performance.now();
    },
    polled(buttons) {
      let bits = 0;
      buttons.forEach((held, i) => { if (held) bits |= 1 << i; });
      // Not at the first poll after asking: the title's first poll comes
      // after drawing that only its next flip shows.
      if (this.shotWanted !== null && ++this.pollsSinceAsked === 2) {
        this.pollsSinceAsked = 0;
        const canvas = document.getElementById('screen');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        this.shots.push({ name: this.shotWanted, poll: this.polls.length, pixels: Array.from(pixels) });
        this.shotWanted = null;
      }
      this.polls.push(bits);
      this.pollTimes.push(performance.now());
    },
  };
}

function scriptOf(polls) {
  return polls.map(buttonNames).join('\n') + '\n';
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

function runNative(script, extra) {
  const file = path.join(outFolder, 'recorded.txt');
  fs.writeFileSync(file, script);
  const result = spawnSync(nativeReplay, ['--data', source, ...extra, file], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`native velo-replay failed: ${result.stderr}`);
  return result;
}

// The native run of the polls before a shot's poll ends at that poll, and
// its end shot is the screen there.
function nativeEnd(polls, shot) {
  const bmp = path.join(outFolder, `native-${shot.name.replace(/ /g, '-')}.bmp`);
  const trace = path.join(outFolder, 'shot-native.jsonl');
  runNative(scriptOf(polls.slice(0, shot.poll)), ['--trace', trace, '--shot', `end:${bmp}`]);
  return { bmp, ...JSON.parse(fs.readFileSync(trace, 'utf8').trimEnd().split('\n').pop()) };
}

const { page, context, url, problems, close } = await openPage(webFolder, [installHooks]);
const cdp = await context.newCDPSession(page);
const KEYS = { Enter: 13, ArrowRight: 39, ArrowLeft: 37, KeyZ: 90, KeyX: 88, Backspace: 8 };
const keyNames = { Enter: 'Enter', ArrowRight: 'ArrowRight', ArrowLeft: 'ArrowLeft', KeyZ: 'z', KeyX: 'x', Backspace: 'Backspace' };
async function key(type, code) {
  await cdp.send('Input.dispatchKeyEvent', { type, code, key: keyNames[code], windowsVirtualKeyCode: KEYS[code] });
}
async function press(code, ms) {
  await key('keyDown', code);
  await page.waitForTimeout(ms);
  await key('keyUp', code);
}
const hooks = (expression) => page.evaluate(expression);
const waitFor = (what, predicate, ms) => waitInPage(page, what, predicate, ms);
// The shot is taken at the second poll after asking, however long the
// game goes without one (the title's intro has none).
async function shotAtNextPoll(name, ms = 5000) {
  await page.evaluate((n) => { window.veloTestHooks.shotWanted = n; }, name);
  await waitFor(`the ${name} shot`, () => window.veloTestHooks.shotWanted === null, ms);
}

try {
  const navigated = Date.now();
  await page.goto(url);
  await waitFor('the page to be ready', () => document.getElementById('status').textContent === 'ready', 60000);
  const readyMs = Date.now() - navigated;
  check(await page.isVisible('#cover'), `the cover asks for a click or key (ready ${readyMs} ms after navigation)`);
  await page.screenshot({ path: path.join(outFolder, 'cover.png') });
  check(await hooks(() => window.veloTestHooks.flips === 0), 'nothing of the game runs behind the cover');

  const pressed = Date.now();
  await press('Enter', 60);
  await waitFor('the first picture', () => window.veloTestHooks.firstFlipAt !== null, 10000);
  check(!(await page.isVisible('#cover')), `a key takes the cover away; first picture ${Date.now() - pressed} ms after the key`);
  const audio = await hooks(() => (typeof SDL !== 'undefined' && SDL.audioContext ? SDL.audioContext.state : 'none'));
  check(audio === 'running', `sound is running after the key (audio context: ${audio})`);

  await waitFor('the title to wait for START', () => window.veloTestHooks.polls.length > 20, 30000);
  await page.screenshot({ path: path.join(outFolder, 'title.png') });
  await shotAtNextPoll('title');

  await press('Enter', 150);
  // The set-up screen's pause, then play at 20 frames a second.
  await page.waitForTimeout(3500);
  await shotAtNextPoll('play start');
  await press('ArrowRight', 1200);
  await shotAtNextPoll('after walking right');
  await page.screenshot({ path: path.join(outFolder, 'play.png') });
  await press('KeyZ', 100);
  await page.waitForTimeout(600);
  await shotAtNextPoll('after digging');
  await press('ArrowLeft', 800);
  await shotAtNextPoll('after walking left');
  // A key tapped quicker than a poll, down and up in one task of the page
  // so that no poll can come between them: the next poll still sees it, once.
  const beforeTap = await hooks(() => {
    for (const type of ['keydown', 'keyup']) window.dispatchEvent(new KeyboardEvent(type, { code: 'KeyX', key: 'x' }));
    window.veloTestHooks.tapAt = window.veloTestHooks.polls.length;
    return window.veloTestHooks.tapAt;
  });
  await waitFor('three polls after the quick tap', () => window.veloTestHooks.polls.length > window.veloTestHooks.tapAt + 3, 10000);
  const tapPolls = (await page.evaluate((n) => window.veloTestHooks.polls.slice(n, n + 4), beforeTap)).map(buttonNames);
  check(tapPolls[0] === 'B' && tapPolls.slice(1).every((names) => names === '-'),
    `a key tap of B between two polls is seen by the next poll alone (the polls gave ${tapPolls.join(', ')})`);

  await page.waitForTimeout(4000);

  // Giving up every life ends the game; its wait for a button must leave
  // the page alive, polling, until START takes it back to the title.
  const waiting = async () => {
    const a = await hooks(() => [window.veloTestHooks.polls.length, window.veloTestHooks.flips]);
    await page.waitForTimeout(600);
    const b = await hooks(() => [window.veloTestHooks.polls.length, window.veloTestHooks.flips]);
    return b[0] - a[0] > 10 && b[1] === a[1];
  };
  for (let tries = 0; tries < 6 && !(await waiting()); tries++) {
    await press('Backspace', 100);
    await page.waitForTimeout(4400);
  }
  const asked = Date.now();
  await shotAtNextPoll('game over');
  check(Date.now() - asked < 2000, `the page answers within ${Date.now() - asked} ms while the game waits for a button`);
  await press('Enter', 150);
  await page.waitForTimeout(3000);
  // A busy machine slows the intro's steps; the shot waits for its polls.
  await shotAtNextPoll('end', 60000);

  const { polls, shots, times } = await hooks(() => ({ polls: window.veloTestHooks.polls,
    shots: window.veloTestHooks.shots, times: window.veloTestHooks.pollTimes }));
  check(problems.length === 0, `no console errors${problems.length ? ': ' + problems.join('; ') : ''}`);

  // The whole recorded game: the native trace and node's of the same polls.
  const recorded = scriptOf(polls);
  const nativeTrace = path.join(outFolder, 'recorded-native.jsonl');
  runNative(recorded, ['--trace', nativeTrace]);
  const nodeTrace = path.join(outFolder, 'recorded-node.jsonl');
  const nodeRun = spawnSync(process.execPath, [...NODE_FLAGS, webReplay, '--data', source, '--trace', nodeTrace,
    path.join(outFolder, 'recorded.txt')], { encoding: 'utf8' });
  const frames = fs.readFileSync(nativeTrace, 'utf8').trimEnd().split('\n').map((l) => JSON.parse(l));
  const played = frames.filter((r) => r.ev === 'frame');
  check(nodeRun.status === 0 && fs.readFileSync(nodeTrace).equals(fs.readFileSync(nativeTrace)),
    `the ${polls.length} recorded polls give the same trace natively and in node (${played.length} frames)`);
  const cols = played.filter((r) => r.level_index === 0).map((r) => r.player.col);
  check(cols.length > 0 && Math.max(...cols) > cols[0] && frames.some((r) => r.ev === 'sfx' && r.name === 'dig'),
    `the keys started a game, moved the player (column ${cols[0]} to ${Math.max(...cols)}) and dug`);

  const over = frames.findIndex((r) => r.ev === 'banner' && r.name === 'PIC_GAME_OVER');
  check(over >= 0 && frames.slice(over).some((r) => r.ev === 'title'),
    'giving up every life ended the game, and START after its wait went back to the title');

  // The play rate over the frames between two pictures of play: the polls
  // between them are the polls that end those frames. Intervals that hold
  // a fixed pause (a banner) are left out.
  const ends = {};
  for (const shot of shots) ends[shot.name] = nativeEnd(polls, shot);
  const first = shots.find((x) => x.name === 'play start'), last = shots.find((x) => x.name === 'after walking left');
  const firstFrame = ends['play start'].frames, lastFrame = ends['after walking left'].frames;
  const paused = new Set();
  let frame = 0;
  for (const r of frames) {
    if (r.ev === 'frame') frame = r.n;
    else if (r.ev === 'delay' && frame >= firstFrame && frame < lastFrame) paused.add(frame);
  }
  const intervals = [];
  for (let n = firstFrame; n < lastFrame; n++)
    if (!paused.has(n)) intervals.push(times[first.poll + (n + 1 - firstFrame)] - times[first.poll + (n - firstFrame)]);
  const consistent = last.poll - first.poll === lastFrame - firstFrame;
  const rate = (intervals.length * 1000) / intervals.reduce((a, b) => a + b, 0);
  intervals.sort((a, b) => a - b);
  check(consistent && intervals.length >= 30 && rate >= RATE_LOW && rate <= RATE_HIGH,
    `play rate ${rate.toFixed(2)} frames a second over ${intervals.length} frames, median interval ` +
    `${intervals[intervals.length >> 1].toFixed(1)} ms, longest ${intervals[intervals.length - 1].toFixed(1)} ms ` +
    `(loose bounds ${RATE_LOW} to ${RATE_HIGH})`);

  // Each picture the page showed at a poll is the native end shot of the
  // polls before it.
  for (const shot of shots) {
    const end = ends[shot.name];
    const native = bmpRgb(end.bmp);
    let differing = 0;
    for (let i = 0; i < native.w * native.h; i++)
      for (let c = 0; c < 3; c++)
        if (shot.pixels[i * 4 + c] !== native.rgb[i * 3 + c]) { differing++; break; }
    check(differing === 0 && shot.pixels.length === native.w * native.h * 4,
      `${shot.name}: the page's picture at poll ${shot.poll} (frame ${end.frames}) matches native velo-replay, ${differing} of ${native.w * native.h} pixels differ`);
  }
} catch (error) {
  check(false, `the page played: ${error.message}`);
  await page.screenshot({ path: path.join(outFolder, 'failure.png') }).catch(() => {});
} finally {
  await close();
}
finish();
