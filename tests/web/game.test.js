// The browser build end to end, in headless Chromium: a phone's screen with touch, and a wide
// window with a mouse.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync, statSync} from 'node:fs';
import path from 'node:path';
import {decodePng, dump, goToGame, nextFrames, openGame, phone, pointOf, shotsFolder, siteFolder, start, tiles, touchDrag, until, waitForStart} from './harness.js';

// The colour the bars around the game had when the page kept the game at 9:16.
const kLetterbox = [13, 15, 26];
const near = (pixel, colour) => pixel.every((value, i) => Math.abs(value - colour[i]) <= 3);

let env;
before(async () => {
  env = await start();
});
after(async () => {
  await env.stop();
});

async function buyMonsters(page, count) {
  const before = await dump(page);
  for (let i = 1; i <= count; ++i) {
    const button = await pointOf(page, 'spawnButton');
    await page.touchscreen.tap(button.x, button.y);
    await until(page, (state) => tiles(state).length === tiles(before).length + i, `${i} more monsters on the board`);
  }
  return dump(page);
}

// A phone's tab on a new save with this many monsters bought and written.
async function savedBoard(count) {
  const context = await env.browser.newContext(phone);
  const page = await openGame(context, env.url('?scene=starter1'));
  const state = await buyMonsters(page, count);
  await page.evaluate(() => window.lapmon.settled());
  return {context, page, state};
}

test('on a phone the page loads, fills the screen and draws the board', async (t) => {
  const context = await env.browser.newContext(phone);
  const encodings = {};
  context.on('response', async (response) => {
    const name = path.basename(new URL(response.url()).pathname);
    if (/^lapmon\.[0-9a-f]{12}\.(js|wasm|data)$/.test(name)) encodings[name] = (await response.allHeaders())['content-encoding'];
  });
  const page = await openGame(context, env.url('?memory&scene=starter1'));
  const {firstFrameMs, messages} = await page.evaluate(() => window.lapmon.page);
  assert.deepEqual(messages, [], 'nothing stopped the game');
  assert.ok(firstFrameMs > 0);
  assert.ok(await page.isHidden('#loading'), 'the progress bar has gone');
  await nextFrames(page, 30);
  const shot = decodePng(await page.screenshot({path: path.join(shotsFolder, 'phone-390x844.png'), scale: 'css'}));
  assert.deepEqual([shot.width, shot.height], [390, 844], 'the canvas is the whole screen');

  const tile = await pointOf(page, 'tile:0', true);
  const spawn = await pointOf(page, 'spawnButton');
  assert.ok(!near(shot.at(195, 2), kLetterbox), 'a tall phone gets the game up to its top edge');
  assert.ok(!near(shot.at(195, 841), kLetterbox), 'and down to its bottom edge');
  const meadow = shot.at(8, Math.round(tile.y));
  assert.notDeepEqual(shot.at(Math.round(tile.x), Math.round(tile.y)), meadow, 'the tiles stand out from the meadow');
  assert.notDeepEqual(shot.at(Math.round(spawn.x), Math.round(spawn.y)), meadow, 'the spawn button is drawn');
  assert.deepEqual(page.problems, []);

  assert.equal(Object.keys(encodings).length, 3, 'the script, the program and the content');
  let whole = 0;
  const sizes = Object.keys(encodings).sort().map((name) => {
    assert.equal(encodings[name], 'br', `${name} comes compressed`);
    whole += statSync(path.join(siteFolder, name)).size;
    return `${name} ${statSync(path.join(siteFolder, name)).size} (brotli ${statSync(path.join(siteFolder, `${name}.br`)).size})`;
  });
  assert.equal(await page.evaluate(() => window.lapmon.page.arrived), whole, 'all of them arrive, whole');
  t.diagnostic(`first frame ${Math.round(firstFrameMs)} ms after the page started; download: ${sizes.join(', ')}`);
  await context.close();
});

test('a tap on the spawn button buys a monster', async () => {
  const context = await env.browser.newContext(phone);
  const page = await openGame(context, env.url('?scene=starter1'));
  const first = await dump(page);
  assert.equal(tiles(first).length, 0, 'a new save starts with an empty board');
  const bought = await buyMonsters(page, 1);
  assert.ok(bought.coin < first.coin, 'the monster cost coins');
  assert.equal(tiles(bought)[0].monster.level, 1);
  await page.screenshot({path: path.join(shotsFolder, 'phone-bought.png')});
  await context.close();
});

test('a touch drag of one monster onto an equal one merges them', async () => {
  const context = await env.browser.newContext(phone);
  const page = await openGame(context, env.url('?memory&scene=starter1'));
  const [a, b] = tiles(await buyMonsters(page, 2));
  assert.equal(a.monster.level, b.monster.level);
  await touchDrag(page, await pointOf(page, `tile:${a.id}`), await pointOf(page, `tile:${b.id}`, true));
  const merged = await until(page, (state) => tiles(state).length === 1, 'one monster where there were two');
  assert.equal(tiles(merged)[0].monster.level, a.monster.level + 1);
  await page.screenshot({path: path.join(shotsFolder, 'phone-merged.png')});
  await context.close();
});

test('a reload keeps the board and the coins', async () => {
  const {context, page, state: bought} = await savedBoard(2);
  await page.reload();
  await waitForStart(page);
  const reloaded = await dump(page);
  assert.deepEqual(reloaded.tiles, bought.tiles);
  assert.equal(reloaded.coin, bought.coin);
  await context.close();
});

// What the save's database holds under a key, read apart from the game.
const storedValue = (page, key) =>
  page.evaluate(
    (k) =>
      new Promise((resolve) => {
        const request = indexedDB.open('lapmon');
        request.onsuccess = () => {
          const get = request.result.transaction('prefs').objectStore('prefs').get(k);
          get.onsuccess = () => resolve(get.result);
          request.result.close();
        };
      }),
    key
  );

for (const [how, withoutLocks] of [
  ['through a Web Lock', false],
  ['without Web Locks, through IndexedDB', true],
]) {
  test(`a second tab takes the save over and the first says so, ${how}, with every write kept`, async () => {
    const context = await env.browser.newContext(phone);
    if (withoutLocks) await context.addInitScript(() => delete Navigator.prototype.locks);
    const first = await openGame(context, env.url('?scene=starter1'));
    // Bought without waiting for the database: the handover itself must keep the writes.
    const bought = await buyMonsters(first, 2);
    const second = await openGame(context, env.url('?scene=starter1'));
    assert.deepEqual(await second.evaluate(() => window.lapmon.page.messages), []);
    assert.ok(await first.isVisible('text=Playing in another tab'));
    assert.ok(await first.isVisible('text=Play here'));
    const last = await dump(first);
    await nextFrames(first, 10);
    assert.equal((await dump(first)).frame, last.frame, 'the first tab plays no more');
    const taken = await dump(second);
    assert.deepEqual(taken.tiles, last.tiles);
    assert.deepEqual(tiles(taken).length, tiles(bought).length);
    assert.equal(taken.coin, last.coin);
    assert.deepEqual(await storedValue(second, 'coin'), {kind: 0, value: last.coin});
    await buyMonsters(second, 1);
    await first.screenshot({path: path.join(shotsFolder, 'phone-another-tab.png')});

    await first.click('text=Play here');
    await waitForStart(first);
    assert.ok(await second.isVisible('text=Playing in another tab'), 'the tab played here now says so');
    assert.equal(tiles(await dump(first)).length, tiles(bought).length + 1, 'with what the second tab bought');
    await context.close();
  });
}

test('writes the database refuses are kept and go through once it takes them again', async () => {
  const {context, page} = await savedBoard(1);
  await page.evaluate(() => {
    window.realTransaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode) {
      if (mode === 'readwrite') throw new DOMException('the disk is full', 'QuotaExceededError');
      return window.realTransaction.call(this, stores, mode);
    };
  });
  const bought = await buyMonsters(page, 1);
  assert.match(await page.evaluate(() => Module.lapmonSave.writeFailure), /QuotaExceededError: the disk is full/);
  await page.evaluate(() => {
    IDBDatabase.prototype.transaction = window.realTransaction;
  });
  await page.evaluate(() => window.lapmon.settled());
  await page.reload();
  await waitForStart(page);
  assert.deepEqual((await dump(page)).tiles, bought.tiles);
  await context.close();
});

test('a save holding a value of the wrong kind is refused and left as it was', async () => {
  const {context, page} = await savedBoard(1);
  const readCoin = () =>
    page.evaluate(
      () =>
        new Promise((resolve) => {
          const request = indexedDB.open('lapmon');
          request.onsuccess = () => {
            const get = request.result.transaction('prefs').objectStore('prefs').get('coin');
            get.onsuccess = () => resolve(get.result);
            request.result.close();
          };
        })
    );
  await page.evaluate(() => {
    const request = Module.lapmonSave.db.transaction('prefs', 'readwrite').objectStore('prefs').put({kind: 0, value: 2.5}, 'coin');
    return new Promise((resolve) => (request.onsuccess = resolve));
  });
  await page.reload();
  await waitForStart(page);
  const {firstFrameMs, messages} = await page.evaluate(() => window.lapmon.page);
  assert.equal(firstFrameMs, null);
  assert.deepEqual(messages, ["lapmon: cannot open the save 'lapmon': bad value under key 'coin'"]);
  assert.deepEqual(await readCoin(), {kind: 0, value: 2.5}, 'the refused save is not written');
  await context.close();
});

test('a whole number too wide for the game reads as the widest it holds', async () => {
  const {context, page} = await savedBoard(1);
  await page.evaluate(() => {
    const request = Module.lapmonSave.db.transaction('prefs', 'readwrite').objectStore('prefs').put({kind: 0, value: 2 ** 40}, 'coin');
    return new Promise((resolve) => (request.onsuccess = resolve));
  });
  await page.reload();
  await waitForStart(page);
  assert.equal((await dump(page)).store.coin, 2147483647);
  await context.close();
});

test("the gauge's value reaches the console as a detail, never as an error", async () => {
  const context = await env.browser.newContext(phone);
  // A launch owes the player the opening battle, which the game scene then starts.
  const page = await openGame(context, env.url('?seed=3'));
  await nextFrames(page, 10);
  await page.evaluate(() => window.lapmon.settled());
  const logged = [];
  page.on('console', (message) => logged.push([message.type(), message.text()]));
  await page.goto(env.url('?scene=starter1'));
  await waitForStart(page);
  await until(page, (state) => state.battle?.gaugeSwinging && state.visible.hitBtn, 'the opening battle', 1200);
  const at = await pointOf(page, 'hitBtn');
  await page.touchscreen.tap(at.x, at.y);
  await until(page, (state) => state.battle.lastHit !== null, 'the hit');
  assert.deepEqual(
    logged.filter(([, text]) => text.endsWith('%')).map(([type, text]) => [type, /^\d+\.\d\d%$/.test(text)]),
    [['debug', true]]
  );
  assert.deepEqual(logged.filter(([type]) => type === 'error'), []);
  await context.close();
});

// How far the top bar's top stands below the canvas's top edge, and the spawn button's bottom
// above its bottom edge, in canvas pixels; and canvas pixels to a CSS pixel.
async function edgeGaps(page) {
  await nextFrames(page, 3);
  const {canvas, rects} = await dump(page);
  const [, barY, , barHeight] = rects.topInfoBar;
  return {top: canvas[1] - (barY + barHeight), bottom: rects.spawnButton[1], scale: canvas[0] / page.viewportSize().width};
}

test("a phone's safe insets keep the top bar below the notch and the buttons above the home bar, also once it is resized", async () => {
  const context = await env.browser.newContext(phone);
  const plain = await edgeGaps(await openGame(context, env.url('?memory&scene=starter1')));
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const inset = (insets) => cdp.send('Emulation.setSafeAreaInsetsOverride', {insets});
  await inset({top: 47, bottom: 34});
  await goToGame(page, env.url('?memory&scene=starter1'));
  const phoneShapes = [
    [{top: 47, bottom: 34}, null],
    [{top: 59, bottom: 21}, {width: 430, height: 932}],
    [{top: 0, bottom: 0}, phone.viewport],
  ];
  for (const [insets, viewport] of phoneShapes) {
    if (viewport) {
      await inset(insets);
      await page.setViewportSize(viewport);
    }
    const gaps = await edgeGaps(page);
    const what = `with insets ${JSON.stringify(insets)} at ${JSON.stringify(page.viewportSize())}`;
    assert.ok(Math.abs(gaps.top - (plain.top + insets.top * gaps.scale)) < 1.5, `${what}: the bar ${gaps.top} px from the top`);
    assert.ok(Math.abs(gaps.bottom - (plain.bottom + insets.bottom * gaps.scale)) < 1.5, `${what}: the button ${gaps.bottom} px up`);
  }
  await context.close();
});

const clickOn = async (page, name) => {
  const at = await pointOf(page, name);
  await page.mouse.click(at.x, at.y);
};

// The settings panel, then two quick taps on its version text: the debug window's password prompt.
const openPasswordPrompt = async (page) => {
  await clickOn(page, 'settingsButton');
  await until(page, (state) => state.settings.open, 'the settings panel open');
  await nextFrames(page, 30);  // it grows into place
  // Two taps within 0.3 s of real time, a frame apart: a loaded machine's frames are slow.
  const version = await pointOf(page, 'bVersion');
  await page.mouse.click(version.x, version.y);
  await nextFrames(page, 1);
  await page.mouse.click(version.x, version.y);
  await until(page, (state) => state.debugWindow.passwordPrompt && state.active.pwdInput, 'the password asked for');
};

test('keys type into a focused text entry', async () => {
  const context = await env.browser.newContext({viewport: {width: 540, height: 960}});
  const page = await openGame(context, env.url('?memory&scene=starter1'));
  await openPasswordPrompt(page);
  await page.keyboard.type('ab');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('c d');
  await until(page, (state) => state.texts.pwdInputText === '****', 'four characters in the entry');
  await context.close();
});

test('Save Replay in the debug window downloads the run recorded so far', async () => {
  const context = await env.browser.newContext({viewport: {width: 540, height: 960}, acceptDownloads: true});
  const page = await openGame(context, env.url('?memory&scene=starter1'));
  await openPasswordPrompt(page);
  const contentFolder = new URL('../../content/', import.meta.url);
  const services = JSON.parse(readFileSync(new URL('services.json', contentFolder), 'utf8'));
  await page.keyboard.type(services.gameQnId);
  await until(page, (state) => state.texts.pwdInputText.length === services.gameQnId.length, 'the password typed');
  await clickOn(page, 'bPwdOk');
  await until(page, (state) => state.debugWindow.open && state.visible.toolSaveReplay, 'the tools shown');
  const [download] = await Promise.all([page.waitForEvent('download'), clickOn(page, 'toolSaveReplay')]);
  assert.equal(download.suggestedFilename(), 'lapmon-replay.jsonl');
  const recording = readFileSync(await download.path(), 'utf8');
  const start = JSON.parse(recording.split('\n')[0]);
  assert.equal(start.replay, 'lapmon replay');
  assert.equal(start.scene, 'starter1');
  assert.ok(recording.split('\n').length > 3, 'frames follow the start');
  await until(page, (state) => state.texts.toolSaveReplayLabel.startsWith('Saved'), 'the tool saying so');
  await context.close();
});

test('a request to quit says that a browser game cannot, and the game plays on', async () => {
  const context = await env.browser.newContext(phone);
  const page = await openGame(context, env.url('?scene=starter1'));
  await page.evaluate(() => window.lapmon.quit());
  await nextFrames(page, 2);
  assert.deepEqual(await page.evaluate(() => window.lapmon.page.messages), [
    'lapmon: a browser game cannot quit; close the tab to end it (the game is saved)',
  ]);
  await buyMonsters(page, 1);
  await context.close();
});

test('a wide window is filled by the game and the mouse plays it', async () => {
  const context = await env.browser.newContext({viewport: {width: 1280, height: 720}});
  const page = await openGame(context, env.url('?memory&scene=starter1'));
  await nextFrames(page, 10);
  const shot = decodePng(await page.screenshot({path: path.join(shotsFolder, 'wide-1280x720.png')}));
  assert.ok(!near(shot.at(4, 360), kLetterbox), 'no bar at the left');
  assert.ok(!near(shot.at(1275, 360), kLetterbox), 'no bar at the right');
  const button = await pointOf(page, 'spawnButton');
  await page.mouse.click(button.x, button.y);
  await until(page, (state) => tiles(state).length === 1, 'a monster bought with a click');
  await context.close();
});
