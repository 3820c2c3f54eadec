// The level editor: paints a pack's levels, test-plays them in the game's
// own engine (velo.js), keeps a clearing run as the level's proof, and
// saves or shares the pack. Every pack is written and read by the game's
// writer and reader in velo.js (through engine.js), with their limits;
// nothing here writes or reads a pack's text. Kept out of the global scope,
// which velo.js shares, but for Module.
'use strict';
(() => {

const COLS = 30, ROWS = 30, CELL = 8, SCALE = 2;
// Over this many characters a link may arrive cut short: 8,000 is the
// least that common browsers, servers and chat programs carry whole.
const LINK_CHARS_MAX = 8000;

// The cells of a map, with their character, tile-sheet cell and keys.
const TILES = [
  { char: '.', name: 'empty', keys: ['.', '0', 'e'] },
  { char: '1', name: 'brick', keys: ['1', 'b'] },
  { char: '3', name: 'ladder', keys: ['3', 'l'] },
  { char: '4', name: 'rope', keys: ['4', 'r'] },
  { char: '5', name: 'gold', keys: ['5', 'g'] },
  { char: '6', name: 'stone', keys: ['6', 's'] },
  { char: '7', name: 'player start', keys: ['7', 'p'] },
  { char: '8', name: 'guard start', keys: ['8', 'u'] },
];
const tileCell = (char) => (char === '.' ? 0 : Number(char));

const $ = (id) => document.getElementById(id);
const statusLine = $('status');

function say(text, failed) {
  statusLine.textContent = text;
  statusLine.className = failed ? 'failed' : '';
}

// ---- The pack being edited, and its history -------------------------------

function emptyRows() {
  const rows = [];
  for (let r = 0; r < ROWS; r++) rows.push('.'.repeat(COLS));
  return rows;
}

function newLevel(name) {
  // A proof holds for the rows it cleared: `provenRows` is them, joined.
  return { name, rows: emptyRows(), proof: [], provenRows: '' };
}

function newPack() {
  return { title: 'My levels', author: 'Me', licence: 'CC0-1.0', levels: [newLevel('Level 1')], current: 0 };
}

let pack = newPack();
let undoStack = [], redoStack = [];
// Faults of each level, from the game's reader: {where, col, row, message}.
let faults = [];

const snapshot = () => JSON.stringify(pack);

// Every change goes through here, so each can be undone.
function change(apply) {
  const before = snapshot();
  apply();
  if (snapshot() === before) return;
  undoStack.push(before);
  redoStack = [];
  refresh();
}

function undo() {
  if (!undoStack.length) return;
  redoStack.push(snapshot());
  pack = JSON.parse(undoStack.pop());
  refresh();
}

function redo() {
  if (!redoStack.length) return;
  undoStack.push(snapshot());
  pack = JSON.parse(redoStack.pop());
  refresh();
}

const level = () => pack.levels[pack.current];
// A proof the page played without a clear is `proofFails`.
const proofState = (l) => (!l.proof.length ? 'unproven' : l.proofFails ? 'failing'
  : l.provenRows === l.rows.join('\n') ? 'proven' : 'stale');
const PROOF_MARKS = { proven: 'proven', unproven: 'unproven', stale: 'proof out of date', failing: 'proof fails' };

// ---- The game's writer and reader, in velo.js (engine.js) ------------------

let engineReady = false;

// The reader's limits: how many levels, bytes, proof lines.
const limits = () => VeloEngine.limits();

// The pack with these of its levels, as the game's writer takes it;
// `proofs` leaves out proofs no longer current, which would not clear
// their level.
function packData(levels, proofs) {
  return {
    title: pack.title, author: pack.author, licence: pack.licence,
    levels: levels.map((l) => ({ name: l.name, rows: l.rows, proof: proofs && proofState(l) === 'proven' ? l.proof : [] })),
  };
}

// The pack's file from the game's writer, read back by its reader:
// {ok, text} or {ok: false, error, fault}.
const writePack = (levels, proofs, name) => VeloEngine.writePack(packData(levels, proofs), name);

const encode = (text) => new TextEncoder().encode(text);

const readPack = (bytes, name) => VeloEngine.readPack(bytes, name);

// The parts of a level the editor shows a fault in; any other is the
// level's as a whole.
const FAULT_PLACES = ['title', 'author', 'licence', 'name', 'cell'];

// Where the reader's fault lies in a pack of one level, and its words
// naming places of the map by column and row.
function placeFault(answer) {
  const fault = answer.fault;
  if (!fault) return { where: 'level', message: answer.error };
  const where = FAULT_PLACES.includes(fault.part) ? fault.part : 'level';
  if (where === 'cell') return { where, col: fault.col, row: fault.row, message: fault.message_on_map };
  return { where, message: fault.message_on_map };
}

// Painting reads every level again at each cell; unchanged ones are known.
const faultsKnown = new Map();

function checkLevels() {
  if (!engineReady) return;
  if (faultsKnown.size > 1000) faultsKnown.clear();
  faults = pack.levels.map((l) => {
    const key = JSON.stringify(packData([l], false));
    if (!faultsKnown.has(key)) {
      const answer = writePack([l], false, 'level');
      faultsKnown.set(key, answer.ok ? null : placeFault(answer));
    }
    return faultsKnown.get(key);
  });
}

// ---- Drawing --------------------------------------------------------------

let tileSheet = null;
const map = $('map');
const mapContext = map.getContext('2d');

function drawTile(context, char, x, y, size) {
  if (!tileSheet) return;
  context.drawImage(tileSheet, tileCell(char) * CELL, 0, CELL, CELL, x, y, size, size);
}

// The map's view, in the canvas's own device pixels: `zoom` of them to a
// map pixel, always whole so the tiles stay sharp, and the map's corner at
// `x`, `y`. The desktop's 480-pixel canvas shows the whole map at 2.
const view = { zoom: SCALE, x: 0, y: 0, fit: SCALE, most: SCALE };
const MAP_PIXELS = COLS * CELL;

// A map smaller than the canvas is centred; a larger one never leaves it.
function placeView() {
  const size = MAP_PIXELS * view.zoom;
  for (const [axis, room] of [['x', map.width], ['y', map.height]])
    view[axis] = size <= room ? Math.floor((room - size) / 2) : Math.min(0, Math.max(room - size, Math.round(view[axis])));
}

// The canvas is as many pixels as the device shows it with; zoomed out,
// the map is as large as whole device pixels let it be.
function fitMap(devicePixels) {
  const box = map.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const rounded = [Math.round(box.width * ratio), Math.round(box.height * ratio)];
  // The browser's own count, where it is one: an emulated device's is not.
  const near = devicePixels && devicePixels.every((n, i) => Math.abs(n - rounded[i]) <= 1);
  const [width, height] = near ? devicePixels : rounded;
  if (!width || !height) return;
  if (map.width !== width) map.width = width;
  if (map.height !== height) map.height = height;
  const fit = Math.max(1, Math.floor(Math.min(width, height) / MAP_PIXELS));
  // Zoomed out, a finger's cell is about 56 CSS pixels.
  view.most = Math.max(fit, Math.round(7 * ratio));
  view.zoom = view.zoom === view.fit ? fit : Math.min(view.most, Math.max(fit, view.zoom));
  view.fit = fit;
  placeView();
  drawMap();
}

function drawMap() {
  const size = CELL * view.zoom, whole = MAP_PIXELS * view.zoom, x0 = view.x, y0 = view.y;
  // Where the map lies, for the tests that touch its cells.
  map.dataset.view = `${view.zoom} ${x0} ${y0}`;
  // Lines a CSS pixel or so wide, whatever the device.
  const line = Math.max(1, Math.round(window.devicePixelRatio || 1));
  mapContext.imageSmoothingEnabled = false;
  mapContext.fillStyle = '#000';
  mapContext.fillRect(0, 0, map.width, map.height);
  const rows = level().rows;
  for (let r = 0; r < ROWS; r++)
    for (let c = 0; c < COLS; c++)
      if (rows[r][c] !== '.') drawTile(mapContext, rows[r][c], x0 + c * size, y0 + r * size, size);
  mapContext.fillStyle = 'rgba(255,255,255,0.06)';
  for (let i = 1; i < COLS; i++) {
    mapContext.fillRect(x0 + i * size, y0, 1, whole);
    mapContext.fillRect(x0, y0 + i * size, whole, 1);
  }
  if (whole < map.width || whole < map.height) {
    mapContext.strokeStyle = '#444';
    mapContext.lineWidth = 1;
    mapContext.strokeRect(x0 - 0.5, y0 - 0.5, whole + 1, whole + 1);
  }
  const fault = faults[pack.current];
  if (fault && fault.where === 'cell') {
    mapContext.strokeStyle = '#f33';
    mapContext.lineWidth = 3 * line;
    mapContext.strokeRect(x0 + fault.col * size - line, y0 + fault.row * size - line, size + 2 * line, size + 2 * line);
    mapContext.lineWidth = 1;
  } else if (fault && fault.where === 'level') {
    mapContext.strokeStyle = '#f33';
    mapContext.lineWidth = 4 * line;
    mapContext.strokeRect(x0 + 2 * line, y0 + 2 * line, whole - 4 * line, whole - 4 * line);
    mapContext.lineWidth = 1;
  }
}

// A level's map at the game's own size, a tile sheet cell a map cell.
function mapPicture(rows) {
  const picture = document.createElement('canvas');
  picture.className = 'level-map';
  picture.width = COLS * CELL;
  picture.height = ROWS * CELL;
  const context = picture.getContext('2d');
  context.fillStyle = '#000';
  context.fillRect(0, 0, picture.width, picture.height);
  for (let r = 0; r < ROWS; r++)
    for (let c = 0; c < COLS; c++)
      if (rows[r][c] !== '.') drawTile(context, rows[r][c], c * CELL, r * CELL, CELL);
  return picture;
}

function markFor(index) {
  const l = pack.levels[index];
  if (faults[index]) return ['fault', 'fault'];
  const state = proofState(l);
  return [state === 'failing' ? 'fault' : state, PROOF_MARKS[state]];
}

function drawLevelList() {
  const list = $('level-list');
  list.replaceChildren();
  pack.levels.forEach((l, i) => {
    const item = document.createElement('li');
    item.textContent = l.name;
    const [kind, text] = markFor(i);
    const mark = document.createElement('span');
    mark.className = `mark ${kind}`;
    mark.textContent = text;
    item.append(mark);
    if (i === pack.current) item.className = 'current';
    item.addEventListener('click', () => { pack.current = i; refresh(); });
    list.append(item);
  });
}

function refresh() {
  checkLevels();
  for (const field of ['title', 'author', 'licence'])
    if (document.activeElement !== $(`pack-${field}`)) $(`pack-${field}`).value = pack[field];
  if (document.activeElement !== $('level-name')) $('level-name').value = level().name;
  drawLevelList();
  drawMap();
  const fault = faults[pack.current];
  $('fault').textContent = fault
    ? (fault.where === 'cell' ? `column ${fault.col + 1}, row ${fault.row + 1}: ` : fault.where === 'level' ? '' : `${fault.where}: `) + fault.message
    : '';
  for (const field of ['title', 'author', 'licence', 'name'])
    $(field === 'name' ? 'level-name' : `pack-${field}`).style.borderColor = fault && fault.where === field ? '#f33' : '';
  const state = proofState(level());
  $('proof-state').textContent = { proven: `proof: cleared in ${level().proof.length} script lines`,
    unproven: 'unproven: clear it in a test play to keep its proof',
    stale: 'proof out of date: the level changed since it was cleared',
    failing: 'proof fails: played here, it does not clear the level' }[state];
  $('undo').disabled = !undoStack.length;
  $('redo').disabled = !redoStack.length;
  $('test-play').disabled = !engineReady || !!fault;
  $('level-delete').disabled = pack.levels.length < 2;
  $('level-up').disabled = pack.current === 0;
  $('level-down').disabled = pack.current === pack.levels.length - 1;
  $('level-add').disabled = $('level-duplicate').disabled = !engineReady || pack.levels.length >= limits().levels_max;
}

// ---- Painting -------------------------------------------------------------

let chosen = '1';

function buildPalette() {
  const palette = $('palette');
  palette.replaceChildren();
  for (const tile of TILES) {
    const button = document.createElement('button');
    button.dataset.tile = tile.char;
    // Named for a screen reader where a phone's palette shows only tiles.
    button.setAttribute('aria-label', tile.name);
    const swatch = document.createElement('canvas');
    swatch.width = swatch.height = CELL;
    drawTile(swatch.getContext('2d'), tile.char, 0, 0, CELL);
    const label = document.createElement('span');
    label.textContent = tile.name + ' ';
    for (const key of tile.keys) {
      const k = document.createElement('kbd');
      k.textContent = key.toUpperCase();
      label.append(k, ' ');
    }
    button.append(swatch, label);
    button.addEventListener('click', () => choose(tile.char));
    palette.append(button);
  }
  choose(chosen);
}

function choose(char) {
  chosen = char;
  for (const b of $('palette').children) b.classList.toggle('chosen', b.dataset.tile === char);
}

function setCell(rows, col, row, char) {
  rows[row] = rows[row].slice(0, col) + char + rows[row].slice(col + 1);
}

// One stroke, from press to release, is one change.
let stroke = null;
// Every finger (or the mouse) on the map, by pointer: where it is.
const pointers = new Map();
// Two fingers pan and zoom: the zoom, corner and spread they began with,
// and the map point under their midpoint. Once two have touched, nothing
// paints until every finger has left.
let gesture = null;

// A pointer's place in the canvas's device pixels.
function canvasPoint(event) {
  const box = map.getBoundingClientRect();
  return { x: ((event.clientX - box.left) / box.width) * map.width, y: ((event.clientY - box.top) / box.height) * map.height };
}

function cellAt(point) {
  const size = CELL * view.zoom;
  const col = Math.floor((point.x - view.x) / size), row = Math.floor((point.y - view.y) / size);
  return col >= 0 && col < COLS && row >= 0 && row < ROWS ? { col, row } : null;
}

// Every cell on the line from the last one painted, so a quick finger
// leaves no gaps.
function paintTo(point) {
  const at = cellAt(point);
  if (!at || !stroke) return;
  const from = stroke.last || at;
  const steps = Math.max(Math.abs(at.col - from.col), Math.abs(at.row - from.row));
  const rows = level().rows;
  let painted = false;
  for (let i = steps ? 1 : 0; i <= steps; i++) {
    const col = Math.round(from.col + ((at.col - from.col) * i) / (steps || 1));
    const row = Math.round(from.row + ((at.row - from.row) * i) / (steps || 1));
    if (rows[row][col] === stroke.char) continue;
    setCell(rows, col, row, stroke.char);
    painted = true;
  }
  stroke.last = at;
  if (painted) refresh();
}

function startGesture() {
  const [a, b] = [...pointers.values()];
  const mid = b ? { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 } : a;
  gesture = { zoom: view.zoom, spread: b ? Math.hypot(a.x - b.x, a.y - b.y) : 0,
    at: { x: (mid.x - view.x) / view.zoom, y: (mid.y - view.y) / view.zoom } };
}

function moveGesture() {
  const [a, b] = [...pointers.values()];
  const mid = b ? { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 } : a;
  if (b && gesture.spread > 0)
    view.zoom = Math.min(view.most, Math.max(view.fit, Math.round((gesture.zoom * Math.hypot(a.x - b.x, a.y - b.y)) / gesture.spread)));
  view.x = mid.x - gesture.at.x * view.zoom;
  view.y = mid.y - gesture.at.y * view.zoom;
  placeView();
  drawMap();
}

map.addEventListener('pointerdown', (event) => {
  event.preventDefault();
  map.setPointerCapture(event.pointerId);
  pointers.set(event.pointerId, canvasPoint(event));
  if (pointers.size === 2) {
    // The first finger's stroke was the start of a pinch: withdrawn.
    if (stroke) {
      pack = JSON.parse(stroke.before);
      stroke = null;
      refresh();
    }
    startGesture();
  } else if (pointers.size === 1 && !gesture) {
    // The right button rubs out.
    stroke = { before: snapshot(), char: event.button === 2 ? '.' : chosen, pointerId: event.pointerId, last: null };
    paintTo(pointers.get(event.pointerId));
  }
});
map.addEventListener('pointermove', (event) => {
  if (!pointers.has(event.pointerId)) return;
  pointers.set(event.pointerId, canvasPoint(event));
  if (gesture) moveGesture();
  else if (stroke && stroke.pointerId === event.pointerId) paintTo(pointers.get(event.pointerId));
});
function endStroke() {
  if (!stroke) return;
  if (snapshot() !== stroke.before) {
    undoStack.push(stroke.before);
    redoStack = [];
  }
  stroke = null;
  refresh();
}
function pointerGone(event) {
  if (!pointers.delete(event.pointerId)) return;
  if (stroke && stroke.pointerId === event.pointerId) endStroke();
  if (!pointers.size) gesture = null;
  // The finger left on the map pans on from where it is.
  else if (gesture) startGesture();
}
map.addEventListener('pointerup', pointerGone);
map.addEventListener('pointercancel', pointerGone);
map.addEventListener('lostpointercapture', pointerGone);
map.addEventListener('contextmenu', (event) => event.preventDefault());
// Told the device pixels where the browser knows them, else rounded.
const mapResized = new ResizeObserver((entries) => {
  const box = entries[0].devicePixelContentBoxSize && entries[0].devicePixelContentBoxSize[0];
  fitMap(box ? [box.inlineSize, box.blockSize] : null);
});
try {
  mapResized.observe(map, { box: 'device-pixel-content-box' });
} catch (error) {
  mapResized.observe(map);
}

// On a phone held upright the pack's fields and levels take the map's place.
$('sheet-toggle').addEventListener('click', () => {
  const open = $('editor').classList.toggle('sheet');
  $('sheet-toggle').setAttribute('aria-expanded', String(open));
  $('sheet-toggle').textContent = open ? 'Done' : 'Pack…';
});

// ---- Levels and fields ----------------------------------------------------

$('level-add').addEventListener('click', () => change(() => {
  pack.levels.splice(pack.current + 1, 0, newLevel(`Level ${pack.levels.length + 1}`));
  pack.current++;
}));
$('level-duplicate').addEventListener('click', () => change(() => {
  const copy = JSON.parse(JSON.stringify(level()));
  const named = `${copy.name} (copy)`;
  if (encode(named).length <= limits().field_max) copy.name = named;
  pack.levels.splice(pack.current + 1, 0, copy);
  pack.current++;
}));
$('level-delete').addEventListener('click', () => change(() => {
  if (pack.levels.length < 2) return;
  pack.levels.splice(pack.current, 1);
  pack.current = Math.min(pack.current, pack.levels.length - 1);
}));
function move(by) {
  change(() => {
    const to = pack.current + by;
    if (to < 0 || to >= pack.levels.length) return;
    const [moved] = pack.levels.splice(pack.current, 1);
    pack.levels.splice(to, 0, moved);
    pack.current = to;
  });
}
$('level-up').addEventListener('click', () => move(-1));
$('level-down').addEventListener('click', () => move(1));

for (const field of ['title', 'author', 'licence'])
  $(`pack-${field}`).addEventListener('input', (event) => change(() => { pack[field] = event.target.value; }));
$('level-name').addEventListener('input', (event) => change(() => { level().name = event.target.value; }));
$('undo').addEventListener('click', undo);
$('redo').addEventListener('click', redo);
$('new-pack').addEventListener('click', () => change(() => { pack = newPack(); }));

const typing = (event) => /^(INPUT|TEXTAREA|SELECT)$/.test(event.target.tagName);

window.addEventListener('keydown', (event) => {
  if (!$('game').hidden) {
    if (event.key === 'Escape') leavePlay();
    return;
  }
  if ($('editor').hidden || typing(event) || event.altKey || event.metaKey) return;
  const key = event.key.toLowerCase();
  if (event.ctrlKey) {
    if (key === 'z' && !event.shiftKey) undo();
    else if (key === 'y' || (key === 'z' && event.shiftKey)) redo();
    else return;
    event.preventDefault();
    return;
  }
  const tile = TILES.find((t) => t.keys.includes(key));
  if (tile) choose(tile.char);
  else if (key === 't') testPlay();
  else return;
  event.preventDefault();
});

// ---- Playing, in the game's engine ----------------------------------------

let playing = false;
let cleared = false;

function showOnly(id) {
  for (const section of ['shared', 'editor', 'game']) $(section).hidden = section !== id;
}

// Every level's verdict, in order (null for a level without a proof).
async function checkProofs(text, levels) {
  const verdicts = [];
  for (let i = 0; i < levels.length; i++) {
    if (levels.length > 1) say(`playing the proofs: level ${i + 1} of ${levels.length}…`);
    verdicts.push(levels[i].proof.length ? await VeloEngine.checkProof(text, i) : null);
  }
  return verdicts;
}

// Runs the game on a pack until it stops: a test play by itself once the
// level is cleared, any play by Back or Esc.
function play(text, asTestPlay, back) {
  return VeloEngine.play(text, asTestPlay, () => {
    playing = true;
    cleared = false;
    say(asTestPlay ? 'test play' : 'playing');
    showOnly('game');
    showTouch();
    $('play-note').textContent = asTestPlay ? 'test play: clear the level to keep its run as its proof' : '';
    $('screen').focus();
  }).finally(() => {
    playing = false;
    showOnly(back);
  });
}

// ---- The game by touch ----------------------------------------------------

const compact = window.matchMedia('(max-width: 939px), (max-height: 599px)');
// The game's buttons as touch controls, read by velo.js beside the keys
// and pads (Module.veloTouch), shown once the page has been touched and
// put aside at a key.
const touchControls = window.VeloTouch ? VeloTouch.mount($('touch-dpad'), {
  parts: { dpad: $('touch-dpad'), face: $('touch-face'), menu: $('touch-menu'), extra: $('touch-extra') },
}) : null;
let touched = window.matchMedia('(pointer: coarse)').matches && navigator.maxTouchPoints > 0;

function showTouch() {
  if (!touchControls) return;
  if (touched) touchControls.show();
  else touchControls.hide();
  fitScreen();
}
window.addEventListener('pointerdown', (event) => {
  if (event.pointerType === 'touch' && !touched) { touched = true; showTouch(); }
}, true);
window.addEventListener('keydown', (event) => {
  if (touched && !event.repeat && !typing(event)) { touched = false; showTouch(); }
}, true);

// On a small screen the game is as large as whole device pixels per game
// pixel let it be in the room the controls leave, on whole device pixels.
function fitScreen() {
  const stage = $('stage');
  if (!compact.matches) {
    for (const name of ['--screen-x', '--screen-y', '--screen-w', '--screen-h']) stage.style.removeProperty(name);
    return;
  }
  const box = stage.getBoundingClientRect();
  if (!box.width || !box.height) return;
  const ratio = window.devicePixelRatio || 1;
  const most = Math.min((box.width * ratio) / 320, (box.height * ratio) / 240);
  const scale = most >= 1 ? Math.floor(most) : most;
  const width = (320 * scale) / ratio, height = (240 * scale) / ratio;
  const onDevice = (css) => Math.floor(css * ratio) / ratio;
  stage.style.setProperty('--screen-w', `${width}px`);
  stage.style.setProperty('--screen-h', `${height}px`);
  stage.style.setProperty('--screen-x', `${onDevice((box.width - width) / 2)}px`);
  stage.style.setProperty('--screen-y', `${compact.matches && window.innerWidth > window.innerHeight ? onDevice((box.height - height) / 2) : 0}px`);
}
new ResizeObserver(fitScreen).observe($('stage'));

function leavePlay() {
  if (playing) VeloEngine.stop();
}

$('leave-play').addEventListener('click', leavePlay);

// One test play at a time, from the key to its proof kept.
let testing = false;

async function testPlay() {
  if (testing || playing || !engineReady || faults[pack.current]) return;
  testing = true;
  try {
    await testPlayNow();
  } finally {
    testing = false;
  }
}

async function testPlayNow() {
  const index = pack.current;
  const played = level().rows.join('\n');
  const written = writePack([level()], false, 'level');
  if (!written.ok) {
    say(written.error, true);
    return;
  }
  const status = await play(written.text, true, 'editor');
  if (status !== 0) {
    say('the game could not start', true);
    return;
  }
  if (!cleared) {
    say('test play left before the level was cleared: no proof kept');
    refresh();
    return;
  }
  const lines = VeloEngine.script().trimEnd().split('\n');
  const proofLinesMax = limits().proof_lines_max;
  if (lines.length + 1 > proofLinesMax) {
    say(`cleared, but the run is ${lines.length} lines, over a proof's ${proofLinesMax}: no proof kept`, true);
    refresh();
    return;
  }
  // Kept only once it replays to the clear, as the programs will play it.
  const proof = ['# cleared in a test play in the page', ...lines];
  const withProof = writePack([{ ...level(), proof, provenRows: played, proofFails: false }], true, 'level');
  const verdict = withProof.ok ? await VeloEngine.checkProof(withProof.text, 0) : { cleared: false, error: withProof.error };
  if (!verdict.cleared) {
    say(`cleared, but its run played again does not clear the level (${verdict.error || verdict.end}): no proof kept`, true);
    refresh();
    return;
  }
  pack.current = index;
  change(() => {
    level().proof = proof;
    level().provenRows = played;
    level().proofFails = false;
  });
  say(`level cleared: its run is kept as its proof (${lines.length} lines, ${verdict.frames} frames)`);
}
$('test-play').addEventListener('click', testPlay);

// ---- Files and links ------------------------------------------------------

// The whole pack through the reader, as the programs will read it.
function wholePack() {
  const bad = faults.findIndex((f) => f);
  if (bad >= 0) return { error: `level ${bad + 1} ('${pack.levels[bad].name}') has a fault: ${faults[bad].message}` };
  const answer = writePack(pack.levels, true, 'pack');
  if (!answer.ok) return { error: answer.error };
  const stale = pack.levels.filter((l) => proofState(l) === 'stale' || proofState(l) === 'failing').length;
  return { text: answer.text, proven: pack.levels.every((l) => proofState(l) === 'proven'), stale };
}

function fileName() {
  return (pack.title.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'levels') + '.pack';
}

function offerFile(text) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  link.download = fileName();
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// What was last saved or opened, so that leaving asks first when work
// would be lost.
let kept = snapshot();
window.addEventListener('beforeunload', (event) => {
  if (JSON.stringify({ ...pack, current: 0 }) !== JSON.stringify({ ...JSON.parse(kept), current: 0 })) event.preventDefault();
});

$('save-file').addEventListener('click', () => {
  const whole = wholePack();
  if (whole.error) return say(`not saved: ${whole.error}`, true);
  offerFile(whole.text);
  kept = snapshot();
  say(`saved as ${fileName()}` + (whole.stale ? ` (${whole.stale} proof${whole.stale > 1 ? 's' : ''} not current left out)` : ''));
});

// Puts a pack read from a file or a link in the editor, each proof marked
// by what playing it here gave.
function load(answer, verdicts) {
  change(() => {
    pack = {
      title: answer.title, author: answer.author, licence: answer.licence, current: 0,
      levels: answer.levels.map((l, i) => ({ name: l.name, rows: l.rows, proof: l.proof,
        provenRows: l.proof.length ? l.rows.join('\n') : '', proofFails: !!(verdicts[i] && !verdicts[i].cleared) })),
    };
  });
}

const failures = (answer, verdicts) => answer.levels.filter((l, i) => verdicts[i] && !verdicts[i].cleared).map((l) => l.name);

$('open-file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  // Never more than one byte past the limit is read.
  const bytes = new Uint8Array(await file.slice(0, limits().bytes_max + 1).arrayBuffer());
  const answer = readPack(bytes, file.name);
  if (!answer.ok) return say(answer.error, true);
  const verdicts = await checkProofs(answer.text, answer.levels);
  load(answer, verdicts);
  kept = snapshot();
  const failed = failures(answer, verdicts);
  if (failed.length) say(`opened ${file.name}; played here, the proof of ${failed.join(', ')} does not clear it`, true);
  else say(`opened ${file.name}`);
});

async function linkFor(text) {
  const base = location.href.replace(/#.*$/, '');
  return `${base}#pack=${await VeloPackLink.encode(encode(text))}`;
}

$('share-link').addEventListener('click', async () => {
  const whole = wholePack();
  $('share-result').hidden = true;
  if (whole.error) return say(`not shared: ${whole.error}`, true);
  const url = await linkFor(whole.text);
  const unproven = pack.levels.filter((l) => proofState(l) !== 'proven').map((l) => l.name);
  const named = unproven.length <= 3 ? unproven.join(', ') : `${unproven.length} of ${pack.levels.length} levels`;
  const proven = whole.proven ? 'proven: every level carries its proof' : `unproven: ${named} ${unproven.length > 1 ? 'carry' : 'carries'} no current proof`;
  if (url.length > LINK_CHARS_MAX) {
    offerFile(whole.text);
    return say(`the link would be ${url.length} characters, over the ${LINK_CHARS_MAX} that common programs carry whole: share the pack file instead (${proven})`, true);
  }
  $('share-url').value = url;
  $('share-note').textContent = `${url.length} characters; ${proven}`;
  $('share-result').hidden = false;
  $('share-url').select();
  say('link made: nothing was sent anywhere, the pack is in the link itself');
});

// A link's pack: shown with Play and Edit, or one line saying what is wrong.
async function openLink(fragment) {
  showOnly('shared');
  $('shared-play').disabled = $('shared-edit').disabled = true;
  for (const id of ['shared-author', 'shared-licence']) $(id).textContent = '';
  $('shared-levels').replaceChildren();
  const data = fragment.slice('#pack='.length);
  let answer;
  try {
    answer = readPack(await VeloPackLink.decode(data), 'link');
  } catch (error) {
    answer = { ok: false, error: `link: not a pack link: ${error.message}` };
  }
  if (!answer.ok) {
    $('shared-title').textContent = 'This link holds no pack to play';
    $('shared-proven').textContent = answer.error;
    say(answer.error, true);
    return;
  }
  $('shared-title').textContent = answer.title;
  $('shared-author').textContent = answer.author;
  $('shared-licence').textContent = answer.licence;
  $('shared-proven').textContent = 'playing the proofs…';
  const verdicts = await checkProofs(answer.text, answer.levels);
  const list = $('shared-levels');
  list.replaceChildren();
  answer.levels.forEach((l, i) => {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = l.name;
    const mark = document.createElement('span');
    const verdict = verdicts[i];
    mark.className = `mark ${!verdict ? 'unproven' : verdict.cleared ? 'proven' : 'fault'}`;
    mark.textContent = !verdict ? 'unproven' : verdict.cleared ? `proven: its proof clears it in ${verdict.frames} frames`
      : `proof fails (${verdict.error || verdict.end.replace(/_/g, ' ')})`;
    const words = document.createElement('div');
    words.append(name, mark);
    item.append(mapPicture(l.rows), words);
    list.append(item);
  });
  const unproven = verdicts.filter((v) => !v || !v.cleared).length;
  $('shared-proven').textContent = unproven ? `unproven: ${unproven} of ${answer.levels.length} levels carry no proof that clears them`
    : 'proven: every level carries a run that clears it, played again here';
  $('shared-play').disabled = $('shared-edit').disabled = false;
  $('shared-play').onclick = () => play(answer.text, false, 'shared');
  $('shared-edit').onclick = () => {
    load(answer, verdicts);
    undoStack = [];
    kept = snapshot();
    history.replaceState(null, '', location.pathname);
    showOnly('editor');
    refresh();
  };
  say(`pack ${answer.sha256.slice(0, 12)}…`);
}

// A link pasted into this page's own tab changes only its fragment.
window.addEventListener('hashchange', () => {
  if (engineReady && !playing && location.hash.startsWith('#pack=')) openLink(location.hash);
});

// ---- Start-up -------------------------------------------------------------

const Module = {
  canvas: $('screen'),
  veloTouch: touchControls,
  noAudioDecoding: true,
  veloHooks: window.veloTestHooks || null,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onPlayEvent: (what, name, frame) => {
    if (what === 'banner' && name === 'PIC_LEVEL_CLEAR') cleared = true;
    if (window.veloTestHooks && window.veloTestHooks.played) window.veloTestHooks.played(what, name, frame);
  },
  onRuntimeInitialized: async () => {
    try {
      tileSheet = await createImageBitmap(new Blob([Module.FS.readFile('velodat/chr.chr')], { type: 'image/bmp' }));
    } catch (error) {
      say(`the tile sheet could not be read: ${error.message}`, true);
    }
    engineReady = true;
    // No longer than the reader takes (in characters, where it counts bytes:
    // a longer one is shown as a fault).
    for (const id of ['pack-title', 'pack-author', 'pack-licence', 'level-name']) $(id).maxLength = limits().field_max;
    buildPalette();
    if (location.hash.startsWith('#pack=')) {
      await openLink(location.hash);
    } else {
      showOnly('editor');
      refresh();
      say('ready');
    }
  },
  onAbort: (what) => say(`velo stopped: ${what}`, true),
};
window.addEventListener('error', (event) => say(`the editor could not run: ${event.message}`, true));
window.Module = Module;
})();
