// What the page's tests read from its canvas, and how they hold the animation still to read it:
// counts of colours, the figure's box, the difference of two pictures, and waiting until a pause
// has taken hold or an input has been drawn. Shared by page.test.mjs and view.test.mjs.
import assert from 'node:assert/strict';
import { framesDrawn, readPicture, waitForFrames } from './site.mjs';

export const kBackground = [240, 240, 240];

export function colorCount(picture, [r, g, b]) {
  let n = 0;
  const { rgba } = picture;
  for (let i = 0; i < rgba.length; i += 4) {
    if (rgba[i] === r && rgba[i + 1] === g && rgba[i + 2] === b) n++;
  }
  return n;
}

// The smallest box holding every pixel that is not the window's background: the figure with its
// labels, in the picture's pixels, right and bottom exclusive; null for an empty picture.
export function figureBox(picture) {
  const [r, g, b] = kBackground;
  let left = Infinity; let top = Infinity; let right = -1; let bottom = -1;
  for (let y = 0; y < picture.height; y++) {
    for (let x = 0; x < picture.width; x++) {
      const i = (y * picture.width + x) * 4;
      if (picture.rgba[i] !== r || picture.rgba[i + 1] !== g || picture.rgba[i + 2] !== b) {
        left = Math.min(left, x); right = Math.max(right, x + 1);
        top = Math.min(top, y); bottom = Math.max(bottom, y + 1);
      }
    }
  }
  return right < 0 ? null : { left, top, right, bottom };
}

// How two pictures of one size differ, in words, or null when every pixel's RGB is the same.
// `b` holds RGBA (bytesPerPixelB 4) or RGB (3).
export function rgbDifference(a, b, bytesPerPixelB = 4) {
  const differing = differingPixels(a, b, bytesPerPixelB);
  return differing.count === 0 ? null
    : `${differing.count} of ${a.width * a.height} pixels differ, the first at ${differing.first}`;
}

// How many pixels of two pictures of one size differ in their RGB, and where the first is.
export function differingPixels(a, b, bytesPerPixelB = 4) {
  let count = 0;
  let first = null;
  for (let p = 0; p < a.width * a.height; p++) {
    const i = p * 4;
    const j = p * bytesPerPixelB;
    if (a.rgba[i] !== b[j] || a.rgba[i + 1] !== b[j + 1] || a.rgba[i + 2] !== b[j + 2]) {
      if (!first) {
        first = `(${p % a.width},${Math.floor(p / a.width)}): ` +
          `${[...a.rgba.subarray(i, i + 3)]} against ${[...b.subarray(j, j + 3)]}`;
      }
      count++;
    }
  }
  return { count, first };
}

// The picture once everything the page was given so far is drawn: a change the program makes is
// put on the canvas with the browser's next animation frame.
export async function shownPicture(page) {
  await page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }));
  return readPicture(page);
}

// Waits until the counter has stood still over several frame periods, as it does once a pause
// the page was given has taken hold, and returns the still picture.
export async function stillPicture(page) {
  const settle = 400;
  const deadline = Date.now() + 10000;
  let last = await framesDrawn(page);
  for (;;) {
    await page.waitForTimeout(settle);
    const now = await framesDrawn(page);
    if (now === last) return readPicture(page);
    if (Date.now() > deadline) {
      throw new Error(`the page did not stop: its frame counter went on from ${last} to ${now}`);
    }
    last = now;
  }
}

// Whether the animation stands: no frame drawn over several of its periods (72 ms each).
export async function isPaused(page) {
  const before = await framesDrawn(page);
  await page.waitForTimeout(400);
  return (await framesDrawn(page)) === before;
}

// Pauses, checks that it stays paused (nothing drawn, nothing counted over several frames),
// and returns the still picture.
export async function pauseWith(page, toggle) {
  await toggle(page);
  const first = await stillPicture(page);
  await page.waitForTimeout(500);
  const second = await readPicture(page);
  assert.equal(second.frames, first.frames,
    `the frame counter went on while paused, from ${first.frames} to ${second.frames}`);
  const moved = rgbDifference(first, second.rgba);
  assert.equal(moved, null, `the picture changed while paused: ${moved}`);
  return second;
}

// Resumes and waits until the page has drawn a few more frames.
export async function resumeWith(page, toggle, still) {
  await toggle(page);
  await waitForFrames(page, still.frames + 3);
}

export const pressSpace = (page) => page.keyboard.press('Space');
