// The recording in the page: the Record control and Alt+R record the figure from the picture shown
// into a whirlix.gif download of 350 pictures, made in a worker while the figure goes on ticking
// every 72 ms; the control shows how far it is and cancels, as Escape does, with nothing
// downloaded.
//   node --test tests/web/record.test.mjs      (WHIRLIX_SITE: the built site, default build-web/site)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { pauseWith, pressSpace, rgbDifference } from './pictures.mjs';
import { openPage, repository, requireSite, siteFolder, waitForFrames } from './site.mjs';
import { servedInChromium } from './suite.mjs';

const kCaption = 'Whirlix - a pair of holons making a cube - whirlix@example.org';
const kPictures = 350;
const kTick = 72;

const startWithControl = (page) => page.click('#record');
const startWithAltR = (page) => page.keyboard.press('Alt+r');

// Every picture of the GIF read by two decoders: giflib's strict one, and Pillow, which gives the
// count of pictures and the first one's RGB.
function decodeRecording(file) {
  try {
    execFileSync('gif2rgb', ['-o', '/dev/null', file], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    assert.fail(`gif2rgb does not accept whirlix.gif: ${error.stderr}`);
  }
  const out = execFileSync('/usr/bin/python3', [path.join(repository, 'tests', 'web', 'gif_rgb.py'), file],
    { maxBuffer: 64 << 20 });
  const newline = out.indexOf(10);
  const [width, height, frames] = out.subarray(0, newline).toString().split(' ').map(Number);
  return { width, height, frames, rgb: out.subarray(newline + 1) };
}

// What the Record control said, each change with the page's time, from now on.
async function watchControl(page) {
  await page.evaluate(() => {
    const button = document.getElementById('record');
    window.recordSaid = [];
    new MutationObserver(() => window.recordSaid.push([performance.now(), button.textContent]))
      .observe(button, { childList: true, characterData: true, subtree: true });
  });
}

it('has a built page to test', () => requireSite(siteFolder()));

describe('recording in the page', () => {
  const held = servedInChromium();
  let folder;

  before(() => {
    folder = mkdtempSync(path.join(os.tmpdir(), 'whirlix-record-'));
  });

  after(() => {
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  // A page of its own once it spins; closed after the test. The service worker is kept out where
  // a test holds back the recorder's files, as requests it serves cannot be held.
  async function freshPage(t, dpr, options = {}) {
    const opened = await openPage(held.browser, held.server.url, dpr, options);
    t.after(() => opened.context.close());
    await opened.page.goto(held.server.url);
    await waitForFrames(opened.page, 3);
    await opened.page.waitForFunction(() => !document.getElementById('page-controls').hidden);
    return opened;
  }

  for (const { dpr, how, start } of [
    { dpr: 1, how: 'the Record control', start: startWithControl },
    { dpr: 2, how: 'Alt+R', start: startWithAltR },
  ]) {
    it(`at device pixel ratio ${dpr}, ${how} downloads whirlix.gif: ${kPictures} pictures, the first the canvas's`,
      async (t) => {
        const { page, errors } = await freshPage(t, dpr);
        const shown = await pauseWith(page, pressSpace);
        const downloaded = page.waitForEvent('download', { timeout: 60000 });
        await start(page);
        const download = await downloaded;
        assert.equal(download.suggestedFilename(), 'whirlix.gif');
        const file = path.join(folder, `whirlix-${dpr}.gif`);
        await download.saveAs(file);
        const gif = decodeRecording(file);
        assert.deepEqual([gif.width, gif.height, gif.frames], [shown.width, shown.height, kPictures]);
        const differ = rgbDifference(shown, gif.rgb, 3);
        assert.equal(differ, null, `the first picture against the canvas: ${differ}`);
        await page.waitForFunction(() => document.getElementById('record').textContent === 'Record');
        await page.waitForFunction((caption) => document.title === caption, kCaption, { timeout: 2000 });
        assert.deepEqual(errors, []);
      });
  }

  it('the figure ticks every 72 ms while it records, and the Record control counts up as Cancel', async (t) => {
    const { page } = await freshPage(t, 2);
    await watchControl(page);
    const before = await page.evaluate(() => [performance.now(), window.whirlixTicks.length]);
    const downloaded = page.waitForEvent('download', { timeout: 60000 });
    await startWithControl(page);
    await downloaded;
    await page.waitForFunction(() => document.getElementById('record').textContent === 'Record');
    const { said, ticks } = await page.evaluate((from) => ({
      said: window.recordSaid,
      ticks: window.whirlixTicks.slice(from).filter((tick) => tick[0] === 72).map((tick) => tick[1]),
    }), before[1]);
    // From the first word of the control to its last: the recording as the page shows it.
    const texts = said.map((s) => s[1]);
    assert.match(texts[0], /^Cancel \d+%$/);
    assert.equal(texts.at(-1), 'Record');
    const percents = texts.slice(0, -1).map((text) => Number(/^Cancel (\d+)%$/.exec(text)?.[1]));
    assert.ok(percents.every((p, i) => p >= 0 && p <= 100 && (i === 0 || p >= percents[i - 1])),
      `the control said ${texts.join(', ')}`);
    const from = said[0][0];
    const to = said.at(-1)[0];
    const during = ticks.filter((time) => time >= from - kTick && time <= to + kTick);
    const intervals = during.slice(1).map((time, i) => time - during[i]);
    t.diagnostic(`recording ${(to - from).toFixed(0)} ms; tick intervals during it (ms): ` +
      intervals.map((ms) => ms.toFixed(1)).join(' '));
    // A recording on the page's own thread would hold every tick back for its whole length.
    assert.ok(during.length >= Math.floor((to - from) / kTick), `${during.length} ticks in ${to - from} ms`);
    assert.ok(intervals.length > 0 && Math.max(...intervals) < 3 * kTick,
      `the ticks stood still while it recorded: ${intervals.map((ms) => ms.toFixed(0)).join(' ')}`);
  });

  it('says in the box why a recording failed when the recorder cannot be loaded, and downloads nothing',
    async (t) => {
      const { page, context } = await freshPage(t, 1, { serviceWorkers: 'block' });
      await context.route('**/whirlix-recorder.wasm', (route) => route.fulfill({ status: 404, body: 'gone' }));
      let downloads = 0;
      page.on('download', () => { downloads += 1; });
      await startWithControl(page);
      await page.waitForFunction(() => document.getElementById('message').open, null, { timeout: 20000 });
      const text = await page.evaluate(() => document.getElementById('message-text').textContent);
      assert.match(text,
        /^The recording failed: the recording's worker failed: .+\.\n"whirlix\.gif" was not changed\.$/s);
      assert.equal(await page.textContent('#record'), 'Record');
      await page.waitForFunction((caption) => document.title === caption, kCaption, { timeout: 2000 });
      assert.equal(downloads, 0);
    });

  for (const { how, cancel } of [
    { how: 'Escape', cancel: (page) => page.keyboard.press('Escape') },
    { how: 'the Cancel control', cancel: startWithControl },
  ]) {
    it(`${how} cancels a recording: nothing downloaded, the control and caption as before`, async (t) => {
      const { page, context } = await freshPage(t, 1, { serviceWorkers: 'block' });
      // The recorder comes late, so the recording is surely under way when it is cancelled.
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      await context.route('**/whirlix-recorder.wasm', async (route) => {
        await held;
        await route.continue();
      });
      let downloads = 0;
      page.on('download', () => { downloads += 1; });
      await startWithAltR(page);
      await page.waitForFunction(() => /^Cancel \d+%$/.test(document.getElementById('record').textContent));
      assert.match(await page.title(), /^Recording whirlix\.gif: \d+% .*- Whirlix/);
      await cancel(page);
      await page.waitForFunction(() => document.getElementById('record').textContent === 'Record');
      // The window hears of the end at its next look (every 100 ms).
      await page.waitForFunction((caption) => document.title === caption, kCaption, { timeout: 2000 });
      release();
      await page.waitForTimeout(2000);
      assert.equal(downloads, 0, 'a cancelled recording was downloaded');
      assert.equal(await page.evaluate(() => document.getElementById('message').open), false,
        'a cancelled recording was answered with a message');
      // And the next one records.
      await context.unroute('**/whirlix-recorder.wasm');
      const downloaded = page.waitForEvent('download', { timeout: 60000 });
      await startWithControl(page);
      assert.equal((await downloaded).suggestedFilename(), 'whirlix.gif');
    });
  }
});
