// The web build's velo-replay, run by node, against the native one: every
// replay script and a few random ones must give the same trace byte for
// byte and the same screenshots pixel for pixel; so must the proof of a
// level made in the editor page, played on its pack.
//
//   node tests/web/node-replays.mjs NATIVE_VELO_REPLAY WEB_VELO_REPLAY_JS
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { NODE_FLAGS, randomScript } from './web-support.mjs';

const [nativeReplay, webReplay] = process.argv.slice(2);
if (!nativeReplay || !webReplay) {
  console.error('usage: node-replays.mjs NATIVE_VELO_REPLAY WEB_VELO_REPLAY_JS');
  process.exit(2);
}
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velo-node-replays-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));

const RANDOM_SEEDS = [1, 2, 3, 4, 5, 6];
const RANDOM_POLLS = 4000;

const scripts = [];
for (const folder of ['tests/pinned', 'bench'])
  for (const name of fs.readdirSync(path.join(source, folder)).sort())
    if (name.endsWith('.txt')) scripts.push({ name: `${folder}/${name}`, file: path.join(source, folder, name) });
// The page-made pack's one level ends with its proof.
const pagePack = path.join(source, 'tests/web/fixtures/made-in-the-page.pack');
const pageProof = path.join(scratch, 'made-in-the-page.txt');
const pageText = fs.readFileSync(pagePack, 'utf8');
fs.writeFileSync(pageProof, pageText.slice(pageText.indexOf('\n', pageText.indexOf('\nproof: ') + 1) + 1));
scripts.push({ name: 'the page-made pack\'s proof', file: pageProof, pack: pagePack });
for (const seed of RANDOM_SEEDS) {
  const file = path.join(scratch, `random-${seed}.txt`);
  // One seed, one script: the web build's generator is the native one's.
  const text = randomScript([process.execPath, ...NODE_FLAGS, webReplay], seed, RANDOM_POLLS, source);
  if (text !== randomScript([nativeReplay], seed, RANDOM_POLLS, source))
    throw new Error(`the web and native velo-replay write different random scripts for seed ${seed}`);
  fs.writeFileSync(file, text);
  scripts.push({ name: `random seed ${seed}`, file });
}

// The sheets re-encoded in other BMP layouts SDL reads (24 and 32 bits,
// rows top-down), holding the same colours: the web build's own reader must
// give the same pictures as SDL's.
function reencodeSheets(folder, bits, topDown) {
  fs.mkdirSync(path.join(folder, 'velodat'), { recursive: true });
  for (const name of fs.readdirSync(path.join(source, 'velodat'))) {
    const from = path.join(source, 'velodat', name);
    const bytes = fs.readFileSync(from);
    const isSheet = bytes.length > 54 && bytes.toString('latin1', 0, 2) === 'BM' && bytes.readUInt16LE(28) === 16;
    if (!isSheet) {
      fs.copyFileSync(from, path.join(folder, 'velodat', name));
      continue;
    }
    const offset = bytes.readUInt32LE(10), w = bytes.readInt32LE(18), h = bytes.readInt32LE(22);
    const inRow = (w * 2 + 3) & ~3, outRow = (w * (bits / 8) + 3) & ~3;
    const out = Buffer.alloc(54 + outRow * h);
    out.write('BM', 0, 'latin1');
    out.writeUInt32LE(out.length, 2);
    out.writeUInt32LE(54, 10);
    out.writeUInt32LE(40, 14);
    out.writeInt32LE(w, 18);
    out.writeInt32LE(topDown ? -h : h, 22);
    out.writeUInt16LE(1, 26);
    out.writeUInt16LE(bits, 28);
    out.writeUInt32LE(outRow * h, 34);
    const widen = (v, max) => Math.floor((v * 255) / max);
    for (let y = 0; y < h; y++) {
      const rowFrom = offset + y * inRow;
      const rowTo = 54 + (topDown ? h - 1 - y : y) * outRow;
      for (let x = 0; x < w; x++) {
        const v = bytes.readUInt16LE(rowFrom + x * 2);
        const at = rowTo + x * (bits / 8);
        out[at] = widen(v & 0x1F, 31);
        out[at + 1] = widen((v >> 5) & 0x3F, 63);
        out[at + 2] = widen(v >> 11, 31);
      }
    }
    fs.writeFileSync(path.join(folder, 'velodat', name), out);
  }
  return folder;
}

function run(which, script, tag, shots, dataDir = source, pack = null) {
  const trace = path.join(scratch, `${tag}-${which}.jsonl`);
  const shotArgs = [];
  const files = [];
  for (const shot of shots) {
    const file = path.join(scratch, `${tag}-${which}-${shot}.bmp`);
    shotArgs.push('--shot', `${shot}:${file}`);
    files.push(file);
  }
  const args = ['--data', dataDir, ...(pack ? ['--pack', pack] : []), '--trace', trace, ...shotArgs, script];
  const started = process.hrtime.bigint();
  const result = which === 'native'
    ? spawnSync(nativeReplay, args, { encoding: 'utf8' })
    : spawnSync(process.execPath, [...NODE_FLAGS, webReplay, ...args], { encoding: 'utf8' });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (result.status !== 0)
    throw new Error(`${which} velo-replay failed on ${script} (status ${result.status}): ${result.stderr}`);
  return { trace: fs.readFileSync(trace), shots: files.map((f) => fs.readFileSync(f)), seconds };
}

function frames(trace) {
  const last = trace.toString().trimEnd().split('\n').pop();
  return JSON.parse(last).frames;
}

for (const [bits, topDown] of [[24, false], [32, true]]) {
  const folder = reencodeSheets(path.join(scratch, `sheets-${bits}`), bits, topDown);
  scripts.push({ name: `clear_level_1, ${bits}-bit sheets${topDown ? ', top-down' : ''}`,
    file: path.join(source, 'tests/pinned/clear_level_1.txt'), dataDir: folder });
}

const rows = [];
let failed = 0;
scripts.forEach((script, i) => {
  // Frames a third and two thirds in, and the end: spread over the run.
  const plain = run('native', script.file, `${i}-probe`, [], script.dataDir, script.pack);
  const total = frames(plain.trace);
  const shots = [...new Set([Math.max(1, Math.floor(total / 3)), Math.max(1, Math.floor((2 * total) / 3))])]
    .filter((n) => n <= total).concat(['end']);
  const native = run('native', script.file, i, shots, script.dataDir, script.pack);
  const web = run('web', script.file, i, shots, script.dataDir, script.pack);
  const sameTrace = native.trace.equals(web.trace);
  const sameShots = native.shots.every((shot, k) => shot.equals(web.shots[k]));
  if (!sameTrace || !sameShots) failed++;
  rows.push({
    script: script.name,
    frames: total,
    lines: native.trace.toString().split('\n').length - 1,
    digest: crypto.createHash('sha256').update(native.trace).digest('hex').slice(0, 12),
    trace: sameTrace ? 'identical' : 'DIFFERS',
    shots: `${sameShots ? 'identical' : 'DIFFER'} (${shots.join(', ')})`,
    seconds: `${native.seconds.toFixed(2)} / ${web.seconds.toFixed(2)}`,
  });
});

const header = { script: 'script', frames: 'frames', lines: 'trace lines', digest: 'sha256 (native)',
  trace: 'node trace', shots: 'node shots (frames)', seconds: 'native / node s' };
const keys = Object.keys(header);
const widths = keys.map((k) => Math.max(header[k].length, ...rows.map((r) => String(r[k]).length)));
const line = (r) => '| ' + keys.map((k, j) => String(r[k]).padEnd(widths[j])).join(' | ') + ' |';
console.log(line(header));
console.log('|' + widths.map((w) => '-'.repeat(w + 2)).join('|') + '|');
rows.forEach((r) => console.log(line(r)));
console.log(`node-replays: ${rows.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
