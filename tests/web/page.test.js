// The page around the game, in headless Chromium: shared links, loading and caching, offline
// play, installing, sound on slow frames and a phone on its side.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {brotliCompressSync, gzipSync} from 'node:zlib';
import {serveSite} from '../../platform/web/serve.mjs';
import {goToGame, nextFrames, openGame, phone, pointOf, shotsFolder, siteFolder, start} from './harness.js';

let env;
before(async () => {
  env = await start();
});
after(async () => {
  await env.stop();
});

test('a link that sharing and advertising sites added to starts the game; one that cannot start it says why, for a page', async () => {
  const context = await env.browser.newContext(phone);
  const page = await context.newPage();
  const info = [];
  page.on('console', (message) => message.type() === 'info' && info.push(message.text()));
  await goToGame(page, env.url('?utm_source=chat&utm_medium=social&fbclid=IwAR3x&gclid=Cj0KCQ&memory=yes&seed=-1&scene=starter1'));
  assert.deepEqual(await page.evaluate(() => window.lapmon.page.messages), []);
  assert.ok((await page.evaluate(() => window.lapmon.page.firstFrameMs)) > 0);
  assert.deepEqual(info, ["lapmon: left out of the address as not the game's: 'utm_source', 'utm_medium', 'fbclid', 'gclid'"]);
  await pointOf(page, 'spawnButton');

  const long = 'x'.repeat(300);
  for (const [query, message] of [
    ['?memory=maybe', "This link cannot start the game: memory is yes or no, not 'maybe'"],
    [`?seed=${long}`, /^This link cannot start the game: seed needs a whole number, not 'x+…'$/],
  ]) {
    await goToGame(page, env.url(query));
    const shown = await page.evaluate(() => window.lapmon.page.messages);
    assert.equal(shown.length, 1);
    assert.match(shown[0], message instanceof RegExp ? message : new RegExp(`^${message}$`));
    const box = await page.locator('#message').boundingBox();
    assert.ok(box.x >= 0 && box.x + box.width <= phone.viewport.width, 'a long word wraps inside the screen');
  }
  await page.screenshot({path: path.join(shotsFolder, 'phone-bad-link.png')});
  await context.close();
});

test('a first visit sends at most 500 KB and caches the game, which then starts from at most 20 KB, and with no network', async (t) => {
  const context = await env.browser.newContext(phone);
  const sentBefore = env.server.bytesSent();
  const page = await openGame(context, env.url('?memory&scene=starter1'));
  await page.evaluate(() => navigator.serviceWorker.ready);
  const first = env.server.bytesSent() - sentBefore;

  const sentBeforeSecond = env.server.bytesSent();
  await goToGame(page, env.url('?memory&scene=starter1'));
  const second = env.server.bytesSent() - sentBeforeSecond;
  t.diagnostic(`first visit ${first} bytes, second ${second}`);
  assert.ok(first <= 500 * 1024, `first visit ${first} bytes`);
  assert.ok(second <= 20 * 1024, `second visit ${second} bytes`);

  await context.setOffline(true);
  await goToGame(page, env.url('?memory&scene=starter1'));
  assert.deepEqual(await page.evaluate(() => window.lapmon.page.messages), []);
  assert.ok((await page.evaluate(() => window.lapmon.page.firstFrameMs)) > 0, 'the game starts offline');
  await pointOf(page, 'spawnButton');
  await context.close();
});

test('a new build on the server is what the next start plays, and then offline too', async () => {
  // The next build: another page and so another service worker, beside the same program.
  const next = mkdtempSync(path.join(tmpdir(), 'lapmon-next-site-'));
  cpSync(siteFolder, next, {recursive: true});
  const rewrite = (name, change) => {
    const text = change(readFileSync(path.join(next, name), 'utf8'));
    writeFileSync(path.join(next, name), text);
    writeFileSync(path.join(next, `${name}.br`), brotliCompressSync(text));
    writeFileSync(path.join(next, `${name}.gz`), gzipSync(text));
  };
  rewrite('index.html', (page) => page.replace('<title>Lapmon</title>', '<title>Lapmon, next build</title>'));
  rewrite('sw.js', (worker) => worker.replace(/const cacheName = 'lapmon-[0-9a-f]+';/, "const cacheName = 'lapmon-next';"));

  let server = await serveSite(siteFolder, 0);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/?memory&scene=starter1`;
  const context = await env.browser.newContext(phone);
  const page = await openGame(context, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await new Promise((resolve) => server.close(resolve));
  server = await serveSite(next, port);
  try {
    await goToGame(page, url);
    assert.equal(await page.title(), 'Lapmon, next build');
    assert.ok((await page.evaluate(() => window.lapmon.page.firstFrameMs)) > 0);
    await page.waitForFunction(async () => (await caches.keys()).join() === 'lapmon-next', null, {timeout: 30000});
    await context.setOffline(true);
    await goToGame(page, url);
    assert.equal(await page.title(), 'Lapmon, next build');
    assert.ok((await page.evaluate(() => window.lapmon.page.firstFrameMs)) > 0, 'the next build starts offline');
  } finally {
    await context.close();
    await new Promise((resolve) => server.close(resolve));
    rmSync(next, {recursive: true, force: true});
  }
});

test('the manifest names the game, its portrait look and its icons, and Chromium finds the page installable', async () => {
  const context = await env.profileContext(phone);
  const page = await openGame(context, env.url('?memory&scene=starter1'));
  await page.evaluate(() => navigator.serviceWorker.ready);
  const manifest = await (await page.request.get(env.url('manifest.webmanifest'))).json();
  assert.equal(manifest.name, 'Lapmon');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  for (const icon of manifest.icons) {
    const png = await (await page.request.get(env.url(icon.src))).body();
    const [width, height] = icon.sizes.split('x').map(Number);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [width, height], `${icon.src} is ${icon.sizes}`);
  }
  assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512' && icon.purpose === 'any'));
  const favicon = await page.evaluate(() => document.querySelector('link[rel=icon]').href);
  assert.equal((await page.request.get(favicon)).status(), 200, 'the favicon');

  const cdp = await context.newCDPSession(page);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await context.close();
});

test('with every frame held to 100 ms the sound plays on without a gap', async () => {
  const context = await env.browser.newContext(phone);
  await context.addInitScript(() => {
    const nextFrame = window.requestAnimationFrame.bind(window);
    // Once a frame: the test's own waits for frames are callbacks in the same frames.
    let last = 0, held = null;
    window.requestAnimationFrame = (callback) =>
      nextFrame((time) => {
        if (time !== held) {
          while (performance.now() < last + 100);
          last = performance.now();
          held = time;
        }
        callback(time);
      });
  });
  const page = await openGame(context, env.url('?memory&scene=starter1'));
  await page.touchscreen.tap(20, 20);  // sound starts with a touch
  await page.waitForFunction(() => Module.lapmonAudio.context && Module.lapmonAudio.context.state === 'running');
  await nextFrames(page, 40);
  const audio = await page.evaluate(() => ({
    underruns: Module.lapmonAudio.underruns,
    played: Module.lapmonAudio.context.currentTime,
    queued: Module.lapmonAudio.next - Module.lapmonAudio.context.currentTime,
  }));
  assert.ok(audio.played > 3, `played ${audio.played} s`);
  assert.equal(audio.underruns, 0);
  assert.ok(audio.queued > 0.02, `${audio.queued} s queued at a frame's start`);
  await context.close();
});

test('a phone on its side is asked to turn until it is upright again', async () => {
  const context = await env.browser.newContext({...phone, viewport: {width: 844, height: 390}});
  const page = await openGame(context, env.url('?memory&scene=starter1'));
  assert.ok(await page.isVisible('text=Turn your phone'));
  await page.screenshot({path: path.join(shotsFolder, 'phone-on-its-side.png')});
  await page.setViewportSize(phone.viewport);
  assert.ok(await page.isHidden('text=Turn your phone'));
  await context.close();

  const wide = await env.browser.newContext({viewport: {width: 1280, height: 720}});
  const desktop = await openGame(wide, env.url('?memory&scene=starter1'));
  assert.ok(await desktop.isHidden('text=Turn your phone'), 'a wide window with a mouse plays as it is');
  await wide.close();
});
