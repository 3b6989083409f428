// What the page's tests and its soak share: the web build served on 127.0.0.1, Debian's
// Chromium started headless with WebGL 2 on SwiftShader, and the page loaded until it runs.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webBuild = process.env.MSAA_CUBE_WEB_BUILD ?? path.join(here, '..', '..', 'build-web');
const chromium = process.env.MSAA_CUBE_CHROMIUM ?? '/usr/bin/chromium';
export const pageTimeout = 60_000;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

export function serve(directory) {
  return new Promise((resolve) => {
    const httpServer = http.createServer((request, response) => {
      const name = path.basename(new URL(request.url, 'http://localhost').pathname);
      const file = path.join(directory, name);
      if (!(path.extname(name) in types) || !fs.existsSync(file)) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] });
      fs.createReadStream(file).pipe(response);
    });
    httpServer.listen(0, '127.0.0.1', () => resolve(httpServer));
  });
}

// A browser with a profile folder of its own, which the caller removes after closing it;
// `extraArgs` go on its command line after the usual ones.
export async function startChromium(extraArgs = []) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'msaa-cube-chromium-'));
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${userDataDir}`,
    '--window-size=1000,1200',
    ...extraArgs,
  ];
  // Chromium refuses its sandbox to root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  return { browser, userDataDir };
}

// Whether a console message is about GL: Chromium reports the GL errors of a WebGL context
// as console warnings ("WebGL: INVALID_ENUM: ...", "[.WebGL-0x...]GL_INVALID_OPERATION: ...").
export function isGlMessage(text) {
  return /WebGL|GL_INVALID|GL_OUT_OF_MEMORY/.test(text);
}

// Whether the page runs: the report is complete and the frame rate has been measured once.
// Evaluated in the page, so it uses nothing from here.
export function pageRuns() {
  return (
    document.getElementById('report').textContent.includes('Framebuffer') &&
    document.getElementById('frame-rate').textContent !== '0.0 FPS'
  );
}

// Loads the page from `server` into `page` and waits until it runs.
export async function loadPage(page, server) {
  const { port } = server.address();
  await page.goto(`http://127.0.0.1:${port}/msaa-cube.html`, { timeout: pageTimeout });
  await page.waitForFunction(pageRuns, { timeout: pageTimeout });
}
