// What the web tests share: how node runs the web build, and random scripts.
import fs from 'node:fs';
import path from 'node:path';

// Node 20's own fetch breaks this Emscripten's loading of the .wasm file.
export const NODE_FLAGS = ['--no-experimental-fetch'];

// A small seeded generator (mulberry32): the same seed, the same script.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Stretches a player makes: walking, climbing, digging, pauses, and now and
// then giving up, the volume keys or going back to the title.
const GESTURES = [
  { weight: 30, min: 2, max: 25, choices: [['LEFT'], ['RIGHT']] },
  { weight: 15, min: 2, max: 15, choices: [['UP'], ['DOWN']] },
  { weight: 12, min: 1, max: 3, choices: [['A'], ['B'], ['A', 'LEFT'], ['B', 'RIGHT']] },
  { weight: 10, min: 1, max: 20, choices: [['-']] },
  { weight: 4, min: 1, max: 3, choices: [['START']] },
  { weight: 1, min: 1, max: 2, choices: [['SELECT'], ['VOLUP'], ['VOLDOWN']] },
  { weight: 1, min: 1, max: 1, choices: [['L'], ['R']] },
];

// About `polls` polls of play from START; odd seeds first clear level 1
// with the team's replay, so the play goes on in level 2.
export function randomScript(seed, polls, sourceDir) {
  const next = generator(seed);
  const below = (n) => Math.floor(next() * n);
  let script = `# random play, seed ${seed}\n`;
  if (seed % 2) script += fs.readFileSync(path.join(sourceDir, 'tests/pinned/clear_level_1.txt'), 'utf8') + '\n';
  script += `${1 + below(5)} -\nSTART\n`;
  const total = GESTURES.reduce((sum, g) => sum + g.weight, 0);
  for (let used = 0; used < polls;) {
    let pick = below(total);
    let g = 0;
    while (pick >= GESTURES[g].weight) pick -= GESTURES[g++].weight;
    const gesture = GESTURES[g];
    const buttons = gesture.choices[below(gesture.choices.length)];
    const count = gesture.min + below(gesture.max - gesture.min + 1);
    script += `${count} ${buttons.join(' ')}\n`;
    used += count;
  }
  return script;
}
