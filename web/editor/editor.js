// The page's source editor: the assembly language coloured by its scanner's token classes, line
// numbers with the address of each instruction beside them, and the marks the page sets (the
// current line, breakpoints, the assembler's errors). Bundled into the site as one plain script
// that defines window.KyrEditor, so that the page still opens from disk.
import { Compartment, EditorState, StateEffect, StateField, RangeSet, Prec } from '@codemirror/state';
import {
  EditorView, Decoration, GutterMarker, gutter, gutterLineClass, lineNumbers, keymap,
  highlightActiveLine, drawSelection,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, insertTab, indentLess } from '@codemirror/commands';
import { StreamLanguage, HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';

// ---- the language, token by token as the assembler's scanner cuts it (longest match first)

const KEYWORDS = new Set(['ST', 'LD', 'STS', 'LDS', 'CALL', 'RET', 'BREQ', 'BRZS', 'BRCS', 'BRLO',
  'BRVS', 'BRLT', 'JMP', 'ADD', 'SUB', 'CP', 'MOV', 'CLC', 'SEC', 'ROR', 'ROL', 'STOP', 'ADDI', 'SUBI',
  'CPI', 'LDI']);

const assembly = StreamLanguage.define({
  name: 'kyr-asm',
  token(stream) {
    if (stream.eatSpace() || stream.eatWhile('"')) return null; // blanks and quotes are skipped
    if (stream.peek() === ';') { stream.skipToEnd(); return 'comment'; }
    if (stream.match(/^\.(equ|opcode)/i)) return 'directive';
    if (stream.match(/^(0x[0-9a-f]+|\$[0-9a-f]+|0b[01]+|[+-]?[0-9]+)/i)) return 'number';
    if (stream.match(/^[a-z][a-z0-9_]*/i)) {
      const word = stream.current().toUpperCase();
      if (KEYWORDS.has(word)) return 'mnemonic';
      return /^R[0-7]$/.test(word) ? 'register' : 'label';
    }
    if (stream.match(/^[(),:=]/)) return 'punctuation';
    stream.next();
    return 'invalid'; // the assembler warns and drops it
  },
  tokenTable: {
    mnemonic: tags.keyword, directive: tags.processingInstruction, register: tags.variableName,
    label: tags.labelName, number: tags.number, comment: tags.lineComment,
    punctuation: tags.punctuation, invalid: tags.invalid,
  },
});

// The same token classes, in a light and a dark palette.
const classes = (c) => [
  { tag: tags.keyword, color: c.mnemonic, fontWeight: 'bold' },
  { tag: tags.processingInstruction, color: c.directive, fontWeight: 'bold' },
  { tag: tags.variableName, color: c.register },
  { tag: tags.labelName, color: c.label },
  { tag: tags.number, color: c.number },
  { tag: tags.lineComment, color: c.comment, fontStyle: 'italic' },
  { tag: tags.invalid, color: c.invalid, textDecoration: 'underline wavy' },
];
const lightColours = HighlightStyle.define(classes({ mnemonic: '#00008b', directive: '#8b008b',
  register: '#006a6a', label: '#5a3a00', number: '#b03000', comment: '#007000', invalid: '#d00000' }),
{ themeType: 'light' });
const darkColours = HighlightStyle.define(classes({ mnemonic: '#7fb4ff', directive: '#e08ae0',
  register: '#5fd7d7', label: '#e8c07a', number: '#ff9e64', comment: '#7fc97f', invalid: '#ff6b6b' }),
{ themeType: 'dark' });

// ---- the page's marks: kept as ranges, so that they move with the text until the page sets them anew

const setMarks = StateEffect.define();

class AddressMarker extends GutterMarker {
  constructor(text) { super(); this.text = text; }
  eq(other) { return other.text === this.text; }
  toDOM() { return document.createTextNode(this.text); }
}
class LineClass extends GutterMarker {
  constructor(name) { super(); this.elementClass = name; }
  eq(other) { return other.elementClass === this.elementClass; }
}

const noMarks = { lines: Decoration.none, addresses: RangeSet.empty, gutterClasses: RangeSet.empty };

// marks: {addresses: [[line, text]], breakpoints: [line], current: line, errors: [[line, message]]}
function buildMarks(doc, marks) {
  const start = (line) => (line >= 1 && line <= doc.lines ? doc.line(line).from : -1);
  const lines = [], addresses = [], gutterClasses = [];
  const mark = (line, name, attributes) => {
    const at = start(line);
    if (at < 0) return;
    lines.push(Decoration.line({ class: name, attributes }).range(at));
    gutterClasses.push(new LineClass(name).range(at));
  };
  for (const [line, text] of marks.addresses || []) {
    const at = start(line);
    if (at >= 0) addresses.push(new AddressMarker(text).range(at));
  }
  for (const line of marks.breakpoints || []) mark(line, 'kyr-breakpoint');
  for (const [line, message] of marks.errors || []) mark(line, 'kyr-error', { title: message });
  if (marks.current) mark(marks.current, 'kyr-current');
  return {
    lines: Decoration.set(lines, true),
    addresses: RangeSet.of(addresses, true),
    gutterClasses: RangeSet.of(gutterClasses, true),
  };
}

const marksField = StateField.define({
  create: () => noMarks,
  update(value, tr) {
    for (const e of tr.effects) if (e.is(setMarks)) return buildMarks(tr.state.doc, e.value);
    if (!tr.docChanged) return value;
    return {
      lines: value.lines.map(tr.changes),
      addresses: value.addresses.map(tr.changes),
      gutterClasses: value.gutterClasses.map(tr.changes),
    };
  },
  provide: (field) => [
    EditorView.decorations.from(field, (v) => v.lines),
    gutterLineClass.from(field, (v) => v.gutterClasses),
  ],
});

// ---- the editor

// options: {onChange(), onGutterClick(line), onToggleBreakpoint(line), dark}
function createEditor(parent, options) {
  const lineClick = {
    mousedown(view, block) {
      options.onGutterClick(view.state.doc.lineAt(block.from).number);
      return true;
    },
  };
  // The dark palette follows the browser's preference, also when it changes.
  const scheme = window.matchMedia('(prefers-color-scheme: dark)');
  const darkness = new Compartment();
  const extensions = [
    lineNumbers({ domEventHandlers: lineClick }),
    gutter({
      class: 'kyr-addresses',
      markers: (view) => view.state.field(marksField).addresses,
      initialSpacer: () => new AddressMarker('$00'),
      domEventHandlers: lineClick,
    }),
    history(),
    drawSelection(),
    highlightActiveLine(),
    assembly,
    syntaxHighlighting(lightColours),
    syntaxHighlighting(darkColours),
    darkness.of(EditorView.darkTheme.of(scheme.matches)),
    marksField,
    Prec.high(keymap.of([
      { key: 'Tab', run: insertTab, shift: indentLess },
      {
        key: 'F9',
        run: (view) => {
          options.onToggleBreakpoint(view.state.doc.lineAt(view.state.selection.main.head).number);
          return true;
        },
      },
    ])),
    keymap.of([...defaultKeymap, ...historyKeymap]),
    EditorView.updateListener.of((update) => { if (update.docChanged) options.onChange(); }),
    EditorView.contentAttributes.of({ spellcheck: 'false', 'aria-label': 'Código fuente' }),
  ];
  const view = new EditorView({ parent, state: EditorState.create({ doc: '', extensions }) });
  scheme.addEventListener('change', () => {
    view.dispatch({ effects: darkness.reconfigure(EditorView.darkTheme.of(scheme.matches)) });
  });
  return {
    view,
    text: () => view.state.doc.toString(),
    length: () => view.state.doc.length,
    setText(text) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text },
        selection: { anchor: 0 }, scrollIntoView: true });
    },
    setMarks(marks) { view.dispatch({ effects: setMarks.of(marks) }); },
    // Brings a line into view, only as far as it takes.
    showLine(line) {
      if (line < 1 || line > view.state.doc.lines) return;
      view.dispatch({ effects: EditorView.scrollIntoView(view.state.doc.line(line).from, { y: 'nearest' }) });
    },
    cursorLine: () => view.state.doc.lineAt(view.state.selection.main.head).number,
    focus: () => view.focus(),
  };
}

export { createEditor };
