// web/serve.mjs as players run it, against bad requests sent raw over a
// socket (so no client tidies their paths): each one answered as it
// should be, nothing from outside the served folder, and after each the
// server still serving; then started from a path with a space and through a
// symbolic link. Needs only node: node tests/web/serve_test.mjs
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const SERVER = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const ANSWER_WITHIN_MS = 10000;
const SECRET = 'not to be served';

// The served folder, with files beside it that no request may reach.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velo-serve-'));
const root = path.join(scratch, 'web');
fs.mkdirSync(path.join(root, 'levels'), { recursive: true });
fs.writeFileSync(path.join(root, 'index.html'), '<p>velo</p>\n');
fs.writeFileSync(path.join(root, 'levels', 'one.txt'), 'level one\n');
fs.writeFileSync(path.join(scratch, 'secret.txt'), SECRET);
fs.mkdirSync(path.join(scratch, 'web-secret'));
fs.writeFileSync(path.join(scratch, 'web-secret', 'secret.txt'), SECRET);

const get = (target) => `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;

// [what, raw request, expected status]
const CASES = [
  ['truncated escape', get('/%E0%A4%A'), 400],
  ['bare %', get('/%'), 400],
  ['escape of no hex', get('/%zz/index.html'), 400],
  ['overlong UTF-8', get('/%C0%AE%C0%AE/secret.txt'), 400],
  ['NUL byte', get('/index.html%00.png'), 400],
  ['raw ..', get('/../secret.txt'), 404],
  ['raw .. deeper', get('/levels/../../../secret.txt'), 404],
  ['%2e%2e', get('/%2e%2e/secret.txt'), 404],
  ['%2E%2E', get('/%2E%2E/secret.txt'), 404],
  ['mixed .%2e', get('/.%2e/secret.txt'), 404],
  ['mixed %2e.', get('/levels/%2e./%2E./secret.txt'), 404],
  ['..%2f', get('/..%2fsecret.txt'), 403],
  ['..%2F into a sibling named like the folder', get('/..%2Fweb-secret%2Fsecret.txt'), 403],
  ['%2e%2e%2f', get('/%2e%2e%2fsecret.txt'), 403],
  ['inside, then out through %2f', get('/levels/..%2f..%2fsecret.txt'), 403],
  ['raw backslashes', get('/..\\..\\secret.txt'), 404],
  ['%5c backslashes', get('/..%5c..%5csecret.txt'), 404],
  ['double encoding', get('/%252e%252e/secret.txt'), 404],
  ['double encoding with %252f', get('/..%252fsecret.txt'), 404],
  ['absolute form', get('http://127.0.0.1/../secret.txt'), 404],
  ['two leading slashes', get('//secret.txt'), 404],
  ['a name past the file system\'s limit', get('/' + 'a'.repeat(300)), 414],
  ['a path past the file system\'s limit', get('/' + 'a/'.repeat(2100)), 414],
  ['a request line past the header limit', get('/' + 'b'.repeat(20000)), 431],
  ['a folder', get('/levels'), 301],
  ['a folder with a slash and no index.html', get('/levels/'), 404],
  ['a missing file', get('/missing.wasm'), 404],
  ['a method that is not GET or HEAD', 'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n', 405],
  ['not HTTP at all', 'hello\r\n\r\n', 400],
];

function start_server(server = SERVER) {
  const child = spawn(process.execPath, [server, root, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (chunk) => {
      said += chunk;
      const port = said.match(/127\.0\.0\.1:(\d+)/);
      if (port) resolve({ child, port: Number(port[1]) });
    });
    child.once('exit', (code) => reject(new Error(`the server ended with ${code} before serving: ${said}`)));
  });
}

// The whole answer to one raw request, read until the server closes.
function ask(port, raw) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error(`no answer within ${ANSWER_WITHIN_MS} ms`));
    }, ANSWER_WITHIN_MS);
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    socket.on('close', () => {
      clearTimeout(timer);
      const text = Buffer.concat(chunks).toString('latin1');
      const status = text.match(/^HTTP\/1\.1 (\d{3})/);
      resolve({ status: status ? Number(status[1]) : null, text });
    });
    // Not ended from this side: the server drops a half-closed request.
    socket.write(raw);
  });
}

const { child, port } = await start_server();
let exited = null;
child.on('exit', (code, signal) => { exited = signal || code; });
let failures = 0;
const fail = (message) => {
  failures += 1;
  console.log(`FAIL: ${message}`);
};

const good = await ask(port, get('/index.html'));
if (good.status !== 200 || !good.text.includes('<p>velo</p>\n')) fail(`a good request before any bad one: ${good.text}`);
console.log('status  request');
for (const [what, raw, expected] of CASES) {
  let answer;
  try {
    answer = await ask(port, raw);
  } catch (error) {
    answer = { status: null, text: String(error) };
  }
  console.log(`${String(answer.status).padEnd(6)}  ${what}`);
  if (answer.status !== expected) fail(`${what}: answered ${answer.status}, expected ${expected}: ${answer.text.slice(0, 200)}`);
  if (answer.text.includes(SECRET)) fail(`${what}: served a file from outside the folder`);
  if (expected === 301 && !/\r\nlocation: \/levels\/\r\n/i.test(answer.text)) fail(`${what}: not sent on to /levels/: ${answer.text}`);
  try {
    const after = await ask(port, get('/levels/one.txt'));
    if (after.status !== 200 || !after.text.includes('level one\n')) fail(`after ${what}, a good request: ${after.text}`);
  } catch (error) {
    fail(`after ${what}, the server no longer serves (${exited === null ? error : `it ended with ${exited}`})`);
    break;
  }
}

child.kill();

// Started as players may keep it: from a folder with a space in its name,
// and through a symbolic link. Either once ended at once, serving nothing.
const spaced = path.join(scratch, 'a folder', 'serve.mjs');
fs.mkdirSync(path.dirname(spaced));
fs.copyFileSync(SERVER, spaced);
const linked = path.join(scratch, 'linked-serve.mjs');
fs.symlinkSync(SERVER, linked);
for (const [what, server] of [['from a path with a space', spaced], ['through a symbolic link', linked]]) {
  try {
    const started = await start_server(server);
    const answer = await ask(started.port, get('/index.html'));
    started.child.kill();
    if (answer.status !== 200) fail(`started ${what}: answered ${answer.status}`);
    else console.log(`started ${what}: serving`);
  } catch (error) {
    fail(`started ${what}: ${error.message}`);
  }
}

fs.rmSync(scratch, { recursive: true, force: true });
console.log(failures ? `${failures} failures` : `all ${CASES.length} bad requests answered, the server still serving`);
process.exit(failures ? 1 : 0);
