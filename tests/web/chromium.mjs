// Headless Chromium driven through its DevTools protocol on a pipe, and the page's folder served
// on 127.0.0.1: enough to load the page, click, press keys, read it and take screenshots.
import {spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, existsSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {join, extname} from 'node:path';

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

// Serves the files of folder (nothing below it); resolves to the server's address.
export function serve(folder) {
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const path = join(folder, name);
    if (name.includes('/') || name.includes('..') || !existsSync(path)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[extname(name)] || 'application/octet-stream'});
    response.end(readFileSync(path));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({server, url: `http://127.0.0.1:${server.address().port}/`});
  }));
}

// Starts Chromium on a fresh profile with a page of width x height; returns a session whose
// send(method, params) answers with the result, and close().
export async function launch(width, height) {
  const profile = mkdtempSync(join(tmpdir(), 'chromium-'));
  const child = spawn('/usr/bin/chromium', [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`,
    '--remote-debugging-pipe', 'about:blank',
  ], {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const pending = new Map();
  let next = 1, buffer = Buffer.alloc(0);
  child.stdio[4].on('data', (chunk) => {
    buffer = Buffer.concat([buffer, chunk]);
    for (let end; (end = buffer.indexOf(0)) >= 0; buffer = buffer.subarray(end + 1)) {
      const message = JSON.parse(buffer.subarray(0, end).toString());
      const waiter = pending.get(message.id);
      if (!waiter) continue;
      pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
    }
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const raw = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = next++;
    pending.set(id, {resolve, reject, method});
    child.stdio[3].write(JSON.stringify({id, method, params, sessionId}) + '\0');
  });
  const {targetId} = await raw('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await raw('Target.attachToTarget', {targetId, flatten: true});
  const send = (method, params) => raw(method, params, sessionId);
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 1, mobile: false});
  return {
    send,
    stderr: () => stderr,
    // The value of a page expression (awaited when it is a promise).
    async evaluate(expression) {
      const r = await send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
      if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
      return r.result.value;
    },
    async close() {
      child.kill();
      await exited;
      // Chromium's helpers may still be writing into the profile for a moment.
      try {
        rmSync(profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
      } catch {}
    },
  };
}

// Waits until the page expression is true (a page still loading throws: not yet); false after
// timeout_ms.
export async function until(browser, expression, timeout_ms) {
  for (const end = Date.now() + timeout_ms; Date.now() < end;) {
    if (await browser.evaluate(expression).catch(() => false)) return true;
    await new Promise((r) => setTimeout(r, 100));
  }
  return false;
}

export async function click(browser, x, y) {
  for (const type of ['mousePressed', 'mouseReleased'])
    await browser.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1});
}

export async function press(browser, key, code) {
  for (const type of ['rawKeyDown', 'keyUp'])
    await browser.send('Input.dispatchKeyEvent', {type, key, code: key, windowsVirtualKeyCode: code});
}

export async function screenshot(browser) {
  const {data} = await browser.send('Page.captureScreenshot', {format: 'png'});
  return Buffer.from(data, 'base64');
}
