// What the browser tests share: Debian's chromium, headless, on the page
// served from 127.0.0.1, with the tests' scripts run before the page's own.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../../web/serve.mjs';

export const CHROMIUM_FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// The game's buttons by their bit in a poll's value.
export const BUTTON_NAMES = { 0: 'UP', 2: 'LEFT', 4: 'DOWN', 6: 'RIGHT', 8: 'START', 9: 'SELECT', 10: 'L',
  11: 'R', 12: 'A', 13: 'B', 16: 'VOLUP', 17: 'VOLDOWN' };

export function buttonNames(bits) {
  const names = Object.keys(BUTTON_NAMES).filter((i) => bits & (1 << i)).map((i) => BUTTON_NAMES[i]);
  return names.length ? names.join(' ') : '-';
}

// A page in a fresh profile; `problems` collects console errors, page errors
// and failed requests, `messages` everything the page printed.
export async function openPage(webFolder, initScripts) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velo-chromium-'));
  const server = await serve(webFolder, 0);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS,
    viewport: { width: 1000, height: 1000 },
  });
  const problems = [], messages = [];
  const page = context.pages()[0] || await context.newPage();
  page.on('console', (m) => {
    messages.push(m.text());
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  for (const script of initScripts) await page.addInitScript(script);
  const close = async () => {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { page, context, url: `http://127.0.0.1:${server.address().port}/`, problems, messages, close };
}

// Polls the page until `predicate` (run in the page with `arg`) holds, or
// fails when `ms` pass first.
export async function waitFor(page, what, predicate, ms, arg) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await page.evaluate(predicate, arg)) return true;
    await page.waitForTimeout(50);
  }
  throw new Error(`waited ${ms} ms for ${what}`);
}

// The checks of one test file: each printed as ok or FAIL and counted; the
// tally at the end, and the file's exit status.
export function checks(name) {
  let passed = 0, failed = 0;
  return {
    check(ok, what) {
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
      if (ok) passed++; else failed++;
      return ok;
    },
    finish() {
      console.log(`${name}: ${passed} passed, ${failed} failed`);
      process.exit(failed ? 1 : 0);
    },
  };
}
