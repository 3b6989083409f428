// The page opened from disk, as its zip is unpacked and the file double-clicked: one file
// that runs from a file:// address, here in a folder whose name holds a space, brackets, a
// quote and a star, with no server and no console error.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { pageRuns, pageTimeout, startChromium, webBuild } from './browser.mjs';

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'msaa-cube-disk-'));
let browser;
let profile;

after(async () => {
  await browser?.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('the page runs opened from disk, from the html file alone', async () => {
  const folder = path.join(scratch, "c++ [x] 'q' *");
  fs.mkdirSync(folder);
  const file = path.join(folder, 'msaa-cube.html');
  fs.copyFileSync(path.join(webBuild, 'msaa-cube.html'), file);
  ({ browser, userDataDir: profile } = await startChromium());
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push(`${request.url()}: ${request.failure()?.errorText}`));
  await page.goto(pathToFileURL(file).href, { timeout: pageTimeout });
  await page.waitForFunction(pageRuns, { timeout: pageTimeout });
  assert.equal(await page.$eval('#msaa-button', (button) => button.disabled), false);
  // The page shows the lab from the start, as served.
  const state = await page.$eval('#msaa-state', (element) => element.textContent);
  assert.equal(state, 'Lab: A msaa (4 spp)');
  assert.deepEqual(errors, []);
});
