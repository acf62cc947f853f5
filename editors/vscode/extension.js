// The KYR extension: starts kyrlsp for .asm sources, kyrdap for the debugger type "kyr", and
// binds the commands the adapter's own requests and the desktop debugger answer.
'use strict';

const vscode = require('vscode');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { LanguageClient } = require('vscode-languageclient/node');

let client;
let clockRunning = false;

// Where the .deb and the Windows setup put the programs.
function installFolders() {
  if (process.platform === 'win32') {
    const local = process.env.LOCALAPPDATA || path.join(os.homedir(), 'AppData', 'Local');
    return [path.join(local, 'Programs', 'KYR')];
  }
  return ['/usr/bin'];
}

// The program's full path: the setting's folder, the install folders, then the search path.
function findTool(name) {
  const file = process.platform === 'win32' ? name + '.exe' : name;
  const chosen = vscode.workspace.getConfiguration('kyr').get('toolsFolder');
  const folders = (chosen ? [chosen] : []).concat(installFolders(),
    (process.env.PATH || '').split(path.delimiter).filter((folder) => folder !== ''));
  for (const folder of folders) {
    const candidate = path.join(folder, file);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (e) {
      // not here: the next folder
    }
  }
  return undefined;
}

function missing(name) {
  vscode.window.showErrorMessage(
    `No se encuentra ${name}. Instale KYR o indique su carpeta en el ajuste «kyr.toolsFolder».`);
}

function startLanguageServer(context) {
  const command = findTool('kyrlsp');
  if (!command) {
    missing('kyrlsp');
    return;
  }
  client = new LanguageClient('kyrlsp', 'KYR (kyrlsp)', { command, args: [] },
    { documentSelector: [{ language: 'kyr' }] });
  client.start();
  context.subscriptions.push({ dispose: () => client && client.stop() });
}

class KyrdapFactory {
  createDebugAdapterDescriptor() {
    const command = findTool('kyrdap');
    if (!command) {
      missing('kyrdap');
      return undefined;
    }
    return new vscode.DebugAdapterExecutable(command, []);
  }
}

// F5 with no launch.json: the source in the editor on the built-in board.
class KyrConfigurationProvider {
  resolveDebugConfiguration(folder, config) {
    if (!config.type && !config.request && !config.name) {
      const editor = vscode.window.activeTextEditor;
      if (editor && editor.document.languageId === 'kyr') {
        return { type: 'kyr', request: 'launch', name: 'KYR: depurar el programa',
                 program: '${file}', port: 'sim', stopOnEntry: true };
      }
    }
    if (!config.program) {
      vscode.window.showErrorMessage('Falta «program»: el fuente .asm o la imagen .bin que se depura.');
      return undefined;
    }
    return config;
  }
}

function kyrSession() {
  const session = vscode.debug.activeDebugSession;
  if (!session || session.type !== 'kyr') {
    vscode.window.showInformationMessage('No hay ninguna sesión de depuración de KYR.');
    return undefined;
  }
  return session;
}

async function stepCycle() {
  const session = kyrSession();
  if (session) {
    await session.customRequest('kyr/stepCycle');
  }
}

async function toggleClock() {
  const session = kyrSession();
  if (session) {
    await session.customRequest('kyr/clock', { on: !clockRunning });
    clockRunning = !clockRunning;
  }
}

function openInDebugKYR(uri) {
  const target = uri || (vscode.window.activeTextEditor && vscode.window.activeTextEditor.document.uri);
  const command = findTool('DebugKYR');
  if (!command) {
    missing('DebugKYR');
    return;
  }
  const args = target && target.scheme === 'file' ? [target.fsPath] : [];
  childProcess.spawn(command, args, { detached: true, stdio: 'ignore' }).unref();
}

function activate(context) {
  startLanguageServer(context);
  context.subscriptions.push(
    vscode.debug.registerDebugAdapterDescriptorFactory('kyr', new KyrdapFactory()),
    vscode.debug.registerDebugConfigurationProvider('kyr', new KyrConfigurationProvider()),
    vscode.debug.onDidTerminateDebugSession(() => { clockRunning = false; }),
    vscode.commands.registerCommand('kyr.stepCycle', stepCycle),
    vscode.commands.registerCommand('kyr.clock', toggleClock),
    vscode.commands.registerCommand('kyr.openInDebugKYR', openInDebugKYR));
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
