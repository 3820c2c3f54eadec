// Writes the page's service worker, sw.js, into the web folder once every
// other file of it is in place: node web/precache.mjs WEB_FOLDER NODE_MODULES
// (NODE_MODULES holding workbox-build, from web/package-lock.json).
//
// Every file of the folder is precached under a revision of its content and
// fetched with a hash the browser checks, so a version installs whole or
// not at all. The worker waits until no page of the old version is open
// (or the page asks it not to wait), so a page never mixes two versions.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const [folder, modules] = process.argv.slice(2);
if (!modules) {
  console.error('usage: precache.mjs WEB_FOLDER NODE_MODULES');
  process.exit(2);
}
// Workbox bundles the worker in a folder of the system's temporary place
// and leaves it there: give it one of ours, removed when done.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velo-precache-'));
process.env.TMPDIR = scratch;
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
const { generateSW } = createRequire(path.join(path.resolve(modules), 'here.js'))('workbox-build');
const root = path.resolve(folder);

// The hash the browser checks each download against (subresource integrity).
function withIntegrity(entries) {
  const manifest = entries.map((entry) => {
    const bytes = fs.readFileSync(path.join(root, entry.url));
    return { ...entry, integrity: `sha384-${crypto.createHash('sha384').update(bytes).digest('base64')}` };
  });
  return { manifest, warnings: [] };
}

const { count, size, warnings } = await generateSW({
  globDirectory: root,
  // Workbox's own patterns would leave out velo.data and the manifest.
  globPatterns: ['**/*'],
  globIgnores: ['sw.js', 'workbox-*.js', '**/*.map'],
  swDest: path.join(root, 'sw.js'),
  // The game's data is over Workbox's 2 MiB default, which would drop it.
  maximumFileSizeToCacheInBytes: 64 * 1024 * 1024,
  manifestTransforms: [withIntegrity],
  directoryIndex: 'index.html',
  cleanupOutdatedCaches: true,
  skipWaiting: false,
  clientsClaim: false,
  inlineWorkboxRuntime: true,
  mode: 'production',
  sourcemap: false,
});
for (const warning of warnings) console.error(`precache: ${warning}`);
if (warnings.length) process.exit(1);
console.log(`precache: sw.js keeps ${count} files, ${size} bytes`);
