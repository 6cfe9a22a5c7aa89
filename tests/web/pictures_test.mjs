// The picture show in one browser engine (--engine chromium|firefox|webkit), in one browser
// session: a click that starts it on its own clock with its music, Escape and play again, memory
// over replays, and the "no sound" note of a run whose sound never starts. Its frame hashes in
// each engine are publish_test's. Exits 77 (skipped) when the page or the engine is missing.
import {launch, serve} from './driver.mjs';
import {SHOWN, SOUND_PLAYS, STATE, check as checked, click_middle, option, parts_run, runs_reachable_check, skip_unless,
        sleep} from './test_run.mjs';

const engine = option('--engine'), web = option('--web');
skip_unless(web, ['pictures.wasm', 'pictures.js'], engine);

const check = (ok, what) => checked(ok, `${engine}: ${what}`);

// The first time after `from` (ms since the click) that the canvas differs from its picture then,
// looked for until `to`; 0 when it never does.
async function canvas_change(browser, clicked, from, to) {
  await sleep(Math.max(0, clicked + from - Date.now()));
  const before = (await browser.canvas('#canvas')).toString('base64');
  while (Date.now() - clicked < to) {
    await sleep(100);
    if ((await browser.canvas('#canvas')).toString('base64') !== before) return Date.now() - clicked;
  }
  return 0;
}

// Started by a click, the show moves on its own clock; Escape ends it at once, as natively.
async function start_and_leave(browser, url) {
  await browser.navigate(url);
  check(await browser.until(`${STATE('waiting')} && document.getElementById('other').search === '?show=pictures'`, 60000),
        'the show\'s start screen offers the picture show');
  await browser.navigate(url + '?show=pictures');
  check(await browser.until(STATE('waiting'), 60000) &&
        (await browser.evaluate("document.getElementById('prompt').textContent")) === 'click to start',
        '?show=pictures waits for a click');
  await click_middle(browser);
  const clicked = Date.now();
  check(await browser.until(STATE('running'), 15000), 'a click starts the picture show');
  const changed = await canvas_change(browser, clicked, 1000, 5000);
  check(changed > 0, `its canvas changes between 1 s and 5 s after the click (${changed ? changed + ' ms' : 'never'})`);
  // Where the engine's output runs here, the sound library's music goes on playing through it;
  // where it does not (no sound device), the note says so.
  const PLAYED = "window.page.audio.state === 'running' && window.page.output ? window.page.output.played : -1";
  const played = await browser.evaluate(PLAYED);
  await sleep(500);
  const later = await browser.evaluate(PLAYED);
  if (SOUND_PLAYS[engine]) {
    check(played >= 0 && later > played && !(await browser.evaluate(SHOWN('nosound'))),
          `its music plays through the page's output (${played}, then ${later} frames), with no note`);
  } else {
    check(played < 0 || later === played, `the output does not run in ${engine} here (${played}, then ${later} frames)`);
    check(await browser.until(SHOWN('nosound'), 3000), 'and the "no sound" note says so');
  }
  await browser.press('Escape');
  check(await browser.until(STATE('ended'), 10000), 'Escape ends it at once');
  check(await browser.evaluate(`document.body.dataset.exit === '0' && ${SHOWN('overlay')} && ` +
                               "document.getElementById('keys').textContent === 'click to play again'"),
        'the end screen offers to play again');

  await click_middle(browser);
  const again = Date.now();
  check(await browser.until(STATE('running'), 15000), 'a click plays it again');
  const moved = await canvas_change(browser, again, 1000, 5000);
  check(moved > 0, `and that run moves on too (${moved ? moved + ' ms' : 'never'})`);
  await browser.press('Escape');
  check(await browser.until(STATE('ended'), 10000), 'Escape ends the second run');
}

// Nothing of a finished run stays reachable.
async function replays(browser) {
  let ended_all = true;
  // The waits are bounds for a loaded machine, not measures: the runs' starts and ends are timed
  // above.
  for (let run = 0; run < 4 && ended_all; run++) {
    await click_middle(browser);
    ended_all = await browser.until(STATE('running'), 20000);
    await sleep(1000);
    await browser.press('Escape');
    ended_all = ended_all && (await browser.until(STATE('ended'), 20000));
  }
  check(ended_all, '4 more runs, each ended by Escape');
  await runs_reachable_check(browser, 6, `${engine}: 6 runs`);
}

// The sound output never starts: the show goes on and the note says so.
async function no_sound(browser, url) {
  await browser.navigate(url + '?show=pictures&audio=never');
  check(await browser.until(STATE('waiting'), 60000), '?show=pictures&audio=never: the page waits for a click');
  await click_middle(browser);
  const clicked = Date.now();
  check(await browser.until(SHOWN('nosound'), 5000), 'the "no sound" note is shown');
  const changed = await canvas_change(browser, clicked, 1000, 5000);
  check(changed > 0, `and the picture moves on (${changed ? changed + ' ms' : 'never'})`);
  await browser.press('Escape');
  check(await browser.until(STATE('ended'), 10000), 'Escape ends it');
}

const {server, url} = await serve(web);
const browser = await launch(engine, 800, 500);
await parts_run(engine, browser, server, [
  ['start and leave', () => start_and_leave(browser, url)],
  ['replays', () => replays(browser)], ['no sound', () => no_sound(browser, url)]]);
