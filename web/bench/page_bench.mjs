// The page's benchmark (bench/run_bench.sh --web): the built page, opened from disk in headless Chromium,
// converts one export, round after round, each time paired with a plain read of the same file in blocks
// by the page's own reading worker into a worker that only takes the blocks (the browser's limit), in
// turns one or the other first. Prints one JSON line: the times, the browser's memory (PSS of all its
// processes) on an empty tab and at its peak during the conversions, and the engine's WebAssembly memory.
//
//   node web/bench/page_bench.mjs --page build/web/vemox-convert-<version>.html [--runs N] FILE
import { pathToFileURL } from 'node:url';
import { launch } from '../tests/browser.mjs';
import { browserPss, samplePss } from './procmem.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
};
const pagePath = option('--page');
const runs = Number(option('--runs', '3'));
const file = process.argv.at(-1);

// The worker that only takes the reading worker's pieces, as the engine's worker would, and says when
// the last one came.
const SINK = `onmessage = ({ data }) => {
  const port = data.port;
  let bytes = 0;
  const start = performance.now();
  port.onmessage = ({ data: message }) => {
    if (message.type === 'piece') {
      bytes += message.size;
      port.postMessage({ type: 'consumed', index: 0, bytes: message.size, buffer: message.buffer }, [message.buffer]);
    } else {
      postMessage({ seconds: (performance.now() - start) / 1000, bytes, error: message.message || '' });
    }
  };
  port.postMessage({ type: 'read', index: 0, file: data.file });
};`;

function readInPage(sink) {
  const workerOf = (text) => new Worker(URL.createObjectURL(new Blob([text], { type: 'text/javascript' })));
  const reader = workerOf(document.getElementById('vx-reader-worker').textContent);
  const taker = workerOf(sink);
  const channel = new MessageChannel();
  reader.postMessage({ type: 'connect', port: channel.port2 }, [channel.port2]);
  return new Promise((resolve) => {
    taker.onmessage = ({ data }) => {
      reader.terminate();
      taker.terminate();
      resolve(data);
    };
    const file = document.getElementById('files').files[0];
    taker.postMessage({ file, port: channel.port1 }, [channel.port1]);
  });
}

const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const browser = await launch({ args: process.env.VX_JS_FLAGS ? [`--js-flags=${process.env.VX_JS_FLAGS}`] : [] });
try {
  const root = browser.process().pid;
  const page = await browser.newPage();
  await page.goto('about:blank');
  await settle(1500);
  const emptyPss = browserPss(root);
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForSelector('body[data-state="idle"]');
  await (await page.$('#files')).uploadFile(file);
  const rounds = [];
  let peakPss = 0;
  let wasmMemory = 0;
  for (let round = 0; round < runs; round++) {
    const result = {};
    const read = async () => {
      const done = await page.evaluate(readInPage, SINK);
      if (done.error) throw new Error(`reading failed: ${done.error}`);
      result.read = done.seconds;
    };
    const convert = async () => {
      const sampler = samplePss(root);
      const start = performance.now();
      await page.click('#convert');
      await page.waitForFunction(() => document.body.dataset.state === 'done', { polling: 'mutation', timeout: 0 });
      result.convert = (performance.now() - start) / 1000;
      peakPss = Math.max(peakPss, sampler.stop());
      const shown = await page.evaluate(() => [document.getElementById('status').textContent, document.body.dataset.memory, document.body.dataset.waited]);
      result.waited = Number(shown[2]);
      if (shown[0] !== 'Conversion is ready') throw new Error(`the conversion ended with "${shown[0]}"`);
      wasmMemory = Math.max(wasmMemory, Number(shown[1]));
    };
    for (const step of round % 2 === 0 ? [read, convert] : [convert, read]) await step();
    rounds.push(result);
  }
  const outputs = await page.evaluate(() => document.getElementById('outputs').rows.length);
  console.log(JSON.stringify({ file, rounds, emptyPss, peakPss, wasmMemory, outputs }));
} finally {
  await browser.close();
}
