// Makes the site that browsers download from the build's output and the page's own files:
//   node pack_site.mjs BUILD_OUTPUT PAGE_FOLDER SITE_FOLDER
// What the page loads gets a name with its content's hash, so that it may be cached for good;
// the page, its manifest and its service worker keep their names and are asked for afresh. Every
// file that compresses gets brotli and gzip copies beside it (NAME.br, NAME.gz) for the server.
import {createHash} from 'node:crypto';
import {mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [buildOutput, pageFolder, siteFolder] = process.argv.slice(2);
if (!siteFolder) {
  console.error('usage: node pack_site.mjs BUILD_OUTPUT PAGE_FOLDER SITE_FOLDER');
  process.exit(2);
}

const site = new Map();  // name in the site: bytes
const hashed = (file, bytes) => {
  const extension = path.extname(file);
  const name = `${path.basename(file, extension)}.${createHash('sha256').update(bytes).digest('hex').slice(0, 12)}${extension}`;
  site.set(name, bytes);
  return name;
};
const take = (folder, file) => hashed(file, readFileSync(path.join(folder, file)));

// What the page downloads before the game starts, with sizes for its progress bar.
const build = {};
for (const [part, file] of [['js', 'lapmon.js'], ['wasm', 'lapmon.wasm'], ['data', 'lapmon.data']]) {
  const name = take(buildOutput, file);
  build[part] = {name, size: site.get(name).length};
}
const icons = {};
for (const file of readdirSync(path.join(pageFolder, 'icons')).filter((f) => f.endsWith('.png')).sort())
  icons[path.basename(file, '.png')] = take(path.join(pageFolder, 'icons'), file);

// Templates name the hashed files as @NAME@ (@build@ is the list above as JSON).
const fill = (file) =>
  readFileSync(path.join(pageFolder, file), 'utf8').replace(/@([a-z0-9-]+)@/g, (all, key) => {
    if (key === 'build') return JSON.stringify(build);
    if (key === 'precache') return JSON.stringify(precache);
    if (key === 'version') return version;
    if (icons[key]) return icons[key];
    throw new Error(`${file}: no file for ${all}`);
  });
// Offline starts need the page and the build; the home-screen icons are the browser's to keep.
const precache = ['./', 'manifest.webmanifest', build.js.name, build.wasm.name, build.data.name, icons['icon-48']];
site.set('index.html', Buffer.from(fill('index.html')));
site.set('manifest.webmanifest', Buffer.from(fill('manifest.webmanifest')));
// The worker changes whenever anything it caches does, which is how browsers learn of an update.
const version = createHash('sha256')
  .update(precache.join('\n'))
  .update(site.get('index.html'))
  .update(site.get('manifest.webmanifest'))
  .digest('hex')
  .slice(0, 12);
site.set('sw.js', Buffer.from(fill('sw.js')));

rmSync(siteFolder, {recursive: true, force: true});
mkdirSync(siteFolder, {recursive: true});
for (const [name, bytes] of site) {
  writeFileSync(path.join(siteFolder, name), bytes);
  if (name.endsWith('.png')) continue;  // already compressed
  const brotli = brotliCompressSync(bytes, {params: {[constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
  writeFileSync(path.join(siteFolder, `${name}.br`), brotli);
  writeFileSync(path.join(siteFolder, `${name}.gz`), gzipSync(bytes, {level: 9}));
}
