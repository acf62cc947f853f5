// The page: draws what the core (kyr-core.js, the desktop's own code as WebAssembly) says, and
// turns clicks and keys into its commands. No machine logic lives here.
'use strict';

const $ = (id) => document.getElementById(id);
const SPEEDS = [[1, '1 instr/s'], [2, '2 instr/s'], [5, '5 instr/s'], [10, '10 instr/s'],
                [50, '50 instr/s'], [0, 'Máxima']];
const MODE = { disconnected: 0, waitingStart: 1, stepping: 2, running: 3, freeClock: 4, stopped: 5 };
const STORE = 'kyr.source', STORE_NAME = 'kyr.name';

let core, session, picture, fields, signals;
let program = null;           // {image, lines, length, listing}
let sourceName = 'programa.asm';
let selectedRow = 0;
let errorLines = new Set();
let switches = 0, buttons = 0;

// ---- start-up

createKyrCore().then((module) => {
  core = module;
  session = new core.Session();
  picture = new core.DatapathPicture();
  fields = core.registerFields();
  signals = core.controlSignals();
  buildViews();
  bindCommands();
  const saved = localStorage.getItem(STORE);
  sourceName = localStorage.getItem(STORE_NAME) || sourceName;
  setSource(saved !== null ? saved : window.KYR_EXAMPLES['multiply.asm'], sourceName);
  if (saved !== null) assemble();
  setStatus('Listo');
  document.body.dataset.ready = '1';
});

function setStatus(text) { $('status').textContent = text; }

// ---- views

function buildViews() {
  const regs = $('registers');
  for (const f of fields) {
    regs.insertAdjacentHTML('beforeend',
      `<span class="name">${f.name}</span><span class="value" id="reg-${f.name}">$00</span>`);
  }
  regs.insertAdjacentHTML('beforeend', '<span class="name">V N Z C</span><span class="value" id="flags">----</span>');
  for (const s of signals) {
    $('signals').insertAdjacentHTML('beforeend',
      `<label><input type="checkbox" disabled id="sig-${s.byte}-${s.bit}">${s.name}</label>`);
  }
  let leds = '';
  for (let i = 15; i >= 0; i--) leds += `<span class="led" id="led-${i}" title="${i < 8 ? '$82' : '$83'} bit ${i % 8}"></span>`;
  $('display').innerHTML = leds;
  let inputs = 'SW ';
  for (let i = 7; i >= 0; i--) inputs += `<input type="checkbox" class="sw" data-bit="${i}" title="SW${i}">`;
  inputs += ' BTN ';
  for (let i = 7; i >= 0; i--) inputs += `<input type="checkbox" class="btn" data-bit="${i}" title="BTN${i}">`;
  $('inputs').innerHTML = inputs;
  let rows = '<table><tr><th>Dir</th><th>Hex</th><th>Dec</th></tr>';
  for (let a = 0; a < 256; a++) {
    const label = { 0x80: 'SW', 0x81: 'BTN', 0x82: 'DISP', 0x83: 'DISP' }[a] || '';
    rows += `<tr id="mem-${a}"><td>$${core.hexByte(a)} ${label}</td>` +
            `<td contenteditable data-col="0" data-a="${a}">00</td><td contenteditable data-col="1" data-a="${a}">0</td></tr>`;
  }
  $('memory').innerHTML = rows + '</table>';
  for (const [value, text] of SPEEDS) $('speed').insertAdjacentHTML('beforeend', `<option value="${value}">${text}</option>`);
  $('speed').value = '0';
  for (const name of Object.keys(window.KYR_EXAMPLES).sort()) {
    $('examples').insertAdjacentHTML('beforeend', `<option>${name}</option>`);
  }
  const canvas = $('datapathCanvas');
  canvas.width = picture.width();
  canvas.height = picture.height();
  drawListing();
  drawState();
}

function drawListing() {
  const rows = [];
  const listing = program ? program.listing : [];
  for (let r = 0; r < 256; r++) {
    const after = !program || r >= program.length ? ' after' : '';
    rows.push(`<div id="row-${r}" class="${after}"><b>$${core.hexByte(r)}</b>${listing[r] || ''}</div>`);
  }
  $('listing').innerHTML = rows.join('');
  drawMarks();
}

function drawMarks() {
  const marked = session.markedRow();
  for (let r = 0; r < 256; r++) {
    const row = $(`row-${r}`);
    row.classList.toggle('current', r === marked);
    row.classList.toggle('breakpoint', session.hasBreakpoint(r));
    row.classList.toggle('selected', r === selectedRow);
  }
  drawGutter();
}

function drawGutter() {
  const count = $('source').value.split('\n').length;
  const marked = session.markedRow();
  const currentLine = program && marked >= 0 ? program.lines[marked] : 0;
  let html = '';
  for (let line = 1; line <= count; line++) {
    const address = addressOfLine(line);
    let cls = '';
    if (errorLines.has(line)) cls = 'error';
    else if (line === currentLine) cls = 'current';
    else if (address >= 0 && session.hasBreakpoint(address)) cls = 'breakpoint';
    html += `<span class="${cls}" data-line="${line}">${line}</span>`;
  }
  $('gutter').innerHTML = html;
  $('gutter').scrollTop = $('source').scrollTop;
}

function addressOfLine(line) {
  return program ? program.lines.indexOf(line) : -1;
}

function drawState() {
  const record = session.record();
  const data = session.data();
  const changes = session.changes();
  for (const f of fields) {
    const value = f.bytes === 2 ? core.hexByte(record[f.byte]) + core.hexByte(record[f.byte + 1])
                                : core.hexByte(record[f.byte]);
    const cell = $(`reg-${f.name}`);
    cell.textContent = '$' + value;
    cell.classList.toggle('changed', changes[f.byte] === 1 || (f.bytes === 2 && changes[f.byte + 1] === 1));
  }
  $('flags').textContent = core.flags(record[17]).split('').join(' ');
  for (const s of signals) $(`sig-${s.byte}-${s.bit}`).checked = ((record[s.byte] >> s.bit) & 1) === 1;
  $('microOperation').textContent = core.microOperation(record);
  for (let i = 0; i < 16; i++) {
    const byte = data[i < 8 ? 0x82 : 0x83];
    $(`led-${i}`).classList.toggle('on', ((byte >> (i % 8)) & 1) === 1);
  }
  const sp = record[14], mar = record[16];
  for (let a = 0; a < 256; a++) {
    const row = $(`mem-${a}`);
    const [, hex, dec] = row.children;
    if (document.activeElement !== hex) hex.textContent = core.hexByte(data[a]);
    if (document.activeElement !== dec) dec.textContent = String(data[a]);
    hex.title = dec.title = core.signedValue(data[a]);
    row.classList.toggle('changed', changes[32 + a] === 1);
    row.classList.toggle('sp', a === sp);
    row.classList.toggle('mar', a === mar);
  }
  if (!$('datapath').hidden) {
    const pixels = picture.draw(record);
    const canvas = $('datapathCanvas');
    const image = new ImageData(new Uint8ClampedArray(pixels), canvas.width, canvas.height);
    canvas.getContext('2d').putImageData(image, 0, 0);
  }
  drawMarks();
  drawCounters();
  drawControls();
}

function drawCounters() {
  $('counters').textContent = `Instrucciones: ${session.instructions()}   Ciclos: ${session.cycles()}`;
}

function drawControls() {
  const busy = session.busy();
  const mode = session.mode();
  for (const id of ['connect', 'start', 'stepCycle', 'stepInstruction', 'continue', 'toCursor',
                    'assemble', 'examples', 'loadData', 'serial']) {
    $(id).disabled = busy;
  }
  $('stop').disabled = !busy;
  if (!busy) {
    const steppable = mode !== MODE.disconnected;
    $('stepCycle').disabled = $('stepInstruction').disabled = !steppable;
  }
}

// ---- events the session told

function takeEvents() {
  let redraw = false;
  for (const e of session.takeEvents()) {
    if (e.kind === 'failed' || e.kind === 'notice') setStatus(e.text.replace(/\r?\n/g, ' '));
    else if (e.kind === 'runEnded') setStatus(e.text);
    else if (e.kind === 'runStarted') setStatus('Ejecutando...');
    redraw = true;
  }
  if (redraw) drawState();
}

function command(action) {
  action();
  takeEvents();
  drawControls();
}

// ---- program

function setSource(text, name) {
  $('source').value = text;
  sourceName = name;
  saveSource();
  drawGutter();
}

function saveSource() {
  localStorage.setItem(STORE, $('source').value);
  localStorage.setItem(STORE_NAME, sourceName);
}

function assemble() {
  const run = core.assemble($('source').value);
  $('diagnostics').textContent = run.diagnostics;
  errorLines = new Set([...run.diagnostics.matchAll(/^Line (\d+)/gm)].map((m) => Number(m[1])));
  if (run.code !== 0) {
    setStatus('Error al ensamblar: no se generó el binario.');
    drawGutter();
    return false;
  }
  program = { image: run.image, lines: run.lines, length: run.length, listing: core.listing(run.image) };
  command(() => session.setProgram(run.image, sourceName));
  command(() => session.connect());
  drawListing();
  setStatus('Archivo binario GENERADO.');
  return true;
}

// ---- runs: slices of the animation frames, redrawn as the desktop paces it

function startRun(target) {
  command(() => (target < 0 ? session.continueRun() : session.runToRow(target)));
  if (session.busy()) requestAnimationFrame(runFrame);
}

function runFrame() {
  if (!session.busy()) return;
  session.runSlice(12);
  if (session.redrawDue()) {
    const begun = performance.now();
    if (session.follow()) drawState();
    session.redrawTook(performance.now() - begun);
  }
  takeEvents();
  if (session.busy()) requestAnimationFrame(runFrame);
}

function toggleBreakpoint(row) {
  if (row >= 0) command(() => session.toggleBreakpoint(row));
  drawMarks();
}

// ---- files

function download(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function bindCommands() {
  $('source').addEventListener('input', () => { saveSource(); drawGutter(); });
  $('source').addEventListener('scroll', () => { $('gutter').scrollTop = $('source').scrollTop; });
  $('gutter').addEventListener('click', (e) => {
    const line = Number(e.target.dataset.line);
    toggleBreakpoint(addressOfLine(line));
  });
  $('openSource').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    if (file) { setSource(await file.text(), file.name); assemble(); }
    e.target.value = '';
  });
  $('saveSource').addEventListener('click', () => download(sourceName, $('source').value, 'text/plain'));
  $('examples').addEventListener('change', (e) => {
    const name = e.target.value;
    if (name) { setSource(window.KYR_EXAMPLES[name], name); assemble(); }
    e.target.value = '';
  });
  $('assemble').addEventListener('click', assemble);
  $('connect').addEventListener('click', () => command(() => session.connect()));
  $('start').addEventListener('click', () => command(() => session.activateStart()));
  $('stepCycle').addEventListener('click', () => command(() => session.step(false)));
  $('stepInstruction').addEventListener('click', () => command(() => session.step(true)));
  $('continue').addEventListener('click', () => startRun(-1));
  $('toCursor').addEventListener('click', () => startRun(selectedRow));
  $('stop').addEventListener('click', () => command(() => session.stop()));
  $('speed').addEventListener('change', (e) => session.setSpeed(Number(e.target.value)));
  $('datapathToggle').addEventListener('click', () => {
    $('datapath').hidden = !$('datapath').hidden;
    $('datapathToggle').textContent = $('datapath').hidden ? 'Mostrar Unidad De Datos' : 'Ocultar Unidad De Datos';
    drawState();
  });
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
    session.setInputs(switches, buttons);
  });
  $('memory').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') { e.preventDefault(); e.target.blur(); }
  });
  $('memory').addEventListener('focusout', (e) => {
    const cell = e.target;
    if (!cell.dataset || cell.dataset.a === undefined) return;
    const address = Number(cell.dataset.a);
    const edit = core.editCell(Number(cell.dataset.col), cell.textContent.trim(), session.data()[address]);
    if (edit.accepted) command(() => session.editData(address, edit.value));
    drawState();
  });
  $('goTo').addEventListener('keydown', (e) => {
    if (e.key !== 'Enter') return;
    const address = core.dataAddress(e.target.value);
    if (address >= 0) $(`mem-${address}`).scrollIntoView({ block: 'start' });
  });
  $('loadData').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    if (file) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      command(() => session.setData(bytes));
    }
    e.target.value = '';
  });
  $('saveData').addEventListener('click', () => download('datos.bin', session.data(), 'application/octet-stream'));
  document.addEventListener('keydown', (e) => {
    const keys = {
      F10: () => $('stepInstruction').click(),
      F11: () => $('stepCycle').click(),
      F9: () => toggleBreakpoint(selectedRow),
      Escape: () => $('stop').click(),
    };
    let action = keys[e.key];
    if (e.key === 'F5') action = e.shiftKey ? () => $('stop').click() : () => $('continue').click();
    if (e.key === 'r' && e.ctrlKey) action = assemble;
    if (action) { e.preventDefault(); if (!(e.target === $('source') && e.key === 'Escape')) action(); }
  });
}
