// The reading worker: reads the file being converted in pieces and hands them to the engine's worker
// through a message port, ahead of the engine by a few pieces, so that reading from disk goes on while
// the engine converts (the engine's worker takes messages only between pieces). A piece's buffer is
// transferred, never copied, and comes back with the engine's word that it has been consumed, to be read
// into again: reading leaves no garbage behind, which the browser would otherwise collect only late.
//
//   engine -> reader  {type: 'read', index, file}   {type: 'consumed', index, bytes, buffer}   {type: 'stop', index}
//   reader -> engine  {type: 'piece', index, buffer, size}   {type: 'end', index}   {type: 'error', index, message}
'use strict';

// Bytes per piece, and bytes handed over but not yet consumed, at most.
const PIECE = 4 << 20;
const AHEAD = 16 << 20;

let port = null;
let current = null;
const pool = [];

self.onmessage = (event) => {
  if (event.data.type === 'connect') {
    port = event.data.port;
    port.onmessage = onEngineMessage;
  }
};

function onEngineMessage(event) {
  const message = event.data;
  if (message.buffer && message.buffer.byteLength === PIECE) pool.push(message.buffer);
  if (message.type === 'read') {
    if (current) stop(current);
    current = { index: message.index, file: message.file, offset: 0, unconsumed: 0, stopped: false, busy: false };
    pump(current);
  } else if (message.type === 'consumed' && current && current.index === message.index) {
    current.unconsumed -= message.bytes;
    pump(current);
  } else if (message.type === 'stop' && current && current.index === message.index) {
    stop(current);
    current = null;
  }
}

function stop(reading) {
  reading.stopped = true;
  if (reading.stream) reading.stream.cancel().catch(() => {});
}

// Reads on while fewer than AHEAD bytes wait with the engine; one loop at a time per file.
async function pump(reading) {
  if (reading.busy) return;
  reading.busy = true;
  try {
    let ended = false;
    while (!reading.stopped && reading.unconsumed < AHEAD) {
      if (reading.offset >= reading.file.size) {
        ended = true;
        break;
      }
      const { buffer, size } = await readPiece(reading, Math.min(PIECE, reading.file.size - reading.offset));
      if (reading.stopped) return;
      // No byte: the file became shorter than when it was chosen (the engine tells so).
      if (size === 0) {
        ended = true;
        break;
      }
      reading.offset += size;
      reading.unconsumed += size;
      port.postMessage({ type: 'piece', index: reading.index, buffer, size }, [buffer]);
    }
    if (ended && !reading.stopped) {
      reading.stopped = true;
      port.postMessage({ type: 'end', index: reading.index });
    }
  } catch (error) {
    if (!reading.stopped) {
      reading.stopped = true;
      port.postMessage({ type: 'error', index: reading.index, message: error && error.message ? error.message : String(error) });
    }
  } finally {
    reading.busy = false;
  }
}

// Up to `wanted` bytes into a buffer of the pool: from the file's byte stream, read into that buffer
// (a BYOB reader); where a browser has none, from a slice of the file (a new buffer each time).
async function readPiece(reading, wanted) {
  if (reading.stream === undefined) {
    try {
      reading.stream = reading.file.stream().getReader({ mode: 'byob' });
    } catch {
      reading.stream = null;
    }
  }
  if (reading.stream === null) {
    const buffer = await reading.file.slice(reading.offset, reading.offset + wanted).arrayBuffer();
    return { buffer, size: buffer.byteLength };
  }
  let buffer = pool.pop() || new ArrayBuffer(PIECE);
  let size = 0;
  while (size < wanted) {
    const { done, value } = await reading.stream.read(new Uint8Array(buffer, size, wanted - size));
    if (value) buffer = value.buffer;
    if (done) break;
    size += value.byteLength;
  }
  return { buffer, size };
}
