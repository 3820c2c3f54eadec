// The level editor: paints a pack's levels, test-plays them in the game's
// own engine (velo.js), keeps a clearing run as the level's proof, and
// saves or shares the pack. Every pack is read by the game's reader in
// velo.js (through engine.js); nothing here reads a pack's text. Kept out of the global scope,
// which velo.js shares, but for Module.
'use strict';
(() => {

const COLS = 30, ROWS = 30, CELL = 8, SCALE = 2;
// Over this many characters a link may arrive cut short: 8,000 is the
// least that common browsers, servers and chat programs carry whole.
const LINK_CHARS_MAX = 8000;
// A pack file's limit (docs/pack-format.md); nothing longer is read.
const PACK_BYTES_MAX = 2 * 1024 * 1024;
const PROOF_LINES_MAX = 20000;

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
// Faults of each level, from the game's reader: {line, col, message, where}.
let faults = [];

const snapshot = () => JSON.stringify(pack);

// Every change goes through here, so each can be undone.
function change(apply) {
  const before = snapshot();
  apply();
  if (snapshot() === before) return;
  undoStack.push(before);
  redoStack = [];
  draftTouched();
  refresh();
}

function undo() {
  if (!undoStack.length) return;
  redoStack.push(snapshot());
  pack = JSON.parse(undoStack.pop());
  draftTouched();
  refresh();
}

function redo() {
  if (!redoStack.length) return;
  undoStack.push(snapshot());
  pack = JSON.parse(redoStack.pop());
  draftTouched();
  refresh();
}

// ---- The pack kept in the browser (pack-store.js, my-packs.js) ------------

// The kept pack this one is: a new one, and one opened from a file or a
// link, is kept from its first change or play.
let draft = { id: VeloPackStore.newId(), from: 'made', keeping: false };

function startDraft(from, id) {
  VeloPackStore.flush();
  draft = { id: id || VeloPackStore.newId(), from, keeping: false };
}

// A kept pack's editor form, checked before it is used: it was written by
// this page, but the browser's storage is not ours alone to trust.
const TILE_CHARS = /^[.13-8]{30}$/;
const shortText = (t) => typeof t === 'string' && t.length <= 80;
function validDraft(d) {
  return !!d && shortText(d.title) && shortText(d.author) && shortText(d.licence) && Array.isArray(d.levels) &&
    d.levels.length >= 1 && d.levels.length <= 100 && Number.isInteger(d.current) && d.current >= 0 &&
    d.current < d.levels.length && d.levels.every((l) => l && shortText(l.name) && Array.isArray(l.rows) &&
      l.rows.length === ROWS && l.rows.every((r) => typeof r === 'string' && TILE_CHARS.test(r)) &&
      Array.isArray(l.proof) && l.proof.length < PROOF_LINES_MAX && l.proof.every((t) => typeof t === 'string' && t.length <= 200) &&
      typeof l.provenRows === 'string');
}

// Opens a kept pack where it was left: its level, its cells, its proofs.
function openKept(record) {
  if (!validDraft(record.draft)) {
    say(`the kept pack '${String(record.title).slice(0, 80)}' is damaged and cannot be opened`, true);
    return false;
  }
  startDraft(record.from, record.id);
  draft.keeping = true;
  pack = JSON.parse(JSON.stringify(record.draft));
  undoStack = [];
  redoStack = [];
  kept = snapshot();
  showOnly('editor');
  refresh();
  return true;
}

// The pack in the programs' form, or null while it has a fault.
function textOf(p) {
  if (!engineReady) return null;
  const answer = readPack(encode(packText(p, p.levels, true)), 'pack');
  return answer.ok ? answer.text : null;
}

function recordOf(p, id, from) {
  const copy = JSON.parse(JSON.stringify(p));
  return { id, from, draft: copy, text: textOf(copy), title: copy.title, levels: copy.levels.length, changed: Date.now(), deleted: null };
}

function draftTouched() {
  if (loading) return;
  draft.keeping = true;
  const { id, from } = draft;
  VeloPackStore.keepSoon(id, () => recordOf(id === draft.id ? pack : JSON.parse(snapshot()), id, from));
}

let loading = false;

const level = () => pack.levels[pack.current];
// A proof the page played without a clear is `proofFails`.
const proofState = (l) => (!l.proof.length ? 'unproven' : l.proofFails ? 'failing'
  : l.provenRows === l.rows.join('\n') ? 'proven' : 'stale');
const PROOF_MARKS = { proven: 'proven', unproven: 'unproven', stale: 'proof out of date', failing: 'proof fails' };

// ---- The game's reader, in velo.js (engine.js) ------------------------------

let engineReady = false;

// The pack's text in the file format; `proofs` leaves out proofs no longer
// current, which would not clear their level.
function packText(p, levels, proofs) {
  let text = `velo-pack 1\ntitle: ${p.title}\nauthor: ${p.author}\nlicence: ${p.licence}\nlevels: ${levels.length}\n`;
  for (const l of levels) {
    text += `\nlevel: ${l.name}\n${l.rows.join('\n')}\n`;
    if (proofs && proofState(l) === 'proven') text += `proof: ${l.proof.length}\n${l.proof.join('\n')}\n`;
  }
  return text;
}

const encode = (text) => new TextEncoder().encode(text);

const readPack = (bytes, name) => VeloEngine.readPack(bytes, name);

// Where a reader's fault lies in a pack of one level: its field, its name,
// a cell of its map, or the level as a whole.
function placeFault(error) {
  const m = /^[^:]*:(\d+):(\d+): (.*)$/.exec(error);
  if (!m) return { where: 'level', message: error };
  const line = Number(m[1]), col = Number(m[2]);
  // A second start names the first by its line; here that is a cell.
  const message = m[3].replace(/at line (\d+), column (\d+)/, (whole, l, c) =>
    (l >= 8 && l < 8 + ROWS ? `at column ${c}, row ${l - 7}` : whole));
  if (line >= 2 && line <= 4) return { where: ['title', 'author', 'licence'][line - 2], message };
  if (line >= 8 && line < 8 + ROWS) return { where: 'cell', col: Math.min(col, COLS) - 1, row: line - 8, message };
  if (line === 7 && !/^level \d+ /.test(message)) return { where: 'name', message };
  return { where: 'level', message };
}

// Painting reads every level again at each cell; unchanged ones are known.
const faultsKnown = new Map();

function checkLevels() {
  if (!engineReady) return;
  if (faultsKnown.size > 1000) faultsKnown.clear();
  faults = pack.levels.map((l) => {
    const text = packText(pack, [l], false);
    if (!faultsKnown.has(text)) {
      const answer = readPack(encode(text), 'level');
      faultsKnown.set(text, answer.ok ? null : placeFault(answer.error));
    }
    return faultsKnown.get(text);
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

function drawMap() {
  const size = CELL * SCALE;
  mapContext.imageSmoothingEnabled = false;
  mapContext.fillStyle = '#000';
  mapContext.fillRect(0, 0, map.width, map.height);
  const rows = level().rows;
  for (let r = 0; r < ROWS; r++)
    for (let c = 0; c < COLS; c++)
      if (rows[r][c] !== '.') drawTile(mapContext, rows[r][c], c * size, r * size, size);
  mapContext.strokeStyle = 'rgba(255,255,255,0.06)';
  for (let i = 1; i < COLS; i++) {
    mapContext.beginPath();
    mapContext.moveTo(i * size + 0.5, 0);
    mapContext.lineTo(i * size + 0.5, map.height);
    mapContext.moveTo(0, i * size + 0.5);
    mapContext.lineTo(map.width, i * size + 0.5);
    mapContext.stroke();
  }
  const fault = faults[pack.current];
  if (fault && fault.where === 'cell') {
    mapContext.strokeStyle = '#f33';
    mapContext.lineWidth = 3;
    mapContext.strokeRect(fault.col * size - 1, fault.row * size - 1, size + 2, size + 2);
    mapContext.lineWidth = 1;
  } else if (fault && fault.where === 'level') {
    mapContext.strokeStyle = '#f33';
    mapContext.lineWidth = 4;
    mapContext.strokeRect(2, 2, map.width - 4, map.height - 4);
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
    item.addEventListener('click', () => { pack.current = i; if (draft.keeping) draftTouched(); refresh(); });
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
  $('level-add').disabled = $('level-duplicate').disabled = pack.levels.length >= 100;
}

// ---- Painting -------------------------------------------------------------

let chosen = '1';

function buildPalette() {
  const palette = $('palette');
  palette.replaceChildren();
  for (const tile of TILES) {
    const button = document.createElement('button');
    button.dataset.tile = tile.char;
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

function cellAt(event) {
  const box = map.getBoundingClientRect();
  const col = Math.floor(((event.clientX - box.left) / box.width) * COLS);
  const row = Math.floor(((event.clientY - box.top) / box.height) * ROWS);
  return col >= 0 && col < COLS && row >= 0 && row < ROWS ? { col, row } : null;
}

function paintAt(event) {
  const at = cellAt(event);
  if (!at || !stroke) return;
  const rows = level().rows;
  if (rows[at.row][at.col] === stroke.char) return;
  setCell(rows, at.col, at.row, stroke.char);
  draftTouched();
  refresh();
}

map.addEventListener('pointerdown', (event) => {
  event.preventDefault();
  map.setPointerCapture(event.pointerId);
  // The right button rubs out.
  stroke = { before: snapshot(), char: event.button === 2 ? '.' : chosen };
  paintAt(event);
});
map.addEventListener('pointermove', paintAt);
function endStroke() {
  if (!stroke) return;
  if (snapshot() !== stroke.before) {
    undoStack.push(stroke.before);
    redoStack = [];
  }
  stroke = null;
  refresh();
}
map.addEventListener('pointerup', endStroke);
map.addEventListener('pointercancel', endStroke);
map.addEventListener('contextmenu', (event) => event.preventDefault());

// ---- Levels and fields ----------------------------------------------------

$('level-add').addEventListener('click', () => change(() => {
  pack.levels.splice(pack.current + 1, 0, newLevel(`Level ${pack.levels.length + 1}`));
  pack.current++;
}));
$('level-duplicate').addEventListener('click', () => change(() => {
  const copy = JSON.parse(JSON.stringify(level()));
  copy.name = copy.name.length <= 73 ? `${copy.name} (copy)` : copy.name;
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
$('new-pack').addEventListener('click', () => {
  startDraft('made');
  loading = true;
  change(() => { pack = newPack(); });
  loading = false;
});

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
  for (const section of ['shared', 'editor', 'game', 'my-packs']) $(section).hidden = section !== id;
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
    $('play-note').textContent = asTestPlay ? 'test play: clear the level to keep its run as its proof' : '';
    $('screen').focus();
  }).finally(() => {
    playing = false;
    showOnly(back);
  });
}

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
  draftTouched();
  const status = await play(packText(pack, [level()], false), true, 'editor');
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
  if (lines.length + 1 > PROOF_LINES_MAX) {
    say(`cleared, but the run is ${lines.length} lines, over a proof's ${PROOF_LINES_MAX}: no proof kept`, true);
    refresh();
    return;
  }
  // Kept only once it replays to the clear, as the programs will play it.
  const proof = ['# cleared in a test play in the page', ...lines];
  const verdict = await VeloEngine.checkProof(packText(pack, [{ ...level(), proof, provenRows: played, proofFails: false }], true), 0);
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
  const answer = readPack(encode(packText(pack, pack.levels, true)), 'pack');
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
  VeloPackStore.flush();
  if (!VeloPackStore.failing()) return;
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
function packOf(answer, verdicts) {
  return {
    title: answer.title, author: answer.author, licence: answer.licence, current: 0,
    levels: answer.levels.map((l, i) => ({ name: l.name, rows: l.rows, proof: l.proof,
      provenRows: l.proof.length ? l.rows.join('\n') : '', proofFails: !!(verdicts[i] && !verdicts[i].cleared) })),
  };
}

function load(answer, verdicts, from, id) {
  startDraft(from, id);
  loading = true;
  change(() => { pack = packOf(answer, verdicts); });
  loading = false;
}

const failures = (answer, verdicts) => answer.levels.filter((l, i) => verdicts[i] && !verdicts[i].cleared).map((l) => l.name);

$('open-file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  // Never more than one byte past the limit is read.
  const bytes = new Uint8Array(await file.slice(0, PACK_BYTES_MAX + 1).arrayBuffer());
  const answer = readPack(bytes, file.name);
  if (!answer.ok) return say(answer.error, true);
  const verdicts = await checkProofs(answer.text, answer.levels);
  load(answer, verdicts, 'file');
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
  // Played, the link's pack is kept among the player's.
  const linkId = VeloPackStore.newId();
  $('shared-play').onclick = () => {
    VeloPackStore.put(recordOf(packOf(answer, verdicts), linkId, 'link')).catch(() => {});
    return play(answer.text, false, 'shared');
  };
  $('shared-edit').onclick = () => {
    load(answer, verdicts, 'link', linkId);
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
    buildPalette();
    if (location.hash.startsWith('#pack=')) {
      await openLink(location.hash);
    } else {
      // The work is back where it was left, tab closed or crashed or not.
      const last = (await VeloPackStore.list().catch(() => [])).find((r) => !r.deleted);
      if (last && openKept(last)) {
        say(`ready: '${pack.title}' is back as it was left, kept in this browser`);
      } else {
        showOnly('editor');
        refresh();
        say('ready');
      }
    }
  },
  onAbort: (what) => say(`velo stopped: ${what}`, true),
};
VeloPackStore.onWrite((line) => {
  $('store-state').textContent = line || '';
  $('store-state').hidden = !line;
});
VeloMyPacks.attach({
  open: openKept,
  textOf,
  show: () => { if (!playing) showOnly('my-packs'); },
  back: () => showOnly('editor'),
  current: () => draft.id,
  renamed: (id, title) => { if (id === draft.id) change(() => { pack.title = title; }); },
  // The pack open here deleted: the editor goes on with a new one.
  deleted: (id) => {
    if (id !== draft.id) return;
    startDraft('made');
    pack = newPack();
    undoStack = [];
    redoStack = [];
    refresh();
  },
});
window.addEventListener('error', (event) => say(`the editor could not run: ${event.message}`, true));
window.Module = Module;
})();
