// The page's runs in headless Chromium, watched through its DevTools protocol: a sound output that
// never starts (the show goes on silently with its note, never sooner than a second after the
// click), the trace with the page's clock, the key help, the first key, full screen left by the
// browser, Alt+Enter as F2, F8, a browser with no Web Audio, a page on plain http (a script processor plays), an
// output that stalls, and ?benchmark&runs=N. Exits 77 (skipped) when the page or Chromium is missing.
import {execFileSync} from 'node:child_process';
import {resolve} from 'node:path';
import {launch, serve} from './driver.mjs';
import {SHOWN, STATE, check, checks_exit, option, skip_unless, sleep} from './test_run.mjs';

const web = option('--web'), player = resolve(option('--player'));
skip_unless(web, ['player.wasm', 'part2.dat'], 'chromium');

const WIDTH = 800, HEIGHT = 500;
// The makers' page F8 opens (player/runtime/display.h).
const MAKERS = 'https://tvkwin.example.org/';
// A name for the test server that is not this machine's own: a page there is on plain http, not a
// secure context, as on another machine of the network.
const PLAIN_HOST = 'tvkwin.test';

// A browser on url whose console lines are kept in window.consoleLines, each with the page's clock,
// which notes in window.noteShownAt when the "no sound" note appears and in window.keysTaken each
// key the page's own handlers have had; preload runs first.
async function open(url, preload = '') {
  const browser = await launch('chromium', WIDTH, HEIGHT, '', [`--host-resolver-rules=MAP ${PLAIN_HOST} 127.0.0.1`]);
  await browser.preload(`
    window.consoleLines = [];
    const log = console.log.bind(console);
    console.log = (...parts) => { window.consoleLines.push([performance.now(), parts.join(' ')]); log(...parts); };
    window.noteShownAt = null;
    window.keysTaken = [];
    // Registered before the page's handlers, noted once the event has been through them all.
    addEventListener('keydown', (event) => setTimeout(() => window.keysTaken.push(event.key)));
    addEventListener('DOMContentLoaded', () => {
      const note = document.getElementById('nosound');
      new MutationObserver(() => {
        if (!note.hidden && window.noteShownAt === null) window.noteShownAt = performance.now();
      }).observe(note, {attributes: true});
    });
    ${preload}`);
  await browser.navigate(url);
  return browser;
}

// Runs part(browser) on a browser opened on url, and closes it.
async function with_page(url, preload, part) {
  const browser = await open(url, preload);
  try {
    await part(browser);
  } finally {
    await browser.close();
  }
}

const STRETCH_1 = "window.consoleLines.some(([, line]) => / stretch 1 /.test(line))";
// Seconds from the click to the note, or null while there is none.
const NOTE_AFTER = 'window.noteShownAt === null ? null : (window.noteShownAt - page.clickedAt) / 1000';
// Frames the output has played so far, or -1 while there is none.
const PLAYED = 'page.output ? page.output.played : -1';

async function never_starting_sound(browser) {
  check(await browser.until(STATE('waiting'), 60000), '?audio=never: the page waits for a click');
  await browser.click(WIDTH / 2, HEIGHT / 2);
  check(await browser.until(STRETCH_1, 20000), 'the show goes on without its sound');
  const [at] = await browser.evaluate("window.consoleLines.find(([, line]) => / stretch 1 /.test(line))");
  const clicked = await browser.evaluate('page.clickedAt');
  check(at - clicked >= 1000 && at - clicked <= 15000, `its second stretch begins ${((at - clicked) / 1000).toFixed(1)} s after the click`);
  const after = await browser.evaluate(NOTE_AFTER);
  check(after !== null && after >= 1 && after <= 10 && (await browser.evaluate(SHOWN('nosound'))),
        `the "no sound" note is shown, not before the output's second is up (${after} s after the click)`);
  // ?trace: the native lines after the page's wall clock in milliseconds.
  const lines = await browser.evaluate('window.consoleLines.map(([, line]) => line)');
  const traced = lines.filter((line) => / (stretch \d+|end) frame \d+ clock -?\d+ order \d+ row \d+$/.test(line));
  const now = Date.now();
  check(traced.length >= 2 && traced.every((line) => Math.abs(Number(line.split(' ')[0]) - now) < 60000),
        `?trace prints the stretch lines after the wall clock (${JSON.stringify(traced[0])})`);
}

async function keys(browser) {
  check(await browser.until(STATE('waiting'), 60000), 'the page waits');
  // The page's key help and the native usage text come from the player's one key table.
  const usage = execFileSync(player, ['--help'], {encoding: 'utf8'}).match(/^keys: (.*)$/m);
  const help = await browser.evaluate("document.getElementById('keys').textContent");
  check(usage !== null && help === usage[1], `the page lists the keys as the usage text does: "${help}"`);
  // Escape first leaves the prompt: it lets no page start its sound. Watched from the moment the
  // page's handlers have had the key, so that a start, at once or within 2 s, fails.
  await browser.press('Escape');
  check(await browser.until("window.keysTaken.includes('Escape')", 5000), 'the page takes Escape');
  const left = await browser.until(`!(${STATE('waiting')} && ${SHOWN('overlay')})`, 2000);
  check(!left, 'Escape as the first key leaves the prompt in place for the 2 s watched');
  await browser.click(WIDTH / 2, HEIGHT / 2);
  check(await browser.until(STATE('running'), 15000), 'a click starts the show');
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
  // F8 leaves full screen and opens the makers' page in a tab of its own; the show plays on.
  const opened = browser.tab_opened(MAKERS, 10000).catch(() => null);
  await browser.press('F8');
  check((await opened) !== null, `F8 opens ${MAKERS} in a new tab`);
  check(await browser.until('!document.fullscreenElement', 5000) && (await browser.evaluate(STATE('running'))),
        'and leaves full screen while the show plays on');
}

// No Web Audio at all: the note from the click on, and the show goes on.
async function no_web_audio(browser) {
  check(await browser.until(STATE('waiting'), 60000), 'without Web Audio the page waits for a click');
  await browser.click(WIDTH / 2, HEIGHT / 2);
  check(await browser.until(SHOWN('nosound'), 3000), 'the "no sound" note is shown at the click');
  check(await browser.until(STRETCH_1, 20000), 'and the show goes on on the page\'s clock');
}

// On plain http from another address the browser gives no audio worklet: a script processor plays.
async function script_processor(browser) {
  check(await browser.until(STATE('waiting'), 60000) && !(await browser.evaluate('isSecureContext')),
        `http://${PLAIN_HOST}/: the page waits, not a secure context`);
  check(await browser.evaluate('page.audio !== null && page.audio.worklet === false'), 'it has no audio worklet');
  await browser.click(WIDTH / 2, HEIGHT / 2);
  check(await browser.until(`(${PLAYED}) > 48000`, 10000), 'the music plays through a script processor');
  const played = await browser.evaluate(PLAYED);
  await sleep(1000);
  const later = await browser.evaluate(PLAYED);
  check(later - played > 20000 && !(await browser.evaluate(SHOWN('nosound'))),
        `and goes on playing (${played}, then ${later} frames), with no note`);
}

// An output that plays, then stalls (its context is suspended): the note, and the show goes on.
async function stalled_output(browser) {
  check(await browser.until(STATE('waiting'), 60000), 'the page waits');
  await browser.click(WIDTH / 2, HEIGHT / 2);
  check(await browser.until(`(${PLAYED}) > 48000`, 10000), 'its music plays');
  await sleep(1500);
  check(!(await browser.evaluate(SHOWN('nosound'))), 'with no note while it plays');
  // The page's clock as the suspension is asked for: the output plays until then, and a busy page
  // sees the stall later, not sooner; a loaded machine's audio thread may lag a little before it.
  const stalled = await browser.evaluate('(() => { const at = performance.now(); page.audio.suspend(); return at; })()');
  check(await browser.until(SHOWN('nosound'), 10000), 'the output stalls: the "no sound" note is shown');
  const after = (await browser.evaluate('window.noteShownAt') - stalled) / 1000;
  check(after >= 0.8, `not before the output's second is up (${after.toFixed(2)} s after the stall)`);
  const frame = await browser.evaluate("window.consoleLines.length");
  check(await browser.until(`window.consoleLines.length > ${frame}`, 20000), 'and the show goes on on the page\'s clock');
}

// The frames column of a benchmark table: every stretch's frames, then the show's and the copy's.
const frames_column = (table) => table.trim().split('\n').slice(1).map((line) => line.trim().split(/\s+/)[1]).join(' ');

// ?benchmark&runs=2: two tables, each a whole run of the show, its frames as the native player's.
async function benchmark(browser) {
  check(await browser.until(STATE('ended'), 600000), '?benchmark&runs=2: the runs end');
  const text = await browser.evaluate("document.getElementById('output').textContent");
  const tables = text.split(/^(?=stretch +frames)/m).filter((table) => table.startsWith('stretch'));
  const native = frames_column(execFileSync(player, ['--benchmark'], {encoding: 'utf8', cwd: resolve(player, '..')}));
  check(tables.length === 2 && tables.every((table) => frames_column(table) === native) &&
        (await browser.evaluate('document.body.dataset.exit')) === '0',
        `it prints ${tables.length} tables, each with the native run's frames (${native})`);
}

const {server, url} = await serve(web);
const plain = url.replace('127.0.0.1', PLAIN_HOST);
const NO_WEB_AUDIO = 'delete window.AudioContext; delete window.webkitAudioContext;';
const parts = [
  ['never starting sound', url + '?audio=never&trace', '', never_starting_sound],
  ['keys', url, '', keys],
  ['no Web Audio', url + '?trace', NO_WEB_AUDIO, no_web_audio],
  ['plain http', plain, '', script_processor],
  ['stalled output', url + '?trace', '', stalled_output],
  ['benchmark', url + '?benchmark&runs=2', '', benchmark],
];
try {
  for (const [name, address, preload, part] of parts) {
    const at = Date.now();
    await with_page(address, preload, part).catch((error) => check(false, `${name}: ${error.message}`));
    console.log(`     ${name}: ${((Date.now() - at) / 1000).toFixed(1)} s`);
  }
} finally {
  server.close();
}
checks_exit();
