// scripts/serve-web.py, which the page's tests and run-web.sh stand on: it serves a folder on a
// port the system picks, WebAssembly as application/wasm (or the browser will not stream-compile
// it), and ends cleanly when told to.
//   node --test tests/web/serve.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { repository, startServer } from './site.mjs';

const script = path.join(repository, 'scripts', 'serve-web.py');

describe('serve-web.py', () => {
  let folder;
  let server;

  before(async () => {
    folder = mkdtempSync(path.join(os.tmpdir(), 'whirlix-serve-'));
    writeFileSync(path.join(folder, 'index.html'), '<!DOCTYPE html><title>t</title>');
    writeFileSync(path.join(folder, 'whirlix.js'), 'void 0;');
    writeFileSync(path.join(folder, 'whirlix.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
    server = await startServer(folder);
  });

  after(async () => {
    await server?.stop();
    rmSync(folder, { recursive: true, force: true });
  });

  it('listens on 127.0.0.1 at a port the system chose', () => {
    assert.match(server.url, /^http:\/\/127\.0\.0\.1:[1-9]\d*\/$/);
  });

  for (const [file, type, bytes] of [
    ['', /^text\/html\b/, 31],
    ['index.html', /^text\/html\b/, 31],
    ['whirlix.js', /^text\/javascript\b/, 7],
    ['whirlix.wasm', /^application\/wasm$/, 8],
  ]) {
    it(`serves "/${file}" as ${type.source}`, async () => {
      const response = await fetch(server.url + file);
      assert.equal(response.status, 200);
      assert.match(response.headers.get('content-type'), type);
      assert.equal((await response.arrayBuffer()).byteLength, bytes);
    });
  }

  it('answers 404 for a file it does not have, and logs only what failed', async () => {
    const response = await fetch(`${server.url}nothing.wasm`);
    assert.equal(response.status, 404);
    await response.arrayBuffer();
    // The log comes through a pipe: wait for the line to arrive.
    for (let waited = 0; !server.log().includes('nothing.wasm') && waited < 5000; waited += 20) {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    const lines = server.log().trim().split('\n');
    assert.ok(lines.every((line) => line.includes(' 404')), `the log holds more:\n${server.log()}`);
  });

  for (const signal of ['SIGTERM', 'SIGINT']) {
    it(`ends cleanly on ${signal}`, async () => {
      const own = await startServer(folder);
      const child = own.process;
      child.kill(signal);
      const code = await new Promise((resolve) => {
        if (child.exitCode !== null) resolve(child.exitCode);
        else child.once('exit', (c) => resolve(c));
      });
      assert.equal(code, 0, `it ended with ${code} and said: ${own.log()}`);
    });
  }

  for (const [args, said] of [
    [[path.join(os.tmpdir(), 'whirlix-no-such-folder')], /is no folder/],
    [['--port', '70000', repository], /is no port number/],
  ]) {
    it(`refuses ${args.join(' ')}`, () => {
      const run = spawnSync('/usr/bin/python3', [script, ...args], { encoding: 'utf8', timeout: 10000 });
      assert.equal(run.status, 2);
      assert.match(run.stderr, said);
    });
  }
});
