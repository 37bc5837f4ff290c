// Serves the browser build's page and nothing else, on this machine only.
//   node platform/web/serve.mjs [SITE_FOLDER] [PORT]   (defaults: build/web/site, 8080)
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {fileURLToPath} from 'node:url';
import path from 'node:path';

// The page's files, each with its type; any other address is not found.
const kFiles = {
  '/': ['index.html', 'text/html; charset=utf-8'],
  '/index.html': ['index.html', 'text/html; charset=utf-8'],
  '/lapmon.js': ['lapmon.js', 'text/javascript; charset=utf-8'],
  '/lapmon.wasm': ['lapmon.wasm', 'application/wasm'],
  '/lapmon.data': ['lapmon.data', 'application/octet-stream'],
};

// Resolves to the listening server; port 0 takes any free port (see server.address().port).
export function serveSite(siteFolder, port, host = '127.0.0.1') {
  const server = createServer(async (request, response) => {
    const file = request.method === 'GET' || request.method === 'HEAD' ? kFiles[new URL(request.url, 'http://x').pathname] : null;
    if (!file) {
      response.writeHead(404, {'content-type': 'text/plain'}).end('not found\n');
      return;
    }
    try {
      const body = await readFile(path.join(siteFolder, file[0]));
      response.writeHead(200, {'content-type': file[1], 'content-length': body.length, 'cache-control': 'no-cache'});
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (error) {
      response.writeHead(500, {'content-type': 'text/plain'}).end(`cannot read ${file[0]}: ${error.code}\n`);
    }
  });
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
    console.error(`lapmon: cannot serve on port ${port}: ${error.message}`);
    process.exit(1);
  }
}
