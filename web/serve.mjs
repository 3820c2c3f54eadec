// Serves a folder on 127.0.0.1 only: node web/serve.mjs [FOLDER] [PORT].
// Port 0 takes a free one; the address is printed on the first line.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Where a request's path leads under root: a file to read, or the status
// that answers it. Any request gets an answer and never takes the server down.
function locate(root, url) {
  let pathname;
  let wanted;
  try {
    // A path of the request's own: '//name' is not a host here.
    pathname = new URL(url.startsWith('/') ? `http://x${url}` : url).pathname;
    wanted = decodeURIComponent(pathname);
  } catch {
    return { status: 400 };
  }
  if (wanted.includes('\0')) {
    return { status: 400 };
  }
  const file = path.join(root, wanted.endsWith('/') ? wanted + 'index.html' : wanted);
  if (!file.startsWith(root + path.sep)) {
    return { status: 403 };
  }
  return { file, pathname };
}

const STATUS_OF_ERROR = { ENOENT: 404, ENOTDIR: 404, ENAMETOOLONG: 414, EACCES: 403 };

export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const fail = (status) => response.writeHead(status, { 'Content-Type': 'text/plain' })
      .end(`${http.STATUS_CODES[status]}\n`);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.setHeader('Allow', 'GET, HEAD');
      fail(405);
      return;
    }
    const { status, file, pathname } = locate(root, request.url);
    if (status) {
      fail(status);
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error?.code === 'EISDIR') {
        // One leading slash: two would name another host.
        response.writeHead(301, { Location: '/' + pathname.replace(/^\/+/, '') + '/' }).end();
      } else if (error) {
        fail(STATUS_OF_ERROR[error.code] || 500);
      } else {
        response.writeHead(200, {
          'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
          'Cache-Control': 'no-cache',
        });
        response.end(body);
      }
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// Run as a program, not imported: node gives this file's real path in its
// URL (spaces escaped, links followed) and the path as typed in argv.
function run_as_program() {
  try {
    return fs.realpathSync(fileURLToPath(import.meta.url)) === fs.realpathSync(process.argv[1]);
  } catch {
    return false;
  }
}

if (run_as_program()) {
  const folder = process.argv[2] || 'build-web/web';
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    console.error(`serve: no index.html in ${folder}; build it first (cmake --preset web && cmake --build build-web)`);
    process.exit(1);
  }
  const server = await serve(folder, Number(process.argv[3] || 8000));
  console.log(`velo is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
