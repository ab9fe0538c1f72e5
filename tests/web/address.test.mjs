// The page's address and clipboard, and the page kept offline: the address follows the figure's
// state without filling the history, and opened again shows the same picture; a wrong state in it
// is said once and the figure starts as always; Share copies the address; Ctrl+C copies the
// drawing as a PNG, or the selected text where there is some; a refusal of the clipboard is said
// on the page; the service worker keeps the page for a reload offline, one cache for one build,
// and the manifest names the page for installing. A page opened as a file says it needs a server.
//   node --test tests/web/address.test.mjs      (WHIRLIX_SITE: the built site, default build-web/site)
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { pauseWith, pressSpace, rgbDifference, stillPicture } from './pictures.mjs';
import { framesDrawn, openPage, requireSite, serveSite, siteFolder, waitForFrames } from './site.mjs';
import { servedInChromium } from './suite.mjs';

// The figure as the program starts it, but for its spin (angle and ticks), as the state writes it.
const kStartFigure = /^A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a[^_]*_t\d+$/;

const stateOf = (url) => decodeURIComponent(new URL(url).hash.replace(/^#/, ''));

async function messageShown(page) {
  return page.evaluate(() => {
    const box = document.getElementById('message');
    return box.open ? document.getElementById('message-text').textContent : null;
  });
}

async function waitForMessage(page) {
  await page.waitForFunction(() => document.getElementById('message').open, null, { timeout: 10000 });
  return messageShown(page);
}

// A drag over the drawing, from its centre, in CSS pixels.
async function drag(page, dx, dy) {
  const box = await page.locator('#picture').boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx, y + dy, { steps: 6 });
  await page.mouse.up();
}

// The canvas's pixels against a PNG's, decoded by the browser.
async function pngPixels(page, base64) {
  return page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let binary = '';
    for (let i = 0; i < rgba.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, rgba.subarray(i, i + 0x8000));
    }
    return { width: bitmap.width, height: bitmap.height, base64: btoa(binary) };
  }, base64);
}

// What the clipboard holds: its types, and a PNG's bytes or the text.
async function readClipboard(page) {
  return page.evaluate(async () => {
    const items = await navigator.clipboard.read();
    const types = items.flatMap((item) => item.types);
    const item = items[0];
    let png = null;
    let text = null;
    if (item?.types.includes('image/png')) {
      const bytes = new Uint8Array(await (await item.getType('image/png')).arrayBuffer());
      let binary = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      png = btoa(binary);
    }
    if (item?.types.includes('text/plain')) text = await (await item.getType('text/plain')).text();
    return { types, png, text };
  });
}

it('has a built page to test', () => requireSite(siteFolder()));

describe('the page\'s address, clipboard and offline use', () => {
  const held = servedInChromium();

  // A page of its own, with the clipboard granted, once it has drawn `frames` frames (a paused
  // state draws one); closed after the test.
  async function freshPage(t, dpr = 1, address = held.server.url, frames = 3) {
    const opened = await openPage(held.browser, held.server.url, dpr);
    t.after(() => opened.context.close());
    await opened.context.grantPermissions(['clipboard-read', 'clipboard-write'],
      { origin: new URL(held.server.url).origin });
    await opened.page.goto(address);
    await waitForFrames(opened.page, frames);
    await opened.page.waitForFunction(() => !document.getElementById('page-controls').hidden);
    return opened;
  }

  for (const dpr of [1, 2]) {
    it(`at device pixel ratio ${dpr}, the address after "m" and a drag opens the same paused picture`,
      async (t) => {
        const { page, errors } = await freshPage(t, dpr);
        const started = stateOf(page.url());
        const entries = await page.evaluate(() => history.length);
        assert.match(started, kStartFigure, 'the address does not carry the starting figure');
        await pauseWith(page, pressSpace);
        await page.keyboard.type('m');
        await drag(page, 40, 25);
        await page.waitForFunction((s) => decodeURIComponent(location.hash.slice(1)) !== s &&
          /_m1_/.test(location.hash) && !/_v0,0_/.test(location.hash), started, { timeout: 5000 });
        const shown = await stillPicture(page);
        const address = page.url();
        assert.match(stateOf(address), /_m1_c0_p1_v[^_]+_z1_/, 'the address is not the paused, turned figure');
        // Followed in place: the history holds the one page it opened with.
        assert.equal(await page.evaluate(() => history.length), entries, 'the address filled the history');

        const other = await freshPage(t, dpr, address, 1);
        const opened = await stillPicture(other.page);
        assert.deepEqual([opened.width, opened.height], [shown.width, shown.height]);
        const differ = rgbDifference(shown, opened.rgba);
        assert.equal(differ, null, `the address opened another picture: ${differ}`);
        assert.equal(stateOf(other.page.url()), stateOf(address), 'the opened page wrote another state');
        assert.equal(await messageShown(other.page), null, 'a good state was answered with a message');
        assert.deepEqual([...errors, ...other.errors], []);
      });
  }

  it('follows the spinning figure a few times a second, not every tick', async (t) => {
    const { page } = await freshPage(t);
    const entries = await page.evaluate(() => history.length);
    const writes = await page.evaluate(() => new Promise((resolve) => {
      let count = 0;
      const replace = history.replaceState.bind(history);
      history.replaceState = (...args) => { count += 1; return replace(...args); };
      setTimeout(() => resolve(count), 3000);
    }));
    // 3 s are about 41 ticks, each a new state.
    assert.ok(writes >= 3 && writes <= 15, `the address was written ${writes} times in 3 s of spinning`);
    assert.equal(await page.evaluate(() => history.length), entries, 'the address filled the history');
  });

  for (const { what, fragment } of [
    { what: 'a text that is no state', fragment: 'A_bad' },
    { what: 'a state of another version', fragment: 'Z_w10,10,10,10_sxyz_m1_c0_p1_v0,0_z1_a0_t0' },
    { what: 'a weight out of range', fragment: 'A_w10,10,10,999999999_sxyz_m1_c0_p1_v0,0_z1_a0_t0' },
    { what: 'a broken escape', fragment: 'A_w10%E0%A4%A' },
  ]) {
    it(`with ${what} in its address, says why once and starts the figure as always`, async (t) => {
      const { page } = await freshPage(t, 1, `${held.server.url}#${fragment}`, 1);
      const text = await waitForMessage(page);
      assert.ok(text && text.length > 10 && !/undefined|null/.test(text), `the message says "${text}"`);
      await page.keyboard.press('Enter');
      await page.waitForTimeout(800);
      assert.equal(await messageShown(page), null, 'a second message followed the first');
      // Spinning as it starts, and the address says so.
      const frames = await framesDrawn(page);
      await waitForFrames(page, frames + 3);
      assert.match(stateOf(page.url()), kStartFigure, 'the figure did not start as always');
    });
  }

  it('Share copies the address of the figure as it is, and says so', async (t) => {
    const { page } = await freshPage(t);
    await pauseWith(page, pressSpace);
    await page.keyboard.type('c');
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('share').textContent === 'Copied');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, page.url());
    assert.match(stateOf(copied), /_c1_p1_/, 'the copied address is not the figure shown');
    await page.waitForFunction(() => document.getElementById('share').textContent === 'Share', null,
      { timeout: 5000 });
  });

  for (const { key, dpr } of [{ key: 'Control+c', dpr: 2 }, { key: 'Meta+c', dpr: 1 }]) {
    it(`${key} puts the drawing on the clipboard as a PNG of exactly the canvas's pixels (ratio ${dpr})`,
      async (t) => {
        const { page, errors } = await freshPage(t, dpr);
        const shown = await pauseWith(page, pressSpace);
        // Text there before, so a copy that never came shows.
        await page.evaluate(() => navigator.clipboard.writeText('before'));
        await page.keyboard.press(key);
        await page.waitForFunction(async () => {
          const items = await navigator.clipboard.read();
          return items.some((item) => item.types.includes('image/png'));
        }, null, { timeout: 10000, polling: 100 });
        const clip = await readClipboard(page);
        const png = await pngPixels(page, clip.png);
        assert.deepEqual([png.width, png.height], [shown.width, shown.height], 'the PNG is not the canvas\'s size');
        const differ = rgbDifference(shown, Buffer.from(png.base64, 'base64'));
        assert.equal(differ, null, `the copied picture against the canvas: ${differ}`);
        assert.equal(await messageShown(page), null);
        assert.deepEqual(errors, []);
      });
  }

  it('Ctrl+C with text of the page selected copies that text, not the drawing', async (t) => {
    const { page } = await freshPage(t);
    await page.evaluate(() => navigator.clipboard.writeText('before'));
    const selected = await page.evaluate(() => {
      const link = document.querySelector('#form a.link');
      getSelection().selectAllChildren(link);
      return String(getSelection());
    });
    assert.ok(selected.length > 0, 'no link text to select');
    await page.keyboard.press('Control+c');
    await page.waitForFunction((s) => navigator.clipboard.readText().then((t) => t === s), selected,
      { timeout: 5000, polling: 100 });
    const { types } = await readClipboard(page);
    assert.ok(types.includes('text/plain') && !types.includes('image/png'), `the clipboard holds ${types}`);
  });

  for (const { what, refuse, press, said } of [
    { what: 'Ctrl+C', refuse: 'write', press: (page) => page.keyboard.press('Control+c'),
      said: /^The picture was not copied: .*not allowed here/ },
    { what: 'Share', refuse: 'writeText', press: (page) => page.click('#share'),
      said: /^The address was not copied: .*not allowed here.*\nhttp:\/\/127\.0\.0\.1:\d+\/whirlix\/#A_/s },
  ]) {
    it(`says on the page when the browser refuses what ${what} copies`, async (t) => {
      const { page } = await freshPage(t);
      await page.evaluate((name) => {
        navigator.clipboard[name] = () => Promise.reject(new DOMException('not allowed here', 'NotAllowedError'));
      }, refuse);
      await press(page);
      assert.match(await waitForMessage(page), said);
    });
  }

  it('opens again offline once loaded, from the service worker\'s one cache', async (t) => {
    const { page, context, errors } = await freshPage(t);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const caches = await page.evaluate(() => caches.keys());
    assert.equal(caches.filter((name) => name.startsWith('whirlix-')).length, 1, `caches: ${caches}`);
    await context.setOffline(true);
    await page.reload();
    await waitForFrames(page, 3);
    assert.equal(await page.evaluate(() => document.getElementById('failure').hidden), true);
    // The links' own page too, and the recorder's files.
    const kept = await page.evaluate(() => Promise.all(['docs/whirlix.html', 'whirlix-recorder.wasm',
      'recording-worker.js', 'manifest.webmanifest'].map((f) => fetch(f).then((r) => r.status, (e) => String(e)))));
    assert.deepEqual(kept, [200, 200, 200, 200]);
    assert.deepEqual(errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e)), []);
  });

  it('names itself for installing: the manifest with its icons from the program\'s icon', async (t) => {
    const { page } = await freshPage(t);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const text = await (await fetch(link.href)).json();
      const icons = await Promise.all(text.icons.map(async (icon) => {
        const bitmap = await createImageBitmap(await (await fetch(new URL(icon.src, link.href))).blob());
        return { sizes: icon.sizes, width: bitmap.width, height: bitmap.height };
      }));
      return { ...text, icons };
    });
    assert.equal(manifest.name, 'Whirlix');
    assert.equal(manifest.display, 'standalone');
    assert.equal(new URL(manifest.start_url, held.server.url).href, held.server.url);
    // Each icon decodes at the largest size it is given for.
    for (const icon of manifest.icons) {
      const largest = icon.sizes.split(' ').map((size) => Number(size.split('x')[0])).sort((a, b) => b - a)[0];
      assert.ok(icon.width === largest && icon.height === largest,
        `an icon for ${icon.sizes} is ${icon.width}x${icon.height}`);
    }
    assert.ok(manifest.icons.some((icon) => icon.width >= 192), 'no icon large enough to install the page with');
  });

  it('opened as a file, says that it needs a server, and starts nothing', async (t) => {
    const { context, page } = await openPage(held.browser, held.server.url, 1);
    t.after(() => context.close());
    await page.goto(`file://${path.join(siteFolder(), 'index.html')}`);
    const failure = page.locator('#failure');
    await failure.waitFor({ state: 'visible' });
    assert.match(await failure.textContent(), /cannot start from a file .*web server/);
    assert.equal(await page.evaluate(() => document.getElementById('page-controls').hidden), true);
  });

  it('takes a new build\'s files into a cache of their own and removes the old one', async (t) => {
    // A copy of the site, served apart, whose build then changes.
    const root = mkdtempSync(path.join(os.tmpdir(), 'whirlix-build-'));
    cpSync(siteFolder(), root, { recursive: true, dereference: true });
    const copy = await serveSite(root);
    t.after(async () => {
      await copy.stop();
      rmSync(root, { recursive: true, force: true });
    });
    const { page, context } = await freshPage(t, 1, copy.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const first = await page.evaluate(() => caches.keys());
    const worker = path.join(root, 'service-worker.js');
    const source = readFileSync(worker, 'utf8');
    assert.match(source, /var kCache = "whirlix-[0-9a-f]{16}";/);
    writeFileSync(worker, source.replace(/whirlix-[0-9a-f]{16}/, 'whirlix-0123456789abcdef'));
    const script = path.join(root, 'page.js');
    writeFileSync(script, `${readFileSync(script, 'utf8')}\n// another build\n`);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    // Installed beside the old build's, which the open page keeps using.
    await page.waitForFunction(() => navigator.serviceWorker.getRegistration()
      .then((r) => r.waiting !== null), null, { timeout: 15000, polling: 200 });
    assert.deepEqual((await page.evaluate(() => caches.keys())).sort(),
      [...first, 'whirlix-0123456789abcdef'].sort());
    const old = await page.evaluate(() => fetch('page.js').then((r) => r.text()));
    assert.doesNotMatch(old, /another build/, 'an open page of the old build was served the new one\'s file');
    // With the old build's page closed, the new build takes over: a page opened once it has (a
    // page opened at the very moment may still be the old worker's, which then keeps it waiting
    // until that page goes too) is the new build's, and the old cache is gone.
    await page.close();
    let next;
    for (const deadline = Date.now() + 20000; ;) {
      next = await context.newPage();
      await next.goto(copy.url);
      await waitForFrames(next, 2);
      const over = await next.evaluate(() => navigator.serviceWorker.getRegistration().then((r) =>
        caches.keys().then((names) => r.waiting === null && names.length === 1 &&
                                       names[0] === 'whirlix-0123456789abcdef')));
      if (over) break;
      assert.ok(Date.now() < deadline, 'the new build never took over once the old one\'s page was closed');
      await next.close();
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    await next.reload();
    await waitForFrames(next, 2);
    // The page is the new worker's once it has taken over; what it is served then is its cache's
    // (the browser's own cache kept out of the question).
    await next.waitForFunction(() => navigator.serviceWorker.controller !== null &&
      navigator.serviceWorker.controller.state === 'activated', null, { timeout: 15000, polling: 200 });
    const served = await next.evaluate(() => fetch('page.js', { cache: 'no-store' }).then((r) => r.text()));
    assert.match(served, /another build/, 'the new build\'s files were not served');
  });
});
