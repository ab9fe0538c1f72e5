// The view held by hand in the page, in Debian's Chromium with no display, through real input: the
// mouse drags the figure round (also outside the drawing) and a press that stays put still pauses;
// the arrows turn it as a drag that way does, Page Up and Down, the wheel and a trackpad's pinch
// zoom it about its centre, Home puts it back; every change shows at once while paused. On a
// phone's screen a tap pauses, a finger turns, two zoom, a held finger shows the help, and the page
// itself neither scrolls nor zooms. The pictures are read from the canvas and compared pixel by
// pixel: the same view gives the same picture.
//   node --test tests/web/view.test.mjs      (WHIRLIX_SITE: the built site, default build-web/site)
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  figureBox, isPaused, pauseWith, pressSpace, rgbDifference, shownPicture,
} from './pictures.mjs';
import { framesDrawn, kHelpText, openPage, requireSite, siteFolder, waitForFrames } from './site.mjs';
import { servedInChromium } from './suite.mjs';

const kClientSize = 403;
// The figure at zoom 1 is a quarter of the client area's height (kSizeDivisor) and its corners lie
// sqrt(3) half-edges from its centre; a drag turns the corner nearest the viewer with the pointer,
// so an arrow's 5 degrees are about this many logical pixels of a drag.
const kArrowDrag = Math.round((5 * Math.PI / 180) * Math.floor(kClientSize / 4) * Math.sqrt(3));

// The vertex labels' colours (engine/DrawTetraDraw.cpp); every mode shows some of them.
const kLabelColors = [[255, 0, 0], [0, 128, 0], [0, 0, 255], [255, 255, 0], [0, 255, 255], [255, 0, 255],
  [255, 255, 255]];

// Where each label colour lies in the picture, the mean of its pixels, by colour.
function labelCentres(picture) {
  const sums = new Map();
  const { rgba } = picture;
  for (let i = 0; i < rgba.length; i += 4) {
    const key = kLabelColors.findIndex(([r, g, b]) => rgba[i] === r && rgba[i + 1] === g && rgba[i + 2] === b);
    if (key < 0) continue;
    const sum = sums.get(key) ?? { x: 0, y: 0, n: 0 };
    const p = i / 4;
    sum.x += p % picture.width;
    sum.y += Math.floor(p / picture.width);
    sum.n += 1;
    sums.set(key, sum);
  }
  return new Map([...sums].map(([key, { x, y, n }]) => [key, { x: x / n, y: y / n }]));
}

// How far the labels of one picture lie from those of another, summed over the labels of both.
function labelDistance(a, b) {
  const [ca, cb] = [labelCentres(a), labelCentres(b)];
  let sum = 0;
  for (const [key, p] of ca) {
    const q = cb.get(key);
    sum += q ? Math.hypot(p.x - q.x, p.y - q.y) : Infinity;
  }
  return sum;
}

// The drawing's place in the page, in CSS pixels.
function drawingBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('picture').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
}

function cursorOfDrawing(page) {
  return page.evaluate(() => getComputedStyle(document.getElementById('picture')).cursor);
}

// Paused, the view as it starts (Home), and the picture of it.
async function pausedAtHome(page) {
  if (!(await isPaused(page))) await pauseWith(page, pressSpace);
  await page.keyboard.press('Home');
  return shownPicture(page);
}

async function running(page) {
  if (await isPaused(page)) await pressSpace(page);
  await waitForFrames(page, (await framesDrawn(page)) + 2);
}

// A press of the left button at `from` (CSS pixels of the page), moved through `path`, released
// at its last point.
async function mouseDrag(page, from, path) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (const point of path) await page.mouse.move(point.x, point.y);
  await page.mouse.up();
}

// From `from` by (dx, dy) in `steps` moves.
function line(from, dx, dy, steps) {
  return Array.from({ length: steps }, (_, i) => ({
    x: from.x + (dx * (i + 1)) / steps, y: from.y + (dy * (i + 1)) / steps,
  }));
}

// The default actions the page prevented of the events of a type reaching the window, recorded
// until `collect` is called.
async function recordPrevented(page, type) {
  await page.evaluate((t) => {
    window.prevented = [];
    window.recordPrevented = (e) => window.prevented.push(e.defaultPrevented);
    window.addEventListener(t, window.recordPrevented);
  }, type);
  return () => page.evaluate((t) => {
    window.removeEventListener(t, window.recordPrevented);
    return window.prevented;
  }, type);
}

// The wheel events reaching the window, and whether the page prevented their default action,
// recorded until the function it gives is called.
async function recordWheel(page) {
  await page.evaluate(() => {
    window.wheels = [];
    window.recordWheel = (e) => window.wheels.push({
      deltaY: e.deltaY, deltaMode: e.deltaMode, ctrlKey: e.ctrlKey, prevented: e.defaultPrevented,
    });
    window.addEventListener('wheel', window.recordWheel);
  });
  return () => page.evaluate(() => {
    window.removeEventListener('wheel', window.recordWheel);
    return window.wheels;
  });
}

// The figure's box in the picture, each edge as far from the picture's centre as it is times
// `factor` (the figure's size times `factor` about the same centre), and the labels' text, which
// keeps its size, `slack` pixels of leeway.
function assertScaledAbout(box, base, center, factor, slack, what) {
  const expected = {
    left: center.x + (base.left - center.x) * factor, right: center.x + (base.right - center.x) * factor,
    top: center.y + (base.top - center.y) * factor, bottom: center.y + (base.bottom - center.y) * factor,
  };
  const off = Object.keys(expected).filter((edge) => Math.abs(box[edge] - expected[edge]) > slack);
  assert.deepEqual(off, [], `${what}: the figure's box ${JSON.stringify(box)}, from ${JSON.stringify(base)}, ` +
    `is not ${JSON.stringify(expected)} within ${slack} pixels`);
}

it('has a built page to test', () => requireSite(siteFolder()));

describe('the view held by hand', () => {
  const held = servedInChromium();

  for (const dpr of [1, 2]) {
    describe(`with the mouse and the keyboard at device pixel ratio ${dpr}`, () => {
      let context;
      let page;
      let errors;
      let box;
      let center;

      before(async () => {
        ({ context, page, errors } = await openPage(held.browser, held.server.url, dpr));
        await page.goto(held.server.url);
        await waitForFrames(page, 2);
        box = await drawingBox(page);
        center = { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
      });

      after(async () => {
        await context?.close();
      });

      // Each starts while the figure spins; a click, a press that stays within 4 pixels, is a
      // pause; a press that goes farther is a drag; a release off the drawing is no click.
      for (const { how, act, pauses } of [
        { how: 'a click', act: (p) => mouseDrag(p, center, []), pauses: true },
        { how: 'a press moved 3 pixels before its release',
          act: (p) => mouseDrag(p, center, [{ x: center.x + 3, y: center.y }]), pauses: true },
        // The second press of a double click makes no second click.
        { how: 'a double click', act: (p) => p.mouse.dblclick(center.x, center.y), pauses: true },
        { how: 'a drag of 30 pixels', act: (p) => mouseDrag(p, center, line(center, 30, 0, 3)), pauses: false },
        { how: 'a press at the drawing\'s right edge released 3 pixels outside it',
          act: (p) => mouseDrag(p, { x: box.x + box.width - 1, y: center.y },
            [{ x: box.x + box.width + 2, y: center.y }]),
          pauses: false },
      ]) {
        it(`${pauses ? 'pauses' : 'does not pause'} on ${how}`, async () => {
          await running(page);
          await act(page);
          assert.equal(await isPaused(page), pauses, pauses ? 'the figure goes on spinning' : 'the figure stopped');
          await running(page);
        });
      }

      it('turns the figure at once while paused as the mouse drags it, outside the drawing too, ' +
        'with a closed hand while it is held', async () => {
        const start = await pausedAtHome(page);
        assert.equal(await cursorOfDrawing(page), 'grab', 'the pointer over the drawing');
        await page.mouse.move(center.x, center.y);
        await page.mouse.down();
        try {
          for (const point of line(center, 40, 0, 4)) await page.mouse.move(point.x, point.y);
          const turned = await shownPicture(page);
          assert.notEqual(rgbDifference(start, turned.rgba), null, 'the drag did not turn the figure');
          assert.equal(await cursorOfDrawing(page), 'grabbing', 'the pointer while the figure is held');
          // Out of the drawing, beyond the window's client area, the drag goes on.
          await page.mouse.move(box.x + box.width + 100, center.y + 60, { steps: 4 });
          const outside = await shownPicture(page);
          assert.notEqual(rgbDifference(turned, outside.rgba), null, 'the moves outside the drawing did not turn it');
        } finally {
          await page.mouse.up();
        }
        const released = await shownPicture(page);
        assert.equal(await cursorOfDrawing(page), 'grab', 'the pointer once the figure is let go');
        // Let go, the mouse turns nothing.
        await page.mouse.move(center.x, center.y, { steps: 4 });
        const moved = await shownPicture(page);
        assert.equal(rgbDifference(released, moved.rgba), null, 'the mouse turned the figure with no button held');
        assert.equal(await isPaused(page), true, 'the drag resumed the figure');
      });

      it('puts the view back on Home after a drag and a zoom', async () => {
        const start = await pausedAtHome(page);
        await mouseDrag(page, center, line(center, -50, 35, 5));
        await page.mouse.wheel(0, -100 * dpr);
        const changed = await shownPicture(page);
        assert.notEqual(rgbDifference(start, changed.rgba), null, 'the drag and the wheel changed nothing');
        await page.keyboard.press('Home');
        const back = await shownPicture(page);
        assert.equal(rgbDifference(start, back.rgba), null, 'Home did not give back the picture before the drag');
      });

      for (const [forth, back] of [['ArrowRight', 'ArrowLeft'], ['ArrowUp', 'ArrowDown'], ['PageUp', 'PageDown']]) {
        it(`${forth} three times changes the picture at once while paused, and ${back} three times gives it ` +
          'back, the page not scrolling', async () => {
          const start = await pausedAtHome(page);
          const prevented = await recordPrevented(page, 'keydown');
          for (let i = 0; i < 3; i++) await page.keyboard.press(forth);
          const there = await shownPicture(page);
          for (let i = 0; i < 3; i++) await page.keyboard.press(back);
          const again = await shownPicture(page);
          assert.deepEqual(await prevented(), Array(6).fill(true), 'the keys\' default actions (scrolling)');
          assert.notEqual(rgbDifference(start, there.rgba), null, `${forth} changed nothing`);
          assert.equal(rgbDifference(start, again.rgba), null, `${back} did not undo ${forth}`);
          assert.equal(await isPaused(page), true, 'the keys resumed the figure');
        });
      }

      it('leaves the view keys to the browser while Ctrl is held', async () => {
        const start = await pausedAtHome(page);
        const prevented = await recordPrevented(page, 'keydown');
        for (const key of ['Control+ArrowRight', 'Control+ArrowUp']) await page.keyboard.press(key);
        const after = await shownPicture(page);
        assert.equal(rgbDifference(start, after.rgba), null, 'Ctrl with an arrow turned the figure');
        // The Ctrl keys' own downs, then the arrows', none prevented.
        assert.deepEqual(await prevented(), Array(4).fill(false));
      });

      // An arrow turns the view the way a drag in its direction does: its labels lie where those of a
      // drag of about 5 degrees that way lie, not where those of one the other way do.
      for (const { key, dx, dy } of [
        { key: 'ArrowRight', dx: 1, dy: 0 }, { key: 'ArrowLeft', dx: -1, dy: 0 },
        { key: 'ArrowUp', dx: 0, dy: -1 }, { key: 'ArrowDown', dx: 0, dy: 1 },
      ]) {
        it(`turns the view on ${key} as a drag that way does`, async () => {
          await pausedAtHome(page);
          await page.keyboard.press(key);
          const keyed = await shownPicture(page);
          const dragged = async (sign) => {
            await page.keyboard.press('Home');
            await mouseDrag(page, center, line(center, sign * dx * kArrowDrag, sign * dy * kArrowDrag, 3));
            return shownPicture(page);
          };
          const that = labelDistance(keyed, await dragged(1));
          const other = labelDistance(keyed, await dragged(-1));
          assert.ok(that < other / 4, `${key}'s labels lie ${that.toFixed(1)} pixels from a drag that way's, ` +
            `${other.toFixed(1)} from one the other way's`);
        });
      }

      it('zooms about the figure\'s centre: two notches of the wheel, in pixels or lines, Page Down twice ' +
        'and a trackpad\'s pinch to half the fingers\' distance give one picture', async () => {
        const start = await pausedAtHome(page);
        const zoomedBy = async (zoom) => {
          await page.keyboard.press('Home');
          await zoom();
          return shownPicture(page);
        };
        await page.mouse.move(center.x, center.y);
        // Chromium gives the wheel's motion in CSS pixels, which at an emulated device pixel ratio
        // are those of a page zoomed by it: so much more is turned here for the notches wanted.
        const wheel = (deltaY) => page.mouse.wheel(0, deltaY * dpr);
        const deltas = await recordWheel(page);
        const pageDown = await zoomedBy(async () => {
          await page.keyboard.press('PageDown');
          await page.keyboard.press('PageDown');
        });
        assertScaledAbout(figureBox(pageDown), figureBox(start), { x: start.width / 2, y: start.height / 2 },
          Math.SQRT1_2, 10 * dpr, 'Page Down twice');
        const ways = {
          'the wheel in pixels': async () => {
            await wheel(100);
            await wheel(100);
          },
          'the wheel in lines': () => page.evaluate(() => document.getElementById('picture').dispatchEvent(
            new WheelEvent('wheel', { deltaY: 6, deltaMode: 1, bubbles: true, cancelable: true }))),
          // Chromium reports a trackpad's pinch as the wheel with Ctrl: the fingers' distance grows by
          // e^(-deltaY / 100).
          'a pinch': async () => {
            await page.keyboard.down('Control');
            try {
              await wheel(100 * Math.log(Math.SQRT2));
            } finally {
              await page.keyboard.up('Control');
            }
          },
        };
        for (const [how, zoom] of Object.entries(ways)) {
          const picture = await zoomedBy(zoom);
          assert.equal(rgbDifference(pageDown, picture.rgba), null, `${how} against Page Down twice`);
        }
        // Away from the user the wheel zooms in, as Page Up does.
        const pageUp = await zoomedBy(async () => {
          await page.keyboard.press('PageUp');
          await page.keyboard.press('PageUp');
        });
        assert.notEqual(rgbDifference(start, pageUp.rgba), null, 'Page Up changed nothing');
        const wheeledUp = await zoomedBy(() => wheel(-200));
        assert.equal(rgbDifference(pageUp, wheeledUp.rgba), null, 'the wheel away from the user against Page Up');
        assert.deepEqual((await deltas()).map(({ deltaY, deltaMode, ctrlKey, prevented }) =>
          [Math.round(deltaY * 100) / 100, deltaMode, ctrlKey, prevented]),
        [[100, 0, false, true], [100, 0, false, true], [6, 1, false, true], [34.66, 0, true, true],
          [-200, 0, false, true]], 'the wheel events the page had, and whether it kept them from scrolling or zooming');
        assert.equal(await isPaused(page), true, 'zooming resumed the figure');
      });

      for (const key of ['m', 'c']) {
        it(`shows "${key}" at once while paused, and stays paused`, async () => {
          const start = await pausedAtHome(page);
          await page.keyboard.type(key);
          const after = await shownPicture(page);
          assert.notEqual(rgbDifference(start, after.rgba), null, `"${key}" changed nothing on the canvas`);
          assert.equal(await isPaused(page), true, `"${key}" resumed the figure`);
        });
      }

      if (dpr === 1) {
        // The page's window keeps its size in CSS pixels whatever the browser's window is: a new
        // device pixel ratio is what gives the drawing another size in the screen's pixels.
        it('draws at once at a new device pixel ratio while paused, at the new size', async () => {
          const session = await context.newCDPSession(page);
          // A zoom of the page gives its viewport another width in CSS pixels too.
          const ratio = async (deviceScaleFactor) => {
            await session.send('Emulation.setDeviceMetricsOverride',
              { width: Math.round(640 / deviceScaleFactor), height: 560, deviceScaleFactor, mobile: false });
            const size = Math.round(kClientSize * deviceScaleFactor);
            await page.waitForFunction((n) => document.getElementById('picture').width === n, size);
            return shownPicture(page);
          };
          try {
            const start = await pausedAtHome(page);
            const twice = await ratio(2);
            assert.equal(twice.width, 2 * kClientSize);
            assertScaledAbout(figureBox(twice), figureBox(start), { x: 0, y: 0 }, 2, 10, 'at ratio 2');
            assert.equal(await isPaused(page), true, 'the new ratio resumed the figure');
            const again = await ratio(1);
            assert.equal(rgbDifference(start, again.rgba), null, 'back at ratio 1 the picture is another');
          } finally {
            await session.send('Emulation.clearDeviceMetricsOverride');
            await session.detach();
          }
        });
      }

      it('reported no error through all of this', async () => {
        await running(page);
        assert.deepEqual(errors, []);
      });
    });
  }

  describe('on a phone\'s touch screen', () => {
    let context;
    let page;
    let errors;
    let cdp;
    let center;

    // Fingers through the DevTools protocol, in CSS pixels of the page: each point {x, y, id}.
    const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    const fingerDrag = async (from, path) => {
      await touch('touchStart', [{ ...from, id: 0 }]);
      for (const point of path) await touch('touchMove', [{ ...point, id: 0 }]);
      await touch('touchEnd', []);
    };
    // Two fingers level with the centre, `from` apart, moved to `to` apart in even steps.
    const pinch = async (from, to, steps = 5) => {
      const fingers = (spread) => [{ x: center.x - spread / 2, y: center.y, id: 0 },
        { x: center.x + spread / 2, y: center.y, id: 1 }];
      await touch('touchStart', fingers(from));
      for (let i = 1; i <= steps; i++) await touch('touchMove', fingers(from + ((to - from) * i) / steps));
      await touch('touchEnd', []);
    };
    const helpOpen = () => page.evaluate(() => document.getElementById('message').open);

    before(async () => {
      ({ context, page, errors } = await openPage(held.browser, held.server.url, 2,
        { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true }));
      await page.goto(held.server.url);
      await waitForFrames(page, 2);
      cdp = await context.newCDPSession(page);
      const box = await drawingBox(page);
      center = { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
    });

    after(async () => {
      await context?.close();
    });

    it('pauses on a tap and resumes on the next: the browser\'s click after it makes no second one', async () => {
      await running(page);
      const still = await pauseWith(page, (p) => p.touchscreen.tap(center.x, center.y));
      await page.touchscreen.tap(center.x, center.y);
      await waitForFrames(page, still.frames + 3);
    });

    it('turns the figure as one finger drags it, as the mouse does, and its lift makes no tap', async () => {
      await pausedAtHome(page);
      await fingerDrag(center, line(center, 60, -30, 6));
      const fingered = await shownPicture(page);
      assert.equal(await isPaused(page), true, 'the finger\'s lift resumed the figure');
      await page.keyboard.press('Home');
      const start = await shownPicture(page);
      assert.notEqual(rgbDifference(start, fingered.rgba), null, 'the finger did not turn the figure');
      await mouseDrag(page, center, line(center, 60, -30, 6));
      const dragged = await shownPicture(page);
      assert.equal(rgbDifference(dragged, fingered.rgba), null, 'the finger against the mouse on the same path');
    });

    it('zooms in as two fingers move apart, as Page Up does, and out about the centre as they close', async () => {
      await pausedAtHome(page);
      await pinch(120, 240);
      const apart = await shownPicture(page);
      await page.keyboard.press('Home');
      for (let i = 0; i < 4; i++) await page.keyboard.press('PageUp');
      const keyed = await shownPicture(page);
      assert.equal(rgbDifference(keyed, apart.rgba), null, 'fingers twice as far apart against Page Up four times');

      await page.keyboard.press('Home');
      const start = await shownPicture(page);
      await pinch(240, 120);
      const together = await shownPicture(page);
      assertScaledAbout(figureBox(together), figureBox(start), { x: start.width / 2, y: start.height / 2 }, 0.5, 20,
        'fingers half as far apart');
      assert.equal(await isPaused(page), true, 'the pinches resumed the figure');
    });

    it('shows the help for a finger held still, and does not pause', async () => {
      await running(page);
      try {
        await touch('touchStart', [{ ...center, id: 0 }]);
        await page.waitForTimeout(700);
        await touch('touchEnd', []);
        await page.waitForFunction(() => document.getElementById('message').open, null, { timeout: 5000 })
          .catch(() => assert.fail('no #message dialog opened for the held finger'));
        assert.equal(await page.evaluate(() => document.getElementById('message-text').textContent), kHelpText);
        assert.equal(await isPaused(page), false, 'the held finger paused the figure');
      } finally {
        await page.evaluate(() => document.getElementById('message').close());
      }
    });

    it('makes no tap of a touch the browser cancels', async () => {
      await running(page);
      await touch('touchStart', [{ ...center, id: 0 }]);
      await touch('touchCancel', []);
      assert.equal(await isPaused(page), false, 'the cancelled touch paused the figure');
      assert.equal(await helpOpen(), false);
    });

    it('reported no error through all of this', async () => {
      assert.deepEqual(errors, []);
    });
  });

  // The page is wider or taller than such a screen, so it could scroll; a finger on the drawing
  // turns and zooms the figure instead, and the page neither scrolls nor zooms.
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    it(`neither scrolls nor zooms the page for fingers on the drawing on a ${viewport.width}x${viewport.height} ` +
      'screen', async () => {
      const { context, page, errors } = await openPage(held.browser, held.server.url, 2,
        { viewport, hasTouch: true, isMobile: true });
      try {
        await page.goto(held.server.url);
        await waitForFrames(page, 2);
        const cdp = await context.newCDPSession(page);
        const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
        // The part of the page on the screen is the visual viewport, which pans over the layout
        // viewport, which scrolls over the page.
        const view = () => page.evaluate(() => ({
          scrollX, scrollY, left: visualViewport.pageLeft, top: visualViewport.pageTop, scale: visualViewport.scale,
          scrollable: document.documentElement.scrollWidth > visualViewport.width ||
            document.documentElement.scrollHeight > visualViewport.height,
        }));
        const atRest = { scrollX: 0, scrollY: 0, left: 0, top: 0, scale: 1, scrollable: true };
        assert.deepEqual(await view(), atRest, 'the page as it opens: at rest, and larger than the screen');
        const box = await drawingBox(page);
        // Inside the part of the drawing on the screen.
        const at = { x: box.x + Math.min(box.width, viewport.width) / 2, y: box.y + Math.min(box.height, viewport.height) / 2 };
        const shown = [];
        for (const [dx, dy] of [[-120, 0], [0, -120], [120, 120]]) {
          await touch('touchStart', [{ ...at, id: 0 }]);
          for (const point of line(at, dx, dy, 6)) await touch('touchMove', [{ ...point, id: 0 }]);
          await touch('touchEnd', []);
          shown.push(await view());
        }
        await touch('touchStart', [{ x: at.x - 30, y: at.y, id: 0 }, { x: at.x + 30, y: at.y, id: 1 }]);
        for (let i = 1; i <= 5; i++) {
          await touch('touchMove', [{ x: at.x - 30 - 12 * i, y: at.y, id: 0 }, { x: at.x + 30 + 12 * i, y: at.y, id: 1 }]);
        }
        await touch('touchEnd', []);
        shown.push(await view());
        assert.deepEqual(shown, Array(4).fill(atRest), 'after a drag left, one up, one down and right, and a pinch');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});
