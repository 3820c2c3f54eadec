// Pads in the page, in headless chromium, which has no real ones: the
// browser's list of pads is replaced before the page starts by one the test
// fills with pads of its own, plugged in while the game runs. Every poll
// after a change must give the game exactly the buttons the pads press.
//
//   node tests/web/pads.mjs WEB_FOLDER
import { BUTTON_NAMES, buttonNames, checks, openPage, waitFor } from './page-support.mjs';

const [webFolder] = process.argv.slice(2);
if (!webFolder) {
  console.error('usage: pads.mjs WEB_FOLDER');
  process.exit(2);
}

// Polls that must follow a change before it is judged, and how long the
// game may take to make them (a banner's pause makes none).
const POLLS_JUDGED = 3;
const CASE_DEADLINE_MS = 30000;

const { check, finish } = checks('pads');

// Runs in the page before its own scripts: the browser's list of pads is
// the test's, and every poll's buttons are kept.
function installPads() {
  const test = { slots: [null, null, null, null], polls: [] };
  window.veloPadTest = test;
  Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => test.slots.slice() });
  window.veloTestHooks = {
    flipped() {},
    polled(buttons) {
      let bits = 0;
      buttons.forEach((held, i) => { if (held) bits |= 1 << i; });
      test.polls.push(bits);
    },
  };
}

// Runs in the page: puts pads made from `slots` in the list, announces the
// ones in `connect` as a browser does, and gives the count of polls so far.
function setPads({ slots, connect }) {
  const test = window.veloPadTest;
  test.slots = slots.map((pad, index) => pad && {
    index, id: `test pad ${index}`, connected: true, mapping: pad.mapping, timestamp: performance.now(),
    buttons: Array.from({ length: pad.buttons }, (_, i) => {
      const pressed = pad.pressed.includes(i);
      return { pressed, touched: pressed, value: pressed ? 1 : 0 };
    }),
    axes: pad.axes,
  });
  for (const index of connect) {
    const event = new Event('gamepadconnected');
    event.gamepad = test.slots[index];
    window.dispatchEvent(event);
  }
  return test.polls.length;
}

// Pads as browsers list them: a standard one with its 17 buttons and two
// sticks, one the browser cannot map with 16 buttons in the driver's order.
const standard = (pressed = [], axes = [0, 0, 0, 0]) => ({ mapping: 'standard', buttons: 17, pressed, axes });
const raw = (pressed = [], axes = [0, 0, 0, 0]) => ({ mapping: '', buttons: 16, pressed, axes });

const BITS = Object.fromEntries(Object.entries(BUTTON_NAMES).map(([bit, name]) => [name, 1 << bit]));
const bitsOf = (names) => names.split(' ').reduce((bits, name) => bits | (BITS[name] || 0), 0);

const STANDARD_ROLES = [[0, 'A'], [1, 'B'], [4, 'L'], [5, 'R'], [8, 'SELECT'], [9, 'START'],
  [12, 'UP'], [13, 'DOWN'], [14, 'LEFT'], [15, 'RIGHT']];
const RAW_ROLES = [[0, 'A'], [1, 'B'], [4, 'L'], [5, 'R'], [6, 'SELECT'], [7, 'START']];
const STANDARD_UNUSED = [2, 3, 6, 7, 10, 11, 16];
const RAW_UNUSED = [2, 3, 8, 9, 10, 11, 12, 13, 14, 15];
// The left stick, with the dead zone's edge itself inside it.
const STICK = [[[-1, 0], 'LEFT'], [[1, 0], 'RIGHT'], [[0, -1], 'UP'], [[0, 1], 'DOWN'],
  [[0.8, 0.8], 'DOWN RIGHT'], [[-0.45, 0.45], '-'], [[0.5, -0.5], '-']];

// [what, pads in the list's slots, slots announced as newly connected, buttons the game gets]
const CASES = [
  ['a standard pad plugged in while the game runs: button 0', [standard([0])], [0], 'A'],
  ...STANDARD_ROLES.map(([b, role]) => [`standard pad: button ${b}`, [standard([b])], [], role]),
  ...STICK.map(([[x, y], role]) => [`standard pad: left stick at ${x}, ${y}`, [standard([], [x, y, 0, 0])], [], role]),
  [`standard pad: buttons ${STANDARD_UNUSED.join(', ')} and the right stick`,
    [standard(STANDARD_UNUSED, [0, 0, -1, 1])], [], '-'],
  ['a pad the browser cannot map, plugged in while the game runs: button 7', [null, raw([7])], [1], 'START'],
  ...RAW_ROLES.map(([b, role]) => [`raw pad: button ${b}`, [raw([b])], [], role]),
  ...STICK.map(([[x, y], role]) => [`raw pad: axes 0 and 1 at ${x}, ${y}`, [raw([], [x, y, 0, 0])], [], role]),
  [`raw pad: buttons ${RAW_UNUSED.join(', ')} and axes 2 and 3`, [raw(RAW_UNUSED, [0, 0, -1, 1])], [], '-'],
  ['a pad in another layout is not read', [{ mapping: 'xr-standard', buttons: 4, pressed: [0, 1], axes: [-1, -1] }],
    [0], '-'],
  ['two pads: the standard one presses, the raw one idles', [standard([9]), raw()], [], 'START'],
  ['two pads: the raw one presses, the standard one idles', [standard(), raw([6])], [], 'SELECT'],
  ['two pads: the raw stick left, the standard stick resting off centre',
    [standard([], [0.3, -0.2, 0, 0]), raw([], [-1, 0, 0, 0])], [], 'LEFT'],
  ['two pads: the standard stick up, the raw stick resting off centre',
    [standard([], [0, -1, 0, 0]), raw([], [0.2, 0.1, 0, 0])], [], 'UP'],
  ['two pads, each pressing buttons that are roles only in the other layout',
    [standard([6, 7]), raw([8, 9, 12, 13, 14, 15])], [], '-'],
  ['two pads pressing different roles', [standard([1]), raw([0])], [], 'A B'],
  ['two pads: D-pad up on one, select on the other', [standard([12]), raw([6])], [], 'UP SELECT'],
  ['two standard pads: one shoulder each', [standard([4]), standard([5])], [], 'L R'],
  ['two raw pads: sticks opposite ways', [raw([], [-1, 0, 0, 0]), raw([], [1, 0, 0, 0])], [], 'LEFT RIGHT'],
  ['pads after empty slots', [null, null, raw([1]), standard([9])], [], 'START B'],
  ['every pad unplugged', [], [], '-'],
];

const { page, url, problems, messages, close } = await openPage(webFolder, [installPads]);
try {
  await page.goto(url);
  await waitFor(page, 'the page to be ready', () => document.getElementById('status').textContent === 'ready', 60000);
  await page.click('#cover');
  await waitFor(page, 'the game to poll', () => window.veloPadTest.polls.length >= 10, 30000);
  const before = await page.evaluate(() => window.veloPadTest.polls);
  check(before.every((bits) => bits === 0), `no buttons while no pad is connected (${before.length} polls)`);

  for (const [what, slots, connect, expected] of CASES) {
    const from = await page.evaluate(setPads, { slots, connect });
    await waitFor(page, `${POLLS_JUDGED} polls after "${what}"`, (n) => window.veloPadTest.polls.length >= n,
      CASE_DEADLINE_MS, from + POLLS_JUDGED);
    const polls = (await page.evaluate(() => window.veloPadTest.polls)).slice(from);
    const wrong = polls.filter((bits) => bits !== bitsOf(expected));
    check(wrong.length === 0, `${what}: ${expected}` +
      (wrong.length ? ` (but ${wrong.length} of ${polls.length} polls gave ${buttonNames(wrong[0])})` : ''));
  }

  for (const [index, layout] of [[0, 'standard layout'], [1, 'raw button order'], [0, 'layout xr-standard, not read']])
    check(messages.includes(`pad ${index} (test pad ${index}): ${layout}`), `the page says how pad ${index} is read: ${layout}`);
  check(problems.length === 0, `no console errors${problems.length ? ': ' + problems.join('; ') : ''}`);
} catch (error) {
  check(false, `the page read its pads: ${error.message}`);
} finally {
  await close();
}
finish();
