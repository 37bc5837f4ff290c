// What the browser tests share: the page served from the build, headless Chromium from the PATH
// driven by playwright-core, a phone's viewport with touch, and real touch events.
import {accessSync, constants, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {inflateSync} from 'node:zlib';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {serveSite} from '../../platform/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteFolder = process.env.LAPMON_WEB_SITE || path.resolve(here, '../../build/web/site');
// Screenshots stay out of the repository: under the build unless a folder is named.
export const shotsFolder = process.env.LAPMON_WEB_SHOTS || path.resolve(here, '../../build/web/shots');

export const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

function chromiumOnPath() {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on the PATH (scripts/setup.sh installs it)');
}

// The server and the browser for one test file.
export async function start() {
  const server = await serveSite(siteFolder, 0);
  const launch = {
    executablePath: chromiumOnPath(),
    // Without a GPU, WebGL2 runs on Chromium's software renderer.
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'],
  };
  const browser = await chromium.launch(launch);
  const profiles = [];
  mkdirSync(shotsFolder, {recursive: true});
  return {
    browser,
    server,
    // A browser of its own with a profile, as a player's is: some checks are not made in private windows.
    async profileContext(options) {
      const profile = mkdtempSync(path.join(tmpdir(), 'lapmon-profile-'));
      profiles.push(profile);
      return chromium.launchPersistentContext(profile, {...launch, ...options});
    },
    url: (query = '') => `http://127.0.0.1:${server.address().port}/${query}`,
    async stop() {
      await browser.close();
      for (const profile of profiles) rmSync(profile, {recursive: true, force: true});
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// Opens the game and waits for its first frame, or for the line that stopped it.
export async function openGame(context, url) {
  return goToGame(await context.newPage(), url);
}

export async function goToGame(page, url) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.problems = problems;
  await page.goto(url);
  await waitForStart(page);
  return page;
}

export async function waitForStart(page) {
  await page.waitForFunction(() => window.lapmon.page.firstFrameMs !== null || window.lapmon.page.messages.length > 0, null, {
    timeout: 60000,
  });
}

export const dump = (page) => page.evaluate(() => window.lapmon.dump());

// Where the game has a named object on the page, in CSS pixels.
export async function pointOf(page, name, asDropTarget = false) {
  const point = await page.evaluate(([n, d]) => window.lapmon.where(n, d), [name, asDropTarget]);
  if (point.error) throw new Error(point.error);
  return point;
}

export const nextFrames = (page, count = 2) =>
  page.evaluate(
    (n) =>
      new Promise((resolve) => {
        const step = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
        step(n);
      }),
    count
  );

// Waits, frame by frame, until the game's state passes `check`; returns that state.
export async function until(page, check, what, frames = 600) {
  for (let i = 0; i < frames; i += 5) {
    const state = await dump(page);
    if (check(state)) return state;
    await nextFrames(page, 5);
  }
  throw new Error(`the game never came to ${what}`);
}

// A finger drawn across the screen as the browser reports one: down, a move every frame, up.
export async function touchDrag(page, from, to, steps = 12) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, at) =>
    cdp.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x: at.x, y: at.y, id: 1}]});
  await touch('touchStart', from);
  await nextFrames(page);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await touch('touchMove', {x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t});
    await nextFrames(page, 1);
  }
  await nextFrames(page);
  await touch('touchEnd', to);
  await cdp.detach();
}

export const tiles = (state) => state.tiles.filter((tile) => tile.monster);

// The RGBA pixels of a PNG screenshot (8 bits a channel, not interlaced, as Chromium writes them).
export function decodePng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  const depth = png[24], colourType = png[25], interlace = png[28];
  if (depth !== 8 || (colourType !== 6 && colourType !== 2) || interlace !== 0)
    throw new Error(`a PNG of depth ${depth}, colour type ${colourType}, interlace ${interlace} is not read here`);
  const channels = colourType === 6 ? 4 : 3;
  const parts = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at), type = png.toString('ascii', at + 4, at + 8);
    if (type === 'IDAT') parts.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(parts));
  const stride = width * channels, pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? line[x - channels] : 0, up = previous[x], upLeft = x >= channels ? previous[x - channels] : 0;
      const p = left + up - upLeft;
      const nearest =
        Math.abs(p - left) <= Math.abs(p - up) && Math.abs(p - left) <= Math.abs(p - upLeft)
          ? left
          : Math.abs(p - up) <= Math.abs(p - upLeft)
            ? up
            : upLeft;
      line[x] = (line[x] + [0, left, up, (left + up) >> 1, nearest][filter]) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let c = 0; c < 4; ++c) pixels[(y * width + x) * 4 + c] = c < channels ? line[x * channels + c] : 255;
    previous = line;
  }
  return {
    width,
    height,
    at: (x, y) => Array.from(pixels.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)),
  };
}
