// The reading worker: reads the file being converted in large pieces and hands them to the engine's
// worker through a message port, ahead of the engine by a few pieces, so that reading from disk goes
// on while the engine converts (the engine's worker only takes messages between pieces). Pieces are
// transferred, never copied; the engine says what it has consumed, which lets the reading go on.
'use strict';

// Bytes per message, and bytes handed over but not yet consumed, at most.
const PIECE = 4 << 20;
const AHEAD = 16 << 20;

let port = null;
let current = null; // {index, file, offset, unconsumed, stopped, stream}

self.onmessage = (event) => {
  if (event.data.type === 'connect') {
    port = event.data.port;
    port.onmessage = onEngineMessage;
  }
};

function onEngineMessage(event) {
  const message = event.data;
  if (message.type === 'read') {
    if (current) current.stopped = true;
    current = { index: message.index, file: message.file, offset: 0, unconsumed: 0, stopped: false, busy: false };
    current.method = message.method || (typeof message.file.stream === 'function' ? 'stream' : 'slice');
    pump(current);
  } else if (message.type === 'consumed' && current && current.index === message.index) {
    current.unconsumed -= message.bytes;
    pump(current);
  } else if (message.type === 'stop' && current && current.index === message.index) {
    current.stopped = true;
    if (current.reader) current.reader.cancel().catch(() => {});
    current = null;
  }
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
      const buffers = reading.method === 'stream' ? await streamPiece(reading) : [await slicePiece(reading)];
      if (reading.stopped) return;
      const bytes = buffers.reduce((sum, buffer) => sum + buffer.byteLength, 0);
      // No byte: the file became shorter than when it was chosen (the engine tells so).
      if (bytes === 0) {
        ended = true;
        break;
      }
      reading.offset += bytes;
      reading.unconsumed += bytes;
      port.postMessage({ type: 'piece', index: reading.index, buffers }, buffers);
    }
    if (ended && !reading.stopped) {
      reading.stopped = true;
      port.postMessage({ type: 'end', index: reading.index });
    }
  } catch (error) {
    if (!reading.stopped) {
      reading.stopped = true;
      port.postMessage({ type: 'error', index: reading.index, message: describe(error) });
    }
  } finally {
    reading.busy = false;
  }
}

async function slicePiece(reading) {
  const end = Math.min(reading.file.size, reading.offset + PIECE);
  return reading.file.slice(reading.offset, end).arrayBuffer();
}

// The file's stream gives chunks of the browser's choosing; a piece gathers them without copying.
async function streamPiece(reading) {
  if (!reading.reader) reading.reader = reading.file.stream().getReader();
  const buffers = [];
  let bytes = 0;
  while (bytes < PIECE && reading.offset + bytes < reading.file.size) {
    const { done, value } = await reading.reader.read();
    if (done) break;
    const buffer =
      value.byteOffset === 0 && value.byteLength === value.buffer.byteLength ? value.buffer : value.slice().buffer;
    buffers.push(buffer);
    bytes += buffer.byteLength;
  }
  // Never past the size the file had when it was chosen, as the engine was told.
  const over = reading.offset + bytes - reading.file.size;
  if (over > 0) {
    const last = buffers.pop();
    buffers.push(last.slice(0, last.byteLength - over));
  }
  return buffers;
}

function describe(error) {
  return error && error.message ? error.message : String(error);
}
