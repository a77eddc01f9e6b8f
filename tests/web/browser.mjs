// SPDX-License-Identifier: MIT
// The page of web/ in headless Chromium, for its test and its benchmark:
// a static server on a loopback port and Debian's Chromium driven by
// puppeteer-core (which downloads no browser).  Every wait is bounded.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export function withTimeout(promise, ms, what) {
  let timer;
  const expiry = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer in ${ms} ms`)), ms);
  });
  return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}

// python3 -m http.server on a free port of 127.0.0.1, serving dir.
export async function serve(dir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await withTimeout(new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', () => reject(new Error('the static server stopped')));
    server.stdout.on('data', (chunk) => {
      const m = /port (\d+)/.exec(String(chunk));
      if (m) resolve(`http://127.0.0.1:${m[1]}/`);
    });
  }), 10000, 'the static server').catch((e) => { server.kill(); throw e; });
  return { url, stop: () => server.kill() };
}

// Headless Chromium with a fresh profile in `work`, nothing fetched from
// the network; the sandbox is off only for root, which it refuses.
export async function launch(work) {
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', `--user-data-dir=${join(work, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await withTimeout(puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, args, protocolTimeout: 30000,
  }), 30000, 'Chromium');
  return {
    browser,
    close: () => withTimeout(browser.close(), 10000, 'closing Chromium')
      .catch(() => browser.process()?.kill('SIGKILL')),
  };
}

// A new tab on the page, ready (the module compiled, the built-in scene
// drawn); `printed` collects whatever reaches its console.
export async function openPage(browser, url, width = 1280, height = 900) {
  const page = await browser.newPage();
  const printed = [];
  page.setDefaultTimeout(20000);
  page.on('console', (m) => printed.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => printed.push(`error: ${e.message}`));
  await page.setViewport({ width, height });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('body[data-state="ready"]');
  return { page, printed };
}

// Sets the page's file input to `path` and waits for its answer: a new
// frame or a message.
export async function drop(page, path) {
  const frames = await page.evaluate(() => window.vivavoru61.frames());
  await page.evaluate(() => { document.getElementById('message').hidden = true; });
  const input = await page.$('#file');
  await input.uploadFile(path);
  await page.waitForFunction((n) => window.vivavoru61.frames() > n || !document.getElementById('message').hidden,
    {}, frames);
}

// Sets a control of the page as a person would, with its change event.
export async function setControl(page, id, value) {
  await page.evaluate((id, value) => {
    const e = document.getElementById(id);
    if (e.type === 'checkbox') e.checked = value; else e.value = value;
    e.dispatchEvent(new Event('change'));
  }, id, value);
}
