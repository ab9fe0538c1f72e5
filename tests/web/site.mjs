// What the web page's tests and its benchmark share: the built site, the server in front of it,
// Debian's Chromium driven by playwright-core, and the page's picture and frame counter.
// Nothing here judges the page; the tests do.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// What the page must say is what the desktop window says (ui/fmDrawTest.cpp).
export const windowSource = readFileSync(path.join(repository, 'ui', 'fmDrawTest.cpp'), 'utf8');
// The help as the window shows it: its lines, each ended by a line break ("\r\n" there, "\n" in
// the page).
export const kHelpLines = [...(/kHelpText\s*=([^;]*);/.exec(windowSource)?.[1] ?? '')
  .matchAll(/"((?:[^"\\]|\\.)*)\\r\\n"/g)].map((m) => m[1]);
export const kHelpText = kHelpLines.map((line) => `${line}\n`).join('');

// The folder scripts/build-web.sh makes, or another one given in WHIRLIX_SITE.
export function siteFolder() {
  return process.env.WHIRLIX_SITE
    ? path.resolve(process.env.WHIRLIX_SITE)
    : path.join(repository, 'build-web', 'site');
}

// A missing page is a failure of whoever runs the tests, said plainly, never a quiet skip.
export function requireSite(folder) {
  const index = path.join(folder, 'index.html');
  if (!existsSync(index)) {
    throw new Error(`There is no web page to test: ${index} is missing. ` +
      'Build it with scripts/build-web.sh, or point WHIRLIX_SITE at a built site folder.');
  }
}

// scripts/serve-web.py on a port the system chooses; resolves once it says where it serves.
export function startServer(folder) {
  const script = path.join(repository, 'scripts', 'serve-web.py');
  const server = spawn('/usr/bin/python3', [script, '--port', '0', folder],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  server.stderr.on('data', (chunk) => { stderr += chunk; });
  const ended = new Promise((resolve) => server.once('exit', resolve));
  const started = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`serve-web.py did not start in 10 s: ${stderr}`)), 10000);
    createInterface({ input: server.stdout }).once('line', (line) => {
      clearTimeout(timer);
      const match = /^Serving .* at (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(line);
      if (match) resolve(match[1]);
      else reject(new Error(`serve-web.py said "${line}" instead of where it serves`));
    });
    server.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`serve-web.py ended (${code}) before serving: ${stderr}`));
    });
  });
  return started.then((url) => ({
    url,
    process: server,
    // What the server logged: only failed requests.
    log: () => stderr,
    async stop() {
      if (server.exitCode === null && server.signalCode === null) server.kill('SIGTERM');
      await ended;
    },
  }), async (error) => {
    if (server.exitCode === null) server.kill('SIGTERM');
    throw error;
  });
}

// The site served one folder down (http://127.0.0.1:PORT/whirlix/), as a page often is on a real
// server, so that an address made from the server's root instead of the page's folder shows.
export async function serveSite(folder) {
  const root = mkdtempSync(path.join(os.tmpdir(), 'whirlix-web-'));
  symlinkSync(folder, path.join(root, 'whirlix'));
  try {
    const server = await startServer(root);
    return {
      url: `${server.url}whirlix/`,
      log: server.log,
      async stop() {
        await server.stop();
        rmSync(root, { recursive: true, force: true });
      },
    };
  } catch (error) {
    rmSync(root, { recursive: true, force: true });
    throw error;
  }
}

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.WHIRLIX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Root in a container has no user namespaces for Chromium's sandbox.
    args: ['--no-sandbox'],
  });
}

// A page at the given device pixel ratio, with everything it reports as an error collected from
// its first moment on; `options` for the browser context replace the desktop's (a phone's
// screen and touch, say).
export async function openPage(browser, url, deviceScaleFactor, options = {}) {
  const context = await browser.newContext({
    deviceScaleFactor,
    viewport: { width: 640, height: 560 },
    acceptDownloads: true,
    ...options,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => {
    errors.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`response ${response.status()}: ${response.url()}`);
  });
  return { context, page, errors };
}

export async function framesDrawn(page) {
  return page.evaluate(() => Number(document.body.dataset.frames));
}

// Waits, by polling, until the page has drawn at least `count` frames; says where it stood if not.
export async function waitForFrames(page, count, timeout = 15000) {
  try {
    await page.waitForFunction((n) => Number(document.body.dataset.frames) >= n, count,
      { timeout, polling: 10 });
  } catch (error) {
    const now = await page.evaluate(() => document.body.dataset.frames).catch(() => '?');
    throw new Error(`waited ${timeout} ms for frame ${count}; the counter stands at ${now}`,
      { cause: error });
  }
}

// The canvas's backing store and the frame it holds, read in one go so that they belong together.
// `rgba` is a Buffer of width*height*4 bytes.
export async function readPicture(page) {
  const shot = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const { width, height } = canvas;
    const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { width, height, frames: Number(document.body.dataset.frames), base64: btoa(binary) };
  });
  return { width: shot.width, height: shot.height, frames: shot.frames,
    rgba: Buffer.from(shot.base64, 'base64') };
}
