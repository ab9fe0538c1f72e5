// What holding the view costs in the web page, measured in Debian's headless Chromium through the
// same server and browser as its tests (tests/web/site.mjs); nothing here is asserted.
//   node bench/web_drag.mjs [seconds]   (default 10; needs the built site: scripts/build-web.sh;
//                                        WHIRLIX_SITE for another)
// Prints, at device pixel ratio 1:
// - the page's processor share while the mouse drags the figure round a circle, 60 moves a second
//   (playwright's mouse), paused and spinning, beside the same time spinning untouched: the main
//   thread's task time (the DevTools Performance domain's TaskDuration, in thread time) over the
//   wall time, and the processor time of all the browser's processes (SystemInfo.getProcessInfo:
//   the renderer, the GPU process drawing the canvas, the browser's own), with the moves the page
//   had and the pictures it put on the canvas;
// - the time from an input event (its timeStamp) to the page's handler, to the end of the handler
//   (which redraws the figure), and to the next animation frame's putImageData that shows it, for
//   a drag's moves, the Right arrow and the wheel, paused and spinning (median and 95th percentile
//   of each).
import {
  launchChromium, openPage, requireSite, serveSite, siteFolder, waitForFrames,
} from '../tests/web/site.mjs';

const kSeconds = Number(process.argv[2] ?? 10);
const kMovesPerSecond = 60;
const kLatencySamples = 120;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
const ms = (value) => `${value.toFixed(2)} ms`;

function printTable(title, header, rows) {
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells) => cells.map((c, i) => (i === 0 ? String(c).padEnd(widths[i])
    : String(c).padStart(widths[i]))).join('  ');
  console.log(`\n${title}`);
  console.log(line(header));
  console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  for (const row of rows) console.log(line(row));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function paused(page) {
  const before = Number(await page.evaluate(() => document.body.dataset.frames));
  await sleep(300);
  return Number(await page.evaluate(() => document.body.dataset.frames)) === before;
}

// Pauses or resumes with Space, until the page is as wanted.
async function setPaused(page, wanted) {
  for (let i = 0; i < 3 && (await paused(page)) !== wanted; i++) await page.keyboard.press('Space');
}

async function drawingCentre(page) {
  return page.evaluate(() => {
    const r = document.getElementById('picture').getBoundingClientRect();
    return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
  });
}

// Counts the drawing's pointer moves and the pictures put on its canvas.
function installCounters(page) {
  return page.evaluate(() => {
    window.benchMoves = 0;
    window.benchPuts = 0;
    document.getElementById('picture').addEventListener('pointermove', () => { window.benchMoves += 1; });
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.benchPuts += 1;
      return put.apply(this, args);
    };
  });
}

// The main thread's task time over `seconds` of `act`, from the Performance domain's metrics.
async function processorShare(page, cdp, browserCdp, seconds, act) {
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map(({ name, value }) => [name, value]));
  const processes = async () => (await browserCdp.send('SystemInfo.getProcessInfo')).processInfo
    .reduce((sum, { cpuTime }) => sum + cpuTime, 0);
  const cpu0 = await processes();
  const counts = () => page.evaluate(() => [window.benchMoves, window.benchPuts]);
  const [moves0, puts0] = await counts();
  const before = await metric();
  const start = process.hrtime.bigint();
  await act(seconds);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const after = await metric();
  const cpu1 = await processes();
  const [moves1, puts1] = await counts();
  return {
    browser: (cpu1 - cpu0) / wall,
    share: (after.TaskDuration - before.TaskDuration) / wall,
    script: (after.ScriptDuration - before.ScriptDuration) / wall,
    wall, moves: moves1 - moves0, puts: puts1 - puts0,
  };
}

// The mouse held down at the drawing's centre goes round a circle of 80 pixels, one move every
// 1/60 s (each move sent at its time, the late ones at once), and is let go.
async function dragRound(page, seconds) {
  const centre = await drawingCentre(page);
  await page.mouse.move(centre.x + 80, centre.y);
  await page.mouse.down();
  const moves = Math.round(seconds * kMovesPerSecond);
  const start = performance.now();
  for (let i = 1; i <= moves; i++) {
    const due = start + (i * 1000) / kMovesPerSecond;
    const wait = due - performance.now();
    if (wait > 0) await sleep(wait);
    const angle = (2 * Math.PI * i) / kMovesPerSecond / 2;
    await page.mouse.move(centre.x + 80 * Math.cos(angle), centre.y + 80 * Math.sin(angle));
  }
  await page.mouse.up();
}

// Before the page's own handlers (a capture listener on the window) and after them (one added
// later where the page listens), and the first putImageData after each event: the delays of
// every event of that type, from its timeStamp.
function installLatency(page, type) {
  return page.evaluate((t) => {
    const target = t === 'keydown' ? document : document.getElementById('picture');
    window.benchLatency = [];
    let waiting = null;
    window.addEventListener(t, (e) => {
      waiting = { stamp: e.timeStamp, dispatched: performance.now() };
    }, true);
    target.addEventListener(t, () => {
      if (!waiting) return;
      waiting.handled = performance.now();
      const sample = waiting;
      window.benchLatency.push(sample);
      waiting = null;
    });
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      const now = performance.now();
      for (const sample of window.benchLatency) if (sample.shown === undefined) sample.shown = now;
      return put.apply(this, args);
    };
  }, type);
}

async function latency(browser, url, { name, type, act }) {
  const rows = [];
  for (const spinning of [false, true]) {
    const { context, page } = await openPage(browser, url, 1);
    await page.goto(url);
    await waitForFrames(page, 3);
    await setPaused(page, !spinning);
    await installLatency(page, type);
    const centre = await drawingCentre(page);
    await act(page, centre, kLatencySamples);
    await sleep(200);
    const samples = (await page.evaluate(() => window.benchLatency)).filter((s) => s.shown !== undefined);
    await context.close();
    const column = (f) => samples.map(f);
    const queue = column((s) => s.dispatched - s.stamp);
    const handled = column((s) => s.handled - s.stamp);
    const handler = column((s) => s.handled - s.dispatched);
    const shown = column((s) => s.shown - s.stamp);
    const cell = (values) => `${ms(median(values))} / ${ms(percentile(values, 0.95))}`;
    rows.push([`${name}, ${spinning ? 'spinning' : 'paused'}`, samples.length, cell(queue), cell(handler),
      cell(handled), cell(shown)]);
  }
  return rows;
}

async function main() {
  const folder = siteFolder();
  requireSite(folder);
  const server = await serveSite(folder);
  const browser = await launchChromium();
  const browserCdp = await browser.newBrowserCDPSession();
  try {
    const shareRows = [];
    for (const { name, spinning, act } of [
      { name: 'spinning, untouched', spinning: true, act: (page, s) => sleep(s * 1000) },
      { name: 'paused, dragged', spinning: false, act: dragRound },
      { name: 'spinning, dragged', spinning: true, act: dragRound },
    ]) {
      const { context, page } = await openPage(browser, server.url, 1);
      await page.goto(server.url);
      await waitForFrames(page, 3);
      await setPaused(page, !spinning);
      await installCounters(page);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
      const r = await processorShare(page, cdp, browserCdp, kSeconds, (s) => act(page, s));
      await context.close();
      shareRows.push([name, `${r.wall.toFixed(1)} s`, `${(100 * r.share).toFixed(1)} %`,
        `${(100 * r.script).toFixed(1)} %`, `${(100 * r.browser).toFixed(1)} %`, r.moves, r.puts]);
    }
    printTable(`The page's main thread while the mouse drags the figure, ${kMovesPerSecond} moves a second ` +
      '(task time over wall time)',
    ['case', 'wall', 'page tasks', 'of it script', 'all processes', 'pointer moves', 'pictures put'], shareRows);

    const latencyRows = [];
    for (const kind of [
      { name: 'drag move', type: 'pointermove',
        act: async (page, centre, n) => {
          await page.mouse.move(centre.x, centre.y);
          await page.mouse.down();
          for (let i = 1; i <= n; i++) {
            await page.mouse.move(centre.x + 40 * Math.cos(i / 10), centre.y + 40 * Math.sin(i / 10));
            await sleep(1000 / kMovesPerSecond);
          }
          await page.mouse.up();
        } },
      { name: 'Right arrow', type: 'keydown',
        act: async (page, centre, n) => {
          for (let i = 0; i < n; i++) {
            await page.keyboard.press('ArrowRight');
            await sleep(1000 / kMovesPerSecond);
          }
        } },
      { name: 'wheel notch', type: 'wheel',
        act: async (page, centre, n) => {
          await page.mouse.move(centre.x, centre.y);
          for (let i = 0; i < n; i++) {
            await page.mouse.wheel(0, i % 8 < 4 ? -100 : 100);
            await sleep(1000 / kMovesPerSecond);
          }
        } },
    ]) latencyRows.push(...await latency(browser, server.url, kind));
    printTable('From an input event\'s timeStamp (median / 95th percentile)',
      ['event', 'samples', 'to the handler', 'handler (redraw)', 'to its end', 'to the putImageData'], latencyRows);
  } finally {
    await browser.close();
    await server.stop();
  }
}

await main();
