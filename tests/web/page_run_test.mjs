// The page's runs in headless Chromium (its DevTools protocol watches the console): a sound output that never starts (the show goes on silently
// with its note), the trace with the page's clock, playing again after Escape during the fade,
// twenty replays that leave no finished run reachable, a fatal error in a member, the first key,
// full screen left by the browser, and Alt+Enter as F2. Exits 77 (skipped) when the page or Chromium is missing.
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {launch, serve} from './driver.mjs';
import {STATE, check, checks_exit, option, skip_unless, sleep} from './test_run.mjs';

const web = option('--web'), pak = resolve(option('--pak')), player = resolve(option('--player'));
skip_unless(web, ['player.wasm', 'part2.dat'], 'chromium');

const WIDTH = 800, HEIGHT = 500;

// A browser on url whose console lines are kept in window.consoleLines, each with the page's clock.
async function open(url) {
  const browser = await launch('chromium', WIDTH, HEIGHT);
  await browser.cdp('Page.enable');
  await browser.cdp('Page.addScriptToEvaluateOnNewDocument', {source: `
    window.consoleLines = [];
    const log = console.log.bind(console);
    console.log = (...parts) => { window.consoleLines.push([performance.now(), parts.join(' ')]); log(...parts); };`});
  await browser.navigate(url);
  return browser;
}

async function never_starting_sound(url) {
  const browser = await open(url + '?audio=never&trace');
  try {
    check(await browser.until(STATE('waiting'), 60000), '?audio=never: the page waits for a click');
    await browser.click(WIDTH / 2, HEIGHT / 2);
    const clicked = await browser.evaluate('performance.now()');
    await sleep(500);
    check(await browser.evaluate("document.getElementById('nosound').hidden"), 'no "no sound" note half a second after the click');
    check(await browser.until("window.consoleLines.some(([, line]) => / stretch 1 /.test(line))", 20000),
          'the show goes on without its sound');
    const [at] = await browser.evaluate("window.consoleLines.find(([, line]) => / stretch 1 /.test(line))");
    check(at - clicked >= 1000 && at - clicked <= 15000, `its second stretch begins ${((at - clicked) / 1000).toFixed(1)} s after the click`);
    check(!(await browser.evaluate("document.getElementById('nosound').hidden")) &&
          (await browser.evaluate("getComputedStyle(document.getElementById('nosound')).display")) !== 'none',
          'the "no sound" note is shown');
    // ?trace: the native lines after the page's wall clock in milliseconds.
    const lines = await browser.evaluate('window.consoleLines.map(([, line]) => line)');
    const traced = lines.filter((line) => / (stretch \d+|end) frame \d+ clock -?\d+ order \d+ row \d+$/.test(line));
    const now = Date.now();
    check(traced.length >= 2 && traced.every((line) => Math.abs(Number(line.split(' ')[0]) - now) < 60000),
          `?trace prints the stretch lines after the wall clock (${JSON.stringify(traced[0])})`);
  } finally {
    await browser.close();
  }
}

async function play_again(url) {
  const browser = await open(url);
  try {
    check(await browser.until(STATE('waiting'), 60000), 'the page waits');
    // The page's key help and the native usage text come from the player's one key table.
    const usage = execFileSync(player, ['--help'], {encoding: 'utf8'}).match(/^keys: (.*)$/m);
    const help = await browser.evaluate("document.getElementById('keys').textContent");
    check(usage !== null && help === usage[1],
          `the page lists the keys as the usage text does: "${help}"`);
    // Escape first leaves the prompt: it lets no page start its sound.
    await browser.press('Escape');
    await sleep(300);
    check(await browser.evaluate(STATE('waiting')), 'Escape as the first key leaves the prompt in place');
    await browser.click(WIDTH / 2, HEIGHT / 2);
    check(await browser.until(STATE('running'), 5000), 'a click starts the show');
    // The browser leaving full screen on its own: the show's F2 follows it.
    await browser.press('F2');
    check(await browser.until('Boolean(document.fullscreenElement)', 5000), 'F2 takes the full screen');
    await browser.evaluate('document.exitFullscreen()');
    await sleep(1000);
    await browser.press('F2');
    check(await browser.until('Boolean(document.fullscreenElement)', 5000),
          'after the browser leaves full screen, the next F2 takes it again');
    await browser.press('F2');
    check(await browser.until('!document.fullscreenElement', 5000), 'F2 leaves the full screen');
    // Alt+Enter does as F2 does.
    await browser.press_with_alt('Enter');
    check(await browser.until('Boolean(document.fullscreenElement)', 5000), 'Alt+Enter takes the full screen');
    await browser.press_with_alt('Enter');
    check(await browser.until('!document.fullscreenElement', 5000), 'Alt+Enter leaves it again');

    await browser.press('Escape');
    await sleep(300);
    await browser.press('Escape'); // during the fade: not kept for the next run
    check(await browser.until(STATE('ended'), 30000), 'Escape ends the show');
    await browser.click(WIDTH / 2, HEIGHT / 2);
    check(await browser.until(STATE('running'), 5000), 'a click on the end screen plays again at once');
    await sleep(4000);
    check(await browser.evaluate(STATE('running')), 'the second run is still running 4 s later');
    await browser.press('F1');
    check(await browser.until("page.offeredNames.length === 1 && page.offeredNames[0] === 'shot   0.tga'", 5000),
          'F1 in the second run offers "shot   0.tga" again');

    // Twenty more runs; then only the one running may still be reachable.
    let replays = 0;
    for (; replays < 20; replays++) {
      await browser.press('Escape');
      if (!(await browser.until(STATE('ended'), 30000))) break;
      await browser.click(WIDTH / 2, HEIGHT / 2);
      if (!(await browser.until(STATE('running') + ' && page.runs.length === ' + (replays + 3), 10000))) break;
    }
    await browser.cdp('HeapProfiler.enable');
    for (let i = 0; i < 3; i++) {
      await browser.cdp('HeapProfiler.collectGarbage');
      await sleep(300);
    }
    const alive = await browser.evaluate('page.runs.filter((run) => run.deref()).length');
    const runs = await browser.evaluate('page.runs.length');
    check(replays === 20 && runs === 22 && alive === 1, `after ${replays} replays ${alive} of ${runs} runs' memories are still reachable`);
  } finally {
    await browser.close();
  }
}

// vlak.3ds cut to 400 bytes: the page shows the native error and ends with status 1.
async function fatal_error() {
  const folder = mkdtempSync(join(tmpdir(), 'web-cut-'));
  const archive = join(web, 'part2.dat');
  const names = execFileSync(pak, ['list', archive], {encoding: 'utf8'}).trim().split('\n').map((line) => line.split(/\s+/)[0]);
  for (const name of names) execFileSync(pak, ['extract', archive, name, join(folder, name)]);
  execFileSync('truncate', ['-s', '400', join(folder, 'vlak.3ds')]);
  execFileSync(pak, ['create', join(folder, 'part2.dat'), ...names], {cwd: folder});
  for (const name of ['index.html', 'player.js', 'player.wasm', 'sound.js', 'audio_output.js']) copyFileSync(join(web, name), join(folder, name));
  const {server, url} = await serve(folder);
  const browser = await open(url);
  try {
    check(await browser.until(STATE('ended'), 60000), 'a cut vlak.3ds ends the show');
    const text = await browser.evaluate("document.getElementById('message').textContent");
    check(text.includes('error: vlak.3ds: invalid 3DS file: vertex list longer than its chunk!') &&
          (await browser.evaluate('document.body.dataset.exit')) === '1', `with the native text and status 1: ${JSON.stringify(text)}`);
  } finally {
    await browser.close();
    server.close();
    rmSync(folder, {recursive: true, force: true});
  }
}

const {server, url} = await serve(web);
try {
  await never_starting_sound(url);
  await play_again(url);
  await fatal_error();
} finally {
  server.close();
}
checks_exit();
