// What the web page costs a visitor, measured in Debian's headless Chromium through the same
// server and browser as its tests (tests/web/site.mjs); nothing here is asserted.
//   node bench/web_page.mjs        (needs the built site: scripts/build-web.sh; WHIRLIX_SITE for another)
// Prints: the bytes a load transfers and what gzip -9 would make of the three files a compressing
// server would send; the time from navigation start to the first frame (median of 5 fresh loads);
// a frame's time inside the page; and a snapshot's time, from "*" to the download, at device pixel
// ratios 1 and 2.
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  launchChromium, openPage, requireSite, serveSite, siteFolder, waitForFrames,
} from '../tests/web/site.mjs';

const kLoads = 5;
const kSnapshots = 3;
const kFrameSampleFrames = 40;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
const ms = (value) => `${value.toFixed(1)} ms`;
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

function printTable(title, header, rows) {
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells) => cells.map((c, i) => (i === 0 ? String(c).padEnd(widths[i])
    : String(c).padStart(widths[i]))).join('  ');
  console.log(`\n${title}`);
  console.log(line(header));
  console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  for (const row of rows) console.log(line(row));
}

// Before the page's own scripts: the moment (since navigation start) of every frame counted.
function recordFrames() {
  window.benchFrameTimes = [];
  new MutationObserver(() => {
    const frames = Number(document.body?.dataset.frames);
    if (frames > window.benchFrameTimes.length) window.benchFrameTimes.push(performance.now());
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-frames'] });
}

async function transferred(browser, url, folder) {
  const { context, page } = await openPage(browser, url, 1);
  const bodies = [];
  page.on('response', (response) => bodies.push(response.body()
    .then((body) => [new URL(response.url()).pathname, body.length], () => [response.url(), 0])));
  await page.goto(url);
  await waitForFrames(page, 1);
  const sizes = await Promise.all(bodies);
  await context.close();
  const rows = sizes.map(([name, bytes]) => [name, bytes, kib(bytes), '']);
  for (const name of ['index.html', 'whirlix.js', 'whirlix.wasm']) {
    const file = path.join(folder, name);
    const gzip = gzipSync(readFileSync(file), { level: 9 }).length;
    const row = rows.find((r) => r[0].endsWith(`/${name}`) || (name === 'index.html' && r[0].endsWith('/')));
    if (row) row[3] = `${gzip} (${kib(gzip)})`;
    else rows.push([`${name} (not requested)`, statSync(file).size, kib(statSync(file).size), gzip]);
  }
  const total = sizes.reduce((sum, [, bytes]) => sum + bytes, 0);
  const gzipTotal = ['index.html', 'whirlix.js', 'whirlix.wasm']
    .reduce((sum, name) => sum + gzipSync(readFileSync(path.join(folder, name)), { level: 9 }).length, 0);
  rows.push(['all responses', total, kib(total), `${gzipTotal} (${kib(gzipTotal)}) for the three`]);
  printTable('What one load transfers (response bodies, uncompressed as served here)',
    ['response', 'bytes', 'size', 'gzip -9 bytes'], rows);
}

async function atRatio(browser, url, dpr) {
  // Time to the first frame: fresh contexts, so nothing is cached between loads.
  const firsts = [];
  for (let i = 0; i < kLoads; i++) {
    const { context, page } = await openPage(browser, url, dpr);
    await page.addInitScript(recordFrames);
    await page.goto(url);
    await waitForFrames(page, 1);
    await page.waitForFunction(() => window.benchFrameTimes.length >= 1);
    firsts.push(await page.evaluate(() => window.benchFrameTimes[0]));
    await context.close();
  }

  const { context, page } = await openPage(browser, url, dpr);
  await page.addInitScript(recordFrames);
  await page.goto(url);
  await waitForFrames(page, kFrameSampleFrames + 5);

  // A frame's time: the page's own per-frame times when it keeps them, else the intervals.
  const own = await page.evaluate(() => (Array.isArray(window.whirlixFrameTimes)
    ? window.whirlixFrameTimes.slice(-200) : null));
  const at = await page.evaluate(() => window.benchFrameTimes);
  const intervals = at.slice(1).map((t, i) => t - at[i]).slice(-kFrameSampleFrames);
  const frame = own && own.length > 0
    ? { what: 'whirlixFrameTimes (the timer handler\'s time)', values: own }
    : { what: 'intervals between frames (the page keeps no whirlixFrameTimes)', values: intervals };

  // A snapshot's time: from "*" to the download, paused so that each saves the same picture.
  await page.keyboard.press('Space');
  const snapshots = [];
  for (let i = 0; i < kSnapshots; i++) {
    const download = page.waitForEvent('download', { timeout: 30000 });
    const start = performance.now();
    await page.keyboard.type('*');
    await download;
    snapshots.push(performance.now() - start);
  }
  await context.close();
  return { dpr, firsts, frame, intervals, snapshots };
}

const folder = siteFolder();
requireSite(folder);
const server = await serveSite(folder);
const browser = await launchChromium();
try {
  console.log(`Whirlix's web page from ${folder}, Chromium ${browser.version()}, ${new Date().toISOString()}`);
  await transferred(browser, server.url, folder);
  const results = [];
  for (const dpr of [1, 2]) results.push(await atRatio(browser, server.url, dpr));
  printTable(`Times in the page (first frame: median of ${kLoads} fresh loads; snapshot: median of ${kSnapshots})`,
    ['device pixel ratio', 'first frame', 'frame median', 'frame p90', 'frame interval', 'snapshot'],
    results.map((r) => [r.dpr, ms(median(r.firsts)), ms(median(r.frame.values)),
      ms(percentile(r.frame.values, 0.9)), ms(median(r.intervals)), ms(median(r.snapshots))]));
  console.log(`\nfirst frame: from navigation start until the counter reads 1; all loads: ` +
    results.map((r) => `DPR ${r.dpr}: ${r.firsts.map((t) => t.toFixed(0)).join(', ')} ms`).join('; '));
  console.log(`frame: ${results[0].frame.what}, the last ${results[0].frame.values.length} frames; ` +
    `frame interval: the median time between two frames counted, over ${results[0].intervals.length}`);
  console.log(`snapshot: from the "*" key to the download event, while paused; all: ` +
    results.map((r) => `DPR ${r.dpr}: ${r.snapshots.map((t) => t.toFixed(0)).join(', ')} ms`).join('; '));
} finally {
  await browser.close();
  await server.stop();
}
