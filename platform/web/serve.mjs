// Serves the browser build's site and nothing else, on this machine only.
//   node platform/web/serve.mjs [SITE_FOLDER] [PORT]   (defaults: build/web/site, 8080)
// Files whose names carry their content's hash are cached for good; the page, its manifest and
// its service worker are checked each time (a 304 when unchanged). Each file goes as its brotli
// or gzip copy when the browser takes one.
import {createServer} from 'node:http';
import {createHash} from 'node:crypto';
import {readFile, readdir} from 'node:fs/promises';
import {fileURLToPath} from 'node:url';
import path from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
const kHashedName = /\.[0-9a-f]{12}\.[a-z]+$/;
const kForGood = 'public, max-age=31536000, immutable';

// The site's files by address, each with its type, its compressed copies and its validator.
async function readSite(siteFolder) {
  const names = new Set(await readdir(siteFolder));
  const files = new Map();
  for (const name of names) {
    const type = kTypes[path.extname(name)];
    if (!type) continue;
    const body = await readFile(path.join(siteFolder, name));
    const encoded = {};
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']])
      if (names.has(name + suffix)) encoded[encoding] = await readFile(path.join(siteFolder, name + suffix));
    const tag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 16)}"`;
    files.set(`/${name}`, {type, body, encoded, tag, cache: kHashedName.test(name) ? kForGood : 'no-cache'});
  }
  if (files.has('/index.html')) files.set('/', files.get('/index.html'));
  return files;
}

// Brotli where the browser takes it, gzip next, else none (`*` and weights as the browser gives them).
function pickEncoding(acceptEncoding, encoded) {
  const weights = new Map();
  for (const part of (acceptEncoding || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    weights.set(name, q ? Number(q.slice(2)) : 1);
  }
  const weight = (name) => (weights.has(name) ? weights.get(name) : weights.get('*') || 0);
  return ['br', 'gzip'].find((name) => encoded[name] && weight(name) > 0);
}

// Resolves to the listening server; port 0 takes any free port (see server.address().port).
// server.bytesSent() is every byte written to the browsers so far, headers included.
export async function serveSite(siteFolder, port, host = '127.0.0.1') {
  const files = await readSite(siteFolder);
  const server = createServer((request, response) => {
    const file = request.method === 'GET' || request.method === 'HEAD' ? files.get(new URL(request.url, 'http://x').pathname) : null;
    if (!file) {
      response.writeHead(404, {'content-type': 'text/plain'}).end('not found\n');
      return;
    }
    const headers = {'content-type': file.type, 'cache-control': file.cache, etag: file.tag, vary: 'Accept-Encoding'};
    if (request.headers['if-none-match'] === file.tag) {
      response.writeHead(304, headers).end();
      return;
    }
    const encoding = pickEncoding(request.headers['accept-encoding'], file.encoded);
    const body = encoding ? file.encoded[encoding] : file.body;
    if (encoding) headers['content-encoding'] = encoding;
    headers['content-length'] = body.length;
    response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
  });
  let closedBytes = 0;
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  server.bytesSent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, closedBytes);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const site = path.resolve(process.argv[2] || path.join(here, '../../build/web/site'));
  const port = Number(process.argv[3] || 8080);
  try {
    const server = await serveSite(site, port);
    console.log(`lapmon: serving ${site} at http://localhost:${server.address().port}/ (Ctrl-C ends)`);
  } catch (error) {
    console.error(`lapmon: cannot serve ${site} on port ${port}: ${error.message}`);
    process.exit(1);
  }
}
