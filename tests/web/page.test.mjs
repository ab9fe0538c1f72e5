// The web page as a visitor meets it, in Debian's Chromium with no display: it loads cleanly,
// draws the spinning figure at the screen's pixels, answers the keys and the mouse as the desktop
// window does, saves test.gif with the pixels it shows, and carries the window's five links, lit
// under the mouse and followed through the program. Everything runs at device pixel ratios 1 and 2.
// The view held by hand (drags, the wheel, the view keys, touch) is view.test.mjs's.
//   node --test tests/web/page.test.mjs      (WHIRLIX_SITE: the built site, default build-web/site)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import {
  colorCount, kBackground, pauseWith, pressSpace, resumeWith, rgbDifference,
} from './pictures.mjs';
import {
  framesDrawn, kHelpLines, kHelpText, openPage, readPicture, repository, requireSite, siteFolder, waitForFrames, windowSource,
} from './site.mjs';
import { servedInChromium } from './suite.mjs';

const kClientSize = 403;
const kBlack = [0, 0, 0];
// The links' colours, the plain scheme's highlight and hot light (Colors.h).
const kHighlight = 'rgb(0, 120, 215)';
const kHotLight = 'rgb(0, 102, 204)';
// The vertex labels' colours (engine/DrawTetraDraw.cpp); black, the eighth, is the edges' too.
const kLabelColors = {
  red: [255, 0, 0], green: [0, 128, 0], blue: [0, 0, 255], yellow: [255, 255, 0],
  aqua: [0, 255, 255], fuchsia: [255, 0, 255], white: [255, 255, 255],
};

// What the page must link to is what the desktop window links to.
const kWebLinks = Object.fromEntries([...windowSource
  .matchAll(/makeLabel\("([^"]+)",\s*"(https:[^"]+)"\)/g)].map((m) => [m[1], m[2]]));

// ---- pictures -------------------------------------------------------------------------------

function labelColorCounts(picture) {
  return Object.fromEntries(Object.entries(kLabelColors)
    .map(([name, rgb]) => [name, colorCount(picture, rgb)]));
}

const clickCanvas = (page) => page.click('#picture');

function decodeGif(file) {
  try {
    execFileSync('gif2rgb', ['-1', '-o', '/dev/null', file], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    assert.fail(`gif2rgb does not accept test.gif: ${error.stderr}`);
  }
  const out = execFileSync('/usr/bin/python3', [path.join(repository, 'tests', 'web', 'gif_rgb.py'), file],
    { maxBuffer: 64 << 20 });
  const newline = out.indexOf(10);
  const [width, height] = out.subarray(0, newline).toString().split(' ').map(Number);
  return { width, height, rgb: out.subarray(newline + 1) };
}

// ---- the tests ------------------------------------------------------------------------------

// Said on its own line of the report: with no page, every test below is cancelled.
it('has a built page to test', () => requireSite(siteFolder()));

describe('the web page', () => {
  const held = servedInChromium();

  for (const dpr of [1, 2]) {
    describe(`at device pixel ratio ${dpr}`, () => {
      const backingSize = Math.round(kClientSize * dpr);
      let context;
      let page;
      let errors;

      before(async () => {
        ({ context, page, errors } = await openPage(held.browser, held.server.url, dpr));
        await page.goto(held.server.url);
        await waitForFrames(page, 2);
      });

      after(async () => {
        await context?.close();
      });

      it('loads without an error, with the window\'s title and a canvas of the screen\'s pixels', async () => {
        assert.deepEqual(errors, [], 'the page reported errors while loading');
        assert.equal(await page.title(), 'Whirlix - a pair of holons making a cube - whirlix@example.org');
        const sizes = await page.evaluate(() => {
          const box = (e) => { const r = e.getBoundingClientRect(); return [r.width, r.height]; };
          const canvas = document.getElementById('picture');
          return { form: box(document.getElementById('form')), canvasCss: box(canvas),
            backing: [canvas.width, canvas.height], ratio: devicePixelRatio };
        });
        assert.equal(sizes.ratio, dpr, 'the browser context has another device pixel ratio');
        assert.deepEqual(sizes.form, [kClientSize, kClientSize], '#form is not the 403x403 client area');
        assert.deepEqual(sizes.canvasCss, [kClientSize, kClientSize], 'the canvas\'s CSS size');
        assert.deepEqual(sizes.backing, [backingSize, backingSize],
          'the canvas\'s backing store is not the client area at the screen\'s pixels');
      });

      it('draws the figure: black edges and coloured labels on the window\'s background', async () => {
        const picture = await readPicture(page);
        const pixels = picture.width * picture.height;
        let opaque = 0;
        for (let i = 3; i < picture.rgba.length; i += 4) if (picture.rgba[i] === 255) opaque++;
        assert.equal(opaque, pixels, 'the picture has pixels that are not opaque');
        const background = colorCount(picture, kBackground);
        assert.ok(background > pixels / 2, `only ${background} of ${pixels} pixels are the background`);
        // Even the lone tetrahedron's six edges cover hundreds of the client area's pixels.
        const black = colorCount(picture, kBlack);
        assert.ok(black >= 300 * dpr, `only ${black} black pixels: no edges drawn`);
        const labels = labelColorCounts(picture);
        const shown = Object.keys(labels).filter((name) => labels[name] > 0);
        assert.ok(shown.length >= 3, `label colours found: ${JSON.stringify(labels)}`);
      });

      it('moves: pictures a few frames apart differ', async () => {
        const first = await readPicture(page);
        await waitForFrames(page, first.frames + 3);
        const later = await readPicture(page);
        assert.notEqual(rgbDifference(first, later.rgba), null,
          `frames ${first.frames} and ${later.frames} show the same picture`);
      });

      for (const { how, toggle } of [
        { how: 'space', toggle: pressSpace },
        { how: 'a left click on the canvas', toggle: clickCanvas },
      ]) {
        it(`${how} pauses and resumes`, async () => {
          const still = await pauseWith(page, toggle);
          await resumeWith(page, toggle, still);
          const moving = await readPicture(page);
          assert.notEqual(rgbDifference(still, moving.rgba), null, 'the figure stands still after resuming');
        });
      }

      it('"m" shows both tetrahedra after the lone one', async () => {
        // Two pictures, each taken while paused; the first mode shows four vertices, the next
        // all eight, so aqua and fuchsia labels appear and the edges double.
        const before = await pauseWith(page, pressSpace);
        await page.keyboard.type('m');
        await resumeWith(page, pressSpace, before);
        const after = await pauseWith(page, pressSpace);
        await resumeWith(page, pressSpace, after);
        const [labelsBefore, labelsAfter] = [labelColorCounts(before), labelColorCounts(after)];
        const [blackBefore, blackAfter] = [colorCount(before, kBlack), colorCount(after, kBlack)];
        const said = `before: ${blackBefore} black, labels ${JSON.stringify(labelsBefore)}; ` +
          `after: ${blackAfter} black, labels ${JSON.stringify(labelsAfter)}`;
        assert.ok(labelsBefore.aqua === 0 && labelsBefore.fuchsia === 0,
          `the lone tetrahedron already shows the cube's labels (${said})`);
        assert.ok(labelsAfter.aqua > 0 && labelsAfter.fuchsia > 0, `"m" did not add the labels (${said})`);
        assert.ok(blackAfter > 1.4 * blackBefore, `"m" did not add the edges (${said})`);
      });

      for (const { how, close } of [
        { how: 'OK', close: (p) => p.click('#message-ok') },
        { how: 'Escape', close: (p) => p.keyboard.press('Escape') },
      ]) {
        it(`a right click shows the help, with no browser menu, and ${how} closes it`, async () => {
          await page.evaluate(() => {
            window.lastContextMenu = null;
            window.addEventListener('contextmenu', (e) => { window.lastContextMenu = e.defaultPrevented; },
              { once: true });
          });
          await page.click('#picture', { button: 'right' });
          try {
            await page.waitForFunction(() => document.getElementById('message').open, null, { timeout: 5000 })
              .catch(() => assert.fail('no #message dialog opened after a right click'));
            const shown = await page.evaluate(() => ({
              text: document.getElementById('message-text').textContent,
              modal: document.getElementById('message').matches(':modal'),
              prevented: window.lastContextMenu,
            }));
            assert.equal(shown.prevented, true, 'the contextmenu event\'s default was not prevented');
            assert.equal(shown.modal, true, 'the help dialog is not modal');
            assert.ok(kHelpLines.length >= 12, 'the desktop\'s help text was not found in ui/fmDrawTest.cpp');
            assert.equal(shown.text, kHelpText);
            await close(page);
            await page.waitForFunction(() => !document.getElementById('message').open, null, { timeout: 5000 })
              .catch(() => assert.fail(`${how} did not close the help`));
          } finally {
            // A help left open would take the next tests' keys and clicks.
            await page.evaluate(() => document.getElementById('message').close());
          }
          // Closed, the page goes on running.
          await waitForFrames(page, (await framesDrawn(page)) + 2);
        });
      }

      it('"*" saves test.gif, a GIF of exactly the pixels the canvas shows', async () => {
        const shown = await pauseWith(page, pressSpace);
        const folder = mkdtempSync(path.join(os.tmpdir(), 'whirlix-gif-'));
        try {
          // A failed snapshot says why in the message box; the download's own timeout comes first.
          const failure = page.waitForFunction(() => document.getElementById('message').open, null,
            { timeout: 31000 }).then(async () => {
            const text = await page.evaluate(() => document.getElementById('message-text').textContent);
            throw new Error(`the snapshot failed: the page says "${text}"`);
          });
          const downloaded = page.waitForEvent('download', { timeout: 30000 });
          await page.keyboard.type('*');
          const download = await Promise.race([downloaded, failure]);
          failure.catch(() => {});
          assert.equal(download.suggestedFilename(), 'test.gif');
          const file = path.join(folder, 'test.gif');
          await download.saveAs(file);

          const gif = decodeGif(file);
          assert.deepEqual([gif.width, gif.height], [shown.width, shown.height],
            'test.gif is not the size of the canvas\'s backing store');
          const differ = rgbDifference(shown, gif.rgb, 3);
          assert.equal(differ, null, `test.gif against the canvas: ${differ}`);
        } finally {
          rmSync(folder, { recursive: true, force: true });
        }
        const still = await readPicture(page);
        assert.equal(rgbDifference(shown, still.rgba), null, 'the snapshot changed the picture shown');
        await resumeWith(page, pressSpace, still);
      });

      if (dpr === 1) {
        it('says on the page why a snapshot the browser refuses failed, and loses nothing', async () => {
          const shown = await pauseWith(page, pressSpace);
          // The browser refuses the file: making it throws.
          await page.evaluate(() => {
            window.whirlixBlob = window.Blob;
            window.Blob = function () { throw new Error('no room for the file'); };
          });
          let downloads = 0;
          const counted = () => { downloads += 1; };
          page.on('download', counted);
          try {
            await page.keyboard.type('*');
            await page.waitForFunction(() => document.getElementById('message').open);
            const text = await page.evaluate(() => document.getElementById('message-text').textContent);
            assert.match(text, /^The GIF snapshot failed: .*The browser did not take the download: no room for the file/s);
            assert.match(text, /"test\.gif" was not changed\.$/);
            await page.keyboard.press('Escape');
            assert.equal(await page.evaluate(() => document.getElementById('message').open), false);
          } finally {
            page.off('download', counted);
            await page.evaluate(() => { window.Blob = window.whirlixBlob; });
          }
          assert.equal(downloads, 0, 'a download was offered all the same');
          const still = await readPicture(page);
          assert.equal(rgbDifference(shown, still.rgba), null, 'the failed snapshot changed the picture shown');
          await resumeWith(page, pressSpace, still);
        });
      }

      it('carries the window\'s five links at its foot, with their addresses', async () => {
        const links = await page.evaluate(() => {
          const form = document.getElementById('form').getBoundingClientRect();
          return [...document.querySelectorAll('#form a')].map((a) => {
            const r = a.getBoundingClientRect();
            return { text: a.textContent, href: a.href, title: a.title,
              inFoot: r.left >= form.left && r.right <= form.right && r.bottom <= form.bottom &&
                r.top >= form.top + form.height / 2 };
          });
        });
        const expected = {
          ...kWebLinks,
          Unisphor: new URL('docs/unisphor.html', held.server.url).href,
          Whirlix: new URL('docs/whirlix.html', held.server.url).href,
        };
        assert.equal(Object.keys(kWebLinks).length, 3, 'the desktop\'s web links were not found in ui/fmDrawTest.cpp');
        assert.deepEqual(links.map((l) => l.text).sort(), Object.keys(expected).sort(), 'the links\' texts');
        // Every link's faults at once, so that one wrong link does not hide another.
        const faults = [];
        for (const link of links) {
          const address = expected[link.text];
          if (link.href !== address) faults.push(`"${link.text}" leads to ${link.href}, not ${address}`);
          if (link.title !== address) faults.push(`"${link.text}" has the title "${link.title}", not ${address}`);
          if (!link.inFoot) faults.push(`"${link.text}" is not at the foot of the client area`);
          // A visitor can click it: nothing lies over it.
          await page.getByRole('link', { name: link.text, exact: true }).click({ trial: true, timeout: 3000 })
            .catch((error) => faults.push(`"${link.text}" cannot be clicked: ${error.message.split('\n')[0]}`));
        }
        for (const name of ['Unisphor', 'Whirlix']) {
          const response = await page.request.get(expected[name]);
          if (response.status() !== 200) faults.push(`${expected[name]} answers ${response.status()}`);
        }
        assert.deepEqual(faults, []);
      });

      it('lights a link in the hot-light colour while the mouse is over it', async () => {
        const link = page.getByRole('link', { name: 'Whirlix', exact: true });
        const color = () => link.evaluate((a) => getComputedStyle(a).color);
        await page.mouse.move(0, 0);
        try {
          assert.equal(await color(), kHighlight, 'the link\'s colour before the mouse came');
          await link.hover();
          assert.equal(await color(), kHotLight, 'the link\'s colour under the mouse');
        } finally {
          await page.mouse.move(0, 0);
        }
        assert.equal(await color(), kHighlight, 'the link\'s colour once the mouse has left');
      });

      for (const { how, follow } of [
        { how: 'a plain click', follow: (link) => link.click() },
        { how: 'Enter', follow: async (link) => { await link.focus(); await page.keyboard.press('Enter'); } },
      ]) {
        it(`opens a link's page in a new tab on ${how}, through the program`, async () => {
          const link = page.getByRole('link', { name: 'Whirlix', exact: true });
          const opened = context.waitForEvent('page', { timeout: 5000 });
          try {
            await follow(link);
            const tab = await opened.catch(() => assert.fail(`${how} on the link opened no tab`));
            const address = new URL('docs/whirlix.html', held.server.url).href;
            await tab.waitForURL(address, { timeout: 5000 })
              .catch(() => assert.fail(`the new tab shows "${tab.url()}", not ${address}`));
            // The page stays, its fragment only following the figure's state.
            assert.equal(page.url().replace(/#.*$/, ''), held.server.url, 'the page itself went to the link\'s address');
            await tab.close();
          } finally {
            await page.mouse.move(0, 0);
            await page.evaluate(() => document.activeElement?.blur());
          }
        });
      }

      it('goes with Tab from the drawing through the links in the order they are read', async () => {
        // Where Tab starts depends on what had the focus before: the round is read from the drawing on.
        await page.evaluate(() => document.activeElement?.blur());
        const reached = [];
        for (let i = 0; i < 14; i++) {
          await page.keyboard.press('Tab');
          reached.push(await page.evaluate(() => {
            const e = document.activeElement;
            return e?.id === 'picture' ? 'the drawing' : e?.matches('#form a') ? e.textContent : String(e?.tagName);
          }));
        }
        await page.evaluate(() => document.activeElement?.blur());
        const from = reached.indexOf('the drawing');
        assert.notEqual(from, -1, `Tab never reached the drawing: ${reached.join(', ')}`);
        assert.deepEqual(reached.slice(from, from + 6),
          ['the drawing', 'HSV-Lab', 'Color-Mix Lab', 'Spectrum', 'Unisphor', 'Whirlix']);
      });

      it('marks the focused drawing when Tab brings the focus there, not when a click does', async () => {
        // An outline shows when it has a style and a width (Chromium keeps the width of one with
        // no style).
        const focusMark = () => page.evaluate(() => {
          const e = document.getElementById('picture');
          const { outlineStyle, outlineWidth } = getComputedStyle(e);
          return { focused: document.activeElement === e,
            marked: outlineStyle !== 'none' && parseFloat(outlineWidth) > 0,
            outline: `${outlineStyle} ${outlineWidth}` };
        });
        const assertMark = async (marked, when) => {
          const mark = await focusMark();
          assert.equal(mark.focused, true, `the drawing has no focus ${when}`);
          assert.equal(mark.marked, marked, `the drawing's outline is "${mark.outline}" ${when}`);
        };
        // A click pauses and Space resumes: a click and a key, and the page goes on running.
        const clickAndKey = async () => {
          await page.click('#picture');
          await page.keyboard.press('Space');
        };
        try {
          await page.evaluate(() => document.activeElement?.blur());
          await clickAndKey();
          await assertMark(false, 'after a click on it and a key');

          await page.evaluate(() => document.activeElement?.blur());
          for (let i = 0; i < 14 && !(await focusMark()).focused; i++) await page.keyboard.press('Tab');
          await assertMark(true, 'reached by Tab');

          // Clicked while it has the mark, the drawing loses it, and a key does not bring it back.
          await clickAndKey();
          await assertMark(false, 'after a click on it once Tab had focused it, and a key');
        } finally {
          await page.evaluate(() => document.activeElement?.blur());
        }
        await waitForFrames(page, (await framesDrawn(page)) + 3);
      });

      if (dpr === 1) {
        it('follows a change of the device pixel ratio while it runs (a zoom, another screen)', async () => {
          const session = await context.newCDPSession(page);
          const sizeAt = async (ratio) => {
            await session.send('Emulation.setDeviceMetricsOverride',
              { width: 1024, height: 768, deviceScaleFactor: ratio, mobile: false });
            await waitForFrames(page, (await framesDrawn(page)) + 2);
            return page.evaluate(() => {
              const c = document.getElementById('picture');
              const box = c.getBoundingClientRect();
              return [c.width, c.height, box.width, box.height];
            });
          };
          try {
            // The backing store follows the ratio (403 x 1.5 = 604.5 rounds up); the CSS size stays.
            assert.deepEqual(await sizeAt(2), [806, 806, kClientSize, kClientSize]);
            assert.deepEqual(await sizeAt(1.5), [605, 605, kClientSize, kClientSize]);
            assert.deepEqual(await sizeAt(1), [kClientSize, kClientSize, kClientSize, kClientSize]);
          } finally {
            await session.send('Emulation.clearDeviceMetricsOverride');
            await session.detach();
          }
        });
      }

      it('reported no error through all of this', () => {
        assert.deepEqual(errors, []);
      });
    });
  }
});
