// The browser build's frame rate on the bench's board (eight monsters, four running laps) on a
// phone's screen: frames counted by the page's own animation callbacks over ten seconds, after the
// board has settled. Prints the median frame rate and the 95th-percentile interval.
// Usage: node frame_rate.mjs [SECONDS]
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {nextFrames, openGame, phone, pointOf, start, touchDrag, waitForStart} from './harness.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const board = JSON.parse(readFileSync(path.resolve(here, '../../bench/render_board.json'), 'utf8'));
const seconds = Number(process.argv[2] || 10);

const env = await start();
try {
  const context = await env.browser.newContext(phone);
  const page = await openGame(context, env.url('?scene=starter1'));
  await page.evaluate((prefs) => {
    const store = Module.lapmonSave.db.transaction('prefs', 'readwrite').objectStore('prefs');
    for (const [key, value] of Object.entries(prefs)) store.put({kind: 0, value}, key);
    return new Promise((resolve) => (store.transaction.oncomplete = resolve));
  }, board);
  await page.reload();
  await waitForStart(page);
  await nextFrames(page, 60);
  const track = await pointOf(page, 'track', true);
  for (let tile = 4; tile < 8; ++tile) await touchDrag(page, await pointOf(page, `tile:${tile}`), track);
  await nextFrames(page, 180);
  const intervals = await page.evaluate(
    (ms) =>
      new Promise((resolve) => {
        const times = [];
        const step = (now) => {
          times.push(now);
          if (now - times[0] < ms) requestAnimationFrame(step);
          else resolve(times.slice(1).map((t, i) => t - times[i]));
        };
        requestAnimationFrame(step);
      }),
    seconds * 1000
  );
  const sorted = [...intervals].sort((a, b) => a - b);
  const at = (p) => sorted[Math.floor(p * (sorted.length - 1))];
  const {messages} = await page.evaluate(() => window.lapmon.page);
  if (messages.length) throw new Error(`the game stopped: ${messages.join('; ')}`);
  console.log(
    `390x844 at ratio 3: median ${(1000 / at(0.5)).toFixed(1)} fps, p95 interval ${at(0.95).toFixed(1)} ms, ` +
      `${intervals.length} frames in ${seconds} s`
  );
} finally {
  await env.stop();
}
