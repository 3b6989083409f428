// The page in Debian's Chromium, headless, with WebGL 2 on SwiftShader: it loads with no
// console error, shows the start-up report, the golden teapot on the cube's faces, and
// answers space, D, its buttons and drags as the desktop program does. The lab's selects,
// check boxes and keys change its modes, the compare view and the loupe, and pause and step
// the turn; its samples select and mode parameters reach the lab live. It fits narrow
// windows, and says so where the browser gives no WebGL 2. Its Probe button shows WebGL 2's
// multisampling and offers it as JSON in the desktop probe's layout.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { isGlMessage, pageRuns, pageTimeout, serve, startChromium, webBuild } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

let server;
let browser;
let page;
const profiles = [];
const consoleErrors = [];
// Chromium reports the GL errors of a WebGL context as console warnings.
const glWarnings = [];

// Resolves after the page has drawn `count` more frames.
function frames(count, on = page) {
  return on.evaluate(
    (n) =>
      new Promise((resolve) => {
        const step = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
        step(n);
      }),
    count,
  );
}

function text(id, on = page) {
  return on.$eval(`#${id}`, (element) => element.textContent);
}

// The off-screen image as the program last resolved it: 256 x 256 RGBA, rows bottom first.
function renderTexture() {
  return page.evaluate(() => {
    const size = 256;
    const pointer = Module._msaaCubeReadRenderTexture();
    return Array.from(Module.HEAPU8.subarray(pointer, pointer + size * size * 4));
  });
}

// The canvas as it shows on screen, read in the page by `analyse(pixels, width, height,
// argument)`, a function with nothing of this file's scope: its text is run there on the
// RGBA pixels, rows top first.
async function analyseCanvas(on, analyse, argument = null) {
  const canvas = await on.$('#canvas');
  const png = await canvas.screenshot({ encoding: 'base64' });
  return on.evaluate(
    async (data, source, given) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const scratch = document.createElement('canvas');
      scratch.width = image.width;
      scratch.height = image.height;
      const context = scratch.getContext('2d');
      context.drawImage(image, 0, 0);
      const { data: pixels } = context.getImageData(0, 0, image.width, image.height);
      // eslint-disable-next-line no-new-func
      return new Function(`return (${source});`)()(pixels, image.width, image.height, given);
    },
    png,
    analyse.toString(),
    argument,
  );
}

// The canvas summarised: how many pixels are black (nothing drawn), golden (the teapot) and
// grey-white (the texture's white, lit), and a coarse map of where something is drawn.
function canvasPicture(on = page) {
  return analyseCanvas(on, (pixels, width, height) => {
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
    return { width, height, black, golden, white, drawn };
  });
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

// A browser of the shared kind, with `extraArgs` too; its profile goes at the end.
async function launchBrowser(extraArgs = []) {
  const { browser: launched, userDataDir } = await startChromium(extraArgs);
  profiles.push(userDataDir);
  return launched;
}

// A new tab with the page loaded; its console errors and uncaught exceptions go to
// `errors`, its WebGL warnings to `warnings`.
async function openPage(inBrowser, viewport, errors, warnings = []) {
  const tab = await inBrowser.newPage();
  await tab.setViewport(viewport);
  tab.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
    const gl = isGlMessage(message.text());
    if (message.type() === 'warn' && gl) warnings.push(message.text());
  });
  tab.on('pageerror', (error) => errors.push(String(error)));
  const { port } = server.address();
  await tab.goto(`http://127.0.0.1:${port}/msaa-cube.html`, { timeout: pageTimeout });
  return tab;
}

// Waits until `condition` holds in the page; a time-out says what the page showed.
async function waitInPage(tab, what, condition) {
  try {
    await tab.waitForFunction(condition, { timeout: pageTimeout });
  } catch (error) {
    const shown = await tab.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const { width, height } = canvas.getBoundingClientRect();
      return {
        texts: ['msaa-state', 'frame-rate'].map((id) => document.getElementById(id).textContent),
        canvas: `${width} x ${height} on screen, buffer ${canvas.width} x ${canvas.height}`,
        report: document.getElementById('report').textContent,
      };
    });
    throw new Error(`${what}: ${error.message}; the page shows ${JSON.stringify(shown)}`);
  }
}

// Running: the report is complete and the frame rate has been measured once.
function running(tab) {
  return waitInPage(tab, 'the page did not start', pageRuns);
}

before(async () => {
  assert.ok(fs.existsSync(path.join(webBuild, 'msaa-cube.html')), `no web build in ${webBuild}`);
  server = await serve(webBuild);
  browser = await launchBrowser();
  page = await openPage(browser, { width: 1000, height: 1200 }, consoleErrors, glWarnings);
  await running(page);
});

after(async () => {
  await browser?.close();
  server?.close();
  for (const profile of profiles) fs.rmSync(profile, { recursive: true, force: true });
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
  // The page shows the lab from the start: the line says what it draws.
  assert.equal(await text('msaa-state'), 'Lab: A msaa (4 spp)');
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
  assert.equal(await text('msaa-state'), 'Lab: A off (1 spp)');
  await frames(2);
  const withoutMsaa = mixedOutlinePixels(await renderTexture());
  await page.keyboard.press('Space');
  assert.equal(await text('msaa-state'), 'Lab: A msaa (4 spp)');
  await frames(2);
  const again = mixedOutlinePixels(await renderTexture());
  const counts = `mixed outline pixels: on ${withMsaa}, off ${withoutMsaa}, on again ${again}`;
  t.diagnostic(counts);
  // Without MSAA the count is not nil: where the teapot's highlight lies along its outline,
  // lit pixels beside the background count too. Over a whole turn of the teapot it is 0 to
  // about 250, and the count with MSAA 270 to 920 and never below 3.4 times it; the time
  // the test takes decides which turn it sees.
  assert.ok(withMsaa >= 100, counts);
  assert.ok(withoutMsaa * 2 <= withMsaa, counts);
  assert.ok(withoutMsaa * 2 <= again, counts);
  const report = await text('report');
  assert.ok(report.includes('MSAA mode: 0\nMSAA mode: 4\n'), report);
});

test('the MSAA button does what space does', async () => {
  await page.click('#msaa-button');
  assert.equal(await text('msaa-state'), 'Lab: A off (1 spp)');
  await page.click('#msaa-button');
  assert.equal(await text('msaa-state'), 'Lab: A msaa (4 spp)');
});

test('with a button focused, space still toggles once, and Enter presses the button', async () => {
  await page.focus('#msaa-button');
  await page.keyboard.press('Space');
  assert.equal(await text('msaa-state'), 'Lab: A off (1 spp)');
  await page.keyboard.press('Enter');
  assert.equal(await text('msaa-state'), 'Lab: A msaa (4 spp)');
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

// Where the page's layout puts the canvas and the texts over it, and the drawing buffer.
function layout(tab) {
  return tab.evaluate(() => {
    const box = (id) => {
      const { left, right, top, bottom, width, height } = document
        .getElementById(id)
        .getBoundingClientRect();
      return { left, right, top, bottom, width, height };
    };
    const canvas = document.getElementById('canvas');
    const rate = box('frame-rate');
    const atRate = document.elementFromPoint(
      (rate.left + rate.right) / 2,
      (rate.top + rate.bottom) / 2,
    );
    // The window's width and height less any scroll bar.
    const root = document.documentElement;
    return {
      viewport: { width: root.clientWidth, height: root.clientHeight },
      scrollWidth: root.scrollWidth,
      pixelRatio: window.devicePixelRatio,
      canvas: box('canvas'),
      buffer: { width: canvas.width, height: canvas.height },
      rate,
      msaaState: box('msaa-state'),
      passTime: box('pass-time'),
      rateOnTop: atRate?.id === 'frame-rate',
    };
  });
}

// The drawing buffer has caught up with the canvas's size on screen.
function bufferFollowed(tab) {
  return waitInPage(
    tab,
    'the drawing buffer did not follow the canvas',
    () => {
      const canvas = document.getElementById('canvas');
      const { width, height } = canvas.getBoundingClientRect();
      const ratio = window.devicePixelRatio;
      return (
        canvas.width === Math.round(width * ratio) && canvas.height === Math.round(height * ratio)
      );
    },
  );
}

const overlaps = (a, b) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// The layout's promises at one size: nothing wider than the window, the canvas inside it
// at 4:3 with a buffer of its size in device pixels, the frame rate in view beside the
// other texts.
function assertFits(found, label) {
  const { viewport, canvas, buffer, pixelRatio, rate } = found;
  const shown = `${label}: ${JSON.stringify(found)}`;
  assert.ok(found.scrollWidth <= viewport.width, `scrolls sideways; ${shown}`);
  assert.ok(canvas.left >= 0 && canvas.right <= viewport.width, `canvas out of view; ${shown}`);
  assert.ok(Math.abs(canvas.height - (canvas.width * 3) / 4) <= 1, `not 4:3; ${shown}`);
  assert.equal(buffer.width, Math.round(canvas.width * pixelRatio), shown);
  assert.equal(buffer.height, Math.round(canvas.height * pixelRatio), shown);
  assert.ok(rate.width > 0 && rate.height > 0, `no frame rate; ${shown}`);
  assert.ok(rate.left >= canvas.left && rate.right <= canvas.right, shown);
  const inView = rate.left >= 0 && rate.right <= viewport.width && rate.top >= 0;
  assert.ok(inView && rate.bottom <= viewport.height, `frame rate out of view; ${shown}`);
  const beside = !overlaps(rate, found.msaaState) && !overlaps(rate, found.passTime);
  assert.ok(beside, `the texts overlap; ${shown}`);
  assert.ok(found.rateOnTop, `the frame rate is covered; ${shown}`);
}

// What `take` reads of the canvas alone, without the texts over it.
async function withoutTexts(tab, take) {
  const setTexts = (visibility) =>
    tab.$$eval(
      '.overlay',
      (texts, value) => texts.forEach((element) => (element.style.visibility = value)),
      visibility,
    );
  await setTexts('hidden');
  try {
    return await take();
  } finally {
    await setTexts('');
  }
}

function scenePicture(tab) {
  return withoutTexts(tab, () => canvasPicture(tab));
}

// Where the cube is drawn on the canvas, and the share of the canvas it covers.
function sceneExtent(picture) {
  let [left, right, top, bottom, covered] = [picture.width, -1, picture.height, -1, 0];
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      if (!picture.drawn[y * picture.width + x]) continue;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
      ++covered;
    }
  }
  const coverage = covered / (picture.width * picture.height);
  const shown =
    `${picture.width} x ${picture.height}, drawn from (${left}, ${top}) to (${right}, ${bottom}),` +
    ` coverage ${coverage.toFixed(4)}, ${picture.golden} golden`;
  return { left, right, top, bottom, coverage, shown };
}

const viewports = [
  { width: 780, height: 440 },
  { width: 360, height: 640 },
  { width: 360, height: 640, deviceScaleFactor: 2 },
];
for (const viewport of viewports) {
  const scale = viewport.deviceScaleFactor;
  const label = `${viewport.width} x ${viewport.height}${scale ? ` at ${scale}x` : ''}`;
  test(`the page fits a window of ${label}, the canvas scaled to its width`, async (t) => {
    const errors = [];
    const tab = await openPage(browser, viewport, errors);
    try {
      await running(tab);
      await bufferFollowed(tab);
      await frames(2, tab);
      const found = await layout(tab);
      const { canvas, buffer } = found;
      t.diagnostic(
        `canvas ${canvas.width} x ${canvas.height}, buffer ${buffer.width} x ${buffer.height}`,
      );
      assertFits(found, label);
      assert.match(await text('frame-rate', tab), /^\d+\.\d FPS$/);
      // The cube as first shown faces the camera square: drawn across the middle of the
      // canvas, as wide on the left as on the right, whatever the canvas's size.
      const picture = await scenePicture(tab);
      const scene = sceneExtent(picture);
      t.diagnostic(scene.shown);
      const offCentre = Math.abs((scene.left + scene.right) / 2 - picture.width / 2);
      assert.ok(offCentre <= picture.width * 0.02, scene.shown);
      assert.ok(picture.golden >= picture.width * picture.height * 0.005, scene.shown);
      assert.deepEqual(errors, []);
    } finally {
      await tab.close();
    }
  });
}

test('the drawing buffer follows the canvas when the window narrows and widens', async (t) => {
  // The cube's share of the canvas is the same at any size when the picture scales with it.
  await frames(2);
  const wide = sceneExtent(await scenePicture(page));
  await page.setViewport({ width: 360, height: 640 });
  await bufferFollowed(page);
  const narrow = await layout(page);
  assertFits(narrow, 'narrowed to 360');
  await frames(2);
  const narrowScene = sceneExtent(await scenePicture(page));
  const shown = `at 800 x 600: ${wide.shown}; narrowed: ${narrowScene.shown}`;
  t.diagnostic(shown);
  assert.ok(Math.abs(narrowScene.coverage - wide.coverage) <= 0.02 * wide.coverage, shown);
  await page.setViewport({ width: 1000, height: 1200 });
  await bufferFollowed(page);
  assert.deepEqual((await layout(page)).buffer, { width: 800, height: 600 });
});

test('without WebGL 2 the page says so over the canvas and its buttons are disabled', async () => {
  const withoutWebGl2 = await launchBrowser(['--disable-webgl2']);
  try {
    const errors = [];
    const tab = await openPage(withoutWebGl2, { width: 1000, height: 1200 }, errors);
    await waitInPage(
      tab,
      'no word of the missing WebGL 2',
      () => document.getElementById('msaa-state').textContent === 'WebGL 2 is not available',
    );
    assert.equal(await text('frame-rate', tab), '');
    assert.equal(await text('pass-time', tab), '');
    for (const id of ['msaa-button', 'draw-mode-button', 'modes-button', 'lab-samples', 'fxaa-least-contrast', 'taa-phases']) {
      assert.equal(await tab.$eval(`#${id}`, (button) => button.disabled), true, id);
    }
    const report = (await text('report', tab)).trim();
    assert.equal(report, '[ERROR] This browser gives no WebGL 2 context.');
    // The keys do nothing either.
    await tab.keyboard.press('Space');
    await tab.keyboard.press('d');
    assert.equal(await text('msaa-state', tab), 'WebGL 2 is not available');
    assert.equal(await text('draw-mode', tab), 'filled');
    assert.deepEqual(errors, []);
  } finally {
    await withoutWebGl2.close();
  }
});

// The lab's modes as the selects hold them, by name.
const labModes = [
  'off', 'msaa', 'msaa-sample-shading', 'msaa-a2c', 'ssaa2', 'ssaa3', 'ssaa4', 'fxaa',
  'msaa-tent', 'msaa-gaussian', 'msaa-blackman-harris', 'taa',
];
// The resolve filters WebGL 2 cannot draw, and why; per-sample shading joins them where the
// browser has no sample variables (unavailableLabModes).
const noMultisampleTextures = 'WebGL 2 has no multisample textures';
const filterModes = ['msaa-tent', 'msaa-gaussian', 'msaa-blackman-harris'];
const labModeNumber = (name) => String(labModes.indexOf(name));
const labSubjects = ['teapot', 'glossy', 'texture', 'fence', 'pattern'];

// Whether the browser offers OES_sample_variables, with which the page shades every sample.
function offersSampleVariables(tab = page) {
  return tab.evaluate(() =>
    document.getElementById('canvas').getContext('webgl2').getSupportedExtensions().includes('OES_sample_variables'),
  );
}
const noSampleVariables = 'WebGL 2 has no per-sample shading without OES_sample_variables';
// The modes the page lists unavailable, and why, in the lab's order.
function labModesUnavailable(sampleVariables) {
  const unavailable = {};
  if (!sampleVariables) unavailable['msaa-sample-shading'] = noSampleVariables;
  for (const mode of filterModes) unavailable[mode] = noMultisampleTextures;
  return unavailable;
}

function labControls(tab = page) {
  return tab.evaluate(() => ({
    modeA: document.getElementById('lab-mode-a').value,
    modeB: document.getElementById('lab-mode-b').value,
    compare: document.getElementById('lab-compare').checked,
    loupe: document.getElementById('lab-loupe').checked,
    loupeZoom: document.getElementById('lab-loupe-zoom').value,
    linearLight: document.getElementById('lab-linear').checked,
    halfBShown: !document.getElementById('lab-b').hidden,
  }));
}

// As the page starts, and as each test leaves it.
const labAtStart = {
  modeA: labModeNumber('msaa'),
  modeB: labModeNumber('off'),
  compare: false,
  loupe: false,
  loupeZoom: '8',
  linearLight: true,
  halfBShown: false,
};

const timeLine = /^CPU \d+\.\d{3} ms, GPU (\d+\.\d{3} ms|-)$/;

test('the selects list every mode; per-sample shading where the browser has sample variables, else disabled with its reason', async (t) => {
  const sampleVariables = await offersSampleVariables();
  t.diagnostic(`OES_sample_variables: ${sampleVariables}`);
  const unavailableLabModes = labModesUnavailable(sampleVariables);
  for (const id of ['lab-mode-a', 'lab-mode-b']) {
    const options = await page.$$eval(`#${id} option`, (all) =>
      all.map((option) => ({ text: option.textContent, disabled: option.disabled })),
    );
    assert.deepEqual(
      options.map((option) => option.text.split(' ')[0]),
      labModes,
      `${id}: ${JSON.stringify(options)}`,
    );
    for (const [index, option] of options.entries()) {
      const reason = unavailableLabModes[labModes[index]];
      assert.equal(option.disabled, reason !== undefined, `${id}: ${JSON.stringify(option)}`);
      if (reason !== undefined) {
        assert.equal(option.text, `${labModes[index]} (unavailable: ${reason})`);
      }
    }
  }
  assert.equal(
    await text('lab-unavailable'),
    Object.entries(unavailableLabModes)
      .map(([mode, reason]) => `${mode} is unavailable here: ${reason}.`)
      .join(' '),
  );
  assert.deepEqual(await labControls(), labAtStart);
  assert.equal(await text('lab-a-mode'), 'A: msaa, 4 samples per pixel');
  const times = await text('lab-a-time');
  t.diagnostic(`half A's pass: ${times}`);
  assert.match(times, timeLine);
  // Nothing the key skips, nor the select, can be picked by hand either.
  await page.evaluate(() => Module._msaaCubeChooseLabMode(0, 2));
  assert.equal(
    await text('lab-a-mode'),
    sampleVariables ? 'A: msaa-sample-shading, 4 samples per pixel' : 'A: msaa, 4 samples per pixel',
  );
  await page.select('#lab-mode-a', labModeNumber('msaa'));
});

test('the selects and M and N change the modes; supersampling mixes the outline as MSAA does', async (t) => {
  const cases = [
    { name: 'off', line: 'A: off, 1 sample per pixel', msaa: 'Lab: A off (1 spp)', smooth: false },
    { name: 'ssaa4', line: 'A: ssaa4, 16 samples per pixel', msaa: 'Lab: A ssaa4 (16 spp)', smooth: true },
    // Drawn, its history two frames old: not yet converged.
    { name: 'taa', line: 'A: taa, 1 sample per pixel', msaa: 'Lab: A taa (1 spp)', smooth: false },
    { name: 'msaa', line: 'A: msaa, 4 samples per pixel', msaa: 'Lab: A msaa (4 spp)', smooth: true },
  ];
  const counts = {};
  for (const { name, line, msaa } of cases) {
    await page.select('#lab-mode-a', labModeNumber(name));
    assert.equal(await text('lab-a-mode'), line);
    assert.equal(await text('msaa-state'), msaa);
    await frames(2);
    counts[name] = mixedOutlinePixels(await renderTexture());
  }
  t.diagnostic(`mixed outline pixels: ${JSON.stringify(counts)}`);
  // As in the MSAA test above: off at most half of what either smooth mode mixes.
  for (const { name, smooth } of cases) {
    if (smooth) assert.ok(counts.off * 2 <= counts[name], JSON.stringify(counts));
  }
  // M goes on to the next mode the browser draws; N turns half B.
  const next = (await offersSampleVariables()) ? 'msaa-sample-shading' : 'msaa-a2c';
  await page.keyboard.press('m');
  assert.equal(await text('lab-a-mode'), `A: ${next}, 4 samples per pixel`);
  await page.keyboard.press('N');
  assert.equal(await text('lab-b-mode'), 'B: msaa, 4 samples per pixel');
  assert.deepEqual(await labControls(), {
    modeA: labModeNumber(next),
    modeB: labModeNumber('msaa'),
    compare: false,
    loupe: false,
    loupeZoom: '8',
    linearLight: true,
    halfBShown: false,
  });
  await page.select('#lab-mode-a', labModeNumber('msaa'));
  await page.select('#lab-mode-b', labModeNumber('off'));
  assert.equal(await text('lab-b-mode'), 'B: off, 1 sample per pixel');
  const report = await text('report');
  assert.ok(report.includes(`Lab: A ${next}, B msaa, compare off, loupe off\n`), report);
});

test('the subject select and S pick what every mode draws, each without a GL error', async (t) => {
  const warningsBefore = glWarnings.length;
  const options = await page.$$eval('#lab-subject option', (all) => all.map((option) => option.textContent));
  assert.deepEqual(options, labSubjects);
  const modes = await page.$$eval('#lab-mode-a option', (all) =>
    all.filter((option) => !option.disabled).map((option) => option.value),
  );
  await page.evaluate(() => Module._msaaCubeSetLabCompare(true));
  for (const [index, subject] of labSubjects.entries()) {
    await page.select('#lab-subject', String(index));
    // Every mode the browser draws on the subject, on both sides of the compare view.
    for (const [at, mode] of modes.entries()) {
      await page.select('#lab-mode-a', mode);
      await page.select('#lab-mode-b', modes[(at + 1) % modes.length]);
      await frames(1);
    }
    const shown = await text('msaa-state');
    assert.ok(index === 0 ? !shown.includes(' on ') : shown.endsWith(` on ${subject}`), shown);
  }
  assert.deepEqual(glWarnings.slice(warningsBefore), []);
  // Back to the teapot with S, past the last subject.
  await page.select('#lab-subject', String(labSubjects.length - 2));
  await page.keyboard.press('s');
  assert.equal(await page.$eval('#lab-subject', (select) => select.value), String(labSubjects.length - 1));
  await page.keyboard.press('S');
  assert.equal(await page.$eval('#lab-subject', (select) => select.value), '0');
  const report = await text('report');
  assert.ok(report.includes(`, subject ${labSubjects.at(-1)}\n`), report);
  t.diagnostic(`modes drawn on each subject: ${modes.length}`);
  await page.evaluate(() => Module._msaaCubeSetLabCompare(false));
  await page.select('#lab-mode-a', labModeNumber('msaa'));
  await page.select('#lab-mode-b', labModeNumber('off'));
  assert.deepEqual(await labControls(), labAtStart);
});

// Where the two halves of the canvas differ, columns x of the left and x + width / 2 of the
// right, outside the divider; and whether the divider's columns are white all the way down.
function compareHalves(pixels, width, height) {
  const half = width / 2;
  const at = (x, y) => (y * width + x) * 4;
  let differing = 0;
  let golden = [0, 0];
  let dividerWhite = true;
  for (let y = 0; y < height; ++y) {
    for (const x of [half - 1, half]) {
      const i = at(x, y);
      if (pixels[i] < 250 || pixels[i + 1] < 250 || pixels[i + 2] < 250) dividerWhite = false;
    }
    for (let x = 0; x < half - 1; ++x) {
      const left = at(x, y);
      const right = at(x + half, y);
      if (x > 0) {
        for (let c = 0; c < 3; ++c) differing += pixels[left + c] !== pixels[right + c] ? 1 : 0;
      }
      for (const [side, i] of [left, right].entries()) {
        const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
        golden[side] += r >= 60 && g <= r + 2 && 5 * g >= 3 * r && b + 30 <= g ? 1 : 0;
      }
    }
  }
  return { differing, golden, dividerWhite };
}

test('compare shows two halves of the same turn with a divider, the loupe an inset in each', async (t) => {
  await page.click('#lab-compare');
  assert.deepEqual(await labControls(), {
    modeA: labModeNumber('msaa'),
    modeB: labModeNumber('off'),
    compare: true,
    loupe: false,
    loupeZoom: '8',
    linearLight: true,
    halfBShown: true,
  });
  assert.equal(await text('lab-b-mode'), 'B: off, 1 sample per pixel');
  // The first lines say what is drawn, and the pass time is both halves'.
  assert.equal(await text('msaa-state'), 'Lab: A msaa (4 spp), B off (1 spp)');
  await waitInPage(page, 'the pass time is not labelled as both halves\'', () =>
    /^Render-To-Texture Time \(A \+ B\): \d+\.\d{3} ms$/.test(
      document.getElementById('pass-time').textContent,
    ),
  );
  await frames(2);
  assert.match(await text('lab-b-time'), timeLine);
  const lines = await page.$eval('#lab-b', (element) => element.getBoundingClientRect().left);
  const canvas = await page.$eval('#canvas', (element) => element.getBoundingClientRect());
  assert.equal(lines - canvas.left, canvas.width / 2, 'half B\'s lines start at the right half');
  const different = await withoutTexts(page, () => analyseCanvas(page, compareHalves));
  t.diagnostic(`msaa beside off: ${JSON.stringify(different)}`);
  assert.ok(different.dividerWhite, JSON.stringify(different));
  assert.ok(different.golden[0] > 2000 && different.golden[1] > 2000, JSON.stringify(different));
  assert.ok(different.differing > 0, JSON.stringify(different));

  // The same mode on both sides: the halves are the same picture.
  await page.select('#lab-mode-b', labModeNumber('msaa'));
  await frames(2);
  const same = await withoutTexts(page, () => analyseCanvas(page, compareHalves));
  t.diagnostic(`msaa beside msaa: ${JSON.stringify(same)}`);
  assert.equal(same.differing, 0, JSON.stringify(same));

  // The loupe: a square at the bottom right of each half (8 px from its right, 24 from the
  // bottom, 256 px) in a frame of black, white and black that shows on white and on black
  // (outwards: 1 px black, 2 px white, 1 px black), the same in both.
  await page.keyboard.press('z');
  assert.equal((await labControls()).loupe, true);
  await frames(2);
  const frames32 = await withoutTexts(page, () =>
    analyseCanvas(page, (pixels, width, height) => {
      const grey = (x, y, level) => {
        const i = (y * width + x) * 4;
        return [0, 1, 2].every((c) => Math.abs(pixels[i + c] - level) <= 5);
      };
      // The frame's rings from the inset outwards.
      const rings = [0, 255, 255, 0];
      const framed = [];
      for (const right of [width / 2, width]) {
        const inset = { left: right - 8 - 256, bottom: height - 24 };
        let frame = true;
        for (let d = 0; d < 256; d += 5) {
          rings.forEach((level, ring) => {
            frame &&= grey(inset.left - 1 - ring, inset.bottom - 1 - d, level);
            frame &&= grey(inset.left + d, inset.bottom + ring, level);
          });
        }
        framed.push(frame);
      }
      return framed;
    }),
  );
  assert.deepEqual(frames32, [true, true]);
  const withLoupe = await withoutTexts(page, () => analyseCanvas(page, compareHalves));
  assert.equal(withLoupe.differing, 0, JSON.stringify(withLoupe));
  // The arrows move the region the loupe shows.
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowUp');
  assert.ok((await text('report')).includes('Loupe at 108, 180\n'));
  // Its zoom select: the region twice as wide about the same centre, and back.
  await page.select('#lab-loupe-zoom', '4');
  assert.ok((await text('report')).includes('Loupe x 4: 64 x 64 at 92, 164\n'));
  await page.select('#lab-loupe-zoom', '8');
  assert.ok((await text('report')).includes('Loupe x 8: 32 x 32 at 108, 180\n'));

  await page.keyboard.press('Z');
  await page.keyboard.press('c');
  await page.select('#lab-mode-b', labModeNumber('off'));
  assert.deepEqual(await labControls(), labAtStart);
});

const sameImage = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

// Light adds in linear space and sRGB's encoding is concave: an average taken in linear
// light and encoded is never darker than the average of the encoded values.
test('L and the check box switch the lab between linear light and gamma; edges come out lighter in linear light', async (t) => {
  const checked = () => page.$eval('#lab-linear', (box) => box.checked);
  assert.equal(await checked(), true);
  await page.keyboard.press('p');
  await frames(2);
  const linear = await renderTexture();
  await page.keyboard.press('l');
  assert.equal(await checked(), false);
  await frames(2);
  const gamma = await renderTexture();
  await page.click('#lab-linear');
  assert.equal(await checked(), true);
  await frames(2);
  assert.deepEqual(await renderTexture(), linear);
  await page.keyboard.press('p');
  let lighter = 0;
  let darker = 0;
  for (let i = 0; i < linear.length; i += 4) {
    for (let c = 0; c < 3; ++c) {
      if (linear[i + c] > gamma[i + c] + 1) ++lighter;
      if (linear[i + c] + 1 < gamma[i + c]) ++darker;
    }
  }
  t.diagnostic(`channels lighter in linear light: ${lighter}, darker: ${darker}`);
  assert.ok(lighter > 100, `${lighter} channels lighter`);
  assert.equal(darker, 0);
  const report = await text('report');
  assert.ok(report.includes('Lab: gamma\nLab: linear light\n'), report);
});

test('P and the check box pause the turn, the period key and Step move it one frame', async () => {
  const pauseControls = () =>
    page.evaluate(() => ({
      paused: document.getElementById('lab-pause').checked,
      stepDisabled: document.getElementById('lab-step').disabled,
    }));
  assert.deepEqual(await pauseControls(), { paused: false, stepDisabled: true });
  await page.keyboard.press('p');
  assert.deepEqual(await pauseControls(), { paused: true, stepDisabled: false });
  await frames(2);
  const held = await renderTexture();
  await frames(2);
  assert.ok(sameImage(held, await renderTexture()), 'the paused turn still moves');

  await page.keyboard.press('.');
  await frames(2);
  const stepped = await renderTexture();
  assert.ok(!sameImage(held, stepped), 'the period key did not move the turn');
  await page.click('#lab-step');
  await frames(2);
  const steppedAgain = await renderTexture();
  assert.ok(!sameImage(stepped, steppedAgain), 'Step did not move the turn');
  await frames(2);
  assert.ok(sameImage(steppedAgain, await renderTexture()), 'the turn moves after a step');

  await page.click('#lab-pause');
  assert.deepEqual(await pauseControls(), { paused: false, stepDisabled: true });
  await frames(4);
  assert.ok(!sameImage(steppedAgain, await renderTexture()), 'the resumed turn stands still');
  const report = await text('report');
  assert.match(
    report,
    /Turn paused at \d+\.\d{3} s\nTurn stepped to \d+\.\d{3} s\nTurn stepped to \d+\.\d{3} s\nTurn resumed at \d+\.\d{3} s\n/,
  );
  assert.deepEqual(await labControls(), labAtStart);
});

const samplesPerPixel = (count) => `${count} sample${count === '1' ? '' : 's'} per pixel`;

test('the samples select gives the lab the count asked at once and shows the count granted', async (t) => {
  const warningsBefore = glWarnings.length;
  const samples = () => page.$eval('#lab-samples', (select) => select.value);
  // 1 and the powers of two up to GL_MAX_SAMPLES, which is 4 here (the start-up report).
  const offered = await page.$$eval('#lab-samples option', (all) => all.map((option) => option.value));
  assert.deepEqual(offered, ['1', '2', '4']);
  assert.equal(await samples(), '4');
  assert.equal(await text('lab-samples-granted'), 'granted 4');
  // What the lab says it was granted is what the page shows beside the select and in half
  // A's line; the last count is set by the program's own function, which the select follows.
  const cases = [
    { asked: '2', set: (count) => page.select('#lab-samples', count) },
    { asked: '1', set: (count) => page.select('#lab-samples', count) },
    { asked: '2', set: (count) => page.evaluate((n) => Module._msaaCubeSetLabSampleCount(n), Number(count)) },
    { asked: '4', set: (count) => page.select('#lab-samples', count) },
  ];
  const granted = [];
  for (const { asked, set } of cases) {
    const before = (await text('report')).length;
    await set(asked);
    const said = (await text('report')).slice(before);
    const line = /^Lab: asked for (\d+) samples?, granted (\d+)\n$/.exec(said);
    assert.ok(line && line[1] === asked, `after ${asked} asked the report says: ${said}`);
    granted.push(`${asked} -> ${line[2]}`);
    assert.equal(await samples(), asked);
    assert.equal(await text('lab-samples-granted'), `granted ${line[2]}`);
    assert.equal(await text('lab-a-mode'), `A: msaa, ${samplesPerPixel(line[2])}`);
    await frames(2);
    // Drawn through the new storage: many samples mix the outline, one leaves it stepped.
    const mixed = mixedOutlinePixels(await renderTexture());
    assert.ok(line[2] === '1' ? mixed < 100 : mixed >= 100, `${asked} asked, ${line[2]} granted: ${mixed} mixed`);
  }
  t.diagnostic(`SwiftShader grants: ${granted.join(', ')}`);
  assert.deepEqual(glWarnings.slice(warningsBefore), []);
  assert.deepEqual(await labControls(), labAtStart);
});

// The values beside the mode parameters' ranges, as the lab holds them.
function parametersShown() {
  return page.evaluate(() => ({
    leastContrast: document.getElementById('fxaa-least-contrast-value').textContent,
    leastRelativeContrast: document.getElementById('fxaa-least-relative-contrast-value').textContent,
    loneBlend: document.getElementById('fxaa-lone-blend-value').textContent,
    phases: document.getElementById('taa-phases').value,
    blend: document.getElementById('taa-blend-value').textContent,
  }));
}

const parametersAtStart = {
  leastContrast: '0.0312',
  leastRelativeContrast: '0.1250',
  loneBlend: '0.75',
  phases: '16',
  blend: '0.063',
};

// A range moved as a drag moves it: its value, then an input event.
function dragRange(id, value) {
  return page.$eval(
    `#${id}`,
    (range, to) => {
      range.value = to;
      range.dispatchEvent(new Event('input', { bubbles: true }));
    },
    value,
  );
}

// How many pixels of two images differ.
function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    count += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] ? 1 : 0;
  }
  return count;
}

test('the mode parameters reach the lab live: fxaa thresholds raised smooth fewer pixels, put back restore its image', async (t) => {
  const warningsBefore = glWarnings.length;
  assert.equal(await page.$eval('.lab-parameters', (details) => details.open), false);
  await page.click('.lab-parameters summary');
  assert.deepEqual(await parametersShown(), parametersAtStart);
  // fxaa filters off's image: what it changes of it, at one turn held, is what it smoothed.
  await page.click('#lab-pause');
  await page.select('#lab-mode-a', labModeNumber('off'));
  await frames(2);
  const unsmoothed = await renderTexture();
  await page.select('#lab-mode-a', labModeNumber('fxaa'));
  await frames(2);
  const smoothed = await renderTexture();
  // End takes a focused range to its top (keys on a range move it, not the loupe): fxaa
  // then finds an edge only where the luma around a pixel spans half its range.
  await page.focus('#fxaa-least-contrast');
  await page.keyboard.press('End');
  await page.focus('#fxaa-least-relative-contrast');
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowLeft');
  assert.deepEqual(await parametersShown(), {
    ...parametersAtStart,
    leastContrast: '0.5000',
    leastRelativeContrast: '0.4999',
  });
  await frames(2);
  const raised = await renderTexture();
  const counts = `pixels fxaa changes: thresholds as they start ${differingPixels(smoothed, unsmoothed)}, raised ${differingPixels(raised, unsmoothed)}`;
  t.diagnostic(counts);
  // Fewer, as a higher threshold takes pixels out of the edges and never adds one; how many
  // fewer depends on the turn held (about half of them at the turns seen here).
  assert.ok(differingPixels(raised, unsmoothed) < differingPixels(smoothed, unsmoothed), counts);
  await dragRange('fxaa-least-contrast', '0.0312');
  await dragRange('fxaa-least-relative-contrast', '0.125');
  await frames(2);
  assert.ok(sameImage(smoothed, await renderTexture()), 'the thresholds put back draw another image');

  // The lone pixels' blend and taa's, each shown as the lab holds it.
  await dragRange('fxaa-lone-blend', '0.2');
  await page.select('#taa-phases', '8');
  await dragRange('taa-blend', '1');
  assert.deepEqual(await parametersShown(), {
    ...parametersAtStart,
    loneBlend: '0.20',
    phases: '8',
    blend: '1.000',
  });
  await dragRange('fxaa-lone-blend', '0.75');
  await page.select('#taa-phases', '16');
  await dragRange('taa-blend', '0.0625');
  assert.deepEqual(await parametersShown(), parametersAtStart);
  await page.click('#lab-pause');
  await page.select('#lab-mode-a', labModeNumber('msaa'));
  await page.click('.lab-parameters summary');
  assert.deepEqual(glWarnings.slice(warningsBefore), []);
  assert.deepEqual(await labControls(), labAtStart);
});

// A zip archive's entries as Python's zipfile reads them, each file's CRC checked: its name,
// its first eight bytes in hex, and a PNG's size from its header.
function zipEntries(bytes) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'msaa-cube-images-'));
  const file = path.join(folder, 'images.zip');
  fs.writeFileSync(file, bytes);
  const read = [
    'import json, struct, sys, zipfile',
    'with zipfile.ZipFile(sys.argv[1]) as archive:',
    '    bad = archive.testzip()',
    '    if bad: sys.exit("bad CRC: " + bad)',
    '    entries = []',
    '    for info in archive.infolist():',
    '        data = archive.read(info)',
    '        width, height = struct.unpack(">II", data[16:24])',
    '        entries.append({"name": info.filename, "signature": data[:8].hex(),',
    '                        "width": width, "height": height})',
    'print(json.dumps(entries))',
  ].join('\n');
  const check = spawnSync('python3', ['-c', read, file], { encoding: 'utf8' });
  fs.rmSync(folder, { recursive: true, force: true });
  assert.equal(check.status, 0, check.stderr);
  return JSON.parse(check.stdout);
}

// What the page shows of the modes' JSON, by column, as the desktop benchmark prints it.
const fixed = (digits) => (value) => (value === null ? '-' : value.toFixed(digits));
const modeColumns = {
  mode: (row) =>
    row.mode + (row.msaa_samples === null ? '' : ` x${row.msaa_samples}`) + (row.converged ? ' converged' : ''),
  space: (row) => row.color_space,
  'samples per pixel': (row) => String(row.samples_per_pixel),
  'CPU ms': (row) => fixed(3)(row.cpu_ms),
  'GPU ms': (row) => fixed(3)(row.gpu_ms),
  'GPU IQR': (row) => (row.gpu_ms_spread === null ? '-' : row.gpu_ms_spread.map(fixed(3)).join('-')),
  'complete ms': (row) => fixed(3)(row.complete_ms),
  'x off': (row) => fixed(2)(row.ratio_to_off),
  'pattern RMS': (row) => fixed(4)(row.pattern_rms),
  bound: (row) => fixed(3)(row.pattern_bound),
  holds: (row) => (row.within_bound ? 'yes' : 'no'),
  'solid max steps': (row) => String(row.pattern_solid_max_error_steps),
  'PSNR dB': (row) => fixed(2)(row.pattern_psnr_db),
  'scene RMS': (row) => fixed(4)(row.scene_rms),
  'predicted off': (row) => (row.predicted_pixels_off === null ? '-' : String(row.predicted_pixels_off)),
  'pattern SSIM': (row) => fixed(4)(row.pattern_ssim),
  'pattern FLIP': (row) => fixed(4)(row.pattern_flip),
  'scene SSIM': (row) => fixed(4)(row.scene_ssim),
  'scene FLIP': (row) => fixed(4)(row.scene_flip),
  flicker: (row) => fixed(4)(row.flicker),
  'scene flicker': (row) => fixed(4)(row.scene_flicker),
  glossy: (row) => fixed(4)(row.subjects.glossy),
  texture: (row) => fixed(4)(row.subjects.texture),
  fence: (row) => fixed(4)(row.subjects.fence),
};

test('Measure all modes measures every mode WebGL 2 draws, shows a table and its JSON', async (t) => {
  const warningsBefore = glWarnings.length;
  const errorsBefore = consoleErrors.length;
  // The controls as the click leaves them, read in the same task: every one disabled. A key
  // meanwhile does nothing (a draw mode changed halfway would change what is measured); it is
  // sent from the page in that task too, as a key pressed from outside may be answered only
  // once the measurement's frames are over.
  const disabled = await page.evaluate(() => {
    document.getElementById('modes-button').click();
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'd', bubbles: true }));
    const ids = ['modes-button', 'msaa-button', 'draw-mode-button', 'lab-mode-a', 'lab-compare',
      'lab-samples', 'fxaa-least-contrast'];
    return ids.filter((id) => !document.getElementById(id).disabled);
  });
  assert.deepEqual(disabled, []);
  await waitInPage(page, 'no progress shown', () =>
    /^Measuring: step \d+ of \d+$/.test(document.getElementById('modes-status').textContent),
  );
  await waitInPage(
    page,
    'the measurement did not end',
    () => !document.getElementById('modes-download').hidden,
  );
  assert.equal(await text('draw-mode'), 'filled');
  assert.equal(await text('modes-download'), 'Download JSON');
  assert.equal(await page.$eval('#modes-download', (link) => link.download), 'msaa-cube-modes.json');
  const json = await page.$eval('#modes-download', async (link) => (await fetch(link.href)).text());
  const report = JSON.parse(json);
  assert.deepEqual(Object.keys(report).slice(0, 6), [
    'report', 'layout', 'program', 'GL_VENDOR', 'GL_RENDERER', 'GL_VERSION',
  ]);
  assert.match(report.program, /^msaa-cube page \d+\.\d+\.\d+$/);
  assert.match(report.GL_RENDERER, /SwiftShader/);
  assert.equal(report.reference_made, true);

  // The table is the JSON's rows; the figures for the README go to the log.
  const cells = await page.$$eval('#modes-output tr', (rows) =>
    rows.map((row) => Array.from(row.cells, (cell) => cell.textContent)),
  );
  assert.deepEqual(cells[0], Object.keys(modeColumns));
  const rows = report.modes.map((row) => Object.values(modeColumns).map((show) => show(row)));
  assert.deepEqual(cells.slice(1), rows);
  t.diagnostic(`${report.GL_RENDERER}, ${report.passes_per_mode} passes a mode:`);
  for (const line of cells) t.diagnostic(line.join(' | '));

  // Every mode the browser draws (per-sample shading with OES_sample_variables), msaa at the
  // one count SwiftShader grants (4 for any request, as the start-up report and the probe say),
  // in gamma and then in linear light.
  const sampleVariables = await offersSampleVariables();
  const names = [
    'off',
    'msaa x4',
    ...(sampleVariables ? ['msaa-sample-shading x4'] : []),
    'msaa-a2c x4',
    'ssaa2',
    'ssaa3',
    'ssaa4',
    'fxaa',
    'taa',
    'taa converged',
  ];
  assert.deepEqual(report.modes.map((row) => `${modeColumns.mode(row)} ${row.color_space}`),
    [...names.map((name) => `${name} gamma`), ...names.map((name) => `${name} linear`)]);
  const byName = Object.fromEntries(report.modes.filter((row) => row.color_space === 'gamma')
    .map((row) => [modeColumns.mode(row), row]));
  const unavailableLabModes = Object.entries(labModesUnavailable(sampleVariables));
  assert.deepEqual(report.unmeasured, ['gamma', 'linear'].flatMap((space) =>
    unavailableLabModes.map(([mode, reason]) => ({ mode, color_space: space, reason }))));
  for (const [mode, reason] of unavailableLabModes) {
    assert.ok((await text('modes-output')).includes(`${mode} (gamma): not measured, ${reason}.`));
  }
  assert.equal(report.pattern_partial_pixels, 8040);
  // The figures in the form the field judges them by, as on the desktop.
  assert.ok(byName.off.pattern_rms > 0.333 * 0.6, JSON.stringify(byName.off));
  assert.ok(byName.fxaa.pattern_rms < byName.off.pattern_rms);
  for (const name of ['msaa x4', 'ssaa2', 'ssaa4']) assert.equal(byName[name].within_bound, true, name);
  for (const row of report.modes) {
    // One frame of taa is one jittered sample a pixel, no better than off's.
    if (row.mode === 'taa') continue;
    const off = report.modes.find((other) => other.mode === 'off' && other.color_space === row.color_space);
    assert.ok(row.scene_rms > 0 && row.scene_rms <= off.scene_rms, JSON.stringify(row));
    if (row.mode !== 'fxaa') assert.equal(row.pattern_solid_max_error_steps, 0, row.mode);
  }

  // The images the figures come from, as one zip holding what the desktop's --dump writes.
  assert.equal(await text('modes-images'), 'Download images (zip)');
  assert.equal(await page.$eval('#modes-images', (link) => link.download), 'msaa-cube-modes-images.zip');
  const zip = await page.$eval('#modes-images', async (link) =>
    Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer())));
  const entries = zipEntries(Buffer.from(zip));
  const expected = ['gamma', 'linear'].flatMap((space) =>
    ['exact-reference', 'scene-reference'].map((what) => `${what}-${space}.png`));
  for (const row of report.modes) {
    const name = `${row.mode}${row.msaa_samples === null ? '' : `-x${row.msaa_samples}`}${row.converged ? '-converged' : ''}-${row.color_space}`;
    expected.push(`${name}-pattern.png`, `${name}-scene.png`);
    // A predicted image where the row has a prediction: off and ssaa here, the page giving
    // the measurement no measured sample positions for msaa.
    if (row.predicted_pixels_off !== null) expected.push(`${name}-predicted.png`);
    expected.push(`${name}-pattern-minus-exact-x4.png`);
  }
  assert.deepEqual(entries.map((entry) => entry.name), expected);
  assert.ok(expected.includes('ssaa2-linear-predicted.png') && expected.includes('off-gamma-predicted.png'));
  for (const entry of entries) {
    assert.equal(entry.signature, '89504e470d0a1a0a', entry.name);
    assert.deepEqual([entry.width, entry.height], [256, entry.name.includes('-minus-') ? 280 : 256], entry.name);
  }
  assert.match(await text('modes-output'), /The images \(\d+ PNGs in the zip\): in the difference maps white is the exact reference/);

  // The program is as it was: its controls back, its frames drawn through its own MSAA
  // framebuffer again; and a narrow window still scrolls only the table sideways.
  assert.deepEqual(await labControls(), labAtStart);
  assert.equal(await page.$eval('#modes-button', (button) => button.disabled), false);
  await frames(2);
  const mixed = mixedOutlinePixels(await renderTexture());
  assert.ok(mixed >= 100, `mixed outline pixels after the measurement: ${mixed}`);
  await page.setViewport({ width: 360, height: 640 });
  await bufferFollowed(page);
  assertFits(await layout(page), 'narrowed to 360 with the table');
  const box = await page.$eval('#modes-output', (output) => [output.scrollWidth, output.clientWidth]);
  assert.ok(box[0] > box[1], `the table does not scroll in its box: ${box}`);
  await page.setViewport({ width: 1000, height: 1200 });
  await bufferFollowed(page);
  assert.deepEqual(glWarnings.slice(warningsBefore), []);
  assert.deepEqual(consoleErrors.slice(errorsBefore), []);
});

// What the page's probe offers for download, and the schema the desktop's JSON follows.
const probeSchema = path.join(here, '..', '..', 'docs', 'probe.schema.json');
const schemaCheck = path.join(here, '..', 'support', 'check_json_schema.py');
const standardFourSamples = [[0.375, 0.125], [0.875, 0.375], [0.125, 0.625], [0.625, 0.875]];

test('the Probe button shows what WebGL 2 can do and offers it as JSON in the schema', async (t) => {
  await page.click('#probe-button');
  await page.waitForFunction(() => !document.getElementById('probe-download').hidden, {
    timeout: pageTimeout,
  });
  assert.equal(await page.$eval('#probe-download', (link) => link.download), 'msaa-cube-probe.json');
  const json = await page.$eval('#probe-download', async (link) => (await fetch(link.href)).text());
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'msaa-cube-probe-'));
  const file = path.join(folder, 'probe.json');
  fs.writeFileSync(file, json);
  const check = spawnSync('python3', [schemaCheck, probeSchema, file], { encoding: 'utf8' });
  fs.rmSync(folder, { recursive: true, force: true });
  assert.equal(check.status, 0, check.stderr);

  const report = JSON.parse(json);
  t.diagnostic(`${report.GL_RENDERER}: ${JSON.stringify(report.positions)}`);
  assert.equal(report.api, 'WebGL 2');
  assert.match(report.program, /^msaa-cube page \d+\.\d+\.\d+$/);
  assert.match(report.GL_RENDERER, /SwiftShader/);
  // What the start-up report says, the probe finds: four samples, complete, resolved.
  assert.equal(report.limits.GL_MAX_SAMPLES, 4);
  assert.equal(Object.keys(report.formats).length, 11);
  for (const [name, format] of Object.entries(report.formats)) {
    assert.equal(format.requests.length, 5, name);
    for (const request of format.requests.slice(0, 4)) {
      assert.ok(request.GL_RENDERBUFFER_SAMPLES >= request.samples, `${name}: ${JSON.stringify(request)}`);
    }
    assert.ok('error' in format.requests[4], `${name} granted more than GL_MAX_SAMPLES`);
  }
  assert.deepEqual(report.formats.GL_RGBA8.framebuffers, [
    { GL_RENDERBUFFER_SAMPLES: 4, status: 'GL_FRAMEBUFFER_COMPLETE', resolve: 'GL_NO_ERROR' },
  ]);
  // SwiftShader puts its four samples where llvmpipe does, and drawing finds them there.
  const four = report.positions.find((entry) => entry.samples === 4);
  assert.deepEqual(four.measured, standardFourSamples);
  assert.equal(four.GL_SAMPLE_POSITION, null);

  // The tables show the same figures as text.
  const cells = await page.$$eval('#probe-output tr', (rows) =>
    rows.map((row) => Array.from(row.cells, (cell) => cell.textContent)),
  );
  const row = (key) => cells.find((line) => line[0] === key);
  assert.deepEqual(row('GL_RENDERER'), ['GL_RENDERER', report.GL_RENDERER]);
  assert.deepEqual(row('GL_MAX_SAMPLES'), ['GL_MAX_SAMPLES', '4']);
  const rgba8 = report.formats.GL_RGBA8.requests;
  assert.deepEqual(row('GL_RGBA8'), [
    'GL_RGBA8',
    report.formats.GL_RGBA8.GL_SAMPLES.join(' '),
    rgba8.slice(0, 4).map((request) => request.GL_RENDERBUFFER_SAMPLES).join(' '),
    `refused, ${rgba8[4].error}`,
  ]);
  assert.deepEqual(row('4'), ['4', '(0.375, 0.125) (0.875, 0.375) (0.125, 0.625) (0.625, 0.875)']);

  // SwiftShader resolves a half-covered sRGB pixel in linear light, an RGBA8 one as stored;
  // the rows WebGL 2 cannot make say why.
  const resolved = report.srgbResolve.map((entry) => [entry.format, entry.destination, entry.verdict]);
  assert.deepEqual(resolved, [
    ['GL_SRGB8_ALPHA8', 'GL_SRGB8_ALPHA8', null],
    ['GL_SRGB8_ALPHA8', 'GL_SRGB8_ALPHA8', 'linear'],
    ['GL_SRGB8_ALPHA8', 'GL_RGBA8', null],
    ['GL_RGBA8', 'GL_RGBA8', 'encoded'],
  ]);
  for (const entry of report.srgbResolve) {
    assert.equal(entry.unavailable === null, entry.value !== null, JSON.stringify(entry));
  }
  assert.ok(cells.some((line) => line.join(' ') === `GL_SRGB8_ALPHA8 4 GL_SRGB8_ALPHA8 (none) ${report.srgbResolve[1].value} linear`));

  // The alpha-to-coverage curve rises from no sample to all four, and SwiftShader lights
  // min(4, floor(5 alpha)) of them without dithering.
  assert.equal(report.alphaToCoverage.length, 1);
  const curve = report.alphaToCoverage[0];
  assert.equal(curve.readBack, 'resolved');
  assert.deepEqual(
    curve.lit,
    Array.from({ length: 65 }, (_, step) => Math.min(4, Math.floor((5 * step) / 64))),
  );
  assert.ok(curve.dithers.every((dithers) => !dithers));
  assert.deepEqual(cells.find((line) => line[0] === '4' && line.length === 3), [
    '4',
    '0 from 0, 1 from 13/64, 2 from 26/64, 3 from 39/64, 4 from 52/64',
    'no',
  ]);
});

test('no console error in the whole session', () => {
  assert.deepEqual(consoleErrors, []);
});
