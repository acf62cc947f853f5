// The student's named sources in the browser's storage (IndexedDB), and what the other tabs of
// the page have open. A store never writes over a newer one: each file carries a version, and a
// tab that finds another tab's version under its name keeps its text under a new name.
'use strict';

const KyrFiles = (() => {
  const DATABASE = 'kyr', STORE = 'files';

  // IndexedDB's callbacks as promises.
  const done = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const finished = (transaction) => new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    transaction.onerror = transaction.onabort = () => reject(transaction.error || new Error('abort'));
  });

  function open() {
    const request = indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(STORE, { keyPath: 'name' });
    return done(request);
  }

  // "programa.asm", "programa (2).asm", ...: the first name not taken.
  function freeName(name, taken) {
    if (!taken.has(name)) return name;
    const dot = name.lastIndexOf('.');
    const stem = dot > 0 ? name.slice(0, dot) : name, extension = dot > 0 ? name.slice(dot) : '';
    for (let n = 2; ; n++) {
      const candidate = `${stem} (${n})${extension}`;
      if (!taken.has(candidate)) return candidate;
    }
  }

  class Files {
    constructor(db) { this.db = db; }

    async get(name) {
      return done(this.db.transaction(STORE).objectStore(STORE).get(name));
    }

    // Every file, the most recently stored first: [{name, text, encoding, version, stored}].
    async list() {
      const all = await done(this.db.transaction(STORE).objectStore(STORE).getAll());
      return all.sort((a, b) => b.stored - a.stored);
    }

    // A name for a new file that takes none of the stored ones.
    async freeName(name) {
      const names = await done(this.db.transaction(STORE).objectStore(STORE).getAllKeys());
      return freeName(name, new Set(names));
    }

    // Stores a file that the caller last saw at `version` (0: a new file). Returns the stored
    // record, under a new name when another tab stored a newer version under this one.
    async put(file, version) {
      const transaction = this.db.transaction(STORE, 'readwrite');
      const store = transaction.objectStore(STORE);
      const there = await done(store.get(file.name));
      let name = file.name;
      if (there && there.version !== version) {
        name = freeName(file.name, new Set(await done(store.getAllKeys())));
      }
      const record = { ...file, name, version: name === file.name ? version + 1 : 1, stored: Date.now() };
      store.put(record);
      await finished(transaction);
      return record;
    }
  }

  // Which tabs have which file open: each tab answers an opening of the file it has.
  class Tabs {
    constructor(onShared) {
      this.id = Math.random().toString(36).slice(2);
      this.name = null;
      this.onShared = onShared; // (shared: bool) for the file this tab has
      this.others = new Set();
      this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('kyr-files') : null;
      if (this.channel) this.channel.onmessage = (e) => this.heard(e.data);
      window.addEventListener('pagehide', () => this.say('closed'));
    }

    say(kind, to) {
      if (this.channel && this.name !== null) this.channel.postMessage({ kind, name: this.name, from: this.id, to });
    }

    // This tab now has `name` open.
    opened(name) {
      if (name === this.name) return;
      this.say('closed');
      this.name = name;
      this.others.clear();
      this.onShared(false);
      this.say('opened');
    }

    heard({ kind, name, from, to }) {
      if (to && to !== this.id) return;
      const mine = name === this.name;
      const had = this.others.size > 0;
      if (kind === 'opened' && mine) { this.others.add(from); this.say('alsoOpen', from); }
      else if (kind === 'alsoOpen' && mine) this.others.add(from);
      else this.others.delete(from); // closed, or opened another file
      if (had !== this.others.size > 0) this.onShared(this.others.size > 0);
    }
  }

  return { open: async () => new Files(await open()), Tabs, freeName };
})();

// A file's text and how it was written: UTF-8, or Latin-1 (Windows "ANSI") when it is not valid
// UTF-8, and back to the same bytes.
const KyrText = (() => {
  const LATIN1 = 'windows-1252';
  let table = null; // character -> byte, for Latin-1

  function decode(bytes) {
    try {
      return { text: new TextDecoder('utf-8', { fatal: true }).decode(bytes), encoding: 'utf-8' };
    } catch (e) {
      return { text: new TextDecoder(LATIN1).decode(bytes), encoding: LATIN1 };
    }
  }

  // {bytes, lost}: lost counts the characters Latin-1 has not, written as "?".
  function encode(text, encoding) {
    if (encoding !== LATIN1) return { bytes: new TextEncoder().encode(text), lost: 0 };
    if (!table) {
      table = new Map();
      const all = new TextDecoder(LATIN1).decode(Uint8Array.from({ length: 256 }, (_, i) => i));
      for (let i = 0; i < 256; i++) table.set(all[i], i);
    }
    const bytes = [];
    let lost = 0;
    for (const c of text) {
      const byte = table.get(c);
      if (byte === undefined) { bytes.push(0x3F); lost++; } else bytes.push(byte);
    }
    return { bytes: Uint8Array.from(bytes), lost };
  }

  return { decode, encode, LATIN1 };
})();
