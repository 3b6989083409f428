// Runs the page's probe in a browser and writes the JSON it offers for download: the
// browser ends of scripts/drivers.
//
//   node scripts/page-probe.mjs chromium|firefox URL OUTPUT.json
//
// Chromium runs headless with WebGL 2 on SwiftShader, as the page's tests run it; Firefox
// in a real window on the X server of DISPLAY, since headless Firefox gets no WebGL here.
// The browser is driven by puppeteer-core from the page tests' own modules (tests/web).
// Prints one line saying why when the probe could not be run.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

const timeout = 120_000;
const [browserName, url, output] = process.argv.slice(2);
const launches = {
  chromium: {
    browser: 'chrome',
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  },
  firefox: {
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: false,
    args: [],
  },
};
const launch = launches[browserName];
if (!launch || !url || !output) {
  console.error('usage: node scripts/page-probe.mjs chromium|firefox URL OUTPUT.json');
  process.exit(2);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), `msaa-cube-${browserName}-`));
let browser;
try {
  const args = [...launch.args];
  if (browserName === 'chromium') {
    args.push(`--user-data-dir=${profile}`);
    // Chromium refuses its sandbox to root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
  } else {
    args.push('--profile', profile);
  }
  browser = await puppeteer.launch({ ...launch, args, timeout });
  const page = await browser.newPage();
  await page.goto(url, { timeout });
  // The probe asks a context of its own, but the page should have started first.
  await page.waitForFunction(() => document.getElementById('report').textContent.includes('\n'), { timeout });
  const startup = await page.$eval('#report', (element) => element.textContent);
  if (startup.includes('[ERROR]')) throw new Error(startup.split('\n').find((line) => line.includes('[ERROR]')));
  await page.click('#probe-button');
  await page.waitForFunction(
    () => !document.getElementById('probe-download').hidden || document.getElementById('probe-status').textContent.startsWith('This browser'),
    { timeout },
  );
  const status = await page.$eval('#probe-status', (element) => element.textContent);
  if (status.startsWith('This browser')) throw new Error(status);
  const json = await page.$eval('#probe-download', async (link) => (await fetch(link.href)).text());
  fs.writeFileSync(output, json);
} catch (error) {
  console.error(String(error.message ?? error).split('\n')[0]);
  process.exitCode = 1;
} finally {
  await browser?.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
