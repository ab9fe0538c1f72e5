// What the page's recording costs, measured in Debian's headless Chromium through the same server
// and browser as its tests (tests/web/site.mjs); nothing here is asserted.
//   node bench/web_record.mjs [WHIRLIX_RECORD]
// (needs the built site: scripts/build-web.sh; WHIRLIX_SITE for another). Prints, for one state
// opened from the page's address: the recording's time (350 pictures, from the Record control's
// first word to its last, which is when the GIF is handed over, median of 5) at device pixel
// ratios 1 and 2, the figure's tick intervals during those recordings, and, given a Linux
// whirlix-record, its time for the same state (--state, median of 5). Then what every file of the
// site weighs, as served and after gzip -9: the service worker fetches them all.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  launchChromium, openPage, requireSite, serveSite, siteFolder, waitForFrames,
} from '../tests/web/site.mjs';

const kState = 'A_w10,10,10,10_sxyz_m1_c0_p1_v13.25,9.5_z1_a46.5_t16';
const kRuns = 5;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;

async function recordInPage(browser, url, dpr) {
  const { context, page } = await openPage(browser, url, dpr);
  await page.goto(`${url}#${kState}`);
  await waitForFrames(page, 1);
  await page.waitForFunction(() => !document.getElementById('page-controls').hidden);
  // Resumed, so the ticks draw; then the recording starts from the picture shown.
  await page.keyboard.press('Space');
  await page.waitForTimeout(500);
  await page.evaluate(() => {
    const button = document.getElementById('record');
    window.benchSaid = [];
    new MutationObserver(() => window.benchSaid.push([performance.now(), button.textContent]))
      .observe(button, { childList: true, characterData: true, subtree: true });
  });
  const from = await page.evaluate(() => window.whirlixTicks.length);
  const downloaded = page.waitForEvent('download', { timeout: 120000 });
  await page.click('#record');
  await downloaded;
  await page.waitForFunction(() => document.getElementById('record').textContent === 'Record');
  const { said, ticks } = await page.evaluate((n) => ({
    said: window.benchSaid,
    ticks: window.whirlixTicks.slice(n).filter((tick) => tick[0] === 72).map((tick) => tick[1]),
  }), from);
  await context.close();
  const start = said[0][0];
  const end = said.at(-1)[0];
  const during = ticks.filter((time) => time >= start - 72 && time <= end + 72);
  return { time: end - start, intervals: during.slice(1).map((time, i) => time - during[i]) };
}

function recordOnLinux(program) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'whirlix-bench-'));
  try {
    const times = [];
    for (let run = 0; run < kRuns; run++) {
      const started = process.hrtime.bigint();
      execFileSync(program, ['--state', kState, '-q', '-o', path.join(folder, 'whirlix.gif')]);
      times.push(Number(process.hrtime.bigint() - started) / 1e6);
    }
    return times;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function siteFiles(folder, under = '') {
  return readdirSync(path.join(folder, under), { withFileTypes: true }).flatMap((entry) => {
    const name = path.join(under, entry.name);
    return entry.isDirectory() ? siteFiles(folder, name) : [name];
  }).sort();
}

const folder = siteFolder();
requireSite(folder);
const server = await serveSite(folder);
const browser = await launchChromium();
try {
  console.log(`The state: ${kState}, 350 pictures`);
  for (const dpr of [1, 2]) {
    const runs = [];
    for (let run = 0; run < kRuns; run++) runs.push(await recordInPage(browser, server.url, dpr));
    const intervals = runs.flatMap((run) => run.intervals);
    console.log(`\nThe page at device pixel ratio ${dpr}: recording ${ms(median(runs.map((run) => run.time)))} ` +
      `(median; runs ${runs.map((run) => run.time.toFixed(0)).join(', ')} ms)`);
    console.log(`  ticks during the recordings: ${intervals.length} intervals, median ${ms(median(intervals))}, ` +
      `least ${ms(Math.min(...intervals))}, most ${ms(Math.max(...intervals))}`);
  }
  if (process.argv[2]) {
    const times = recordOnLinux(path.resolve(process.argv[2]));
    console.log(`\nwhirlix-record --state on Linux (the whole process): ${ms(median(times))} ` +
      `(median; runs ${times.map((time) => time.toFixed(0)).join(', ')} ms)`);
  }
  console.log('\nThe site, every file as served and after gzip -9:');
  let served = 0;
  let compressed = 0;
  for (const name of siteFiles(folder)) {
    const bytes = readFileSync(path.join(folder, name));
    const gzipped = gzipSync(bytes, { level: 9 }).length;
    served += statSync(path.join(folder, name)).size;
    compressed += gzipped;
    console.log(`  ${name.padEnd(24)} ${String(bytes.length).padStart(8)} ${String(gzipped).padStart(8)}`);
  }
  console.log(`  ${'all'.padEnd(24)} ${String(served).padStart(8)} ${String(compressed).padStart(8)} ` +
    `(${(compressed / 1024).toFixed(1)} KiB compressed)`);
} finally {
  await browser.close();
  await server.stop();
}
