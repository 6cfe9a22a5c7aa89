// The page in headless Chromium: its frame hashes against the native ones, the opening picture at
// 4:3 after a click, the screenshot key, the end screen after Escape, and a missing archive's error.
// Exits 77 (skipped) when the page or Chromium is missing.
import {execFileSync} from 'node:child_process';
import {copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {click, launch, press, screenshot, serve, until} from './chromium.mjs';
import {png_decode} from './png.mjs';

const option = (name) => process.argv[process.argv.indexOf(name) + 1];
const web = option('--web'), out = option('--out');
if (!existsSync(join(web, 'player.wasm')) || !existsSync(join(web, 'part2.dat'))) {
  console.log(`no page in ${web} (make web): skipped`);
  process.exit(77);
}
if (!existsSync('/usr/bin/chromium')) {
  console.log('no /usr/bin/chromium: skipped');
  process.exit(77);
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// The native player's decoded opening picture, 320x200 RGB.
function intro_picture() {
  const ppm = execFileSync(option('--picture-tool'), [option('--archive')], {maxBuffer: 1 << 20});
  return ppm.subarray(ppm.length - 320 * 200 * 3);
}

async function frame_hashes(url) {
  const browser = await launch(640, 480);
  try {
    await browser.send('Page.navigate', {url: url + '?fps=60&hashes=250'});
    const done = await until(browser, "document.body.dataset.state === 'ended'", 600000);
    check(done, 'the hashes run ends');
    const text = await browser.evaluate("document.getElementById('output').textContent");
    const expected = readFileSync(option('--hashes'), 'utf8');
    check(text === expected, `page frame hashes at ?fps=60&hashes=250 equal the native ones (${text.split('\n').length - 1} lines)`);
    if (text !== expected) writeFileSync(join(out, 'web_hashes.txt'), text);
  } finally {
    await browser.close();
  }
}

async function interactive(url) {
  // A stage wider than 4:3 shows bars left and right.
  const width = 800, height = 500;
  const browser = await launch(width, height);
  try {
    await browser.send('Page.navigate', {url});
    check(await until(browser, "document.body.dataset.state === 'waiting' && document.getElementById('canvas').width > 320", 60000),
          'the page waits with the opening picture for a click');
    check(await browser.evaluate("getComputedStyle(document.getElementById('overlay')).display !== 'none' && " +
                                 "document.getElementById('prompt').textContent === 'click to start'"),
          'it says "click to start"');
    await click(browser, width / 2, height / 2);
    check(await until(browser, "document.body.dataset.state === 'running'", 5000), 'a click starts the show');
    await new Promise((r) => setTimeout(r, 300));
    const shot = await screenshot(browser);
    writeFileSync(join(out, 'web_opening.png'), shot);
    const image = png_decode(shot);
    const rect = await browser.evaluate(
        "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()");
    const [left, top, w, h] = rect;
    check(Math.abs(w / h - 4 / 3) < 0.01 && Math.abs(h - height) <= 1, `the canvas is 4:3 and fills the height (${w.toFixed(1)}x${h.toFixed(1)})`);
    const pixel = (x, y) => {
      const i = 4 * (Math.floor(y) * image.width + Math.floor(x));
      return [image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]];
    };
    let bars_black = true;
    for (let y = 5; y < height; y += 40)
      for (const x of [2, left - 3, left + w + 2, width - 3]) bars_black &&= pixel(x, y).every((c) => c < 8);
    check(bars_black, 'the bars beside it are black');
    // Each sample sits at the centre of a picture pixel, where sharp scaling shows it unmixed.
    const picture = intro_picture();
    let worst = 0;
    for (let gy = 0; gy < 10; gy++) {
      for (let gx = 0; gx < 16; gx++) {
        const sx = 10 + gx * 20, sy = 10 + gy * 20;
        const seen = pixel(left + (sx + 0.5) * w / 320, top + (sy + 0.5) * h / 200);
        for (let k = 0; k < 3; k++) worst = Math.max(worst, Math.abs(seen[k] - picture[3 * (sy * 320 + sx) + k]));
      }
    }
    check(worst <= 12, `the canvas shows the opening picture (largest channel difference ${worst} at 160 points)`);

    await press(browser, 'F1', 0x70);
    check(await until(browser, 'page.offeredNames.length > 0', 5000) &&
          (await browser.evaluate('page.offeredNames[0]')) === 'shot   0.tga', 'F1 offers "shot   0.tga" for download');

    await press(browser, 'Escape', 0x1B);
    check(await until(browser, "document.body.dataset.state === 'ended'", 30000), 'Escape ends the show after the fade-out');
    await new Promise((r) => setTimeout(r, 200));
    writeFileSync(join(out, 'web_end.png'), await screenshot(browser));
    check(await browser.evaluate("document.body.dataset.exit === '0' && getComputedStyle(document.getElementById('overlay')).display !== 'none' && " +
                                 "document.getElementById('keys').textContent === 'click to play again'"),
          'the end screen offers to play again');
  } finally {
    await browser.close();
  }
}

async function missing_archive() {
  const folder = mkdtempSync(join(tmpdir(), 'web-page-'));
  for (const name of ['index.html', 'player.js', 'player.wasm', 'sound.js', 'audio_output.js']) copyFileSync(join(web, name), join(folder, name));
  const {server, url} = await serve(folder);
  const browser = await launch(640, 480);
  try {
    await browser.send('Page.navigate', {url});
    check(await until(browser, "document.body.dataset.state === 'ended'", 30000), 'without part2.dat the show ends');
    const text = await browser.evaluate("document.getElementById('message').textContent");
    check(text.includes('error: file not found [part2.dat]') && (await browser.evaluate('document.body.dataset.exit')) === '1',
          `it says what the native player says: ${JSON.stringify(text)}`);
  } finally {
    await browser.close();
    server.close();
    rmSync(folder, {recursive: true, force: true});
  }
}

const {server, url} = await serve(web);
try {
  await frame_hashes(url);
  await interactive(url);
  await missing_archive();
} finally {
  server.close();
}
process.exit(failures ? 1 : 0);
