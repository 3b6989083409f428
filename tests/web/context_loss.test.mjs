// The page through a lost and restored WebGL context, forced with WEBGL_lose_context: while
// lost it says so over the canvas, its frame loop stops and its controls are disabled; once
// restored it draws again with the modes it had, and no console error comes of either.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { isGlMessage, loadPage, serve, startChromium, webBuild } from './browser.mjs';

const lostMessage = 'WebGL context lost: waiting for the browser to restore it';

let server;
let browser;
let profile;
let page;
const errors = [];
const glWarnings = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(webBuild, 'msaa-cube.html')), `no web build in ${webBuild}`);
  server = await serve(webBuild);
  ({ browser, userDataDir: profile } = await startChromium());
  page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 1200 });
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
    if (message.type() === 'warn' && isGlMessage(message.text())) glWarnings.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  // The program's frame loop asks for every frame anew: counted here.
  await page.evaluateOnNewDocument(() => {
    window.frameRequests = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.testFrame = () => new Promise((resolve) => request(resolve));
    window.requestAnimationFrame = (callback) => {
      window.frameRequests += 1;
      return request(callback);
    };
  });
  await loadPage(page, server);
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// The frames the program asked for while the test's own `count` frames went by.
function programFramesOver(count) {
  return page.evaluate(async (n) => {
    const before = window.frameRequests;
    for (let i = 0; i < n; ++i) await window.testFrame();
    return window.frameRequests - before;
  }, count);
}

function shown() {
  return page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    return {
      modeA: document.getElementById('lab-mode-a').value,
      modeB: document.getElementById('lab-mode-b').value,
      compare: document.getElementById('lab-compare').checked,
      loupe: document.getElementById('lab-loupe').checked,
      drawMode: text('draw-mode'),
      lines: [text('msaa-state'), text('lab-a-mode'), text('lab-b-mode')],
    };
  });
}

// Pixels of the off-screen image the program last drew that are not its white background.
function drawnTexels() {
  return page.evaluate(() => {
    const pointer = Module._msaaCubeReadRenderTexture();
    const pixels = Module.HEAPU8.subarray(pointer, pointer + 256 * 256 * 4);
    let drawn = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i] < 250 || pixels[i + 1] < 250 || pixels[i + 2] < 250) drawn += 1;
    }
    return drawn;
  });
}

test('a lost context stops the frames and says so; restored, the page draws again as it was', async () => {
  // Modes other than the start's: ssaa4 and fxaa compared, the loupe on, wireframe.
  await page.select('#lab-mode-a', '5');
  await page.select('#lab-mode-b', '6');
  await page.click('#lab-compare');
  await page.click('#lab-loupe');
  await page.click('#draw-mode-button');
  const before = await shown();
  assert.deepEqual(
    { ...before, lines: undefined },
    { modeA: '5', modeB: '6', compare: true, loupe: true, drawMode: 'wireframe', lines: undefined },
  );

  await page.evaluate(() => {
    window.loseContext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await page.waitForFunction(() => !document.getElementById('context-lost').hidden);
  assert.equal(await page.$eval('#context-lost', (element) => element.textContent), lostMessage);
  // The loop's last request is answered with its end.
  assert.ok((await programFramesOver(10)) <= 1, 'the frame loop goes on with the context lost');
  for (const id of ['msaa-button', 'draw-mode-button', 'lab-mode-a', 'modes-button']) {
    assert.equal(await page.$eval(`#${id}`, (control) => control.disabled), true, id);
  }

  await page.evaluate(() => window.loseContext.restoreContext());
  await page.waitForFunction(() => document.getElementById('context-lost').hidden);
  assert.ok((await programFramesOver(10)) >= 10, 'no frames after the restore');
  assert.ok((await drawnTexels()) > 500, 'nothing drawn into the off-screen image after the restore');
  assert.deepEqual(await shown(), before);
  assert.equal(await page.$eval('#msaa-button', (button) => button.disabled), false);
  assert.match(await page.$eval('#report', (report) => report.textContent),
    /WebGL context restored: the renderer is built again\.\n(.*\n)*Framebuffer complete\./);

  assert.deepEqual(errors, []);
  // Chromium's own word on loseContext() is the one GL message.
  assert.deepEqual(glWarnings.filter((text) => !/CONTEXT_LOST_WEBGL: loseContext/.test(text)), []);
});
