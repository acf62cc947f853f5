// The page: draws what the core (kyr-core.js, the desktop's own code as WebAssembly) says, and
// turns clicks and keys into its commands. No machine logic lives here.
'use strict';

const $ = (id) => document.getElementById(id);
// The file this tab has open, kept over a reload of the tab; and where an older page kept its
// one source, brought over once.
const TAB_FILE = 'kyr.file';
// Text typed in the last moment before the tab went away, kept at once: a store in the storage
// may not finish by then.
const TAB_UNSAVED = 'kyr.unsaved';
const OLD_STORE = 'kyr.source', OLD_STORE_NAME = 'kyr.name';
// The same limit as the desktop's: no student program is near it.
const LARGEST_SOURCE = 4 * 1024 * 1024;
const TOO_LARGE = 'El código fuente ocupa más de 4 MB: no se abre.';
const NOT_STORED = 'El código no se ha podido guardar en el navegador';
// How long typing pauses before the source is checked and stored.
const TYPING_PAUSE_MS = 300;
// The serial line to a real board, as the board expects it.
const BOARD_LINE = { baudRate: 115200, dataBits: 8, parity: 'none', stopBits: 1 };
const BOARD_DEVICE = 'Web Serial';
// The share of an animation frame that a run takes; the rest is the page's.
const SLICE_MS = 12;

let core, fields, signals;
let MODE;                     // the session's modes by name, from the core
let editor;                   // the source editor (editor.js)
let picture = null;          // made when the datapath is first shown: start-up needs none of it
let session;                  // the built-in board's, or a real board's once one is connected
// A call waits for a real board's bytes. Meanwhile nothing else reaches the session: a second
// call into a module waiting under Asyncify would take the first one's answer. The views use
// what they were last told, and a stop is passed on when the wait is over.
let waiting = false;
let stopAsked = false;
let shown = { marked: -1, breakpoints: new Set() }; // what the session said last
let HEX, SIGNED;              // the core's texts of every byte value, asked for once
let program = null;           // {image, lines, length, listing}
let files = null;             // the stored files (files.js), null where the browser has none
let tabs;                     // what the other tabs have open
let file = { name: 'programa.asm', encoding: 'utf-8', version: 0 }; // the one being edited
let saving = Promise.resolve(); // stores, one after the other
let selectedRow = 0;
let errorLines = new Map(); // line -> the assembler's messages about it
let checkTimer = 0, storeTimer = 0;
let pendingEdits = new Map(); // address -> value typed during a run, written once it is over
let switches = 0, buttons = 0;
const cells = { regs: [], signals: [], leds: [], rows: [], memory: [] };

// ---- start-up

// The core's WebAssembly, from the text kyr-core.js carries it in, compiled on other threads
// while the core's script sets itself up.
function compileCore() {
  const text = window.KYR_CORE_WASM;
  return WebAssembly.compile(Uint8Array.fromBase64 ? Uint8Array.fromBase64(text)
                                                   : Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
}

// The core's console lines (a port opened, ...) only for a page opened with ?debug.
const DEBUGGING = new URLSearchParams(location.search).has('debug');
function consoleLine(text) {
  if (DEBUGGING) console.log(text);
}

// A browser that cannot run the core says so instead of loading for ever.
function failedToLoad(error) {
  setStatus('No se pudo cargar el depurador en este navegador: ' + (error && error.message || error));
}

// Any failure on the way, thrown at once or later, ends in the message.
function loadCore() {
  const compiledCore = compileCore();
  return createKyrCore({
    print: consoleLine,
    instantiateWasm(imports, receive) {
      compiledCore.then((compiled) => WebAssembly.instantiate(compiled, imports))
        .then((instance) => receive(instance), failedToLoad);
      return {};
    },
  });
}

new Promise((resolve) => resolve(loadCore())).then((module) => {
  core = module;
  session = new core.Session();
  MODE = core.sessionModes();
  fields = core.registerFields();
  signals = core.controlSignals();
  HEX = core.byteTexts(false).split('\n');
  SIGNED = core.byteTexts(true).split('\n');
  buildEditor();
  buildViews();
  bindCommands();
  return openStoredFiles();
}).then(async (said) => {
  await assemble(); // the first visit's example too: ready to start
  if (said) setStatus(said);
  document.body.dataset.ready = '1';
  performance.mark('kyr-ready');
  installable();
}).catch(failedToLoad);

// A shared program; the tab's file again after a reload; in a new tab, the file stored last; on
// a first visit, an example. Returns what the status line is to say of it, if anything.
async function openStoredFiles() {
  tabs = new KyrFiles.Tabs((shared) => {
    setText($('shareStatus'), shared ? `«${file.name}» está abierto también en otra pestaña` : '');
  });
  try {
    files = await KyrFiles.open();
  } catch (e) {
    files = null;
  }
  if (await openSharedLink()) return sharedText();
  // Kept in the tab until it is stored: a tab reloaded again meanwhile still has it.
  const unsaved = JSON.parse(sessionStorage.getItem(TAB_UNSAVED) || 'null');
  if (unsaved) {
    showFile(unsaved);
    await saveSource();
    if (!$('storeStatus').textContent) sessionStorage.removeItem(TAB_UNSAVED);
    return null;
  }
  const mine = sessionStorage.getItem(TAB_FILE);
  let record = null;
  if (files) {
    record = (mine && await files.get(mine)) || (await files.list())[0];
  }
  if (record) {
    showFile(record);
    return;
  }
  const old = localStorage.getItem(OLD_STORE);
  if (old !== null) {
    await newFile(old, localStorage.getItem(OLD_STORE_NAME) || file.name, 'utf-8');
    if (!$('storeStatus').textContent) {
      localStorage.removeItem(OLD_STORE);
      localStorage.removeItem(OLD_STORE_NAME);
    }
  } else {
    await newFile(window.KYR_EXAMPLES['multiply.asm'], 'multiply.asm', 'utf-8');
  }
}

function setStatus(text) { $('status').textContent = text; }

// Writes to the page only what differs from what it shows: a run redraws often.
function setText(el, text) {
  if (el.kyrText !== text) { el.kyrText = text; el.textContent = text; }
}
function setClass(el, name, on) {
  const key = 'kyr-' + name;
  if (el[key] !== on) { el[key] = on; el.classList.toggle(name, on); }
}

// ---- views

function buildEditor() {
  editor = KyrEditor.createEditor($('source'), {
    onChange: sourceEdited,
    onGutterClick: (line) => toggleBreakpoint(addressOfLine(line)),
    onToggleBreakpoint: (line) => toggleBreakpoint(addressOfLine(line)),
  });
}

function buildViews() {
  let html = '';
  for (const f of fields) {
    html += `<span class="reg"><span class="name">${f.name}</span><span class="value" id="reg-${f.name}">$00</span></span>`;
  }
  $('registers').innerHTML = html +
    '<span class="reg"><span class="name">V N Z C</span><span class="value" id="flags">----</span></span>';
  cells.regs = fields.map((f) => $(`reg-${f.name}`));
  html = '';
  for (const s of signals) html += `<span role="checkbox" aria-checked="false" id="sig-${s.byte}-${s.bit}">${s.name}</span>`;
  $('signals').innerHTML = html;
  cells.signals = signals.map((s) => $(`sig-${s.byte}-${s.bit}`));
  // Each byte of the board's devices with its address and the number of every bit.
  const byte = (label, bit) => {
    let cells = `<span class="byte"><b>${label}</b>`;
    for (let i = 7; i >= 0; i--) cells += `<span class="bit">${bit(i)}${i}</span>`;
    return cells + '</span>';
  };
  $('display').innerHTML =
    byte('$83', (i) => `<span class="led" id="led-${i + 8}" title="$83 bit ${i}"></span>`) +
    byte('$82', (i) => `<span class="led" id="led-${i}" title="$82 bit ${i}"></span>`);
  cells.leds = Array.from({ length: 16 }, (_, i) => $(`led-${i}`));
  $('inputs').innerHTML =
    byte('SW', (i) => `<input type="checkbox" class="sw" data-bit="${i}" title="SW${i}">`) +
    byte('BTN', (i) => `<input type="checkbox" class="btn" data-bit="${i}" title="BTN${i}">`);
  const rows = ['<table><tr><th>Dir</th><th>Hex</th><th>Dec</th></tr>'];
  for (let a = 0; a < 256; a++) {
    const label = { 0x80: 'SW', 0x81: 'BTN', 0x82: 'DISP', 0x83: 'DISP' }[a] || '';
    rows.push(`<tr id="mem-${a}"><td>$${HEX[a]} ${label}</td>` +
              `<td contenteditable data-col="0" data-a="${a}">00</td><td contenteditable data-col="1" data-a="${a}">0</td></tr>`);
  }
  $('memory').innerHTML = rows.join('') + '</table>';
  cells.memory = Array.from({ length: 256 }, (_, a) => {
    const row = $(`mem-${a}`);
    return { row, hex: row.children[1], dec: row.children[2] };
  });
  for (const { value, text } of core.speeds()) {
    $('speed').insertAdjacentHTML('beforeend', `<option value="${value}">${text}</option>`);
  }
  $('speed').value = '0';
  for (const name of Object.keys(window.KYR_EXAMPLES).sort()) {
    $('examples').insertAdjacentHTML('beforeend', `<option>${name}</option>`);
  }
  if (navigator.serial) $('serial').hidden = false;
  drawListing();
  drawState();
}

function drawListing() {
  const rows = [];
  const listing = program ? program.listing : [];
  for (let r = 0; r < 256; r++) {
    const after = !program || r >= program.length ? ' after' : '';
    rows.push(`<div id="row-${r}" class="${after}"><b>$${HEX[r]}</b>${listing[r] || ''}</div>`);
  }
  $('listing').innerHTML = rows.join('');
  cells.rows = Array.from({ length: 256 }, (_, r) => $(`row-${r}`));
  drawBreakpoints();
}

// The breakpoints, where they may have changed.
function drawBreakpoints() {
  const marked = session.breakpoints();
  shown.breakpoints = new Set(cells.rows.map((row, r) => r).filter((r) => marked[r] === 1));
  cells.rows.forEach((row, r) => setClass(row, 'breakpoint', shown.breakpoints.has(r)));
  drawMarks();
  drawSourceMarks();
}

// The current and the selected rows: only those that change are touched.
function drawMarks() {
  const marked = shown.marked;
  cells.rows.forEach((row, r) => {
    if (row['kyr-current'] || r === marked) setClass(row, 'current', r === marked);
    if (row['kyr-selected'] || r === selectedRow) setClass(row, 'selected', r === selectedRow);
  });
  if (marked !== drawMarks.marked) {
    drawMarks.marked = marked;
    drawSourceMarks();
    followProgram();
  }
}

// The listing and the source show the current instruction: scrolled only as far as it takes.
function followProgram() {
  const row = cells.rows[shown.marked];
  if (!row) return;
  const list = $('listing');
  const top = row.offsetTop - list.offsetTop, height = row.offsetHeight;
  if (top < list.scrollTop) list.scrollTop = top;
  else if (top + height > list.scrollTop + list.clientHeight) list.scrollTop = top + height - list.clientHeight;
  editor.showLine(currentLine());
}

function currentLine() {
  const marked = shown.marked;
  return program && marked >= 0 ? program.lines[marked] : 0;
}

// The editor's marks: each instruction's address, the breakpoints, the current line, the errors.
function drawSourceMarks() {
  const addresses = [], breakpoints = [];
  if (program) {
    program.lines.forEach((line, address) => {
      if (line > 0 && address < program.length) {
        addresses.push([line, '$' + HEX[address]]);
        if (shown.breakpoints.has(address)) breakpoints.push(line);
      }
    });
  }
  editor.setMarks({ addresses, breakpoints, current: currentLine(), errors: [...errorLines] });
}

function addressOfLine(line) {
  const address = program ? program.lines.indexOf(line) : -1;
  return address < (program ? program.length : 0) ? address : -1;
}

function drawState() {
  if (waiting) return; // drawn when the wait is over
  shown.marked = session.markedRow();
  const record = session.record();
  const data = session.data();
  const changes = session.changes();
  fields.forEach((f, i) => {
    const value = f.bytes === 2 ? HEX[record[f.byte]] + HEX[record[f.byte + 1]] : HEX[record[f.byte]];
    setText(cells.regs[i], '$' + value);
    setClass(cells.regs[i], 'changed', changes[f.byte] === 1 || (f.bytes === 2 && changes[f.byte + 1] === 1));
  });
  setText($('flags'), core.flags(record[17]).split('').join(' '));
  signals.forEach((s, i) => {
    const on = ((record[s.byte] >> s.bit) & 1) === 1;
    if (cells.signals[i].kyrOn !== on) {
      cells.signals[i].kyrOn = on;
      cells.signals[i].classList.toggle('on', on);
      cells.signals[i].setAttribute('aria-checked', String(on));
    }
  });
  setText($('microOperation'), core.microOperation(record));
  cells.leds.forEach((led, i) => setClass(led, 'on', ((data[i < 8 ? 0x82 : 0x83] >> (i % 8)) & 1) === 1));
  const sp = record[14], mar = record[16];
  cells.memory.forEach(({ row, hex, dec }, a) => {
    if (document.activeElement !== hex) setText(hex, HEX[data[a]]);
    if (document.activeElement !== dec) setText(dec, String(data[a]));
    if (hex.kyrTitle !== data[a]) {
      hex.kyrTitle = data[a];
      hex.title = dec.title = SIGNED[data[a]];
    }
    setClass(row, 'changed', changes[32 + a] === 1);
    setClass(row, 'sp', a === sp);
    setClass(row, 'mar', a === mar);
  });
  if (!$('datapath').hidden) {
    const canvas = $('datapathCanvas');
    if (!picture) {
      picture = new core.DatapathPicture();
      canvas.width = picture.width();
      canvas.height = picture.height();
    }
    const pixels = picture.draw(record);
    const image = new ImageData(new Uint8ClampedArray(pixels), canvas.width, canvas.height);
    canvas.getContext('2d').putImageData(image, 0, 0);
  }
  drawMarks();
  drawCounters();
  drawControls();
  if (typeof drawTiming === 'function') drawTiming(); // timing.js, which may come after the core
  drawHistory();
}

// The newest steps of "Historial", redrawn when they change and not while a run goes on.
const HISTORY_ROWS = 300;
function drawHistory() {
  if ($('history').hidden || session.busy()) return;
  const size = session.historySize();
  if (size === drawHistory.size) return;
  drawHistory.size = size;
  const from = Math.max(0, size - HISTORY_ROWS);
  let html = from > 0 ? `<tr class="older"><td colspan="4">… y ${from} pasos anteriores</td></tr>` : '';
  for (const row of session.historyRows(from, HISTORY_ROWS)) {
    html += `<tr data-index="${row.index}"><td>${row.instruction}</td><td>${row.address}</td>` +
            `<td>${row.text}</td><td>${row.changes.replace(/&/g, '&amp;').replace(/</g, '&lt;')}</td></tr>`;
  }
  $('historyRows').innerHTML = html;
  const body = $('historyBody');
  body.scrollTop = body.scrollHeight;
}

function drawCounters() {
  const known = session.countersKnown();
  setText($('counters'), `Instrucciones: ${known ? session.instructions() : '?'}   ` +
                         `Ciclos: ${known ? session.cycles() : '?'}`);
}

function drawControls() {
  const busy = waiting || session.busy(); // not asked while a call waits
  for (const id of ['connect', 'start', 'stepCycle', 'stepInstruction', 'continue', 'toCursor',
                    'assemble', 'examples', 'files', 'loadData', 'serial', 'clock', 'stepBackInstruction',
                    'stepBackCycle']) {
    $(id).disabled = busy;
  }
  if (waiting) {
    $('stop').disabled = follow.frames !== true;
    return;
  }
  const mode = session.mode();
  const connected = mode !== MODE.disconnected;
  $('stop').disabled = !session.busy();
  if (!busy) {
    // Nothing to connect, start or run without a program.
    $('connect').disabled = !program;
    for (const id of ['start', 'stepCycle', 'stepInstruction', 'clock', 'continue', 'toCursor']) {
      $(id).disabled = !connected;
    }
  }
  $('stepBackInstruction').disabled = $('stepBackCycle').disabled = busy || !session.canStepBack();
  setText($('clock'), mode === MODE.freeClock ? 'Deshabilitar Reloj' : 'Habilitar Reloj');
}

// ---- events the session told

function takeEvents() {
  let redraw = false;
  for (const e of session.takeEvents()) {
    if (e.kind === 'failed' || e.kind === 'notice') setStatus(e.text.replace(/\r?\n/g, ' '));
    else if (e.kind === 'runEnded') setStatus(e.text);
    else if (e.kind === 'runStarted') setStatus('Ejecutando...');
    else if (e.kind === 'breakpoints' || e.kind === 'program') drawBreakpoints();
    redraw = true;
  }
  if (redraw) drawState();
}

// A command of the session: at once on the built-in board; a real board's waits for its bytes,
// and meanwhile the page answers but takes no other command.
// Returns the session's answer: 0 when it went through.
async function command(action) {
  if (waiting) return -1;
  const before = session.mode();
  const result = await call(action);
  takeEvents();
  drawControls();
  if (session.busy() || session.mode() === MODE.freeClock) follow();
  else if (session.mode() === MODE.stopped && before !== MODE.stopped) setStatus(session.haltedText());
  else sendPendingEdits();
  return result;
}

// A command whose success the status line says.
async function said(action, text) {
  if (await command(action) === 0) setStatus(typeof text === 'function' ? text() : text);
}

async function call(action) {
  waiting = true;
  drawControls();
  try {
    return await action();
  } finally {
    waiting = false;
  }
}

// ---- program

// A stored file into the editor.
function showFile(record) {
  clearTimeout(checkTimer);
  clearTimeout(storeTimer);
  storeTimer = 0;
  showFile.loading = true; // not an edit: nothing to store
  editor.setText(record.text);
  showFile.loading = false;
  file = { name: record.name, encoding: record.encoding, version: record.version };
  $('encoding').value = file.encoding;
  sessionStorage.setItem(TAB_FILE, file.name);
  tabs.opened(file.name);
  listFiles();
}

// A source from outside (a file, an example, a link) as a file of its own: under its name when
// that is free, never over another file; a file that already holds the same text is opened.
async function newFile(text, name, encoding) {
  await saving;
  let record = files ? await files.get(name).catch(() => null) : null;
  if (files && record && record.text !== text) {
    record = (await files.list().catch(() => [])).find((f) => f.text === text) || record;
  }
  if (!record || record.text !== text) {
    if (files && record) name = await files.freeName(name);
    record = { name, text, encoding, version: 0 };
  }
  showFile(record);
  if (record.version === 0) await saveSource();
}

// The stored files, the latest first, for the list that opens them.
async function listFiles() {
  if (!files) return;
  const list = await files.list().catch(() => []);
  $('files').innerHTML = '<option value="">Archivos…</option>' + list.map((f) => {
    const name = f.name.replace(/[&<"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '"': '&quot;' })[c]);
    return `<option value="${name}"${f.name === file.name ? ' selected' : ''}>${name}</option>`;
  }).join('');
}

// Typing checks the source and stores it once it pauses; a page that goes away stores it now.
function sourceEdited() {
  if (showFile.loading) return;
  clearTimeout(checkTimer);
  clearTimeout(storeTimer);
  // A long source waits for a longer pause: checking a megabyte takes a tenth of a second.
  const pause = TYPING_PAUSE_MS + editor.length() / 1000;
  checkTimer = setTimeout(checkSource, pause);
  storeTimer = setTimeout(saveSource, pause);
}

// A store that fails (the browser's quota) leaves the text in the editor and says so. Where
// another tab stored this file meanwhile, this text goes under a new name, and the status says so.
function saveSource() {
  clearTimeout(storeTimer);
  storeTimer = 0;
  const text = editor.text();
  saving = saving.then(async () => {
    if (!files) throw new Error('no storage');
    const record = await files.put({ name: file.name, text, encoding: file.encoding }, file.version);
    if (record.name !== file.name) {
      setStatus(`«${file.name}» ha cambiado en otra pestaña: este texto se guarda como «${record.name}»`);
      file.name = record.name;
      sessionStorage.setItem(TAB_FILE, file.name);
      tabs.opened(file.name);
    }
    file.version = record.version;
    setText($('storeStatus'), '');
    listFiles();
  }).catch(() => setText($('storeStatus'), NOT_STORED));
  return saving;
}

// Over the limit in UTF-8 bytes, as the file would be; counted only when it might be.
function tooLarge(text) {
  return text.length > LARGEST_SOURCE ||
    (text.length * 3 > LARGEST_SOURCE && new Blob([text]).size > LARGEST_SOURCE);
}

// The assembler's messages and their marks, as the source stands.
function showDiagnostics(source, run) {
  $('diagnostics').textContent = run.diagnostics;
  errorLines = new Map(core.errorMarks(source, run.diagnostics).map((d) => [d.line, d.message]));
}

// The errors of what was typed, marked on their lines; the program loaded stays as it is.
function checkSource() {
  const source = editor.text();
  if (tooLarge(source)) return;
  showDiagnostics(source, core.assemble(source));
  drawSourceMarks();
}

async function assemble(quiet = false) {
  if (waiting) return false;
  clearTimeout(checkTimer);
  const source = editor.text();
  if (tooLarge(source)) {
    setStatus(TOO_LARGE);
    return false;
  }
  const run = core.assemble(source);
  showDiagnostics(source, run);
  if (run.code !== 0) {
    setStatus(quiet ? 'Archivo binario NO generado.' : 'Error al ensamblar: no se generó el binario.');
    drawSourceMarks();
    return false;
  }
  program = { image: run.image, lines: run.lines, length: run.length, listing: core.listing(run.image) };
  drawListing();
  await command(async () => {
    await session.setProgram(run.image, file.name);
    await session.connect();
  });
  setStatus(`Archivo binario GENERADO: ${core.programLength(run.image)} palabras.`);
  return true;
}

// Ctrl+R, as on the desktop: where the source fails, the program and the board stay as they
// were and the diagnostics say why; where it assembles, a started program is started again,
// ready for its first step.
async function reassemble() {
  if (waiting || session.busy()) return;
  const started = ![MODE.disconnected, MODE.waitingStart].includes(session.mode());
  if (!await assemble(true)) return;
  const assembled = $('status').textContent;
  if (started && session.mode() === MODE.waitingStart) await command(() => session.activateStart());
  setStatus(assembled);
}

// ---- a real board through Web Serial

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = reject;
    document.head.appendChild(script);
  });
}

// Asks for the port, opens it as the board's line and moves the page's session onto it: the
// same session and board link as the desktop's, in kyr-serial.js.
async function connectBoard() {
  let port;
  try {
    port = await navigator.serial.requestPort();
    await port.open(BOARD_LINE);
  } catch (e) {
    setStatus('No se pudo abrir el puerto serie.');
    return;
  }
  if (typeof createKyrSerial === 'undefined') await loadScript('kyr-serial.js');
  const module = await createKyrSerial({ serialPort: port, print: consoleLine });
  const builtin = session;
  session = new module.Session();
  builtin.delete();
  $('inputs').hidden = true; // the board's own switches and buttons count now
  await command(async () => {
    await session.setDevice(BOARD_DEVICE);
    if (program) await session.setProgram(program.image, file.name);
  });
  drawBreakpoints();
  await command(() => session.connect());
  if (session.mode() !== MODE.disconnected) setStatus('Conectado');
}

// ---- runs and the free clock: slices of the animation frames, redrawn as the desktop paces it

function startRun(target) {
  command(() => (target < 0 ? session.continueRun() : session.runToRow(target)));
}

// Follows a run or the free clock, once a frame, until it is over.
function follow() {
  if (follow.frames) return;
  follow.frames = true;
  const frame = async () => {
    const running = session.busy();
    if (!running && session.mode() !== MODE.freeClock) {
      follow.frames = false;
      drawControls();
      sendPendingEdits();
      return;
    }
    if (stopAsked) session.stop();
    stopAsked = false;
    session.setSpeed(Number($('speed').value));
    if (running) await call(() => session.runSlice(SLICE_MS)); // a real board's waits for bytes
    if (session.redrawDue()) {
      const begun = performance.now();
      session.follow();
      takeEvents();
      session.redrawTook(performance.now() - begun);
    }
    takeEvents();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

// Esc and Shift+F5: a run stops, and so does the free clock.
function stopAnything() {
  if (!waiting && session.mode() === MODE.freeClock) {
    said(() => session.setClock(false), 'Reloj detenido');
  } else {
    $('stop').click();
  }
}

// The data cells edited during a run, once it is over.
async function sendPendingEdits() {
  if (pendingEdits.size === 0 || waiting || session.busy()) return;
  const edits = [...pendingEdits];
  pendingEdits = new Map();
  for (const [address, value] of edits) await command(() => session.editData(address, value));
  drawState();
}

function toggleBreakpoint(row) {
  if (row >= 0) command(() => session.toggleBreakpoint(row));
}

// ---- installed and offline: only from a server, as browsers allow; from disk the page is
// already at hand

function installable() {
  if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.appendChild(manifest);
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

// ---- a program shared by link

// "Compartir": the source into the page's address, and the address onto the clipboard.
async function share() {
  const address = await KyrShare.address(location.href, editor.text(), file.name);
  history.replaceState(null, '', address);
  try {
    await navigator.clipboard.writeText(address);
    setStatus('Enlace copiado: quien lo abra tendrá este programa.');
  } catch (e) {
    setStatus('Copie el enlace de la barra de direcciones: quien lo abra tendrá este programa.');
  }
}

// A shared program comes in as a new file, never over the student's own; the address then
// forgets it, so that a reload does not bring it in again.
async function openSharedLink() {
  const shared = await KyrShare.read(location.hash).catch(() => null);
  if (!shared) return false;
  history.replaceState(null, '', location.href.split('#')[0]);
  await newFile(shared.text, shared.name, 'utf-8');
  return true;
}

const sharedText = () => `Programa compartido abierto como «${file.name}».`;

// ---- the datapath window

// First shown over the source and the listing, never over the registers.
function showDatapath(on) {
  const box = $('datapath');
  if (on && !box.style.width && innerWidth >= 900) {
    const left = $('sourcePane').getBoundingClientRect(), right = $('listingPane').getBoundingClientRect();
    box.style.left = left.left + 'px';
    box.style.top = left.top + 'px';
    box.style.width = (right.right - left.left) + 'px';
  }
  box.hidden = !on;
  $('datapathToggle').textContent = on ? 'Ocultar Unidad De Datos' : 'Mostrar Unidad De Datos';
  drawState();
}

// Dragged by its handle, by mouse or by touch, and kept on the screen.
function movable(box, handle) {
  handle.addEventListener('pointerdown', (e) => {
    if (e.target !== handle && e.target.tagName === 'BUTTON') return;
    const start = box.getBoundingClientRect();
    const dx = e.clientX - start.left, dy = e.clientY - start.top;
    handle.setPointerCapture(e.pointerId);
    const move = (m) => {
      box.style.left = Math.max(0, Math.min(innerWidth - 60, m.clientX - dx)) + 'px';
      box.style.top = Math.max(0, Math.min(innerHeight - 30, m.clientY - dy)) + 'px';
    };
    const end = () => {
      handle.removeEventListener('pointermove', move);
      handle.removeEventListener('pointerup', end);
    };
    handle.addEventListener('pointermove', move);
    handle.addEventListener('pointerup', end);
  });
}

// ---- files

function saveSourceFile() {
  const { bytes, lost } = KyrText.encode(editor.text(), file.encoding);
  download(file.name, bytes, 'text/plain');
  if (lost > 0) setStatus(`${lost} caracteres no existen en Latin-1 y se han guardado como «?»`);
}

function download(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function bindCommands() {
  window.addEventListener('pagehide', () => {
    if (!storeTimer) return;
    try {
      sessionStorage.setItem(TAB_UNSAVED, JSON.stringify({ ...file, text: editor.text() }));
    } catch (e) {
      // too large for the tab's storage: the store below may still make it
    }
    saveSource();
  });
  $('openSource').addEventListener('change', async (e) => {
    const chosen = e.target.files[0];
    e.target.value = '';
    if (!chosen) return;
    if (chosen.size > LARGEST_SOURCE) { setStatus(TOO_LARGE); return; }
    const { text, encoding } = KyrText.decode(new Uint8Array(await chosen.arrayBuffer()));
    await newFile(text, chosen.name, encoding);
    assemble();
  });
  $('saveSource').addEventListener('click', saveSourceFile);
  $('examples').addEventListener('change', async (e) => {
    const name = e.target.value;
    e.target.value = '';
    if (name) { await newFile(window.KYR_EXAMPLES[name], name, 'utf-8'); assemble(); }
  });
  $('files').addEventListener('change', async (e) => {
    const name = e.target.value;
    if (!name || name === file.name) return;
    if (storeTimer) saveSource();
    await saving;
    const record = await files.get(name).catch(() => null);
    if (record) { showFile(record); assemble(); }
  });
  // Saved back as it came, unless the student chooses otherwise.
  $('encoding').addEventListener('change', (e) => {
    file.encoding = e.target.value;
    saveSource();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && storeTimer) saveSource();
  });
  $('assemble').addEventListener('click', () => assemble());
  $('share').addEventListener('click', share);
  window.addEventListener('hashchange', async () => {
    if (await openSharedLink()) {
      await assemble();
      setStatus(sharedText());
    }
  });
  $('connect').addEventListener('click', () => said(() => session.connect(), 'Conectado'));
  $('serial').addEventListener('click', connectBoard);
  $('start').addEventListener('click', () => said(() => session.activateStart(),
    'Start activado: el programa empieza en $00'));
  $('stepCycle').addEventListener('click', () => command(() => session.step(false)));
  $('stepInstruction').addEventListener('click', () => command(() => session.step(true)));
  const back = () => `Retrocedido: instrucción ${session.instructions()}, ciclo ${session.cycles()}`;
  $('stepBackCycle').addEventListener('click', () => said(() => session.stepBack(false), back));
  $('stepBackInstruction').addEventListener('click', () => said(() => session.stepBack(true), back));
  $('clock').addEventListener('click', () => {
    const on = session.mode() !== MODE.freeClock;
    said(() => session.setClock(on), on ? 'Reloj libre' : 'Reloj detenido');
  });
  $('continue').addEventListener('click', () => startRun(-1));
  $('toCursor').addEventListener('click', () => startRun(selectedRow));
  // Not a command: it reaches a run that waits for the board.
  $('stop').addEventListener('click', () => {
    if (waiting) stopAsked = true;
    else session.stop();
  });
  // Also taken by every frame of a run: a change made while it waits for a board.
  $('speed').addEventListener('change', (e) => {
    if (!waiting) session.setSpeed(Number(e.target.value));
  });
  $('datapathToggle').addEventListener('click', () => showDatapath($('datapath').hidden));
  const showHistory = (on) => {
    $('history').hidden = !on;
    drawHistory.size = -1;
    drawHistory();
  };
  $('historyToggle').addEventListener('click', () => showHistory($('history').hidden));
  $('historyClose').addEventListener('click', () => showHistory(false));
  movable($('history'), $('historyTitle'));
  $('historyRows').addEventListener('click', (e) => {
    const row = e.target.closest('tr[data-index]');
    if (!row) return;
    const index = Number(row.dataset.index);
    said(() => session.stepBackTo(index),
      () => `Retrocedido: instrucción ${session.instructions()}, ciclo ${session.cycles()}`);
  });
  $('datapathClose').addEventListener('click', () => showDatapath(false));
  $('datapathScale').addEventListener('click', () => {
    const full = $('datapath').classList.toggle('full');
    $('datapathScale').textContent = full ? 'Reducir' : 'Ampliar';
  });
  movable($('datapath'), $('datapathTitle'));
  // A pane's heading folds it, where the panes stand in one column.
  for (const heading of document.querySelectorAll('section > h2:first-child')) {
    heading.addEventListener('click', () => heading.parentElement.classList.toggle('folded'));
  }
  $('listing').addEventListener('click', (e) => {
    const row = e.target.closest('div[id^="row-"]');
    if (row) { selectedRow = Number(row.id.slice(4)); drawMarks(); }
  });
  $('listing').addEventListener('dblclick', (e) => {
    const row = e.target.closest('div[id^="row-"]');
    if (row) toggleBreakpoint(Number(row.id.slice(4)));
  });
  $('inputs').addEventListener('change', () => {
    switches = buttons = 0;
    for (const box of document.querySelectorAll('#inputs input')) {
      if (box.checked) {
        if (box.classList.contains('sw')) switches |= 1 << box.dataset.bit;
        else buttons |= 1 << box.dataset.bit;
      }
    }
    if (!waiting) session.setInputs(switches, buttons);
  });
  $('memory').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') { e.preventDefault(); e.target.blur(); }
  });
  $('memory').addEventListener('focusout', async (e) => {
    const cell = e.target;
    if (!cell.dataset || cell.dataset.a === undefined) return;
    const address = Number(cell.dataset.a), column = Number(cell.dataset.col);
    const typed = cell.textContent.trim();
    const edit = core.editCell(column, typed, session.data()[address]);
    cell.kyrText = undefined; // what was typed is no longer what the page wrote
    if (!edit.accepted) {
      setStatus(`«${typed}» no vale para $${HEX[address]}: ` +
                (column === 0 ? 'escriba dos cifras hexadecimales, de 00 a FF.' : 'escriba un número de -128 a 255.'));
    } else if (waiting || session.busy()) {
      pendingEdits.set(address, edit.value);
      setStatus(`$${HEX[address]} se escribirá al acabar la ejecución.`);
    } else {
      await command(() => session.editData(address, edit.value));
    }
    drawState();
  });
  $('goTo').addEventListener('keydown', (e) => {
    if (e.key !== 'Enter') return;
    const address = core.dataAddress(e.target.value);
    if (address >= 0) $(`mem-${address}`).scrollIntoView({ block: 'start' });
  });
  // As on the desktop: an empty file or one over 256 bytes is refused, a shorter one padded.
  $('loadData').addEventListener('change', async (e) => {
    const chosen = e.target.files[0];
    e.target.value = '';
    if (!chosen) return;
    const bytes = new Uint8Array(await chosen.arrayBuffer());
    if (bytes.length === 0 || bytes.length > 256) {
      setStatus(`El tamaño del fichero no es correcto: ${bytes.length} bytes; se esperaban como máximo 256.`);
      return;
    }
    said(() => session.setData(bytes), bytes.length === 256 ? 'Datos cargados: 256 bytes.'
      : `Datos cargados: ${bytes.length} bytes; el resto de la memoria, hasta 256, a cero.`);
  });
  $('saveData').addEventListener('click', () => {
    if (!waiting) download('datos.bin', session.data(), 'application/octet-stream');
  });
  // The editor takes F9 for its cursor's line first; every other key works anywhere, the editor
  // included, and the browser does not take them.
  document.addEventListener('keydown', (e) => {
    const taken = e.defaultPrevented;
    const keys = {
      F10: () => $(e.shiftKey ? 'stepBackInstruction' : 'stepInstruction').click(),
      F11: () => $(e.shiftKey ? 'stepBackCycle' : 'stepCycle').click(),
      F9: () => { if (!taken) toggleBreakpoint(selectedRow); },
      Escape: stopAnything,
      F5: () => (e.shiftKey ? stopAnything() : $('continue').click()),
      F6: () => $('connect').click(),
      F8: () => $('start').click(),
    };
    const control = { r: reassemble, s: saveSourceFile, o: () => $('openSource').click() };
    const action = e.ctrlKey || e.metaKey ? control[e.key.toLowerCase()] : keys[e.key];
    if (action) { e.preventDefault(); action(); }
  });
}
