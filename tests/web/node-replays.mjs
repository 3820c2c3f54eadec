// The web build's velo-replay, run by node, against the native one: every
// replay script and a few random ones must give the same trace byte for
// byte and the same screenshots pixel for pixel.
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
for (const folder of ['tests/replays', 'bench'])
  for (const name of fs.readdirSync(path.join(source, folder)).sort())
    if (name.endsWith('.txt')) scripts.push({ name: `${folder}/${name}`, file: path.join(source, folder, name) });
for (const seed of RANDOM_SEEDS) {
  const file = path.join(scratch, `random-${seed}.txt`);
  fs.writeFileSync(file, randomScript(seed, RANDOM_POLLS, source));
  scripts.push({ name: `random seed ${seed}`, file });
}

function run(which, script, tag, shots) {
  const trace = path.join(scratch, `${tag}-${which}.jsonl`);
  const shotArgs = [];
  const files = [];
  for (const shot of shots) {
    const file = path.join(scratch, `${tag}-${which}-${shot}.bmp`);
    shotArgs.push('--shot', `${shot}:${file}`);
    files.push(file);
  }
  const args = ['--data', source, '--trace', trace, ...shotArgs, script];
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

const rows = [];
let failed = 0;
scripts.forEach((script, i) => {
  // Frames a third and two thirds in, and the end: spread over the run.
  const plain = run('native', script.file, `${i}-probe`, []);
  const total = frames(plain.trace);
  const shots = [...new Set([Math.max(1, Math.floor(total / 3)), Math.max(1, Math.floor((2 * total) / 3))])]
    .filter((n) => n <= total).concat(['end']);
  const native = run('native', script.file, i, shots);
  const web = run('web', script.file, i, shots);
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
