// Measures a first visit over a slow phone link: the time from the start of the navigation to the
// game's first drawn frame, and the bytes the server sent. Not a test (its figure depends on the
// machine); run it by hand after the build:  node tests/web/slow_link.mjs [KBIT/S] [ROUND TRIP MS]
import {phone, start, waitForStart} from './harness.js';

const kbits = Number(process.argv[2] || 1600), roundTripMs = Number(process.argv[3] || 150);
const env = await start();
try {
  const context = await env.browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const bytesPerSecond = (kbits * 1000) / 8;
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: roundTripMs,
    downloadThroughput: bytesPerSecond,
    uploadThroughput: bytesPerSecond,
  });
  let transferred = 0;
  cdp.on('Network.loadingFinished', (event) => (transferred += event.encodedDataLength));
  await page.goto(env.url('?memory&scene=starter1'));
  await waitForStart(page);
  const {firstFrameMs, messages} = await page.evaluate(() => window.lapmon.page);
  if (firstFrameMs === null) throw new Error(`the game did not start: ${messages.join(' / ')}`);
  console.log(`${kbits} kbit/s, ${roundTripMs} ms round trip: first frame at ${Math.round(firstFrameMs)} ms, ${Math.round(transferred / 1024)} KB transferred`);
  await context.close();
} finally {
  await env.stop();
}
