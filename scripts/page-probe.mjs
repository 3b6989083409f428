// Runs the page's probe in a browser and writes the JSON it offers for download: the
// browser ends of scripts/drivers.
//
//   node scripts/page-probe.mjs chromium|firefox OUTPUT.json
//
// The web build (build-web/, or MSAA_CUBE_WEB_BUILD) is served on 127.0.0.1 as the page's
// tests serve it. Chromium runs headless with WebGL 2 on SwiftShader, started as the tests
// start it; Firefox ESR in a real window on the X server of DISPLAY, since headless Firefox
// gets no WebGL here. Both are driven by puppeteer-core from the tests' own modules
// (tests/web). Prints one line saying why when the probe could not be run.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { pageTimeout, serve, startChromium, webBuild } from '../tests/web/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const puppeteer = createRequire(path.join(here, '..', 'tests', 'web', 'package.json'))(
  'puppeteer-core',
);

async function startFirefox() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'msaa-cube-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: false,
    args: ['--profile', userDataDir],
    timeout: pageTimeout,
  });
  return { browser, userDataDir };
}

const starts = { chromium: startChromium, firefox: startFirefox };
const [browserName, output] = process.argv.slice(2);
if (!starts[browserName] || !output) {
  console.error('usage: node scripts/page-probe.mjs chromium|firefox OUTPUT.json');
  process.exit(2);
}

const server = await serve(webBuild);
let started;
try {
  started = await starts[browserName]();
  const page = await started.browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/msaa-cube.html`, {
    timeout: pageTimeout,
  });
  // The probe asks a context of its own, but the page should have started first.
  await page.waitForFunction(() => document.getElementById('report').textContent.includes('\n'), {
    timeout: pageTimeout,
  });
  const startup = await page.$eval('#report', (element) => element.textContent);
  const error = startup.split('\n').find((line) => line.startsWith('[ERROR]'));
  if (error) throw new Error(error);
  await page.click('#probe-button');
  await page.waitForFunction(
    () =>
      !document.getElementById('probe-download').hidden ||
      document.getElementById('probe-status').textContent.startsWith('This browser'),
    { timeout: pageTimeout },
  );
  const status = await page.$eval('#probe-status', (element) => element.textContent);
  if (status.startsWith('This browser')) throw new Error(status);
  const json = await page.$eval('#probe-download', async (link) => (await fetch(link.href)).text());
  fs.writeFileSync(output, json);
} catch (error) {
  console.error(String(error.message ?? error).split('\n')[0]);
  process.exitCode = 1;
} finally {
  await started?.browser.close();
  if (started) fs.rmSync(started.userDataDir, { recursive: true, force: true });
  server.close();
}
