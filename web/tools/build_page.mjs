// Builds the one self-contained page, vemox-convert-<version>.html: the engine (engine.js, and
// engine.wasm as base64) with the worker scripts in elements the browser does not run
// (<script type="text/js-worker">, started as Blob URL workers), the page's script and style inline,
// and a policy that allows exactly those and no request of any kind. The same inputs give the same bytes.
//
//   node web/tools/build_page.mjs --engine DIR_WITH_ENGINE_JS_AND_WASM --version 4.0.0 --out FILE.html
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const pageDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'page');
const option = (name) => {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) throw new Error(`build_page.mjs: ${name} is missing`);
  return process.argv[at + 1];
};
const engineDir = option('--engine');
const version = option('--version');
const out = option('--out');
const source = (name) => readFileSync(join(pageDir, name), 'utf8');

// Inlined text must not end its element early, nor open a comment there.
function inline(text, what) {
  if (/<\/(script|style)/i.test(text) || text.includes('<!--')) throw new Error(`${what} holds </script, </style or <!--`);
  return text;
}

// The engine's glue holds fetch and XMLHttpRequest paths that this page never takes (the module comes
// as bytes); were one ever taken, it fails here and the page hears of it, besides the policy blocking it.
const noNetwork = `for (const name of ['fetch', 'XMLHttpRequest', 'WebSocket', 'EventSource']) {
  self[name] = function () {
    postMessage({ type: 'network', what: name });
    throw new Error('this page makes no network request');
  };
}`;
const engineWorker = [
  "'use strict';",
  noNetwork,
  `const VX_WASM_BASE64 = '${readFileSync(join(engineDir, 'engine.wasm')).toString('base64')}';`,
  readFileSync(join(engineDir, 'engine.js'), 'utf8'),
  source('engine_worker.js'),
].join('\n');
const pageScript = [source('zip_store.js'), source('page.js')].join('\n');
const style = source('page.css');

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
  "default-src 'none'",
  `script-src ${hash(pageScript)} 'wasm-unsafe-eval'`,
  'worker-src blob:',
  `style-src ${hash(style)}`,
  "connect-src 'none'",
  "img-src 'none'",
  "font-src 'none'",
  "media-src 'none'",
  "object-src 'none'",
  "frame-src 'none'",
  "form-action 'none'",
  "base-uri 'none'",
].join('; ');

const page = source('page.html')
  .replaceAll('@VERSION@', version)
  .replace('@CSP@', policy)
  .replace('@STYLE@', () => inline(style, 'page.css'))
  .replace('@ENGINE_WORKER@', () => inline(engineWorker, 'the engine worker'))
  .replace('@READER_WORKER@', () => inline(`'use strict';\n${noNetwork}\n${source('reader_worker.js')}`, 'the reader worker'))
  .replace('@PAGE_SCRIPT@', () => inline(pageScript, 'the page script'));
mkdirSync(dirname(out), { recursive: true });
writeFileSync(out, page);
