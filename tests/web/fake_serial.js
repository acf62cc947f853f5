// A stand-in for Web Serial in the page tests: navigator.serial with one port that answers the
// board's protocol, its states scripted by the test (window.fakeSerial.states, as the built-in
// board showed them). Every byte the page writes is kept in window.fakeSerial.written.
(() => {
  const fake = { written: [], options: null, states: null };
  let at = null;      // the state the board is in: {data, record}
  let steps = 0;      // instruction steps since "Activar Start"
  let block = null;   // a program or data block arriving: {left, reply}
  let enqueue;
  // After a moment, as over a line: the page goes on meanwhile.
  const reply = (bytes) => setTimeout(() => enqueue(new Uint8Array(bytes)), 0);

  function take(byte) {
    if (block) {
      if (--block.left === 0) { reply([block.reply]); block = null; }
      return;
    }
    switch (byte) {
      case 128: reply([0xFF]); break;
      case 3: reply([0xF8]); block = { left: 512, reply: 0xFE }; break;
      case 2: reply([0xF8]); block = { left: 256, reply: 0xFC }; break;
      case 4: at = fake.states.wait; reply([0xF8]); break;
      case 8: at = fake.states.started; steps = 0; reply([0xF8]); break;
      case 17: // past the script, the board stays in its last state
        at = fake.states.steps[Math.min(steps++, fake.states.steps.length - 1)];
        reply([0xF8]);
        break;
      case 16: case 32: case 64: reply([0xF8]); break;
      case 1: reply([0xF8, ...at.data, ...at.record, 0xE0]); break;
      default: break; // not a command: no reply, as on the board
    }
  }

  const port = {
    readable: null,
    writable: null,
    async open(options) {
      fake.options = options;
      this.readable = new ReadableStream({ start(controller) { enqueue = (b) => controller.enqueue(b); } });
      this.writable = new WritableStream({
        write(chunk) {
          for (const byte of chunk) { fake.written.push(byte); take(byte); }
        },
      });
    },
  };
  Object.defineProperty(navigator, 'serial', { value: { requestPort: async () => port } });
  window.fakeSerial = fake;
})();
