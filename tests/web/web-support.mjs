// What the web tests share: how node runs the web build, and random scripts.
import { spawnSync } from 'node:child_process';

// Node 20's own fetch breaks this Emscripten's loading of the .wasm file.
export const NODE_FLAGS = ['--no-experimental-fetch'];

// The random play script of a seed, from velo-replay --random-script: the one
// generator the long play and the tools use too. `command` is how to start a
// velo-replay (a program and its first arguments), native or the web build's.
export function randomScript(command, seed, polls, sourceDir) {
  const [program, ...first] = command;
  const result = spawnSync(program, [...first, '--data', sourceDir, '--random-script', String(seed), String(polls)],
    { encoding: 'utf8', maxBuffer: 64 << 20 });
  if (result.status !== 0)
    throw new Error(`velo-replay --random-script ${seed} ${polls} failed (status ${result.status}): ${result.stderr}`);
  return result.stdout;
}
