// The page as people use it, in headless Chromium: opened from disk (file://), or for a folder
// target from 127.0.0.1 with the origin-private file system standing in for the folder that the
// picker would give (headless Chromium cannot answer the picker, and a page from disk has no such file
// system). Every case checks the page's texts, the observation files byte for byte (read back from the
// downloaded zip with Python's zipfile, which checks the CRCs, or from the folder), and that neither the
// page nor its workers made a request or logged an error.
//
//   VX_PAGE=build/web/vemox-convert-<version>.html VX_OUT=build/web node --test web/tests/page.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { catchDownloads, FIREFOX, launch, launchFirefox, serveFile, watch } from './browser.mjs';

const PAGE = process.env.VX_PAGE;
const OUT = process.env.VX_OUT;
const EXAMPLES = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'examples');
const READY = 'Conversion is ready';
const CANCELLED = 'Conversion cancelled';

const expected = Object.fromEntries(
  readdirSync(join(EXAMPLES, 'expected')).map((name) => [name, readFileSync(join(EXAMPLES, 'expected', name))]));
const READING = ['R01', 'R02'].map((r) => `Zelvan-Reading task 03-14-2024 ${r}.txt`)
  .concat('Zelvan-Reading task 03-15-2024 R03.txt');
const SHELF = ['P01', 'P02'].map((p) => `Zelvan-Shelf study 2024-03-14 ${p} shelf.txt`);
const KIOSK = 'Zelvan-Kiosk pilot 2024-05-21 K07 ticket machine.txt';
const LAB = 'Zelvan-Face preference 2024-06-03 S12-run 2.txt';
const expectedOf = (...names) => Object.fromEntries(names.flat().map((name) => [name, expected[name]]));

const GOOD = ['reading-task.tsv', 'shelf-study.tsv', 'kiosk-visit.vexo', 'lab-session.vexo'];
const ASKING = ['reading-task.tsv', 'broken/missing-timestamp.tsv', 'shelf-study.tsv'];
const QUESTION = [
  'The file missing-timestamp.tsv was not converted. The file does not contain all required columns ' +
    '(RecordingTimestamp, RecordingName). Continue converting files?',
  'line 1: the header has AOI-hit columns but lacks "RecordingTimestamp"',
];
const CANCELLING = ['reading-task.tsv', '@big.tsv'];

// Only the data differ: the exports (from examples/, or '@' for a fixture made below), where the files
// go, the answers to the questions, when to cancel, and what must come of it.
const CASES = [
  {
    name: 'the examples convert into the expected files, through the zip; the finished page',
    files: GOOD,
    status: READY,
    outputs: expectedOf(READING, SHELF, KIOSK, LAB),
    finishedPage: true,
  },
  {
    name: 'the examples convert straight into a folder, beside a file of the same name, which stays',
    target: 'folder',
    existing: { [READING[0]]: 'not an observation file\r\n' },
    files: GOOD,
    status: READY,
    outputs: {
      ...expectedOf(READING.slice(1), SHELF, KIOSK, LAB),
      'Zelvan-Reading task 03-14-2024 R01(1).txt': expected[READING[0]],
    },
  },
  {
    name: 'a broken export shows its message and detail, and keeps the file it had begun',
    files: ['broken/truncated-events.vexo'],
    message: ['The input file contains malformed content.', 'line 57: event row has 4 fields; the "[Event]" column line names 8'],
    outputs: { 'Zelvan-Kiosk pilot 2024-05-21 K08 ticket machine.txt': Buffer.from('2024-05-21\t10:03:55.004\r\n0\t\t\t\t\t\r\n') },
  },
  {
    name: 'one export that lacks a required column stops with its message',
    files: ['broken/missing-timestamp.tsv'],
    message: [
      'The file was not converted. The file does not contain all required columns (RecordingTimestamp, RecordingName).',
      QUESTION[1],
    ],
    outputs: {},
  },
  {
    name: 'an unknown extension stops the batch there',
    files: ['reading-task.tsv', '@notes.txt', 'shelf-study.tsv'],
    message: ['Unknown file extension.', ''],
    outputs: expectedOf(READING),
  },
  {
    name: 'several exports: a failed one asks, and Yes goes on',
    files: ASKING,
    answers: [true],
    status: READY,
    outputs: expectedOf(READING, SHELF),
  },
  {
    name: 'several exports: No stops the batch',
    files: ASKING,
    answers: [false],
    outputs: expectedOf(READING),
  },
  {
    name: 'the keyboard alone: Tab reaches Convert, Enter converts, the question has the focus on Yes',
    keyboard: true,
    files: ASKING,
    answers: [true],
    status: READY,
    outputs: expectedOf(READING, SHELF),
  },
  {
    name: 'Cancel leaves nothing of the export it stopped, and keeps the files before',
    files: CANCELLING,
    cancelAt: 30,
    status: CANCELLED,
    outputs: expectedOf(READING),
  },
  {
    name: 'Escape cancels too, and a folder loses the stopped export\'s files',
    keyboard: true,
    target: 'folder',
    files: CANCELLING,
    cancelAt: 30,
    status: CANCELLED,
    outputs: expectedOf(READING),
  },
];

let browser;
let downloads;
let server;
let work;

before(async () => {
  assert.ok(PAGE, 'VX_PAGE names the built page');
  work = mkdtempSync(join(tmpdir(), 'vx-page-test-'));
  writeFileSync(join(work, 'notes.txt'), 'not an export\n');
  writeFileSync(join(work, 'big.tsv'), bigExport());
  browser = await launch();
  downloads = await catchDownloads(browser, work);
  server = await serveFile(PAGE);
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// About 48 MB of one study whose recording changes every 20,000 rows: files are closed (and listed)
// all along, so a cancel midway has files of this export to remove.
function bigExport() {
  const header = readFileSync(join(EXAMPLES, 'reading-task.tsv'), 'latin1').split('\n')[0];
  const rows = [header];
  for (let row = 0; row < 640000; row++) {
    const recording = `B${String(Math.floor(row / 20000)).padStart(2, '0')}`;
    const time = (row % 20000) * 8;
    const hit = Math.floor(row / 50) % 2;
    rows.push(`Big study\tBo\t${recording}\t03/14/2024\t14:02:11.500\t${time}\tpage-1.png\t895\t123\tFixation\t${hit}\t0\t0\t0`);
  }
  return rows.join('\n') + '\n';
}

for (const c of CASES) test(c.name, () => runCase(c));

// Firefox from disk too: it has no folder picker, so the page offers the zip alone.
test('the examples convert in Firefox, through the zip; no folder is offered there', async () => {
  const downloads = mkdtempSync(join(work, 'firefox-'));
  const firefox = await launchFirefox(downloads);
  try {
    const page = await firefox.newPage();
    const url = pathToFileURL(PAGE).href;
    const watched = watch(page, url);
    await page.goto(url);
    await page.waitForSelector('body[data-state="idle"]');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('target-folder').disabled,
      document.getElementById('folder-note').hidden]), [true, false]);
    await (await page.$('#files')).uploadFile(...GOOD.map((file) => join(EXAMPLES, file)));
    await page.click('#convert');
    await page.waitForFunction(() => document.body.dataset.state === 'done');
    assert.equal(await page.evaluate(() => document.getElementById('status').textContent), READY);
    await page.click('#download');
    const zip = join(downloads, 'observation-files.zip');
    for (let i = 0; i < 300 && !existsSync(zip); i++) await new Promise((resolve) => setTimeout(resolve, 50));
    const outputs = readZip(zip);
    const want = expectedOf(READING, SHELF, KIOSK, LAB);
    assert.deepEqual(Object.keys(outputs).sort(), Object.keys(want).sort());
    for (const name of Object.keys(want)) assert.ok(outputs[name].equals(want[name]), `${name} has other bytes`);
    assert.deepEqual(watched.network(), [], 'requests beyond the page itself');
    assert.deepEqual(watched.errors, []);
  } finally {
    await firefox.close();
  }
});

async function runCase(c) {
  const page = await browser.newPage();
  try {
    const url = c.target === 'folder' ? server.url : pathToFileURL(PAGE).href;
    const watched = watch(page, url);
    await page.goto(url);
    await page.waitForSelector('body[data-state="idle"]');
    if (c.target === 'folder') await useFolder(page, c.existing ?? {});
    const paths = c.files.map((file) => (file.startsWith('@') ? join(work, file.slice(1)) : join(EXAMPLES, file)));
    await (await page.$('#files')).uploadFile(...paths);
    await page.evaluate(cancelAtPercent, c.cancelAt ?? 0, Boolean(c.keyboard));
    if (c.keyboard) {
      await page.focus('#files');
      for (let i = 0; i < 8 && (await page.evaluate(() => document.activeElement.id)) !== 'convert'; i++)
        await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'convert');
      await page.keyboard.press('Enter');
    } else {
      await page.click('#convert');
    }

    const questions = [];
    const answers = [...(c.answers ?? [])];
    for (;;) {
      await page.waitForFunction(() => ['asking', 'done'].includes(document.body.dataset.state), { timeout: 60000 });
      if ((await page.evaluate(() => document.body.dataset.state)) === 'done') break;
      questions.push(await page.evaluate(() => [$('question-text').textContent, $('question-detail').textContent]));
      const yes = answers.shift();
      assert.notEqual(yes, undefined, 'a question that the case did not expect');
      if (c.keyboard) {
        assert.equal(await page.evaluate(() => document.activeElement.id), 'yes');
        if (!yes) await page.keyboard.press('Tab');
        await page.keyboard.press('Enter');
      } else {
        await page.click(yes ? '#yes' : '#no');
      }
    }

    const shown = await page.evaluate(() => ({
      status: $('status').textContent,
      message: $('message').hidden ? null : [$('message-text').textContent, $('message-detail').textContent],
      rowsAtCancel: window.vxTest.rowsAtCancel,
    }));
    assert.equal(shown.status, c.status ?? '');
    assert.deepEqual(shown.message, c.message ?? null);
    assert.deepEqual(questions, (c.answers ?? []).map(() => QUESTION));
    if (c.cancelAt) assert.ok(shown.rowsAtCancel > READING.length, 'the stopped export had listed files of its own');

    const outputs = c.target === 'folder' ? await folderFiles(page) : await zipFiles(page);
    const want = { ...c.outputs };
    for (const [name, text] of Object.entries(c.existing ?? {})) want[name] = Buffer.from(text);
    assert.deepEqual(Object.keys(outputs).sort(), Object.keys(want).sort());
    for (const name of Object.keys(want)) assert.ok(outputs[name].equals(want[name]), `${name} has other bytes`);

    if (c.finishedPage) await checkFinishedPage(page);
    assert.deepEqual(watched.network(), [], 'requests beyond the page itself');
    assert.deepEqual(watched.errors, []);
  } finally {
    await page.close();
  }
}

// Runs in the page: cancels (with the button, or Escape) once the last file is `percent` through, and
// notes how many observation files were listed then.
function cancelAtPercent(percent, escape) {
  window.$ = (id) => document.getElementById(id);
  window.vxTest = { rowsAtCancel: null };
  if (!percent) return;
  new MutationObserver(() => {
    const progress = /Converting file (\d+) of (\d+): (\d+)%/.exec($('progress-text').textContent);
    if (!progress || progress[1] !== progress[2] || Number(progress[3]) < percent || window.vxTest.rowsAtCancel !== null) return;
    window.vxTest.rowsAtCancel = $('outputs').rows.length;
    if (escape) document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    else $('cancel').click();
  }).observe($('progress-text'), { childList: true, characterData: true, subtree: true });
}

// A fresh folder of the origin-private file system, holding `existing`, is what the folder picker gives.
async function useFolder(page, existing) {
  await page.evaluate(async (files) => {
    const root = await navigator.storage.getDirectory();
    const folder = await root.getDirectoryHandle(`case-${Date.now()}-${Math.random()}`, { create: true });
    for (const [name, text] of Object.entries(files)) {
      const writable = await (await folder.getFileHandle(name, { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    }
    window.vxFolder = folder;
    window.showDirectoryPicker = async () => folder;
  }, existing);
  await page.click('#target-folder');
  await page.click('#pick-folder');
  await page.waitForFunction(() => document.getElementById('folder-name').textContent.startsWith('case-'));
}

async function folderFiles(page) {
  const files = await page.evaluate(async () => {
    const files = {};
    for await (const [name, handle] of window.vxFolder.entries()) {
      const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      files[name] = Array.from(bytes);
    }
    return files;
  });
  return Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, Buffer.from(bytes)]));
}

// The zip that Download gives, read by Python's zipfile: its CRC check, the fixed date, stored entries.
async function zipFiles(page) {
  const listed = await page.evaluate(() => $('outputs').rows.length);
  if (listed === 0) {
    assert.equal(await page.evaluate(() => $('results').hidden), true);
    return {};
  }
  await page.click('#download');
  const download = await downloads.next();
  assert.deepEqual({ name: download.name, state: download.state }, { name: 'observation-files.zip', state: 'completed' });
  return readZip(join(work, download.guid));
}

function readZip(path) {
  const read = `
import base64, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    for i in z.infolist():
        assert i.date_time == (1980, 1, 1, 0, 0, 0) and i.compress_type == zipfile.ZIP_STORED, i
    print(json.dumps({i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist()}))`;
  const files = JSON.parse(execFileSync('/usr/bin/python3', ['-c', read, path]));
  return Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, Buffer.from(bytes, 'base64')]));
}

// The finished page: its screenshot for the README, every control named for screen readers, and no
// sideways scrolling at 200 % zoom of a small window (320 CSS pixels wide).
async function checkFinishedPage(page) {
  if (OUT) await page.screenshot({ path: join(OUT, 'page-screenshot.png'), fullPage: true });
  const unnamed = [];
  const visit = (node) => {
    if (['button', 'radio', 'checkbox', 'textbox', 'combobox'].includes(node.role) && !node.name) unnamed.push(node.role);
    for (const child of node.children ?? []) visit(child);
  };
  visit(await page.accessibility.snapshot({ interestingOnly: false }));
  assert.deepEqual(unnamed, [], 'controls without a name');
  await page.setViewport({ width: 320, height: 700, deviceScaleFactor: 2 });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.ok(overflow <= 0, `the page scrolls sideways by ${overflow} px at 320 px`);
}
