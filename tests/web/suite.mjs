// What every browser suite sets up: the built site served and Chromium started before its tests,
// both ended after them. The suite reads them from the object given back (its server and browser).
import { after, before } from 'node:test';
import { launchChromium, requireSite, serveSite, siteFolder } from './site.mjs';

export function servedInChromium() {
  const held = { server: undefined, browser: undefined };
  before(async () => {
    const folder = siteFolder();
    requireSite(folder);
    held.server = await serveSite(folder);
    held.browser = await launchChromium();
  });
  after(async () => {
    await held.browser?.close();
    await held.server?.stop();
  });
  return held;
}
