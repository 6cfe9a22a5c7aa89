// The page in one browser engine (--engine chromium|firefox|webkit), in one browser session: the
// opening picture at 4:3 (whole multiples on the canvas, the last step left to the browser) after a
// click, the screenshot key and its file, the end screen, play again after Escape twice, memory
// over replays, a run whose sound never starts, and the native error texts of a truncated 3DS
// member and of a missing archive. The show's frame hashes in each engine are publish_test's.
// Exits 77 (skipped) when the page or the engine is missing.
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {launch, serve} from './driver.mjs';
import {png_decode} from './png.mjs';
import {SHOWN, STATE, check as checked, click_middle, option, page_files, parts_run, runs_reachable_check, skip_unless,
        sleep} from './test_run.mjs';

const engine = option('--engine'), web = option('--web'), out = option('--out');
skip_unless(web, ['player.wasm', 'part2.dat'], engine);

const check = (ok, what) => checked(ok, `${engine}: ${what}`);

// The native player's decoded opening picture, 320x200 RGB.
function intro_picture() {
  const ppm = execFileSync(option('--picture-tool'), [option('--archive')], {maxBuffer: 1 << 20});
  return ppm.subarray(ppm.length - 320 * 200 * 3);
}

async function opening(browser, url) {
  await browser.navigate(url);
  check(await browser.until(`${STATE('waiting')} && document.getElementById('canvas').width > 320`, 60000),
        'the page waits with the opening picture for a click');
  check(await browser.evaluate(`${SHOWN('overlay')} && document.getElementById('prompt').textContent === 'click to start'`),
        'it says "click to start"');
  await click_middle(browser);
  check(await browser.until(STATE('running'), 15000), 'a click starts the show');
  await sleep(300);
  const [width, height, left, top, w, h, background] = await browser.evaluate(
      "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); " +
      "return [innerWidth, innerHeight, r.left, r.top, r.width, r.height, getComputedStyle(document.getElementById('stage')).backgroundColor]; })()");
  check(Math.abs(w / h - 4 / 3) < 0.01 && Math.abs(h - height) <= 1, `the canvas is 4:3 and fills the height (${w.toFixed(1)}x${h.toFixed(1)})`);
  // The page draws whole pixels only: the canvas holds the smallest whole multiples of the picture
  // that cover its place, and the browser's smoothing does the last step down to the 4:3 size.
  const [cw, ch, ratio, rendering] = await browser.evaluate(
      "(() => { const c = document.getElementById('canvas'); return [c.width, c.height, devicePixelRatio, getComputedStyle(c).imageRendering]; })()");
  const kx = Math.ceil(Math.round(w * ratio) / 320), ky = Math.ceil(Math.round(h * ratio) / 200);
  check(cw === 320 * kx && ch === 200 * ky && rendering === 'auto',
        `the canvas is the picture at ${kx}x${ky} (${cw}x${ch}), shown smoothed at ${w.toFixed(1)}x${h.toFixed(1)} (${rendering})`);
  check(Math.abs(left - (width - w) / 2) <= 1 && Math.abs(top) <= 1 && background === 'rgb(0, 0, 0)',
        `it sits in the middle of a black stage (left ${left.toFixed(1)}, ${background})`);
  // Each sample sits at the centre of a picture pixel, where sharp scaling shows it unmixed.
  const shot = await browser.canvas('#canvas');
  writeFileSync(join(out, `web_opening_${engine}.png`), shot);
  const image = png_decode(shot);
  const picture = intro_picture();
  let worst = 0;
  for (let gy = 0; gy < 10; gy++) {
    for (let gx = 0; gx < 16; gx++) {
      const sx = 10 + gx * 20, sy = 10 + gy * 20;
      const x = Math.floor((sx + 0.5) * image.width / 320), y = Math.floor((sy + 0.5) * image.height / 200);
      const i = 4 * (y * image.width + x);
      for (let k = 0; k < 3; k++) worst = Math.max(worst, Math.abs(image.rgba[i + k] - picture[3 * (sy * 320 + sx) + k]));
    }
  }
  check(worst <= 12, `the canvas shows the opening picture (largest channel difference ${worst} at 160 points)`);

  // The opening picture holds still for seconds: the screenshot is that frame exactly.
  await browser.press('F1');
  check(await browser.until('window.page.offeredFiles.length > 0', 5000) &&
        (await browser.evaluate('window.page.offeredFiles[0][0]')) === 'shot   0.tga', 'F1 offers "shot   0.tga" for download');
  const tga = Buffer.from(await browser.evaluate(OFFERED_BASE64), 'base64');
  const differ = tga_differences(tga, picture);
  check(differ === 0, `its bytes are a 320x200 24-bit TGA of the opening picture (${differ} bytes differ)`);
  await browser.press('Escape');
  check(await browser.until(STATE('ended'), 30000), 'Escape ends the show after the fade-out');
  check(await browser.evaluate(`document.body.dataset.exit === '0' && ${SHOWN('overlay')} && ` +
                               "document.getElementById('keys').textContent === 'click to play again'"),
        'the end screen offers to play again');
}

// The first offered file's bytes, in base64.
const OFFERED_BASE64 = `(() => { const bytes = window.page.offeredFiles[0][1]; let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(text); })()`;

// Bytes of tga that differ from an uncompressed 24-bit TGA of picture (320x200 RGB, top row first),
// as the show writes one: its header, then the rows bottom first, each pixel blue, green, red.
// Every byte when the size or the header is wrong.
function tga_differences(tga, picture) {
  const header = Buffer.from([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 320 & 255, 320 >> 8, 200, 0, 24, 0]);
  if (tga.length !== 18 + 320 * 200 * 3 || !tga.subarray(0, 18).equals(header)) return tga.length || 1;
  let differ = 0;
  for (let y = 0; y < 200; y++) {
    for (let x = 0; x < 320; x++) {
      const at = 18 + 3 * ((199 - y) * 320 + x), from = 3 * (y * 320 + x);
      for (let k = 0; k < 3; k++) differ += tga[at + k] !== picture[from + 2 - k];
    }
  }
  return differ;
}

// Escape, and Escape again while the music fades, queue nothing for the next run.
async function play_again(browser) {
  await click_middle(browser);
  check(await browser.until(STATE('running'), 15000), 'a click on the end screen plays again');
  await sleep(1500);
  await browser.press('Escape');
  await sleep(200);
  await browser.press('Escape');
  check(await browser.until(STATE('ended'), 30000), 'Escape, Escape: the show ends');
  await click_middle(browser);
  check(await browser.until(STATE('running'), 15000), 'and plays again at a click');
  await sleep(4000);
  check(await browser.evaluate(STATE('running')), 'still running 4 s later');
  await browser.press('F1');
  check(await browser.until('window.page.offeredFiles.length > 0', 5000) &&
        (await browser.evaluate("window.page.offeredFiles.map(([name]) => name).join()")) === 'shot   0.tga',
        'F1 in that run offers "shot   0.tga" again');
  await browser.press('Escape');
  check(await browser.until(STATE('ended'), 30000), 'Escape ends it');
}

// Bytes the page's renderer processes hold after a full collection: the JavaScript heap and the
// WebAssembly memories and compiled code, which the heap's own figures leave out. The least of three
// looks, which a busy machine's passing allocations disturb least.
async function chromium_renderer_bytes(browser) {
  let least = Infinity;
  for (let look = 0; look < 3; look++) {
    await browser.cdp('HeapProfiler.collectGarbage');
    await sleep(300);
    const {processInfo} = await browser.cdp_browser('SystemInfo.getProcessInfo');
    let bytes = 0;
    for (const {type, id} of processInfo) {
      if (type !== 'renderer') continue;
      const status = readFileSync(`/proc/${id}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB/m);
      if (status) bytes += Number(status[1]) * 1024;
    }
    least = Math.min(least, bytes);
  }
  return least;
}

const MEMORY_GROWTH_MB = 24;

// Chromium measures its renderer's memory, whose growth needs 20 runs to stand out from its caches;
// elsewhere the runs feed only the check of what stays reachable, which a run held for good fails
// within a few runs.
async function replays(browser) {
  const MB = 1 << 20;
  const runs = browser.cdp ? 20 : 6;
  let first = 0, ended_all = true;
  for (let run = 1; run <= runs; run++) {
    await click_middle(browser);
    const started = await browser.until(STATE('running'), 15000);
    await sleep(1000);
    await browser.press('Escape');
    if (!started || !(await browser.until(STATE('ended'), 30000))) {
      ended_all = false;
      break;
    }
    if (run === 1 && browser.cdp) first = await chromium_renderer_bytes(browser);
  }
  check(ended_all, `${runs} replays, each ended by Escape`);
  if (browser.cdp) {
    // A run that keeps its compiled code or its memory adds at least player.wasm's size (1.6 MB)
    // each time, over 32 MB in 20 runs; the renderer's own caches move by a few MB.
    const last = await chromium_renderer_bytes(browser);
    check(last - first <= MEMORY_GROWTH_MB * MB, `the renderer's memory after 20 replays stays within ${MEMORY_GROWTH_MB} MB ` +
                                                 `of the first (${(first / MB).toFixed(1)} MB, then ${(last / MB).toFixed(1)} MB)`);
  }
  await runs_reachable_check(browser, runs, `${engine}: ${runs} replays`);
}

// The sound output never starts: the show goes on silently on the page's own clock.
async function no_sound(browser, url) {
  await browser.navigate(url + '?audio=never');
  check(await browser.until(STATE('waiting'), 60000), '?audio=never: the page waits for a click');
  check(!(await browser.evaluate(SHOWN('nosound'))), 'no "no sound" note before the click');
  await click_middle(browser);
  const clicked = Date.now();
  await sleep(1000);
  const before = (await browser.canvas('#canvas')).toString('base64');
  let changed = 0;
  while (!changed && Date.now() - clicked < 15000) {
    await sleep(250);
    if ((await browser.canvas('#canvas')).toString('base64') !== before) changed = Date.now() - clicked;
  }
  check(changed > 0, `without sound the picture moves on within 15 s of the click (${changed ? changed + ' ms' : 'never'})`);
  check(await browser.evaluate(SHOWN('nosound')), 'and the "no sound" note is shown');
}

// A folder holding the page's files with the given archive in part2.dat's place, or none, and
// without the file the page fetches as `left_out`.
function page_folder(archive, left_out) {
  const folder = mkdtempSync(join(tmpdir(), 'web-page-'));
  const files = page_files(web);
  for (const name of readdirSync(web))
    if (name !== files['part2.dat'] && name !== files[left_out]) copyFileSync(join(web, name), join(folder, name));
  if (archive) copyFileSync(archive, join(folder, files['part2.dat']));
  return folder;
}

// part2.dat with vlak.3ds cut to 400 bytes, repacked by the native pak tool.
function truncated_archive() {
  const pak = option('--pak'), archive = option('--archive');
  const work = mkdtempSync(join(tmpdir(), 'web-pak-'));
  const members = execFileSync(pak, ['list', archive], {encoding: 'utf8'}).trim().split('\n').map((l) => l.trim().split(/\s+/)[0]);
  const files = [];
  mkdirSync(join(work, 'm'));
  for (const name of members) {
    const path = join(work, 'm', name);
    execFileSync(pak, ['extract', archive, name, path]);
    if (name === 'vlak.3ds') writeFileSync(path, readFileSync(path).subarray(0, 400));
    files.push(path);
  }
  execFileSync(pak, ['create', join(work, 'part2.dat'), ...files]);
  return {work, archive: join(work, 'part2.dat')};
}

// The show's own error texts as the native player writes them, and the page's sentence where the
// show cannot start at all; never the browser's error text.
async function errors(browser) {
  const cases = [
    {what: 'a truncated vlak.3ds', archive: truncated_archive(),
     text: 'error: vlak.3ds: invalid 3DS file: vertex list longer than its chunk!'},
    {what: 'no part2.dat', archive: null, text: 'error: file not found [part2.dat]'},
    {what: 'no player.wasm', archive: {archive: option('--archive')}, left_out: 'player.wasm',
     text: 'The show could not be started: reload the page to try again.'},
  ];
  for (const c of cases) {
    const folder = page_folder(c.archive && c.archive.archive, c.left_out);
    const {server, url} = await serve(folder);
    try {
      await browser.navigate(url);
      await browser.until(`${STATE('waiting')} || ${STATE('ended')}`, 60000);
      if (await browser.evaluate(STATE('waiting'))) await click_middle(browser);
      check(await browser.until(STATE('ended'), 30000), `with ${c.what} the show ends`);
      const text = await browser.evaluate("document.getElementById('message').textContent");
      check(text.includes(c.text) && !/\w*Error\b|Failed to fetch/.test(text) &&
            (await browser.evaluate('document.body.dataset.exit')) === '1',
            `with ${c.what} it says "${c.text}" and no error of the browser's, exit 1: ${JSON.stringify(text)}`);
    } finally {
      server.close();
      rmSync(folder, {recursive: true, force: true});
      if (c.archive && c.archive.work) rmSync(c.archive.work, {recursive: true, force: true});
    }
  }
}

// A stage wider than 4:3 shows bars left and right.
const {server, url} = await serve(web);
const browser = await launch(engine, 800, 500);
await parts_run(engine, browser, server, [
  ['opening', () => opening(browser, url)],
  ['play again', () => play_again(browser)], ['replays', () => replays(browser)],
  ['no sound', () => no_sound(browser, url)], ['errors', () => errors(browser)]]);
