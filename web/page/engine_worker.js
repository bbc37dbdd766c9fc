// The engine's worker: runs the WebAssembly engine (engine.js, built by Emscripten, with the module's
// bytes in VX_WASM_BASE64 before it) and gives it what it asks for (web/engine/host.h) as `self.vxHost`:
// the files' bytes from the reading worker, the observation files (kept for the zip, or written into the
// folder the person picked) and the page's messages, question and cancel. One batch at a time:
//
//   page -> worker   {type: 'connect', port}                the reading worker's port
//                    {type: 'run', files, mode: 'zip'|'folder', folder}
//                    {type: 'answer', yes}   {type: 'cancel'}
//   worker -> page   {type: 'ready', texts}   {type: 'started', index, count}   {type: 'progress', ...}
//                    {type: 'finished', index, code, result, line, reason}   {type: 'message' | 'ask', ...}
//                    {type: 'output', id, name, size, crc, blob}   {type: 'removed', id}
//                    {type: 'done', outcome, memory}   {type: 'crashed', index, error}
'use strict';
/* global createEngine, VX_WASM_BASE64 */

// Kept file bytes become a Blob (which the browser may keep out of this worker's memory) every so often.
const BLOB_EVERY = 16 << 20;
// The engine lets this worker take its messages (a cancel, the next pieces) at least this often: after
// every piece it has consumed, and after this many bytes written into kept files.
const YIELD_WRITTEN = 8 << 20;
const NOTHING_YET = -1;
const READ_FAILED = -2;
const TAKEN = -1;
const CREATE_FAILED = -2;

let engine = null;
let port = null;
let run = null;

// A promise settled in a later task, after the messages already waiting (a zero timeout may be held
// back for several milliseconds; a message is not).
const ticks = new MessageChannel();
const tickWaiters = [];
ticks.port1.onmessage = () => tickWaiters.shift()();
function nextTask() {
  return new Promise((resolve) => {
    tickWaiters.push(resolve);
    ticks.port2.postMessage(0);
  });
}

function bytesOfBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function describe(error) {
  if (error && error.name === 'QuotaExceededError') return 'No space left on device';
  return error && error.message ? error.message : String(error);
}

// The key under which two names are one file: letter case ignored, as on Windows and macOS, where the
// zip may be unpacked.
const keyOf = (name) => name.toLowerCase();

self.vxHost = {
  settle(value, wakeUp) {
    if (value && typeof value.then === 'function') value.then(wakeUp, () => wakeUp(0));
    else wakeUp(value);
  },
  toHeap(text) {
    const size = engine.lengthBytesUTF8(text) + 1;
    const at = engine._malloc(size);
    if (at) engine.stringToUTF8(text, at, size);
    return at;
  },

  // ---- the chosen files -----------------------------------------------------------------------------
  fileSize: (index) => run.files[index].size,
  takeBytes(index, into, capacity) {
    const reading = run.reading;
    if (reading.yieldDue) {
      reading.yieldDue = false;
      return NOTHING_YET;
    }
    if (reading.queue.length === 0) {
      if (!reading.ended) return NOTHING_YET;
      return reading.error ? READ_FAILED : 0;
    }
    const head = reading.queue[0];
    const count = Math.min(capacity, head.length - reading.at);
    engine.HEAPU8.set(head.subarray(reading.at, reading.at + count), into);
    reading.at += count;
    if (reading.at === head.length) {
      reading.queue.shift();
      reading.at = 0;
      reading.yieldDue = true;
      // The buffer goes back to be read into again.
      port.postMessage({ type: 'consumed', index, bytes: head.length, buffer: head.buffer }, [head.buffer]);
    }
    return count;
  },
  awaitBytes() {
    const reading = run.reading;
    if (reading.queue.length > 0 || reading.ended) return nextTask();
    const start = performance.now();
    return new Promise((resolve) => (reading.wake = resolve)).then(() => {
      run.waited += performance.now() - start;
    });
  },
  readError: () => run.reading.error,

  // ---- observation files ------------------------------------------------------------------------------
  createOutput(name) {
    if (run.mode === 'folder') return createInFolder(name);
    if (run.keys.has(keyOf(name))) return TAKEN;
    run.keys.add(keyOf(name));
    run.outputs.push({ name, parts: [], partBytes: 0, blobs: [], size: 0 });
    return run.outputs.length - 1;
  },
  createError: () => run.createError,
  writeOutput(id, bytes, size) {
    const output = run.outputs[id];
    const piece = engine.HEAPU8.slice(bytes, bytes + size);
    if (run.mode === 'folder') {
      return output.writable.write(piece).then(
        () => ((output.size += size), 1),
        (error) => ((output.error = describe(error)), 0));
    }
    output.parts.push(piece);
    output.size += size;
    output.partBytes += size;
    if (output.partBytes >= BLOB_EVERY) {
      output.blobs.push(new Blob(output.parts));
      output.parts = [];
      output.partBytes = 0;
    }
    run.written += size;
    if (run.written < YIELD_WRITTEN) return 1;
    run.written = 0;
    return nextTask().then(() => 1);
  },
  closeOutput(id, crc) {
    const output = run.outputs[id];
    const report = () => {
      const blob = run.mode === 'folder' ? null : new Blob(output.blobs.concat(output.parts));
      output.parts = output.blobs = [];
      postMessage({ type: 'output', id, name: output.name, size: output.size, crc: crc >>> 0, blob });
      return 1;
    };
    if (run.mode !== 'folder') return report();
    return output.writable.close().then(report, (error) => ((output.error = describe(error)), 0));
  },
  outputError: (id) => run.outputs[id].error || 'the file could not be written',
  removeOutput(name) {
    const id = run.outputs.findIndex((output) => output.name === name && !output.removed);
    if (id < 0) return 0;
    run.outputs[id].removed = true;
    run.keys.delete(keyOf(name));
    postMessage({ type: 'removed', id });
    if (run.mode !== 'folder') return 1;
    return run.folder.removeEntry(name).then(() => 1, () => 0);
  },
  wantsCrc: () => run.mode !== 'folder',

  // ---- the page -------------------------------------------------------------------------------------
  fileStarted(index, count) {
    run.current = index;
    run.percent = -1;
    run.reading = { index, queue: [], at: 0, ended: false, error: '', wake: null, yieldDue: false };
    port.postMessage({ type: 'read', index, file: run.files[index] });
    postMessage({ type: 'started', index, count });
  },
  progress(read, total) {
    const percent = read >= total ? 100 : Math.floor((read * 100) / total);
    if (percent === run.percent) return;
    run.percent = percent;
    postMessage({ type: 'progress', index: run.current, percent });
  },
  fileFinished(index, code, result, line, reason) {
    port.postMessage({ type: 'stop', index });
    run.reading = null;
    postMessage({ type: 'finished', index, code, result, line, reason });
  },
  showMessage(text, line, reason) {
    postMessage({ type: 'message', text, line, reason });
  },
  ask(text, line, reason) {
    if (run.cancelled) return 0;
    postMessage({ type: 'ask', text, line, reason });
    return new Promise((resolve) => (run.answer = resolve));
  },
  cancelRequested: () => run.cancelled,
  outOfMemory() {
    run.outOfMemory = true;
  },
};

async function createInFolder(name) {
  try {
    await run.folder.getFileHandle(name);
    return TAKEN;
  } catch (error) {
    // A folder of that name takes it as well; only nothing at all leaves it free.
    if (error.name === 'TypeMismatchError') return TAKEN;
    if (error.name !== 'NotFoundError') {
      run.createError = describe(error);
      return CREATE_FAILED;
    }
  }
  try {
    const handle = await run.folder.getFileHandle(name, { create: true });
    const writable = await handle.createWritable();
    run.outputs.push({ name, handle, writable, size: 0 });
    return run.outputs.length - 1;
  } catch (error) {
    run.createError = describe(error);
    return CREATE_FAILED;
  }
}

function onReaderMessage(event) {
  const message = event.data;
  const reading = run && run.reading;
  if (!reading || reading.index !== message.index) return;
  if (message.type === 'piece') {
    reading.queue.push(new Uint8Array(message.buffer, 0, message.size));
  } else {
    reading.ended = true;
    if (message.type === 'error') reading.error = message.message;
  }
  if (reading.wake) {
    const wake = reading.wake;
    reading.wake = null;
    wake();
  }
}

async function runBatch(message) {
  run = {
    files: message.files,
    mode: message.mode,
    folder: message.folder,
    keys: new Set(),
    outputs: [],
    reading: null,
    current: -1,
    cancelled: false,
    answer: null,
    createError: '',
    written: 0,
    waited: 0,
  };
  const names = message.files.map((file) => file.name);
  const size = names.reduce((sum, name) => sum + engine.lengthBytesUTF8(name) + 1, 0);
  const list = engine._malloc(size);
  let at = list;
  for (const name of names) {
    const length = engine.lengthBytesUTF8(name) + 1;
    engine.stringToUTF8(name, at, length);
    at += length;
  }
  try {
    const outcome = await engine.ccall('vx_run_batch', 'number', ['number', 'number'], [list, names.length], {
      async: true,
    });
    engine._free(list);
    postMessage({ type: 'done', outcome, memory: engine.HEAPU8.length, waited: run.waited / 1000 });
  } catch (error) {
    // The engine ran out of memory (or failed otherwise): this instance cannot go on; the page starts
    // another. Without exceptions, what C++ throws arrives as a number, and the engine throws nothing but
    // std::bad_alloc: the engine's own words for that failure.
    const outOfMemory = run.outOfMemory || typeof error === 'number';
    postMessage({ type: 'crashed', index: run.current, reason: outOfMemory ? 'not enough memory to convert this file' : describe(error) });
  }
}

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'connect') {
    port = message.port;
    port.onmessage = onReaderMessage;
  } else if (message.type === 'run') {
    runBatch(message);
  } else if (message.type === 'answer' && run && run.answer) {
    const answer = run.answer;
    run.answer = null;
    answer(message.yes ? 1 : 0);
  } else if (message.type === 'cancel' && run) {
    run.cancelled = true;
    if (run.answer) {
      const answer = run.answer;
      run.answer = null;
      answer(0);
    }
  }
};

createEngine({ wasmBinary: bytesOfBase64(VX_WASM_BASE64) }).then(
  (module) => {
    engine = module;
    const text = (pointer) => engine.UTF8ToString(pointer);
    postMessage({
      type: 'ready',
      texts: {
        selectFile: text(engine._vx_batch_text(1)),
        selectFolder: text(engine._vx_batch_text(2)),
        malformed: text(engine._vx_message_for(8, 1, 0)),
      },
    });
  },
  (error) => postMessage({ type: 'crashed', index: -1, reason: describe(error) }));
