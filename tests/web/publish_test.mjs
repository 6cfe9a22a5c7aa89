// The page as it is published and watched, in one browser engine (--engine chromium|firefox|webkit):
// tvkwin.html opened from disk plays both shows with the native frame hashes; in Chromium also the
// served page kept by its service worker plays both again with the server gone, fetching only files
// whose names carry their hash; the served page opened from disk says how to serve it; a phone (390x844,
// touch, device pixel ratio 3) starts the show with a tap, fits it at 4:3, ends it with its button
// and keeps the screen on meanwhile; and, in Chromium and Firefox, a browser without WebAssembly
// SIMD gets its sentence. Exits 77 (skipped) when the page or the engine is missing.
import {createHash} from 'node:crypto';
import {readFileSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch, serve} from './driver.mjs';
import {SHOWN, STATE, check as checked, option, page_files, parts_run, skip_unless, sleep} from './test_run.mjs';

const engine = option('--engine'), web = resolve(option('--web')), out = option('--out');
skip_unless(web, ['player.wasm', 'pictures.wasm', 'part2.dat'], engine);

const check = (ok, what) => checked(ok, `${engine}: ${what}`);

// Each show's hash run: its query, the native hashes and how long it may take.
const SHOWS = [
  {name: 'the show', query: '?fps=60&hashes=250', hashes: option('--hashes'), ms: 600000},
  {name: 'the picture show', query: '?show=pictures&fps=30&hashes=15', hashes: option('--picture-hashes'), ms: 300000},
];

// Plays each show's hash run from address and compares the hashes with the native ones.
async function hashes_equal(browser, address, where) {
  for (const show of SHOWS) {
    await browser.navigate(address + show.query);
    const ended = await browser.until(STATE('ended'), show.ms);
    const text = await browser.evaluate("document.getElementById('output').textContent");
    const expected = readFileSync(show.hashes, 'utf8');
    check(ended && text === expected && (await browser.evaluate('document.body.dataset.exit')) === '0',
          `${where}: ${show.name}'s frame hashes equal the native ones (${text.split('\n').length - 1} lines)`);
    if (text !== expected) writeFileSync(join(out, `web_publish_${engine}_${show.query.length}.txt`), text);
  }
}

const from_disk = (name) => pathToFileURL(join(web, name)).href;

// The fixed names a published page may fetch besides its versioned files.
const FIXED = new Set(['index.html', 'sw.js', 'manifest.webmanifest', 'icon-32.png', 'icon-192.png', 'icon-512.png']);

// One visit fetches only versioned files (and the fixed ones), and leaves a worker that keeps them:
// with the server gone and the browser offline, both shows play again from the kept copy.
async function offline(browser) {
  const {server, url} = await serve(web);
  try {
    await browser.navigate(url);
    check(await browser.until(`${STATE('waiting')} && navigator.serviceWorker.getRegistration()` +
                              ".then((r) => Boolean(r && r.active && r.active.state === 'activated'))", 60000),
          'a visit leaves an active service worker');
    await browser.navigate(url + '?show=pictures');
    await browser.until(STATE('waiting'), 60000);
    const names = page_files(web);
    const versioned = server.requested.filter((name) => !FIXED.has(name));
    const hashed = (name) => {
      const digits = name.split('.').slice(-2)[0];
      return /^[0-9a-f]{10,}$/.test(digits) && createHash('sha256').update(readFileSync(join(web, name))).digest('hex').startsWith(digits);
    };
    check(versioned.length >= 5 && versioned.every(hashed) && Object.values(names).every((name) => versioned.includes(name)),
          `every other file fetched carries the start of its SHA-256 in its name (${[...new Set(versioned)].join(', ')})`);
  } finally {
    await new Promise((r) => server.close(r));
  }
  await browser.cdp('Network.enable');
  await browser.cdp('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  try {
    await hashes_equal(browser, url, 'offline, the server gone');
  } finally {
    await browser.cdp('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  }
}

// index.html needs a server: opened from disk it says so in one sentence, and nothing else.
async function served_page_from_disk(browser) {
  await browser.navigate(from_disk('index.html'));
  check(await browser.until(STATE('ended'), 20000), 'the served page opened from disk stops at once');
  const text = (await browser.evaluate("document.getElementById('message').textContent")).trim();
  check(text.includes('make web-serve') && text.includes('tvkwin.html') && text.split(/[.;:]\s/).length <= 3 &&
        !/error/i.test(text) && text.split('\n').length === 1,
        `and says how to serve it, pointing to tvkwin.html: "${text}"`);
}

// A browser that reports no WebAssembly SIMD: one sentence naming it, and nothing runs.
async function no_simd(url) {
  const browser = await launch(engine, 800, 500);
  try {
    await browser.preload('WebAssembly.validate = () => false;');
    await browser.navigate(url);
    check(await browser.until(STATE('ended'), 20000), 'without WebAssembly SIMD the page stops at once');
    const text = (await browser.evaluate("document.getElementById('message').textContent")).trim();
    check(/lacks WebAssembly SIMD/.test(text) && text.split('\n').length === 1 && !(await browser.evaluate('window.page.runs.length')),
          `and names what it lacks in one sentence: "${text}"`);
  } finally {
    await browser.close();
  }
}

// A phone held upright: a tap starts the show in full screen, the picture fits the width at 4:3,
// a touch shows the buttons, the screen stays on until "end the show" ends it.
async function phone(url) {
  const browser = await launch(engine, 390, 844);
  try {
    await browser.phone({width: 390, height: 844, ratio: 3});
    await browser.cdp_browser('Browser.setPermission', {permission: {name: 'screen-wake-lock'}, setting: 'granted',
                                                        origin: url.slice(0, -1)});
    await browser.navigate(url);
    check(await browser.until(STATE('waiting'), 60000), 'on a phone the page waits for a tap');
    check(!(await browser.evaluate(SHOWN('controls'))), 'with no buttons yet');
    await browser.tap(195, 422);
    check(await browser.until(STATE('running'), 5000), 'a tap starts the show');
    check(await browser.until('Boolean(document.fullscreenElement)', 5000), 'in full screen');
    await sleep(1000);
    const [w, h, top, left] = await browser.evaluate(
        "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height, r.top, r.left]; })()");
    check(Math.abs(w - 390) <= 1 && Math.abs(h - 390 * 3 / 4) <= 1 && Math.abs(top - (844 - h) / 2) <= 1 && Math.abs(left) <= 1,
          `the picture fits the width at 4:3 (${w.toFixed(1)}x${h.toFixed(1)} at ${left.toFixed(1)}, ${top.toFixed(1)})`);
    check(await browser.until('window.page.wakeLock !== null && !window.page.wakeLock.released', 5000),
          'the screen is kept on while the show plays');
    await browser.evaluate('window.heldLock = window.page.wakeLock');
    await browser.tap(195, 700);
    check(await browser.until(SHOWN('controls'), 3000), 'a touch shows the buttons');
    const labels = await browser.evaluate("[...document.querySelectorAll('#controls button')].map((b) => b.getAttribute('aria-label'))");
    check(JSON.stringify(labels) === '["end the show","full screen"]', `labelled ${JSON.stringify(labels)}`);
    const [x, y] = await browser.evaluate(
        "(() => { const r = document.getElementById('end').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    await browser.tap(x, y);
    check(await browser.until(STATE('ended'), 30000), '"end the show" ends it');
    check(await browser.until('window.heldLock.released && window.page.wakeLock === null', 5000), 'and lets the screen dim again');
    check(!(await browser.evaluate(SHOWN('controls'))), 'the buttons are gone with the show');
  } finally {
    await browser.close();
  }
}

const {server, url} = await serve(web);
const browser = await launch(engine, 800, 500);
const parts = [['tvkwin.html from disk', () => hashes_equal(browser, from_disk('tvkwin.html'), 'tvkwin.html from disk')]];
if (engine === 'chromium') {
  parts.push(['offline', () => offline(browser)], ['served page from disk', () => served_page_from_disk(browser)],
             ['phone', () => phone(url)]);
}
if (engine !== 'webkit') parts.push(['no SIMD', () => no_simd(url)]);
await parts_run(engine, browser, server, parts);
