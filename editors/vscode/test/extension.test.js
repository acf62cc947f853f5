// extension.js run against a stand-in for the editor's API: what it registers, where it looks
// for the programs, and what it starts and sends. The editor itself is not here, so `vscode`
// and the language client are replaced by recorders.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const Module = require('module');

function loadExtension(settings) {
  const recorded = { commands: {}, factories: {}, providers: {}, clients: [], requests: [], errors: [] };
  const vscode = {
    workspace: { getConfiguration: () => ({ get: (key) => settings[key] }) },
    window: {
      showErrorMessage: (text) => recorded.errors.push(text),
      showInformationMessage: (text) => recorded.errors.push(text),
      activeTextEditor: undefined,
    },
    debug: {
      activeDebugSession: undefined,
      registerDebugAdapterDescriptorFactory: (type, factory) => { recorded.factories[type] = factory; return {}; },
      registerDebugConfigurationProvider: (type, provider) => { recorded.providers[type] = provider; return {}; },
      onDidTerminateDebugSession: () => ({}),
    },
    commands: { registerCommand: (name, run) => { recorded.commands[name] = run; return {}; } },
    DebugAdapterExecutable: class { constructor(command, args) { this.command = command; this.args = args; } },
  };
  class LanguageClient {
    constructor(id, name, server, options) {
      recorded.clients.push({ id, name, server, options });
    }
    start() { this.started = true; }
    stop() {}
  }
  const original = Module._load;
  Module._load = function (request, parent, isMain) {
    if (request === 'vscode') return vscode;
    if (request === 'vscode-languageclient/node') return { LanguageClient };
    return original.call(this, request, parent, isMain);
  };
  const file = require.resolve('../extension.js');
  delete require.cache[file];
  try {
    const extension = require(file);
    extension.activate({ subscriptions: [] });
    return { vscode, recorded, extension };
  } finally {
    Module._load = original;
  }
}

// A tools folder holding stand-ins for the programs.
function toolsFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kyr-tools-'));
  for (const name of ['kyrlsp', 'kyrdap', 'DebugKYR']) {
    const file = path.join(folder, process.platform === 'win32' ? name + '.exe' : name);
    fs.writeFileSync(file, '#!/bin/sh\n');
    fs.chmodSync(file, 0o755);
  }
  return folder;
}

test('activation starts kyrlsp from the tools folder and registers the debugger and commands', () => {
  const folder = toolsFolder();
  const { recorded } = loadExtension({ toolsFolder: folder });
  assert.strictEqual(recorded.clients.length, 1);
  assert.strictEqual(recorded.clients[0].server.command, path.join(folder, 'kyrlsp'));
  assert.deepStrictEqual(recorded.clients[0].options.documentSelector, [{ language: 'kyr' }]);
  assert.deepStrictEqual(Object.keys(recorded.commands).sort(),
                         ['kyr.clock', 'kyr.openInDebugKYR', 'kyr.stepCycle']);
  const adapter = recorded.factories.kyr.createDebugAdapterDescriptor();
  assert.strictEqual(adapter.command, path.join(folder, 'kyrdap'));
  assert.deepStrictEqual(recorded.errors, []);
});

test('a missing program is named, and F5 without launch.json debugs the open source', () => {
  const { vscode, recorded } = loadExtension({ toolsFolder: '/nonexistent' });
  // PATH may hold an installed kyrlsp; without one the user is told which program is missing.
  if (recorded.clients.length === 0) {
    assert.match(recorded.errors[0], /No se encuentra kyrlsp/);
  }
  vscode.window.activeTextEditor = { document: { languageId: 'kyr', uri: { scheme: 'file', fsPath: '/x.asm' } } };
  const config = recorded.providers.kyr.resolveDebugConfiguration(undefined, {});
  assert.deepStrictEqual(config, { type: 'kyr', request: 'launch', name: 'KYR: depurar el programa',
                                   program: '${file}', port: 'sim', stopOnEntry: true });
  assert.strictEqual(recorded.providers.kyr.resolveDebugConfiguration(undefined, { type: 'kyr', request: 'launch', name: 'x' }),
                     undefined);
});

test('the cycle and clock commands send the adapter\'s own requests to a kyr session', async () => {
  const { vscode, recorded } = loadExtension({ toolsFolder: toolsFolder() });
  const sent = [];
  vscode.debug.activeDebugSession = { type: 'kyr', customRequest: async (command, args) => { sent.push([command, args]); } };
  await recorded.commands['kyr.stepCycle']();
  await recorded.commands['kyr.clock']();
  await recorded.commands['kyr.clock']();
  assert.deepStrictEqual(sent, [['kyr/stepCycle', undefined], ['kyr/clock', { on: true }],
                                ['kyr/clock', { on: false }]]);
  vscode.debug.activeDebugSession = { type: 'other' };
  await recorded.commands['kyr.stepCycle']();
  assert.strictEqual(sent.length, 3);
});
