// The page: the dialog's controls and rules for the engine in its worker (engine_worker.js), which
// reads through a worker of its own (reader_worker.js). Both workers run from the scripts inlined in
// this one file (Blob URLs), since a page opened from disk may load no other file.
'use strict';
/* global zipStore */

// The dialog's own texts; those of the batch rules come from the engine ('ready').
const READY_TEXT = 'Conversion is ready';
const CANCELLED_TEXT = 'Conversion cancelled';
const ZIP_NAME = 'observation-files.zip';

const $ = (id) => document.getElementById(id);
const state = {
  files: [],
  folder: null,
  texts: null,
  engine: null,
  reader: null,
  running: false,
  count: 0,
  current: -1,
  outputs: new Map(),
  mode: 'zip',
};

function startWorkers() {
  const workerOf = (id) => {
    const url = URL.createObjectURL(new Blob([$(id).textContent], { type: 'text/javascript' }));
    const worker = new Worker(url);
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return worker;
  };
  if (state.engine) state.engine.terminate();
  if (state.reader) state.reader.terminate();
  state.engine = workerOf('vx-engine-worker');
  state.reader = workerOf('vx-reader-worker');
  const channel = new MessageChannel();
  state.engine.postMessage({ type: 'connect', port: channel.port1 }, [channel.port1]);
  state.reader.postMessage({ type: 'connect', port: channel.port2 }, [channel.port2]);
  state.engine.onmessage = (event) => onEngineMessage(event.data);
  state.reader.onmessage = (event) => onEngineMessage(event.data);
  state.engine.onerror = (event) => {
    event.preventDefault();
    onEngineMessage({ type: 'crashed', index: state.current, reason: event.message || 'the engine stopped' });
  };
}

function formatSize(bytes) {
  if (bytes < 1000) return `${bytes} ${bytes === 1 ? 'byte' : 'bytes'}`;
  const units = ['kB', 'MB', 'GB', 'TB'];
  let value = bytes / 1000;
  let unit = 0;
  while (value >= 1000 && unit < units.length - 1) {
    value /= 1000;
    unit++;
  }
  return `${value.toFixed(value < 10 ? 2 : 1)} ${units[unit]}`;
}

function detailText(line, reason) {
  if (!reason) return '';
  return line > 0 ? `line ${line}: ${reason}` : reason;
}

// ---- choosing exports ----------------------------------------------------------------------------------

function setFiles(files) {
  if (state.running) return;
  state.files = files;
  const list = $('file-list');
  list.replaceChildren();
  for (const file of files) {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = file.name;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = formatSize(file.size);
    const outcome = document.createElement('span');
    outcome.className = 'outcome';
    item.append(name, ' ', size, ' ', outcome);
    list.append(item);
  }
  $('selection').textContent =
    files.length === 0 ? 'No export chosen.' : files.length === 1 ? '1 export chosen:' : `${files.length} exports chosen:`;
}

function setFileOutcome(index, text, failed) {
  const item = $('file-list').children[index];
  if (!item) return;
  const outcome = item.querySelector('.outcome');
  outcome.textContent = text;
  outcome.classList.toggle('failed', failed);
}

// ---- where the observation files go ---------------------------------------------------------------------

const canPickFolder = typeof window.showDirectoryPicker === 'function';

function updateTarget() {
  state.mode = $('target-folder').checked ? 'folder' : 'zip';
  $('pick-folder').disabled = state.running || !canPickFolder || state.mode !== 'folder';
}

async function pickFolder() {
  try {
    const folder = await window.showDirectoryPicker({ id: 'vemox-observations', mode: 'readwrite' });
    state.folder = folder;
    $('folder-name').textContent = folder.name;
  } catch (error) {
    if (error && error.name === 'AbortError') return;
    showMessage(`The folder cannot be used: ${error && error.message ? error.message : error}`, 0, '');
  }
}

// ---- the batch --------------------------------------------------------------------------------------------

function setRunning(running) {
  state.running = running;
  document.body.dataset.state = running ? 'running' : 'idle';
  for (const id of ['files', 'target-zip', 'target-folder', 'convert']) $(id).disabled = running;
  $('target-folder').disabled = running || !canPickFolder;
  $('download').disabled = running || state.mode !== 'zip' || liveOutputs().length === 0;
  $('cancel').disabled = !running;
  $('drop').classList.toggle('disabled', running);
  $('progress').hidden = !running;
  updateTarget();
  if (!running && document.activeElement && document.activeElement.disabled) $('convert').focus();
}

function showMessage(text, line, reason) {
  $('message-text').textContent = text;
  $('message-detail').textContent = detailText(line, reason);
  $('message').hidden = !text;
}

function showStatus(text) {
  $('status').textContent = text;
}

function showProgress(index, count, percent) {
  $('progress').value = percent;
  $('progress-text').textContent = `Converting file ${index + 1} of ${count}: ${percent}%`;
}

function convert() {
  if (state.running || !state.texts) return;
  showMessage('', 0, '');
  showStatus('');
  $('question').hidden = true;
  if (state.files.length === 0) return showMessage(state.texts.selectFile, 0, '');
  if (state.mode === 'folder' && !state.folder) return showMessage(state.texts.selectFolder, 0, '');
  state.outputs.clear();
  state.count = state.files.length;
  state.current = -1;
  $('outputs').replaceChildren();
  $('results').hidden = true;
  $('saved').textContent = '';
  for (let index = 0; index < state.files.length; index++) setFileOutcome(index, '', false);
  setRunning(true);
  state.engine.postMessage({
    type: 'run',
    files: state.files,
    mode: state.mode,
    folder: state.mode === 'folder' ? state.folder : null,
  });
}

function cancel() {
  if (!state.running) return;
  $('cancel').disabled = true;
  state.engine.postMessage({ type: 'cancel' });
}

function answer(yes) {
  $('question').hidden = true;
  document.body.dataset.state = 'running';
  state.engine.postMessage({ type: 'answer', yes });
  $('cancel').focus();
}

function liveOutputs() {
  return [...state.outputs.values()];
}

function showOutputs() {
  const outputs = liveOutputs();
  $('results').hidden = outputs.length === 0;
  const total = outputs.reduce((sum, output) => sum + output.size, 0);
  $('results-summary').textContent =
    `${outputs.length} observation ${outputs.length === 1 ? 'file' : 'files'}, ${formatSize(total)} in all.`;
  if (state.mode === 'folder' && state.folder && outputs.length > 0)
    $('saved').textContent = `Saved into the folder “${state.folder.name}”.`;
  $('download').hidden = state.mode !== 'zip';
}

function addOutput(message) {
  state.outputs.set(message.id, message);
  const row = document.createElement('tr');
  row.dataset.id = message.id;
  const name = document.createElement('td');
  name.textContent = message.name;
  const size = document.createElement('td');
  size.className = 'size';
  size.textContent = formatSize(message.size);
  row.append(name, size);
  $('outputs').append(row);
}

function removeOutput(id) {
  state.outputs.delete(id);
  const row = $('outputs').querySelector(`tr[data-id="${id}"]`);
  if (row) row.remove();
}

function finishFile(index, code, line, reason) {
  if (code === 0) setFileOutcome(index, 'converted', false);
  else if (code === 9) setFileOutcome(index, 'cancelled', true);
  else setFileOutcome(index, `not converted (code ${code}${reason ? `, ${detailText(line, reason)}` : ''})`, true);
}

function endBatch(outcome) {
  setRunning(false);
  $('progress-text').textContent = '';
  $('progress').value = 0;
  // As the dialog's label: shown when the batch ran through or was cancelled, hidden when it stopped.
  showStatus(outcome === 0 ? READY_TEXT : outcome === 2 ? CANCELLED_TEXT : '');
  showOutputs();
  document.body.dataset.state = 'done';
}

function onEngineMessage(message) {
  switch (message.type) {
    case 'ready':
      state.texts = message.texts;
      $('convert').disabled = false;
      document.body.dataset.state = 'idle';
      break;
    case 'started':
      state.current = message.index;
      showProgress(message.index, message.count, 0);
      showStatus(`Converting file ${message.index + 1} of ${message.count}`);
      break;
    case 'progress':
      showProgress(message.index, state.count, message.percent);
      break;
    case 'finished':
      finishFile(message.index, message.code, message.line, message.reason);
      break;
    case 'message':
      showMessage(message.text, message.line, message.reason);
      break;
    case 'ask':
      $('question-text').textContent = message.text;
      $('question-detail').textContent = detailText(message.line, message.reason);
      $('question').hidden = false;
      document.body.dataset.state = 'asking';
      $('yes').focus();
      break;
    case 'output':
      addOutput(message);
      break;
    case 'removed':
      removeOutput(message.id);
      break;
    case 'done':
      document.body.dataset.memory = message.memory;
      document.body.dataset.waited = message.waited;
      endBatch(message.outcome);
      break;
    case 'crashed':
      onCrash(message);
      break;
    case 'network':
      console.error(`a worker tried to use the network (${message.what}); it was refused`);
      break;
  }
}

// The engine gave up inside (memory ran out): the file ends as the engine ends a failure nobody
// foresaw, malformed content, which stops the batch; a fresh engine takes the next batch.
function onCrash(message) {
  const wasRunning = state.running && message.index >= 0;
  const reason = message.reason;
  startWorkers();
  if (!wasRunning) {
    if (!state.running) showMessage('The converter could not be started.', 0, reason);
    return;
  }
  state.texts = state.texts || {};
  finishFile(message.index, 8, 0, reason);
  showMessage(state.texts.malformed, 0, reason);
  endBatch(1);
}

function downloadZip() {
  const outputs = liveOutputs();
  if (outputs.length === 0) return;
  const zip = zipStore(outputs);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(zip);
  link.download = ZIP_NAME;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// ---- wiring -----------------------------------------------------------------------------------------------

$('files').addEventListener('change', () => setFiles([...$('files').files]));
// A file dropped anywhere is taken, never opened by the browser in place of the page.
for (const type of ['dragenter', 'dragover']) {
  document.addEventListener(type, (event) => {
    event.preventDefault();
    if (!state.running) $('drop').classList.add('over');
  });
}
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) $('drop').classList.remove('over');
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  $('drop').classList.remove('over');
  if (!state.running && event.dataTransfer) setFiles([...event.dataTransfer.files]);
});
$('target-zip').addEventListener('change', updateTarget);
$('target-folder').addEventListener('change', updateTarget);
$('pick-folder').addEventListener('click', pickFolder);
$('convert').addEventListener('click', convert);
$('cancel').addEventListener('click', cancel);
$('yes').addEventListener('click', () => answer(true));
$('no').addEventListener('click', () => answer(false));
$('download').addEventListener('click', downloadZip);
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && state.running) cancel();
});

if (!canPickFolder) {
  $('target-folder').disabled = true;
  $('folder-note').hidden = false;
}
setFiles([]);
updateTarget();
startWorkers();
