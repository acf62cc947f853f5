// The page's side of serial_port_web.inc: the Web Serial port the page opened, given to the
// module as Module.serialPort, its bytes gathered as they arrive. Only the module built with
// Asyncify (the page's board link) waits; elsewhere no port is ever given, so nothing opens.
mergeInto(LibraryManager.library, {
  $KyrSerial: { input: [], reading: false, gone: false, writer: null, waker: null },

  kyr_serial_open__deps: ['$KyrSerial'],
  kyr_serial_open: function () {
    const port = Module['serialPort'];
    const s = KyrSerial;
    if (!port || s.gone || !port.readable || !port.writable) return 0;
    s.input.length = 0;
    if (!s.reading) {
      s.reading = true;
      s.writer = port.writable.getWriter();
      const reader = port.readable.getReader();
      const wake = (r) => { if (s.waker) s.waker(r); };
      (async () => {
        try {
          for (;;) {
            const { value, done } = await reader.read();
            if (done) break;
            for (const byte of value) s.input.push(byte);
            wake(1);
          }
        } catch (e) {
          // the board was unplugged: the reads below fail as on a lost line
        }
        s.gone = true;
        wake(-1);
      })();
    }
    return 1;
  },

  kyr_serial_take__deps: ['$KyrSerial'],
  kyr_serial_take: function (buffer, count) {
    const s = KyrSerial;
    if (s.input.length === 0) return s.gone ? -1 : 0;
    const taken = s.input.splice(0, count);
    HEAPU8.set(taken, buffer);
    return taken.length;
  },

  kyr_serial_wait__deps: ['$KyrSerial'],
  kyr_serial_wait: function (milliseconds) {
    const s = KyrSerial;
    // Through handleSleep every time, also when there is no need to wait: as the call is
    // repeated on the way back into the module, it must find it there.
    return Asyncify.handleSleep((wakeUp) => {
      if (s.input.length > 0 || s.gone) {
        wakeUp(s.input.length > 0 ? 1 : -1);
        return;
      }
      const timer = setTimeout(() => { s.waker = null; wakeUp(0); }, milliseconds);
      s.waker = (result) => { clearTimeout(timer); s.waker = null; wakeUp(result); };
    });
  },

  kyr_serial_write__deps: ['$KyrSerial'],
  kyr_serial_write: function (data, count) {
    const s = KyrSerial;
    if (!s.writer || s.gone) return -1;
    // Queued in order by the stream; a lost port shows in the reads that follow.
    s.writer.write(HEAPU8.slice(data, data + count)).catch(() => {});
    return count;
  },
});
