// What the page's tests and benchmark share: Debian's Chromium started headless by puppeteer-core
// (nothing is downloaded; CHROMIUM names another binary), a record of every request and console error,
// downloads caught into a folder, and a one-file server on 127.0.0.1 for what a page opened from disk
// may not use (the origin-private file system, which stands in for a folder the person picks).
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';

export async function launch({ args = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'vx-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    dumpio: Boolean(process.env.VX_DUMPIO),
    userDataDir: profile,
    args: [
      '--no-sandbox', // the tests may run as root
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-features=MediaRouter,OptimizationHints,Translate',
      ...args,
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  return browser;
}

// Firefox ESR headless (WebDriver BiDi), its downloads going into `downloads`.
export async function launchFirefox(downloads) {
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    dumpio: Boolean(process.env.VX_DUMPIO),
    extraPrefsFirefox: {
      'browser.download.folderList': 2,
      'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true,
    },
  });
}

// Every request of the page and its workers, and every console error, page error and policy violation.
// A request counts as network use unless it is for the page itself, a blob: (the workers) or data:.
export function watch(page, pageUrl) {
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  return {
    errors,
    network: () => requests.filter((url) => url !== pageUrl && !/^(blob|data):/.test(url)),
  };
}

// Downloads go into `folder`, each under its download id (guid); next() gives the next one that ended,
// with the name that the page suggested.
export async function catchDownloads(browser, folder) {
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
  const names = new Map();
  const done = [];
  session.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
  session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed' || event.state === 'canceled') done.push({ guid: event.guid, name: names.get(event.guid), state: event.state });
  });
  return {
    async next(timeout = 30000) {
      const start = Date.now();
      while (done.length === 0) {
        if (Date.now() - start > timeout) throw new Error(`no download within ${timeout} ms`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      return done.shift();
    },
  };
}

// Serves the one file `path` on 127.0.0.1 (a secure context, unlike file://); resolves with its URL and
// a close().
export async function serveFile(path) {
  const body = readFileSync(path);
  const server = createServer((request, response) => {
    response.writeHead(request.url === `/${basename(path)}` ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(request.url === `/${basename(path)}` ? body : '');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/${encodeURIComponent(basename(path))}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
