// What every page test shares: its options, its skip when a file of the page or the browser engine
// is missing, its counted checks and the page expressions it waits on.
import {existsSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {LIVE_RUNS, engine_missing} from './driver.mjs';

// The value that follows name on the command line.
export const option = (name) => process.argv[process.argv.indexOf(name) + 1];

// Ends a test that cannot run here, saying what it lacks: a developer's own ctest skips it (status
// 77); under `make test` (TVK_TOOLS_REQUIRED=1), which installs every tool and makes the page
// first, the lack fails it.
export function skip(why) {
  console.log(why);
  if (process.env.TVK_TOOLS_REQUIRED) {
    console.log('make test provides it (TVK_TOOLS_REQUIRED): failed rather than skipped');
    process.exit(1);
  }
  process.exit(77);
}

// Skips the test unless the page and every one of files (by its plain name) is in the folder web
// and engine, if given, is there.
export function skip_unless(web, files, engine) {
  const html = join(web, 'index.html');
  const names = existsSync(html) && readFileSync(html, 'utf8').includes('<script id="files"') ? page_files(web) : {};
  for (const file of ['index.html', ...files]) {
    if (!existsSync(join(web, names[file] || file))) skip(`no ${file} in ${web} (make web)`);
  }
  const missing = engine && engine_missing(engine);
  if (missing) skip(`${engine}: ${missing}`);
}

let failures = 0;
// Prints one check's line and counts it when it fails.
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}
// Ends the test: status 1 when a check failed.
export const checks_exit = () => process.exit(failures ? 1 : 0);

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Page expressions: the page's state is name; the element id is shown.
export const STATE = (name) => `document.body.dataset.state === '${name}'`;
export const SHOWN = (id) => `(() => { const e = document.getElementById('${id}'); ` +
                             `return !!e && !e.hidden && getComputedStyle(e).display !== 'none' && e.getClientRects().length > 0; })()`;

// Runs each [name, part] of parts in turn, a part that throws counted as a failed check of engine,
// then closes the browser and the server and ends the test.
export async function parts_run(engine, browser, server, parts) {
  const started = Date.now();
  try {
    for (const [name, part] of parts) {
      const at = Date.now();
      await part().catch((error) => check(false, `${engine}: ${name}: ${error.message}`));
      console.log(`     ${name}: ${((Date.now() - at) / 1000).toFixed(1)} s`);
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${engine}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
  checks_exit();
}

// Clicks the middle of the page (the start and end screens cover it).
export async function click_middle(browser) {
  const [w, h] = await browser.evaluate('[innerWidth, innerHeight]');
  await browser.click(w / 2, h / 2);
}

// Nothing of a finished run stays reachable: after at least `least` runs, the last run's memory and
// at most one more, as WebKit at times keeps the run before the last (its collector scans the
// stack conservatively) until another ends; a run that is held for good shows as one more with
// every run. Collectors choose their own moment: a run let go is collected within a few tries.
export async function runs_reachable_check(browser, least, what) {
  let [live, runs] = [0, 0];
  for (let tries = 0; tries < 10 && (tries === 0 || live > 2); tries++) {
    if (tries) await sleep(1000);
    if (browser.cdp) await browser.cdp('HeapProfiler.collectGarbage');
    [live, runs] = await browser.evaluate(LIVE_RUNS);
  }
  check(runs >= least && live <= 2, `${what}: of ${runs} runs' memories, ${live} still reachable after collection ` +
                                    `(the last run's and at most one more)`);
}

// The names index.html gives the files it fetches: {plain name: versioned name}.
export function page_files(web) {
  const html = readFileSync(join(web, 'index.html'), 'utf8');
  const found = html.match(/<script id="files" type="application\/json">([^<]*)<\/script>/);
  if (!found) throw new Error(`${web}/index.html names no files`);
  return JSON.parse(found[1]);
}

// Whether each engine's sound output runs on this machine, as the tests run it: headless Chromium
// plays to a device of its own and WebKit to GStreamer's, which need no sound server; Firefox finds
// none and never starts.
export const SOUND_PLAYS = {chromium: true, firefox: false, webkit: true};
