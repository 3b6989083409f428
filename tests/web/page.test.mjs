// The page in Debian's Chromium, headless, with WebGL 2 on SwiftShader: it loads with no
// console error, shows the start-up report, the golden teapot on the cube's faces, and
// answers space, D, its buttons and drags as the desktop program does.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { loadPage, serve, startChromium, webBuild } from './browser.mjs';

let server;
let browser;
let page;
let userDataDir;
const consoleErrors = [];

// Resolves after the page has drawn `count` more frames.
function frames(count) {
  return page.evaluate(
    (n) =>
      new Promise((resolve) => {
        const step = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
        step(n);
      }),
    count,
  );
}

function text(id) {
  return page.$eval(`#${id}`, (element) => element.textContent);
}

// The off-screen image as the program last resolved it: 256 x 256 RGBA, rows bottom first.
function renderTexture() {
  return page.evaluate(() => {
    const size = 256;
    const pointer = Module._msaaCubeReadRenderTexture();
    return Array.from(Module.HEAPU8.subarray(pointer, pointer + size * size * 4));
  });
}

// The canvas as it shows on screen, summarised in the page: how many pixels are black
// (nothing drawn), golden (the teapot) and grey-white (the texture's white, lit), and a
// coarse map of where something is drawn.
async function canvasPicture() {
  const canvas = await page.$('#canvas');
  const png = await canvas.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const scratch = document.createElement('canvas');
    scratch.width = image.width;
    scratch.height = image.height;
    const context = scratch.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data: pixels } = context.getImageData(0, 0, image.width, image.height);
    let black = 0;
    let golden = 0;
    let white = 0;
    const drawn = [];
    for (let i = 0; i < pixels.length; i += 4) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      const isBlack = r <= 8 && g <= 8 && b <= 8;
      black += isBlack ? 1 : 0;
      golden += r >= 60 && g <= r + 2 && 5 * g >= 3 * r && b + 30 <= g ? 1 : 0;
      white += r >= 90 && Math.abs(r - g) <= 12 && Math.abs(g - b) <= 12 ? 1 : 0;
      drawn.push(isBlack ? 0 : 1);
    }
    return { width: image.width, height: image.height, black, golden, white, drawn };
  }, png);
}

const isBackground = (p) => p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
const isGolden = (p) => p[0] >= 100 && p[1] <= p[0] + 2 && 5 * p[1] >= 3 * p[0] && p[2] + 60 <= p[1];

function pixel(image, x, y) {
  const i = (y * 256 + x) * 4;
  return image.slice(i, i + 3);
}

// Pixels on the teapot's outline that are partly background: beside the background and
// clearly lighter (in blue, which white has much of and the teapot little) than the teapot
// next to them. MSAA makes many; without it the outline is stair steps of pure colour.
function mixedOutlinePixels(image) {
  let count = 0;
  for (let y = 1; y < 255; ++y) {
    for (let x = 1; x < 255; ++x) {
      const p = pixel(image, x, y);
      if (isBackground(p)) continue;
      let besideBackground = false;
      let lighter = false;
      for (let dy = -1; dy <= 1; ++dy) {
        for (let dx = -1; dx <= 1; ++dx) {
          const n = pixel(image, x + dx, y + dy);
          if (isBackground(n)) besideBackground = true;
          else if (p[2] >= n[2] + 56) lighter = true;
        }
      }
      count += besideBackground && lighter ? 1 : 0;
    }
  }
  return count;
}

before(async () => {
  assert.ok(fs.existsSync(path.join(webBuild, 'msaa-cube.html')), `no web build in ${webBuild}`);
  server = await serve(webBuild);
  ({ browser, userDataDir } = await startChromium());
  page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 1200 });
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  await loadPage(page, server);
});

after(async () => {
  await browser?.close();
  server?.close();
  if (userDataDir) fs.rmSync(userDataDir, { recursive: true, force: true });
});

test('the start-up report shows what WebGL 2 gives and the multisample framebuffer', async () => {
  const lines = (await text('report')).split('\n');
  assert.match(lines[0], /^GL_VERSION: .*WebGL 2\.0/);
  assert.match(lines[1], /^GL_RENDERER: /);
  assert.match(lines[2], /^GL_SHADING_LANGUAGE_VERSION: .*WebGL GLSL ES 3\.00/);
  for (const line of [
    'Video card supports framebuffer objects (core in WebGL 2).',
    '===== FBO STATUS =====',
    'Max Number of Samples for MSAA: 4',
    'Color Attachment 0: GL_RENDERBUFFER, 256x256, GL_RGBA8, MSAA(4)',
    'Depth Attachment: GL_RENDERBUFFER, 256x256, GL_DEPTH_COMPONENT24, MSAA(4)',
    'Framebuffer complete.',
  ]) {
    assert.ok(lines.includes(line), `report lacks "${line}":\n${lines.join('\n')}`);
  }
  assert.ok(!lines.some((line) => line.startsWith('[ERROR]')), lines.join('\n'));
});

test('the texts over the canvas are real text', async () => {
  assert.equal(await text('msaa-state'), 'MSAA: 4');
  assert.match(await text('pass-time'), /^Render-To-Texture Time: \d+\.\d{3} ms$/);
  assert.match(await text('frame-rate'), /^\d+\.\d FPS$/);
  assert.equal(await text('key-hint'), 'Press SPACE to toggle MSAA.');
  assert.equal(await text('draw-mode'), 'filled');
});

test('the canvas shows the golden teapot on the white faces of the cube', async () => {
  const image = await renderTexture();
  let golden = 0;
  let background = 0;
  for (let i = 0; i < image.length; i += 4) {
    const p = image.slice(i, i + 3);
    golden += isGolden(p) ? 1 : 0;
    background += isBackground(p) ? 1 : 0;
  }
  assert.ok(golden > 8000, `golden pixels in the off-screen image: ${golden}`);
  assert.ok(background > 20000, `white pixels in the off-screen image: ${background}`);

  const picture = await canvasPicture();
  assert.equal(picture.width, 800);
  assert.equal(picture.height, 600);
  assert.ok(picture.golden > 5000, `golden pixels on the canvas: ${picture.golden}`);
  assert.ok(picture.white > 20000, `lit white pixels on the canvas: ${picture.white}`);
  assert.ok(picture.black > 100000, `background pixels on the canvas: ${picture.black}`);
});

test('space turns MSAA off and on: the mixed pixels along the outline drop and return', async (t) => {
  await frames(2);
  const withMsaa = mixedOutlinePixels(await renderTexture());
  await page.keyboard.press('Space');
  assert.equal(await text('msaa-state'), 'MSAA: 4 (off)');
  await frames(2);
  const withoutMsaa = mixedOutlinePixels(await renderTexture());
  await page.keyboard.press('Space');
  assert.equal(await text('msaa-state'), 'MSAA: 4');
  await frames(2);
  const again = mixedOutlinePixels(await renderTexture());
  const counts = `mixed outline pixels: on ${withMsaa}, off ${withoutMsaa}, on again ${again}`;
  t.diagnostic(counts);
  assert.ok(withMsaa >= 100, counts);
  assert.ok(withoutMsaa * 4 <= withMsaa, counts);
  assert.ok(withoutMsaa * 4 <= again, counts);
  const report = await text('report');
  assert.ok(report.includes('MSAA mode: 0\nMSAA mode: 4\n'), report);
});

test('the MSAA button does what space does', async () => {
  await page.click('#msaa-button');
  assert.equal(await text('msaa-state'), 'MSAA: 4 (off)');
  await page.click('#msaa-button');
  assert.equal(await text('msaa-state'), 'MSAA: 4');
});

test('with a button focused, space still toggles once, and Enter presses the button', async () => {
  await page.focus('#msaa-button');
  await page.keyboard.press('Space');
  assert.equal(await text('msaa-state'), 'MSAA: 4 (off)');
  await page.keyboard.press('Enter');
  assert.equal(await text('msaa-state'), 'MSAA: 4');
  await page.focus('#draw-mode-button');
  await page.keyboard.press('Enter');
  assert.equal(await text('draw-mode'), 'wireframe');
  await page.keyboard.press('d');
  await page.keyboard.press('d');
  assert.equal(await text('draw-mode'), 'filled');
  await page.$eval('#draw-mode-button', (button) => button.blur());
});

test('D cycles filled, wireframe and points; so does the draw-mode button', async (t) => {
  await frames(2);
  const filled = await canvasPicture();
  await page.keyboard.press('d');
  assert.equal(await text('draw-mode'), 'wireframe');
  await frames(2);
  const wireframe = await canvasPicture();
  await page.keyboard.press('D');
  assert.equal(await text('draw-mode'), 'points');
  await frames(2);
  const points = await canvasPicture();
  await page.click('#draw-mode-button');
  assert.equal(await text('draw-mode'), 'filled');
  await frames(2);
  const filledAgain = await canvasPicture();
  const counts = `black pixels: filled ${filled.black}, wireframe ${wireframe.black}, points ${points.black}, filled again ${filledAgain.black}`;
  t.diagnostic(counts);
  // Lines leave most of the cube's faces black, points nearly all of the canvas.
  assert.ok(wireframe.black > filled.black + 100000, counts);
  assert.ok(points.black > wireframe.black, counts);
  assert.ok(Math.abs(filledAgain.black - filled.black) < 2000, counts);
});

test('a left drag turns the cube', async (t) => {
  await frames(2);
  const before = await canvasPicture();
  const box = await (await page.$('#canvas')).boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let step = 1; step <= 10; ++step) await page.mouse.move(x + 8 * step, y + 3 * step);
  await page.mouse.up();
  await frames(2);
  const afterDrag = await canvasPicture();
  let changed = 0;
  for (let i = 0; i < before.drawn.length; ++i) changed += before.drawn[i] !== afterDrag.drawn[i] ? 1 : 0;
  t.diagnostic(`pixels that changed between cube and background: ${changed}`);
  // The teapot turns on the faces all the time; only a turn of the cube moves its outline.
  assert.ok(changed > 5000, `pixels that changed between cube and background: ${changed}`);
});

test('no console error in the whole session', () => {
  assert.deepEqual(consoleErrors, []);
});
