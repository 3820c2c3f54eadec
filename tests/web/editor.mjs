// The editor page in headless chromium, driven as a player would: a small
// level painted with the mouse, a fault seen at its cell and gone, undo and
// redo, a test play with a scripted pad until the level is cleared, the
// pack saved and shared as a link, the link opened in a fresh page and
// played. The saved pack must pass the native velo-replay --verify, and its
// proof must give node's web build the native trace byte for byte.
//
//   node tests/web/editor.mjs WEB_FOLDER NATIVE_VELO_REPLAY WEB_VELO_REPLAY_JS OUT_FOLDER
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { checks, openPage, waitFor } from './page-support.mjs';
import { NODE_FLAGS } from './web-support.mjs';

const [webFolder, nativeReplay, webReplay, outFolder] = process.argv.slice(2);
if (!outFolder) {
  console.error('usage: editor.mjs WEB_FOLDER NATIVE_VELO_REPLAY WEB_VELO_REPLAY_JS OUT_FOLDER');
  process.exit(2);
}
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
fs.mkdirSync(outFolder, { recursive: true });
const CELL_PX = 16;
// The run the pad plays: walk right to the gold beside the start.
const PAD_SCRIPT = Array(300).fill('RIGHT');

const table = [];
const counted = checks('editor');
function check(ok, what) {
  table.push(`| ${what.replace(/\|/g, '/')} | ${ok ? 'ok' : 'FAIL'} |`);
  return counted.check(ok, what);
}

// Runs in the page before its own scripts: a pad whose buttons follow a
// script, one line a poll, from when the test starts it; and the game's
// events as the page hears them.
function installPad() {
  const test = { script: [], at: -1, events: [], atSetUp: false };
  window.veloEditorTest = test;
  const STANDARD = { A: 0, B: 1, L: 4, R: 5, SELECT: 8, START: 9, UP: 12, DOWN: 13, LEFT: 14, RIGHT: 15 };
  const pad = () => {
    const held = test.at >= 0 && test.at < test.script.length ? test.script[test.at].split(' ') : [];
    return { index: 0, id: 'scripted pad', connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, (_, i) => {
        const pressed = held.some((name) => STANDARD[name] === i);
        return { pressed, touched: pressed, value: pressed ? 1 : 0 };
      }) };
  };
  Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [pad()] });
  window.veloTestHooks = {
    polled() { if (test.at >= 0) test.at++; },
    played(what, name, frame) {
      // Started by the set-up screen itself, the pad's first press is the
      // first poll of play however slowly the test sees the screen.
      if (what === 'setup' && test.atSetUp) { test.at = 0; test.atSetUp = false; }
      test.events.push({ what, name, frame });
    },
  };
}

const { page, context, url, problems, close } = await openPage(webFolder, [installPad]);
const editorUrl = `${url}editor.html`;

async function cellClick(col, row, options = {}) {
  const box = await page.locator('#map').boundingBox();
  await page.mouse.click(box.x + col * CELL_PX + CELL_PX / 2, box.y + row * CELL_PX + CELL_PX / 2, options);
}

async function drag(fromCol, toCol, row) {
  const box = await page.locator('#map').boundingBox();
  const y = box.y + row * CELL_PX + CELL_PX / 2;
  await page.mouse.move(box.x + fromCol * CELL_PX + CELL_PX / 2, y);
  await page.mouse.down();
  for (let col = fromCol; col <= toCol; col++) await page.mouse.move(box.x + col * CELL_PX + CELL_PX / 2, y);
  await page.mouse.up();
}

const fault = () => page.textContent('#fault');

function runNative(args) {
  return spawnSync(nativeReplay, ['--data', source, ...args], { encoding: 'utf8' });
}

// Share link, and its answer: a link, or why there is none.
async function share(p) {
  await p.evaluate(() => { document.getElementById('status').textContent = ''; });
  await p.click('#share-link');
  await waitFor(p, 'the share\'s answer', () => document.getElementById('status').textContent !== '', 10000);
}

// The pad at rest, and the events so far forgotten.
const resetPad = (p) => p.evaluate(() => { window.veloEditorTest.at = -1; window.veloEditorTest.events = []; });

// The pad plays its script from the next poll.
const padStarts = (p, script) => p.evaluate((s) => {
  window.veloEditorTest.script = s;
  window.veloEditorTest.at = 0;
  window.veloEditorTest.events = [];
}, script);

// The pad plays its script from the first poll after the next set-up screen.
const padStartsAtSetUp = (p, script) => p.evaluate((s) => {
  window.veloEditorTest.script = s;
  window.veloEditorTest.at = -1;
  window.veloEditorTest.atSetUp = true;
  window.veloEditorTest.events = [];
}, script);

const bannerShown = (p, banner, ms) =>
  waitFor(p, `the ${banner} banner`, (b) => window.veloEditorTest.events.some((e) => e.name === b), ms, banner);

// The rows of each level of a pack the test wrote or saved.
const packRows = (text) => text.split('\nlevel: ').slice(1).map((l) => l.split('\n').slice(1, 31));

// How many cells of each map shown for a link differ from the game's tile
// sheet drawn at that cell (black for an empty one), and the gold tile's
// own pixels, so a sheet that failed to load cannot pass as black.
const mapsShown = (p, levels) => p.evaluate(async (rows) => {
  const sheet = await createImageBitmap(new Blob([window.Module.FS.readFile('velodat/chr.chr')], { type: 'image/bmp' }));
  const flat = document.createElement('canvas');
  flat.width = sheet.width;
  flat.height = sheet.height;
  flat.getContext('2d').drawImage(sheet, 0, 0);
  const tile = (char) => (char === '.' ? null : flat.getContext('2d').getImageData(Number(char) * 8, 0, 8, 8).data);
  const maps = Array.from(document.querySelectorAll('#shared-levels canvas.level-map'));
  const differing = maps.map((map, i) => {
    const shown = map.getContext('2d');
    let wrong = 0;
    for (let r = 0; r < 30; r++)
      for (let c = 0; c < 30; c++) {
        const want = tile(rows[i][r][c]);
        const got = shown.getImageData(c * 8, r * 8, 8, 8).data;
        if (got.some((v, k) => (want ? v !== want[k] : k % 4 !== 3 && v !== 0))) wrong++;
      }
    return wrong;
  });
  return { differing, goldLit: Array.from(tile('5')).some((v, k) => k % 4 !== 3 && v > 0) };
}, levels);

// The same, until the game shows the banner named.
async function padPlays(p, script, banner, ms) {
  await padStarts(p, script);
  await waitFor(p, `the ${banner} banner`, (b) => window.veloEditorTest.events.some((e) => e.name === b), ms, banner);
}

try {
  await page.goto(editorUrl);
  await waitFor(page, 'the editor to be ready', () => document.getElementById('status').textContent === 'ready', 60000);
  check(await page.isVisible('#editor'), 'the editor opens with an empty level');

  // The level: a brick floor, the player eleven cells from one piece of
  // gold, three guards shut in a stone box at the top right.
  await drag(0, 29, 29);
  await page.keyboard.press('s');
  await drag(26, 29, 1);
  await cellClick(26, 0);
  check((await fault()).includes('no player start'), `a level without a player start says so: "${await fault()}"`);
  await page.keyboard.press('p');
  await cellClick(1, 28);
  await page.keyboard.press('g');
  await cellClick(12, 28);
  await page.keyboard.press('u');
  for (const col of [27, 28, 29]) await cellClick(col, 0);
  check(await fault() === '', 'painted with the mouse and the keys, the level reads without a fault');
  await page.screenshot({ path: path.join(outFolder, 'editor.png') });

  // A second player start is a fault at its own cell; undo takes it away,
  // redo brings it back.
  await page.keyboard.press('p');
  await cellClick(5, 28);
  const second = await fault();
  check(second.startsWith('column 6, row 29: a second player start'), `a second player start is named at its cell: "${second}"`);
  check(await page.isDisabled('#test-play'), 'a level with a fault cannot be test-played');
  await page.screenshot({ path: path.join(outFolder, 'editor-fault.png') });
  await page.click('#share-link');
  check((await page.textContent('#status')).startsWith('not shared: level 1'), `nor shared: "${await page.textContent('#status')}"`);
  await page.keyboard.press('Control+z');
  check(await fault() === '', 'undo takes the second start and its fault away');
  await page.keyboard.press('Control+y');
  check(await fault() === second, 'redo brings them back');
  await page.click('#undo');
  check(second === "column 6, row 29: a second player start (7) in level 1 ('Level 1'); the first is at column 2, row 29",
    `the second start names the first by its column and row: "${second}"`);
  check(await fault() === '' && !(await page.isDisabled('#test-play')), 'undo again: the level can be test-played');

  // The fields hold to the reader's limit, as the page asked it.
  const fieldsMax = await page.$$eval('input[id^="pack-"], #level-name', (inputs) => inputs.map((input) => input.maxLength));
  check(JSON.stringify(fieldsMax) === '[80,80,80,80]', `the fields take at most a field's 80 bytes: ${JSON.stringify(fieldsMax)}`);

  // A fault in a field is named by the field and marks it.
  const fieldFaults = [['#pack-title', 'My levels ', 'My levels', 'title: space at the end of the title'],
    ['#level-name', '', 'Level 1', "name: empty level's name"]];
  for (const [field, bad, good, said] of fieldFaults) {
    await page.fill(field, bad);
    const marked = await page.$eval(field, (input) => input.style.borderColor);
    check(await fault() === said && marked !== '', `a fault in ${field} is named and marked there: "${await fault()}", border ${marked}`);
    await page.fill(field, good);
    check(await fault() === '' && await page.$eval(field, (input) => input.style.borderColor) === '', `and put right, it is gone (${field})`);
    // Keys typed in a field are the field's, not the editor's.
    await page.$eval(field, (input) => input.blur());
  }
  check((await page.textContent('#level-list')).includes('unproven'), 'the level is marked unproven');

  // Test play, left early by Esc: back to editing, no proof kept. It is
  // also the first run of the engine, so the clearing one below shows that
  // each run starts afresh, as a new program would.
  await page.keyboard.press('t');
  await waitFor(page, 'the first set-up screen', () => window.veloEditorTest.events.some((e) => e.what === 'setup'), 30000);
  check(await page.isVisible('#game') && !(await page.isVisible('#editor')), 'T starts a test play at the level\'s set-up screen');
  await padStarts(page, ['-', '-', 'LEFT', 'LEFT', 'A', '-', '-', '-']);
  await waitFor(page, 'a few frames of play', () => window.veloEditorTest.at >= 8, 30000);
  await page.keyboard.press('Escape');
  await waitFor(page, 'the editor after Esc', () => !document.getElementById('editor').hidden, 30000);
  check((await page.textContent('#status')).includes('no proof kept') && (await page.textContent('#level-list')).includes('unproven'),
    'Esc leaves a test play for the editor, no proof kept');
  await resetPad(page);

  // Test play: the game's set-up screen, then the pad clears the level;
  // the page keeps the run's trace, as velo-replay writes one.
  await page.evaluate(() => window.Module._velo_page_keep_trace(1));
  await padStartsAtSetUp(page, PAD_SCRIPT);
  await page.keyboard.press('t');
  await bannerShown(page, 'PIC_LEVEL_CLEAR', 60000);
  await page.screenshot({ path: path.join(outFolder, 'test-play.png') });
  const clearFrame = (await page.evaluate(() => window.veloEditorTest.events)).find((e) => e.name === 'PIC_LEVEL_CLEAR').frame;
  await waitFor(page, 'the editor after the clear', () => !document.getElementById('editor').hidden, 30000);
  check((await page.textContent('#status')).startsWith('level cleared'), `a clearing test play returns to editing: "${await page.textContent('#status')}"`);
  const pageTrace = await page.evaluate(() => window.Module.UTF8ToString(window.Module._velo_page_trace()));
  check((await page.textContent('#level-list')).includes('proven') && !(await page.textContent('#level-list')).includes('unproven'), 'the level is marked proven');

  // Changing the level makes its proof out of date; undo makes it current.
  await page.keyboard.press('b');
  await cellClick(10, 10);
  check((await page.textContent('#level-list')).includes('proof out of date'), 'a change marks the proof out of date');
  await page.keyboard.press('Control+z');
  check(!(await page.textContent('#level-list')).includes('out of date'), 'undoing the change makes the proof current again');

  // Levels: duplicated (its proof with it), added, moved, deleted, and
  // every step undone.
  const levelList = () => page.evaluate(() => Array.from(document.querySelectorAll('#level-list li'), (li) => li.textContent));
  await page.click('#level-duplicate');
  await page.click('#level-add');
  await page.click('#level-up');
  const built = await levelList();
  check(JSON.stringify(built) === JSON.stringify(['Level 1proven', 'Level 3fault', 'Level 1 (copy)proven']),
    `duplicate, add and move up give ${JSON.stringify(built)}`);
  await page.click('#level-delete');
  check(JSON.stringify(await levelList()) === JSON.stringify(['Level 1proven', 'Level 1 (copy)proven']), 'delete takes the current level out');
  for (let i = 0; i < 4; i++) await page.click('#undo');
  check(JSON.stringify(await levelList()) === JSON.stringify(['Level 1proven']), 'four undos give the one level back');

  // A finger paints as the mouse does.
  const cdp = await context.newCDPSession(page);
  const box = await page.locator('#map').boundingBox();
  const cellLit = () => page.evaluate(() => {
    const pixels = document.getElementById('map').getContext('2d').getImageData(10 * 16 + 4, 10 * 16 + 4, 8, 8).data;
    return pixels.some((v, i) => i % 4 !== 3 && v > 40);
  });
  const litBefore = await cellLit();
  await page.keyboard.press('b');
  const touch = { x: box.x + 10 * CELL_PX + CELL_PX / 2, y: box.y + 10 * CELL_PX + CELL_PX / 2 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [touch] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFor(page, 'the touched cell', () => document.querySelector('#level-list').textContent.includes('out of date'), 5000);
  check(!litBefore && await cellLit(), 'a touch paints a brick at its cell');
  await page.keyboard.press('Control+z');
  check(!(await cellLit()) && !(await page.textContent('#level-list')).includes('out of date'), 'and undo takes it away');

  // Saved: the native programs' file, with its proof.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-file')]);
  const saved = path.join(outFolder, 'made-in-the-page.pack');
  await download.saveAs(saved);
  // The committed fixture is this very file: CI plays its proof natively,
  // in node and on 32-bit ARM, each for the same trace. After a deliberate
  // change of what the page saves, copy the saved pack over it.
  const fixture = path.join(source, 'tests/web/fixtures/made-in-the-page.pack');
  check(fs.readFileSync(saved).equals(fs.readFileSync(fixture)),
    'the saved pack is byte for byte tests/web/fixtures/made-in-the-page.pack');
  const verify = runNative(['--verify', saved]);
  const verdict = verify.stdout.trim() ? JSON.parse(verify.stdout.trim().split('\n')[0]) : {};
  check(verify.status === 0 && verdict.cleared === true, `the saved pack passes native velo-replay --verify: ${verify.stdout.trim()}`);
  check(verdict.frames === clearFrame, `the page cleared it at frame ${clearFrame}, natively frame ${verdict.frames}`);

  // Its proof, played natively and by the web build in node: one trace.
  const text = fs.readFileSync(saved, 'utf8');
  const proofAt = text.indexOf('\nproof: ');
  const proof = text.slice(text.indexOf('\n', proofAt + 1) + 1);
  const proofFile = path.join(outFolder, 'proof.txt');
  fs.writeFileSync(proofFile, proof);
  const nativeTrace = path.join(outFolder, 'proof-native.jsonl'), nodeTrace = path.join(outFolder, 'proof-node.jsonl');
  const native = runNative(['--pack', saved, '--trace', nativeTrace, proofFile]);
  const node = spawnSync(process.execPath, [...NODE_FLAGS, webReplay, '--data', source, '--pack', saved, '--trace', nodeTrace, proofFile], { encoding: 'utf8' });
  const same = native.status === 0 && node.status === 0 && fs.readFileSync(nativeTrace).equals(fs.readFileSync(nodeTrace));
  check(same, `the proof's trace natively and in the web build are byte for byte one (${fs.statSync(nativeTrace).size} bytes)`);
  // The page's own run, to its clear, is the native run of its proof.
  const CLEAR = '{"ev":"banner","name":"PIC_LEVEL_CLEAR"}\n';
  const upToClear = (t) => (t.includes(CLEAR) ? t.slice(0, t.indexOf(CLEAR) + CLEAR.length) : t);
  const nativeText = fs.readFileSync(nativeTrace, 'utf8');
  const nativeRun = upToClear(nativeText.slice(nativeText.indexOf('\n') + 1));
  fs.writeFileSync(path.join(outFolder, 'test-play-page.jsonl'), pageTrace);
  check(pageTrace.includes(CLEAR) && upToClear(pageTrace) === nativeRun,
    `the test play's trace in the page is the native trace of its proof, byte for byte to the clear (${nativeRun.split('\n').length - 1} records, the second run of the page's engine)`);
  check(proof.split('\n')[1] === 'START' && proof.includes('RIGHT'), 'the proof is the run: START from the page, then the pad');

  // Shared as a link, opened in a fresh page, played.
  await share(page);
  const link = await page.inputValue('#share-url');
  check(link.startsWith(`${editorUrl}#pack=`) && (await page.textContent('#share-note')).includes('proven: every level'),
    `the link (${link.length} characters) is proven`);
  const fresh = await context.newPage();
  await fresh.addInitScript(installPad);
  await fresh.goto(link);
  await waitFor(fresh, 'the shared pack', () => !document.getElementById('shared').hidden && !document.getElementById('shared-play').disabled, 60000);
  check((await fresh.textContent('#shared-title')) === 'My levels' && (await fresh.textContent('#shared-proven')).startsWith('proven'),
    'the link opens the pack with its title, proven');
  const linkMaps = await mapsShown(fresh, packRows(fs.readFileSync(saved, 'utf8')));
  check(linkMaps.goldLit && JSON.stringify(linkMaps.differing) === '[0]',
    `the link shows the level's map in the game's tiles, every cell (cells differing: ${JSON.stringify(linkMaps.differing)})`);
  await fresh.screenshot({ path: path.join(outFolder, 'opened-link.png') });
  await fresh.click('#shared-play');
  await padPlays(fresh, ['START', ...PAD_SCRIPT], 'PIC_LEVEL_CLEAR', 90000);
  await fresh.screenshot({ path: path.join(outFolder, 'link-played.png') });
  check(true, 'Play from the link: the pad clears the level from the title');
  await fresh.click('#leave-play');
  await waitFor(fresh, 'the shared pack again', () => !document.getElementById('shared').hidden, 30000);
  await fresh.click('#shared-edit');
  await waitFor(fresh, 'the editor', () => !document.getElementById('editor').hidden, 10000);
  check((await fresh.textContent('#level-list')).includes('proven'), 'Edit from the link puts the pack in the editor, proof and all');

  // Links from anyone: each bad one says what is wrong in one line, and
  // a pack's text is only ever text on the page.
  const packed = (text) => zlib.deflateRawSync(Buffer.from(text)).toString('base64url');
  const marked = fs.readFileSync(saved, 'utf8').replace('title: My levels', 'title: <b id="injected">bold</b>')
    .replace('level: Level 1', 'level: <i id="injected-name">name</i>');
  const BAD_LINKS = [
    ['characters outside base64', link.slice(0, -40) + '!!', /^link: not a pack link: the link holds characters/],
    ['base64 that is not deflated', 'QUJDREVGRw', /^link: not a pack link: /],
    ['a deflated text that is no pack', packed('hello\n'), /^link:1:1: not a velo pack/],
    ['64 MiB of zeros, read no further than the pack limit', packed('\0'.repeat(64 * 1024 * 1024)), /^link:1:2097153: the file goes on past the pack limit of 2097152 bytes/],
  ];
  for (const [what, data, expected] of BAD_LINKS) {
    const bad = await context.newPage();
    await bad.goto(data.startsWith('http') ? data : `${editorUrl}#pack=${data}`);
    await waitFor(bad, `the fault of ${what}`, () => document.getElementById('status').className === 'failed', 30000);
    const said = await bad.textContent('#status');
    check(expected.test(said) && !said.includes('\n') && (await bad.isDisabled('#shared-play')), `a link of ${what} says so: "${said.slice(0, 160)}"`);
    await bad.close();
  }
  // Damaged copies of a good link, pasted into the same tab: each is a
  // pack or one line of fault, and the page never fails.
  const mangled = await context.newPage();
  await mangled.goto(link);
  await waitFor(mangled, 'the good link', () => !document.getElementById('shared-play').disabled, 30000);
  const data = link.slice(link.indexOf('#pack=') + 6);
  const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
  let state = 12345;
  const rand = (n) => (state = (state * 1103515245 + 12345) % 2147483648) % n;
  const answers = { pack: 0, fault: 0, other: [] };
  const tried = new Set([`#pack=${data}`]);
  mangled.on('pageerror', (e) => answers.other.push(`page error: ${e.message}`));
  mangled.on('console', (m) => { if (m.type() === 'error') answers.other.push(`console: ${m.text()}`); });
  for (let i = 0; i < 150; i++) {
    const chars = data.split('');
    for (let k = 1 + rand(3); k > 0; k--) {
      const at = rand(chars.length);
      if (rand(4) === 0) chars.splice(at, 1);
      else chars[at] = ALPHABET[rand(ALPHABET.length)];
    }
    const fragment = `#pack=${chars.join('')}`;
    // The same fragment twice is no change to the page.
    if (tried.has(fragment)) continue;
    tried.add(fragment);
    await mangled.evaluate((f) => { document.getElementById('status').textContent = ''; location.hash = f; }, fragment);
    await waitFor(mangled, 'an answer to a damaged link', () => document.getElementById('status').textContent !== '', 10000);
    const said = await mangled.textContent('#status');
    const shown = !(await mangled.isDisabled('#shared-play'));
    if (shown && said.startsWith('pack ')) answers.pack++;
    else if (!shown && /^link(:\d+:\d+)?: /.test(said) && !said.includes('\n')) answers.fault++;
    else answers.other.push(said);
  }
  check(answers.other.length === 0,
    `${tried.size - 1} damaged links: ${answers.fault} one-line faults, ${answers.pack} still a pack, ${answers.other.length} else${answers.other.length ? ': ' + answers.other.slice(0, 3).join(' / ') : ''}`);
  await mangled.close();

  const html = await context.newPage();
  await html.goto(`${editorUrl}#pack=${packed(marked)}`);
  await waitFor(html, 'the marked-up title', () => !document.getElementById('shared-play').disabled, 30000);
  check(await html.textContent('#shared-title') === '<b id="injected">bold</b>' && await html.locator('#injected').count() === 0 &&
    await html.textContent('#shared-levels .name') === '<i id="injected-name">name</i>' && await html.locator('#injected-name').count() === 0,
  'a title and a level name with markup are shown as text');
  await html.close();

  // Link lengths of the built-in levels with their proofs, each alone and
  // all six, through Open and Share.
  const proven = fs.readFileSync(path.join(source, 'packs/velo-proven.pack'), 'utf8');
  const [head, ...levels] = proven.split('\n\nlevel: ');
  const lengths = [];
  for (let i = 0; i <= levels.length; i++) {
    const one = i < levels.length ? `${head.replace(/levels: \d+/, 'levels: 1')}\n\nlevel: ${levels[i].replace(/\n?$/, '\n')}` : proven;
    const file = path.join(outFolder, i < levels.length ? `built-in-${i + 1}.pack` : 'built-in-all.pack');
    fs.writeFileSync(file, one);
    await page.setInputFiles('#open-file', file);
    await waitFor(page, 'the opened pack', (name) => document.getElementById('status').textContent === `opened ${name}`, 120000, path.basename(file));
    await share(page);
    const note = await page.textContent('#share-note');
    lengths.push({ what: i < levels.length ? `level ${i + 1} alone` : 'all six', bytes: Buffer.byteLength(one), chars: (await page.inputValue('#share-url')).length, note });
  }
  check(lengths.every((l) => l.note.includes('proven: every level')), 'every built-in level opens proven and shares as a link');
  for (const l of lengths) console.log(`  link: ${l.what}: pack ${l.bytes} bytes, link ${l.chars} characters`);

  // The six's link in a fresh page: the page plays each proof as the
  // native --verify does, to the same frame.
  const allSix = await context.newPage();
  await allSix.goto(await page.inputValue('#share-url'));
  await waitFor(allSix, 'the six checked', () => !document.getElementById('shared-play').disabled, 180000);
  const marks = await allSix.evaluate(() => Array.from(document.querySelectorAll('#shared-levels .mark'), (m) => m.textContent));
  const native6 = runNative(['--verify', path.join(outFolder, 'built-in-all.pack')]).stdout.trim().split('\n').map((l) => JSON.parse(l));
  check(native6.length === 6 && marks.length === 6 && native6.every((v, i) => marks[i] === `proven: its proof clears it in ${v.frames} frames`),
    `the page plays the six proofs to their clears at the frames native --verify gives: ${native6.map((v) => v.frames).join(', ')}`);
  const sixMaps = await mapsShown(allSix, packRows(proven));
  check(JSON.stringify(sixMaps.differing) === '[0,0,0,0,0,0]', `the six maps are shown cell for cell (cells differing: ${JSON.stringify(sixMaps.differing)})`);
  await allSix.screenshot({ path: path.join(outFolder, 'opened-six.png'), fullPage: true });
  await allSix.close();

  // A proof that does not clear its level is marked so, and not shared as proven.
  const failing = path.join(outFolder, 'failing.pack');
  fs.writeFileSync(failing, fs.readFileSync(path.join(outFolder, 'built-in-1.pack'), 'utf8').replace(/proof: \d+\n[^]*$/, 'proof: 2\nSTART\n40 RIGHT\n'));
  await page.setInputFiles('#open-file', failing);
  await waitFor(page, 'the failing pack', () => document.getElementById('status').textContent.startsWith('opened failing.pack'), 60000);
  const failedSaid = await page.textContent('#status');
  await share(page);
  check(failedSaid.includes('does not clear it') && (await page.textContent('#level-list')).includes('proof fails') &&
    (await page.textContent('#share-note')).includes('unproven'), `a proof that does not clear is marked: "${failedSaid}"`);

  // A pack whose link would be too long offers the file instead.
  let big = `${head.replace(/levels: \d+/, 'levels: 40')}\n`;
  let seed = 7;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  for (let l = 0; l < 40; l++) {
    const rows = Array.from({ length: 30 }, () => Array.from({ length: 30 }, () => '.1346'[Math.floor(next() * 5)]).join(''));
    rows[0] = '7588' + '8' + rows[0].slice(5);
    big += `\nlevel: Noise ${l + 1}\n${rows.join('\n')}\n`;
  }
  const bigFile = path.join(outFolder, 'noise.pack');
  fs.writeFileSync(bigFile, big);
  await page.setInputFiles('#open-file', bigFile);
  await waitFor(page, 'the noise pack', () => document.getElementById('status').textContent === 'opened noise.pack', 10000);
  const [offered] = await Promise.all([page.waitForEvent('download'), page.click('#share-link')]);
  check((await page.textContent('#status')).includes('over the 8000') && offered.suggestedFilename().endsWith('.pack'),
    `a link too long offers the file: "${await page.textContent('#status')}"`);

  check(problems.length === 0, `no console errors${problems.length ? ': ' + problems.join('; ') : ''}`);
} catch (error) {
  check(false, `the editor worked: ${error.message}${problems.length ? '; ' + problems.join('; ') : ''}`);
  await page.screenshot({ path: path.join(outFolder, 'editor-failure.png') }).catch(() => {});
} finally {
  await close();
}
fs.writeFileSync(path.join(outFolder, 'editor-table.md'), `| check | result |\n|---|---|\n${table.join('\n')}\n`);
counted.finish();
