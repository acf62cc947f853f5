// The extension's manifest against what it carries and what the servers answer: the language,
// the debugger type with the adapter's launch attributes, the commands on their keys, and
// kyrlsp's own answer to initialize (KYRLSP names the program).
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const manifest = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));
const contributes = manifest.contributes;

test('the language kyr on .asm files, with its grammar and configuration', () => {
  const language = contributes.languages.find((l) => l.id === 'kyr');
  assert.deepStrictEqual(language.extensions, ['.asm']);
  const configuration = JSON.parse(fs.readFileSync(path.join(root, language.configuration), 'utf8'));
  assert.strictEqual(configuration.comments.lineComment, ';');
  assert.deepStrictEqual(configuration.brackets, [['(', ')']]);
  const grammar = contributes.grammars.find((g) => g.language === 'kyr');
  assert.strictEqual(JSON.parse(fs.readFileSync(path.join(root, grammar.path), 'utf8')).scopeName,
                     grammar.scopeName);
  if (process.env.KYR_VERSION) {
    assert.strictEqual(manifest.version, process.env.KYR_VERSION);
  }
});

test('the debugger type kyr takes the adapter\'s launch attributes', () => {
  const debuggers = contributes.debuggers.filter((d) => d.type === 'kyr');
  assert.strictEqual(debuggers.length, 1);
  const launch = debuggers[0].configurationAttributes.launch;
  assert.deepStrictEqual(Object.keys(launch.properties).sort(),
                         ['btn', 'data', 'port', 'program', 'stopOnEntry', 'sw']);
  assert.deepStrictEqual(launch.required, ['program']);
  assert.strictEqual(launch.properties.port.default, 'sim');
  assert.strictEqual(launch.properties.stopOnEntry.default, true);
  const first = debuggers[0].initialConfigurations[0];
  assert.strictEqual(first.type, 'kyr');
  assert.strictEqual(first.request, 'launch');
  assert.ok(contributes.breakpoints.some((b) => b.language === 'kyr'));
});

test('each command has its Spanish title, a key, and is registered by the extension', () => {
  const titles = Object.fromEntries(contributes.commands.map((c) => [c.command, c.title]));
  assert.deepStrictEqual(titles, {
    'kyr.stepCycle': 'KYR: Un ciclo',
    'kyr.clock': 'KYR: Reloj',
    'kyr.openInDebugKYR': 'KYR: Abrir en DebugKYR',
  });
  const code = fs.readFileSync(path.join(root, manifest.main), 'utf8');
  for (const command of Object.keys(titles)) {
    assert.ok(contributes.keybindings.some((k) => k.command === command && k.key), command);
    assert.ok(code.includes(`registerCommand('${command}'`), command);
  }
  // The adapter's custom requests, as the extension sends them.
  assert.ok(code.includes("customRequest('kyr/stepCycle'"));
  assert.ok(code.includes("customRequest('kyr/clock'"));
  assert.ok('kyr.toolsFolder' in contributes.configuration.properties);
});

// One exchange with a server over its standard input and output.
function initialize(program) {
  return new Promise((resolve, reject) => {
    const server = childProcess.spawn(program, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    let received = Buffer.alloc(0);
    server.stdout.on('data', (chunk) => {
      received = Buffer.concat([received, chunk]);
      const text = received.toString('utf8');
      const blank = text.indexOf('\r\n\r\n');
      const length = blank < 0 ? -1 : Number(/Content-Length: (\d+)/.exec(text)[1]);
      if (blank >= 0 && received.length >= blank + 4 + length) {
        server.stdin.end();
        resolve(JSON.parse(received.subarray(blank + 4, blank + 4 + length).toString('utf8')));
      }
    });
    server.on('error', reject);
    const body = JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'initialize',
                                  params: { processId: null, capabilities: {} } });
    server.stdin.write(`Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`);
  });
}

test('kyrlsp, which the client starts, answers for the language the extension declares', async () => {
  assert.ok(process.env.KYRLSP, 'KYRLSP names the server');
  const reply = await initialize(process.env.KYRLSP);
  assert.strictEqual(reply.result.serverInfo.name, 'kyrlsp');
  const capabilities = reply.result.capabilities;
  assert.strictEqual(capabilities.textDocumentSync.change, 1);
  for (const provider of ['hoverProvider', 'definitionProvider', 'referencesProvider', 'renameProvider',
                          'documentSymbolProvider', 'completionProvider', 'inlayHintProvider']) {
    assert.ok(capabilities[provider], provider);
  }
  const code = fs.readFileSync(path.join(root, manifest.main), 'utf8');
  assert.ok(code.includes("findTool('kyrlsp')"));
  assert.ok(code.includes("language: 'kyr'"));
});
