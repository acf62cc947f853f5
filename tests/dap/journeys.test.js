// Journeys through kyrdap with a debug adapter client nobody here wrote, on the built-in board.
// KYRDAP names the adapter; EXAMPLES_DIR the examples. Lines are those of subroutine.asm.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const program = path.join(process.env.EXAMPLES_DIR, 'subroutine.asm');
const line = {
  firstSt: 9, callSum: 13, stsDisplay: 14, movAfter: 15, stsHigh: 17, stop: 18, sum: 20, ret: 25,
  fetch: 27,
};

// An adapter launched on the program, stopped at its first FETCH, with `breakpoints` set.
async function started(dc, breakpoints = []) {
  const entry = dc.waitForEvent('stopped');
  await Promise.all([
    dc.waitForEvent('initialized').then(async () => {
      if (breakpoints.length > 0) {
        await dc.setBreakpointsRequest({ source: { path: program }, breakpoints });
      }
      await dc.configurationDoneRequest();
    }),
    dc.launch({ program, port: 'sim' }),
  ]);
  assert.equal((await entry).body.reason, 'entry');
}

// The client starts "runtime executable": the adapter alone is started as the runtime.
function client() {
  const dc = new DebugClient(process.env.KYRDAP, '', 'kyr');
  dc.start = function () {
    this._adapterProcess = spawn(process.env.KYRDAP, [], { stdio: 'pipe' });
    this.connect(this._adapterProcess.stdout, this._adapterProcess.stdin);
    return Promise.resolve();
  };
  return dc;
}

async function where(dc) {
  const trace = await dc.stackTraceRequest({ threadId: 1 });
  return trace.body.stackFrames.map((frame) => frame.line);
}

async function stopsAfter(dc, request, reason) {
  const stop = dc.waitForEvent('stopped');
  await request;
  const event = await stop;
  assert.equal(event.body.reason, reason);
  return (await where(dc))[0];
}

async function registers(dc) {
  const scopes = await dc.scopesRequest({ frameId: 0 });
  const reference = scopes.body.scopes.find((s) => s.name === 'Registros').variablesReference;
  const list = await dc.variablesRequest({ variablesReference: reference });
  return Object.fromEntries(list.body.variables.map((v) => [v.name, v.value]));
}

const journeys = [
  ['launch, a breakpoint by line, continue', async (dc) => {
    await started(dc, [{ line: line.callSum }]);
    assert.equal(await stopsAfter(dc, dc.continueRequest({ threadId: 1 }), 'breakpoint'),
      line.callSum);
  }],
  ['stepIn into a CALL, its frames, stepOut, back into it, next over it', async (dc) => {
    await started(dc, [{ line: line.callSum }]);
    await stopsAfter(dc, dc.continueRequest({ threadId: 1 }), 'breakpoint');
    assert.equal(await stopsAfter(dc, dc.stepInRequest({ threadId: 1 }), 'step'), line.sum);
    assert.deepEqual(await where(dc), [line.sum, line.callSum]);
    assert.equal(await stopsAfter(dc, dc.stepOutRequest({ threadId: 1 }), 'step'),
      line.stsDisplay);
    assert.deepEqual(await where(dc), [line.stsDisplay]);
    // One instruction back is the subroutine's RET.
    assert.equal(await stopsAfter(dc, dc.stepBackRequest({ threadId: 1 }), 'step'), line.ret);
    assert.deepEqual(await where(dc), [line.ret, line.callSum]);
    assert.equal(await stopsAfter(dc, dc.reverseContinueRequest({ threadId: 1 }), 'breakpoint'),
      line.callSum);
    assert.equal(await stopsAfter(dc, dc.nextRequest({ threadId: 1 }), 'step'), line.stsDisplay);
    assert.equal((await registers(dc)).R3, '$1E (30)'); // the call ran whole
  }],
  ['stepBack three times: the registers as they were', async (dc) => {
    await started(dc, );
    const seen = [];
    for (let i = 0; i < 3; ++i) {
      seen.push(await registers(dc));
      await stopsAfter(dc, dc.stepInRequest({ threadId: 1 }), 'step');
    }
    for (let i = 2; i >= 0; --i) {
      await stopsAfter(dc, dc.stepBackRequest({ threadId: 1 }), 'step');
      assert.deepEqual(await registers(dc), seen[i]);
    }
  }],
  ['reverseContinue to the previous breakpoint', async (dc) => {
    await started(dc, [{ line: line.firstSt }, { line: line.callSum }]);
    await stopsAfter(dc, dc.continueRequest({ threadId: 1 }), 'breakpoint');
    await stopsAfter(dc, dc.continueRequest({ threadId: 1 }), 'breakpoint');
    await stopsAfter(dc, dc.stepInRequest({ threadId: 1 }), 'step');
    assert.equal(await stopsAfter(dc, dc.reverseContinueRequest({ threadId: 1 }), 'breakpoint'),
      line.callSum);
    assert.equal(await stopsAfter(dc, dc.reverseContinueRequest({ threadId: 1 }), 'breakpoint'),
      line.firstSt);
  }],
  ['a data breakpoint on $82', async (dc) => {
    await started(dc, );
    const info = await dc.dataBreakpointInfoRequest({ name: 'M[$82]' });
    assert.deepEqual(info.body.accessTypes, ['write']);
    await dc.setDataBreakpointsRequest({
      breakpoints: [{ dataId: info.body.dataId, accessType: 'write' }],
    });
    assert.equal(await stopsAfter(dc, dc.continueRequest({ threadId: 1 }), 'data breakpoint'),
      line.movAfter);
    const cell = await dc.evaluateRequest({ expression: 'M[$82]', context: 'repl' });
    assert.equal(cell.body.result, '$1E (30)');
  }],
  ['a conditional breakpoint and a hit count', async (dc) => {
    await started(dc, [{ line: line.fetch, condition: 'R5 == $11' }]);
    assert.equal(await stopsAfter(dc, dc.continueRequest({ threadId: 1 }), 'breakpoint'),
      line.fetch);
    assert.equal((await registers(dc)).R5, '$11 (17)');
    await dc.setBreakpointsRequest({
      source: { path: program }, breakpoints: [{ line: line.fetch, hitCondition: '1' }],
    });
    const stop = stopsAfter(dc, dc.continueRequest({ threadId: 1 }), 'STOP');
    assert.equal(await stop, line.stop); // no third call to fetch: the count was met once
  }],
  ['readMemory and writeMemory', async (dc) => {
    await started(dc, [{ line: line.callSum }]);
    await stopsAfter(dc, dc.continueRequest({ threadId: 1 }), 'breakpoint');
    const read = await dc.customRequest('readMemory',
      { memoryReference: 'data', offset: 0x10, count: 2 });
    assert.deepEqual([...Buffer.from(read.body.data, 'base64')], [0x0A, 0x14]);
    await dc.customRequest('writeMemory',
      { memoryReference: 'data', offset: 0x11, data: Buffer.from([0x05]).toString('base64') });
    await stopsAfter(dc, dc.nextRequest({ threadId: 1 }), 'step');
    assert.equal((await registers(dc)).R3, '$0F (15)'); // 10 + 5
    await assert.rejects(dc.customRequest('writeMemory',
      { memoryReference: 'code', offset: 0, data: 'AA==' }));
  }],
  ['disassemble', async (dc) => {
    await started(dc, );
    const listing = await dc.customRequest('disassemble',
      { memoryReference: '0x00', instructionOffset: 5, instructionCount: 2 });
    assert.deepEqual(listing.body.instructions.map((i) => [i.address, i.instruction, i.line]),
      [['0x05', 'ST (R5), R1', 12], ['0x06', 'CALL $0C', line.callSum]]);
  }],
  ['STOP, then step back', async (dc) => {
    await started(dc);
    assert.equal(await stopsAfter(dc, dc.continueRequest({ threadId: 1 }), 'STOP'), line.stop);
    // Back to the FETCH of STOP, then over the instruction before it.
    assert.equal(await stopsAfter(dc, dc.stepBackRequest({ threadId: 1 }), 'step'), line.stop);
    assert.equal(await stopsAfter(dc, dc.stepBackRequest({ threadId: 1 }), 'step'),
      line.stsHigh);
  }],
];

for (const [name, journey] of journeys) {
  test(name, async () => {
    const dc = client();
    await dc.start();
    try {
      await journey(dc);
      await dc.disconnectRequest({});
    } finally {
      dc.stopAdapter();
    }
  });
}
