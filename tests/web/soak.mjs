// The page's soak, run by `scripts/soak SECONDS --web` (not part of the suite): the page in
// Debian's headless Chromium for SECONDS, with the desktop soak's input every few seconds
// (space, D, drags with either button, now and then a resize of the window), then closed.
// Prints the frames drawn, the MSAA toggles answered, the console errors and the GL errors
// seen, and the JS heap after a collection at the first round of input and at the end;
// fails on any error, on a toggle not answered, on a page that stopped drawing, or on
// growth beyond the bound.
//
//   node soak.mjs SECONDS INTERVAL_SECONDS ALLOWED_GROWTH_KIB
import fs from 'node:fs';
import { isGlMessage, loadPage, serve, startChromium, webBuild } from './browser.mjs';

const [seconds, interval, allowedGrowthKib] = process.argv.slice(2).map(Number);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const server = await serve(webBuild);
const { browser, userDataDir } = await startChromium();

let status = 0;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 1200 });
  const consoleErrors = [];
  const glMessages = [];
  let toggles = 0;
  page.on('console', (message) => {
    // Each round toggles MSAA twice, and the program prints each toggle.
    if (message.text().startsWith('MSAA mode:')) toggles += 1;
    // The GL errors of the WebGL context come as console warnings (browser.mjs).
    const glMessage = isGlMessage(message.text());
    if (message.type() === 'error') consoleErrors.push(message.text());
    else if (message.type() === 'warn' && glMessage) glMessages.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  // Frames: the program draws in requestAnimationFrame callbacks, and the soak asks for
  // none of its own.
  await page.evaluateOnNewDocument(() => {
    window.soakFrames = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) =>
      request((time) => {
        window.soakFrames += 1;
        callback(time);
      });
  });
  await loadPage(page, server);

  const session = await page.createCDPSession();
  const heapKib = async () => {
    await session.send('HeapProfiler.collectGarbage');
    const { JSHeapUsedSize } = await page.metrics();
    return Math.round(JSHeapUsedSize / 1024);
  };
  const framesDrawn = () => page.evaluate(() => window.soakFrames);
  // The error flag of the program's own context, read and cleared: one error seen since
  // the last reading, or none.
  let glErrors = 0;
  const readGlError = async () => {
    const error = await page.evaluate(() => GLctx.getError());
    if (error !== 0) {
      glErrors += 1;
      glMessages.push(`glGetError: 0x${error.toString(16)}`);
    }
  };

  const box = await (await page.$('#canvas')).boundingBox();
  const at = (x, y) => [box.x + x, box.y + y];
  const drag = async (button, points) => {
    await page.mouse.move(...at(...points[0]));
    await page.mouse.down({ button });
    for (const point of points.slice(1)) await page.mouse.move(...at(...point));
    await page.mouse.up({ button });
  };
  let round = 0;
  const sendInput = async () => {
    await page.keyboard.press('Space');
    await page.keyboard.press('d');
    await drag('left', [[300, 300], [420, 360], [500, 380]]);
    await drag('right', [[400, 300], [400, 260], [400, 330]]);
    await page.keyboard.press('d');
    await page.keyboard.press('d');
    await page.keyboard.press('Space');
    if (round % 5 === 0) {
      const size = round % 10 === 0 ? { width: 1280, height: 1000 } : { width: 1000, height: 1200 };
      await page.setViewport(size);
    }
    round += 1;
  };

  const start = Date.now();
  await sendInput();
  await sleep(interval * 1000);
  await readGlError();
  const heapStart = await heapKib();
  const framesStart = await framesDrawn();
  console.log(`after the first round: ${heapStart} KiB of JS heap, ${framesStart} frames`);

  let framesBefore = framesStart;
  let stalled = false;
  while (Date.now() - start < seconds * 1000) {
    await sleep(interval * 1000);
    const frames = await framesDrawn();
    stalled ||= frames === framesBefore;
    framesBefore = frames;
    await readGlError();
    await sendInput();
  }
  await sleep(interval * 1000);
  await readGlError();
  const heapEnd = await heapKib();
  const frames = await framesDrawn();
  const wasmKib = await page.evaluate(() => Module.HEAPU8.length / 1024);
  const elapsed = Math.round((Date.now() - start) / 1000);
  const growth = heapEnd - heapStart;
  console.log(`soak: ${elapsed} s, ${round} rounds of input`);
  console.log(`frames drawn: ${frames} (${Math.round(frames / Math.max(elapsed, 1))} a second)`);
  console.log(`input answered: ${toggles} MSAA toggles of ${2 * round} sent`);
  console.log(`console errors: ${consoleErrors.length}`);
  console.log(`GL errors: ${glMessages.length} (${glErrors} by glGetError)`);
  console.log(
    `JS heap: ${heapStart} KiB after the first round, ${heapEnd} KiB at the end ` +
      `(${growth} KiB, bound ${allowedGrowthKib} KiB); the program's memory ${wasmKib} KiB`,
  );

  if (consoleErrors.length > 0) {
    console.error(`FAIL: console errors:\n${[...new Set(consoleErrors)].slice(0, 20).join('\n')}`);
    status = 1;
  }
  if (glMessages.length > 0) {
    console.error(`FAIL: GL errors:\n${[...new Set(glMessages)].slice(0, 20).join('\n')}`);
    status = 1;
  }
  if (toggles !== 2 * round) {
    console.error(`FAIL: the page answered ${toggles} of ${2 * round} MSAA toggles`);
    status = 1;
  }
  if (stalled) {
    console.error('FAIL: the page drew no frame between two rounds of input');
    status = 1;
  }
  if (growth > allowedGrowthKib) {
    console.error(`FAIL: the JS heap grew by ${growth} KiB`);
    status = 1;
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
process.exit(status);
