// Frame intervals of the page in headless chromium with its CPU slowed
// down as a phone's is (the DevTools protocol's CPU throttling), on the
// desktop layout played with a key and on a phone's portrait layout played
// by touch. Figures only: nothing here passes or fails.
//
//   node bench/web-throttled.mjs WEB_FOLDER [FRAMES] [RATE...]
import { openPage, waitFor } from '../tests/web/page-support.mjs';

const [webFolder, framesArg, ...rateArgs] = process.argv.slice(2);
if (!webFolder) {
  console.error('usage: web-throttled.mjs WEB_FOLDER [FRAMES] [RATE...]');
  process.exit(2);
}
const FRAMES = Number(framesArg) || 100;
const RATES = rateArgs.length ? rateArgs.map(Number) : [1, 4, 6, 12];
// A poll gap this long holds one of the game's fixed pauses (a banner),
// which is no frame's time.
const PAUSE_MS = 500;
// A press as long as a player's, seen by a few polls.
const PRESS_MS = 150;

function installHooks() {
  window.veloTestHooks = {
    times: [],
    flipped() {},
    polled() { this.times.push(performance.now()); },
  };
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];

const { page, context, url, close } = await openPage(webFolder, [installHooks]);
const cdp = await context.newCDPSession(page);
const polls = () => page.evaluate(() => window.veloTestHooks.times.length);

// The layouts: how to reach play in each, and how to hold RIGHT there.
const LAYOUTS = [
  { name: 'desktop 1000x1000, keys', setUp: async () => {
    await page.goto(url);
    await waitFor(page, 'the page', () => document.getElementById('status').textContent === 'ready', 60000);
  }, press: async (code, vk) => {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code, key: code, windowsVirtualKeyCode: vk });
    await page.waitForTimeout(PRESS_MS);
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key: code, windowsVirtualKeyCode: vk });
  }, start: async function () { await this.press('Enter', 13); },
  hold: async () => {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code: 'ArrowRight', key: 'ArrowRight', windowsVirtualKeyCode: 39 });
  }, release: async () => {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'ArrowRight', key: 'ArrowRight', windowsVirtualKeyCode: 39 });
  } },
  { name: 'phone portrait 390x844 at 3 device px per CSS px, touch', setUp: async () => {
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.goto(url);
    await waitFor(page, 'the page', () => document.getElementById('status').textContent === 'ready', 60000);
  }, tapOn: async (selector) => {
    const [x, y] = await page.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    }, selector);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ id: 1, x, y }] });
    await page.waitForTimeout(PRESS_MS);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }, start: async function () { await this.tapOn('[data-button="START"]'); },
  hold: async () => {
    const [x, y] = await page.evaluate(() => {
      const r = document.querySelector('.velo-touch-dpad').getBoundingClientRect();
      return [r.left + r.width * 0.85, r.top + r.height / 2];
    });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ id: 2, x, y }] });
  }, release: async () => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  } },
];

console.log(`web page frame intervals under CPU throttling, ${FRAMES} frames of play each, load average ` +
  (await import('node:fs')).readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' '));
try {
  for (const layout of LAYOUTS) {
    await layout.setUp();
    if (layout.tapOn) await layout.tapOn('#cover');
    else await layout.press('Enter', 13);
    await waitFor(page, 'the title', () => window.veloTestHooks.times.length > 20, 30000);
    console.log(`${layout.name}:`);
    console.log('  slowdown   frames/s   median   p95      max    (ms between polls; fixed pauses left out)');
    for (const rate of RATES) {
      // Each rate plays from a fresh START: back to the title with L.
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      await layout.start();
      const started = await polls();
      await waitFor(page, 'play', (n) => window.veloTestHooks.times.length > n, 60000, started + 30);
      await layout.hold();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      const from = (await polls()) + 5;
      await waitFor(page, `${FRAMES} frames`, (n) => window.veloTestHooks.times.length > n, 60000 + FRAMES * 2000, from + FRAMES);
      await layout.release();
      const times = await page.evaluate(() => window.veloTestHooks.times);
      const gaps = [];
      let pauses = 0;
      for (let i = from + 1; i <= from + FRAMES; i++) {
        const gap = times[i] - times[i - 1];
        if (gap > PAUSE_MS) pauses++;
        else gaps.push(gap);
      }
      gaps.sort((a, b) => a - b);
      const rateFps = (gaps.length * 1000) / gaps.reduce((a, b) => a + b, 0);
      console.log(`  ${String(rate).padStart(5)}x   ${rateFps.toFixed(2).padStart(8)}   ${percentile(gaps, 50).toFixed(1).padStart(6)}` +
        `   ${percentile(gaps, 95).toFixed(1).padStart(6)}   ${gaps[gaps.length - 1].toFixed(1).padStart(6)}` +
        (pauses ? `   (${pauses} fixed pauses)` : ''));
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      // L goes back to the title for the next rate.
      if (layout.tapOn) await layout.tapOn('[data-button="L"]');
      else await layout.press('Home', 36);
      const back = await polls();
      await waitFor(page, 'the title again', (n) => window.veloTestHooks.times.length > n, 60000, back + 40);
    }
  }
} finally {
  await close();
}
