// "Cronograma" on the page: the control signals and a few registers over the last cycles, drawn
// in a canvas from what the core works out for the desktop's window (rows, values, texts,
// colours). A click on a cycle goes back to it, the wheel zooms, and "Exportar VCD…" downloads
// the cycles held as kyrrun writes a run's. It uses app.js's session, command() and download().
'use strict';

const TIMING_CYCLES = 400;
const TIMING = { label: 64, ruler: 20, row: 16, width: 16, min: 3, max: 64 };
let timingShown = null; // the view as last drawn

const timingColour = (rgb) => '#' + rgb.toString(16).padStart(6, '0');

// Where the view's columns start: the newest cycle at the right edge.
function timingFirst(canvas, count) {
  const fit = Math.floor((canvas.width - TIMING.label) / TIMING.width);
  return Math.max(0, count - fit);
}

function drawTiming() {
  if (waiting || $('timing').hidden) return;
  const canvas = $('timingCanvas');
  const view = session.timing(TIMING_CYCLES);
  timingShown = view;
  const count = view.cycles.length;
  canvas.width = canvas.clientWidth || 760;
  canvas.height = TIMING.ruler + TIMING.row * view.rows.length + 4;
  canvas.dataset.cycles = String(count);
  canvas.dataset.current = count > 0 ? String(view.cycles[count - 1]) : '';
  const g = canvas.getContext('2d');
  const w = TIMING.width;
  g.fillStyle = '#fff';
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.font = '10px "DejaVu Sans Mono", monospace';
  g.textBaseline = 'top';
  const first = timingFirst(canvas, count);
  const x = (i) => TIMING.label + (i - first) * w;
  for (let i = first; i < count; i++) {
    if (i === count - 1) { // the current cycle
      g.fillStyle = '#ffeca0';
      g.fillRect(x(i), 0, w, canvas.height);
    }
    if (view.fetch[i]) {
      g.fillStyle = '#d7d7d7';
      g.fillRect(x(i), TIMING.ruler, 1, canvas.height);
    }
  }
  g.fillStyle = '#000';
  const every = Math.max(1, Math.floor(48 / w));
  for (let i = first; i < count; i++) {
    if (view.cycles[i] % every === 0) {
      g.fillRect(x(i), TIMING.ruler - 4, 1, 4);
      g.fillText(String(view.cycles[i]), x(i) + 2, 3);
    }
  }
  view.rows.forEach((row, r) => {
    const top = TIMING.ruler + r * TIMING.row, high = top + 2, low = top + TIMING.row - 3;
    g.fillStyle = '#ebebeb';
    g.fillRect(TIMING.label, top + TIMING.row - 1, canvas.width, 1);
    for (let i = first; i < count; i++) {
      const changed = i === 0 || row.values[i] !== row.values[i - 1];
      const colour = timingColour(row.colours[i]);
      if (row.wire) {
        if (row.values[i]) {
          g.fillStyle = colour;
          g.fillRect(x(i), high, w + 1, low - high);
          g.strokeStyle = '#006e00';
          g.strokeRect(x(i) + 0.5, high + 0.5, w, low - high);
        } else {
          g.fillStyle = colour;
          g.fillRect(x(i), low, w + 1, 1);
        }
        continue;
      }
      const slant = changed ? Math.min(3, Math.floor(w / 3)) : 0;
      g.strokeStyle = colour;
      g.beginPath();
      g.moveTo(x(i) + slant, high + 0.5); g.lineTo(x(i) + w, high + 0.5);
      g.moveTo(x(i) + slant, low + 0.5); g.lineTo(x(i) + w, low + 0.5);
      if (changed) {
        const middle = (high + low) / 2;
        g.moveTo(x(i), middle); g.lineTo(x(i) + slant, high + 0.5);
        g.moveTo(x(i), middle); g.lineTo(x(i) + slant, low + 0.5);
      }
      g.stroke();
      if (changed || i === first) {
        let run = 1;
        while (i + run < count && row.values[i + run] === row.values[i] && run * w < 64) run++;
        const text = row.texts[i];
        if (g.measureText(text).width + slant + 3 <= run * w) {
          g.fillStyle = colour;
          g.fillText(text, x(i) + slant + 2, high + 1);
        }
      }
    }
  });
  g.fillStyle = '#f0f0f0';
  g.fillRect(0, 0, TIMING.label, canvas.height);
  g.fillStyle = '#000';
  g.fillText('ciclo', 4, 3);
  view.rows.forEach((row, r) => g.fillText(row.name, 4, TIMING.ruler + r * TIMING.row + 3));
}

// The cycle under a point of the canvas, or -1.
function timingCycleAt(canvas, offsetX) {
  if (!timingShown || offsetX < TIMING.label) return -1;
  const count = timingShown.cycles.length;
  const i = timingFirst(canvas, count) + Math.floor((offsetX - TIMING.label) / TIMING.width);
  return i < count ? i : -1;
}

$('timingToggle').addEventListener('click', () => {
  $('timing').hidden = !$('timing').hidden;
  drawTiming();
});
$('timingCanvas').addEventListener('click', (e) => {
  const i = timingCycleAt(e.target, e.offsetX);
  if (i >= 0 && i < timingShown.cycles.length - 1) {
    command(() => session.timingGoBack(TIMING_CYCLES, i));
  }
});
$('timingCanvas').addEventListener('wheel', (e) => {
  e.preventDefault();
  TIMING.width = e.deltaY < 0 ? Math.min(TIMING.max, Math.floor(TIMING.width * 5 / 4) + 1)
                              : Math.max(TIMING.min, Math.floor(TIMING.width * 4 / 5));
  drawTiming();
}, { passive: false });
$('timingExport').addEventListener('click', () => {
  if (!waiting) download('cronograma.vcd', session.timingVcd(TIMING_CYCLES), 'text/plain');
});
