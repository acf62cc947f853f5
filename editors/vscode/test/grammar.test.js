// The grammar under the engine VS Code itself uses (vscode-textmate on vscode-oniguruma): each
// kind of token of a fixture gets its scope.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const grammarPath = path.join(__dirname, '..', 'syntaxes', 'kyr.tmLanguage.json');

async function loadGrammar() {
  const wasm = fs.readFileSync(path.join(path.dirname(require.resolve('vscode-oniguruma')), 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) => scopeName === 'source.kyr'
      ? vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath)
      : null,
  });
  return registry.loadGrammar('source.kyr');
}

// Every token of the fixture as "line:text" -> its innermost scope.
function scopesOf(grammar, source) {
  const found = new Map();
  let stack = vsctm.INITIAL;
  source.split('\n').forEach((line, number) => {
    const result = grammar.tokenizeLine(line, stack);
    for (const token of result.tokens) {
      const text = line.slice(token.startIndex, token.endIndex);
      if (text.trim() !== '') {
        found.set(`${number + 1}:${text.trim()}`, token.scopes[token.scopes.length - 1]);
      }
    }
    stack = result.ruleStack;
  });
  return found;
}

test('each token kind of the fixture gets its scope', async () => {
  const grammar = await loadGrammar();
  const found = scopesOf(grammar, fs.readFileSync(path.join(__dirname, 'every-token.asm'), 'utf8'));
  const expected = [
    ['1:; every kind of token the grammar colours', 'comment.line.semicolon.kyr'],
    ['2:.EQU', 'keyword.control.directive.kyr'],
    ['2:MAX', 'entity.name.constant.kyr'],
    ['2:=', 'punctuation.separator.kyr'],
    ['2:200', 'constant.numeric.decimal.kyr'],
    ['3:.opcode', 'keyword.control.directive.kyr'],
    ['3:$48', 'constant.numeric.hex.kyr'],
    ['3:0b00000001', 'constant.numeric.binary.kyr'],
    ['4:start', 'entity.name.function.label.kyr'],
    ['4::', 'punctuation.separator.label.kyr'],
    ['4:LDI', 'keyword.other.mnemonic.kyr'],
    ['4:R1', 'variable.language.register.kyr'],
    ['4:MAX', 'variable.other.label.kyr'],
    ['4:; the limit', 'comment.line.semicolon.kyr'],
    ['5:r1', 'variable.language.register.kyr'],
    ['5:0x0A', 'constant.numeric.hex.kyr'],
    ['6:BRZS', 'keyword.other.mnemonic.kyr'],
    ['6:fin', 'variable.other.label.kyr'],
    ['7:brlo', 'keyword.other.mnemonic.kyr'],
    ['8:R7', 'variable.language.register.kyr'],
    ['9:(', 'punctuation.separator.kyr'],
    ['10:fin', 'entity.name.function.label.kyr'],
    ['10:STOP', 'keyword.other.mnemonic.kyr'],
    ['11:-128', 'constant.numeric.decimal.kyr'],
  ];
  for (const [token, scope] of expected) {
    assert.strictEqual(found.get(token), scope, token);
  }
});
