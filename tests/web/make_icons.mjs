// Draws the page's icons from the game itself: the browser build's starter picker shows a
// starter, and a close crop of it becomes the favicon and the home-screen icons in
// platform/web/page/icons (the next build packs them). Run by scripts/web_icons.sh.
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {dump, nextFrames, openGame, phone, pointOf, start, until} from './harness.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const iconsFolder = path.resolve(here, '../../platform/web/page/icons');
// Where the picker shows its starter on a 390 x 844 screen, in CSS pixels.
const kStarter = {x: 131, y: 340, width: 128, height: 128};

const env = await start();
try {
  const context = await env.browser.newContext({...phone, deviceScaleFactor: 3});
  const page = await openGame(context, env.url('?memory&seed=1'));
  await until(page, (state) => state.scene === 'picker', 'the starter picker');
  const roll = await pointOf(page, 'startButton');
  await page.touchscreen.tap(roll.x, roll.y);
  await until(page, (state) => state.picker.starterShown, 'a starter on show');
  await nextFrames(page, 150);  // it has grown and stands still, with the bee away behind it
  const crop = await page.screenshot({clip: kStarter, scale: 'device'});
  const icons = await page.evaluate(async (png) => {
    const picture = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]));
    const draw = (size, maskable) => {
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = size;
      const g = canvas.getContext('2d');
      g.imageSmoothingQuality = 'high';
      if (!maskable) {
        // A rounded square; a maskable icon is cut to the launcher's own shape instead.
        g.beginPath();
        g.roundRect(0, 0, size, size, size * 0.22);
        g.clip();
      }
      g.drawImage(picture, 0, 0, size, size);
      return canvas.toDataURL('image/png').split(',')[1];
    };
    return {'icon-48': draw(48), 'icon-192': draw(192), 'icon-512': draw(512), 'icon-maskable-512': draw(512, true)};
  }, crop.toString('base64'));
  for (const [name, png] of Object.entries(icons)) writeFileSync(path.join(iconsFolder, `${name}.png`), Buffer.from(png, 'base64'));
  console.log(`lapmon: icons of ${(await dump(page)).picker.starterShown} written to ${iconsFolder}`);
} finally {
  await env.stop();
}
