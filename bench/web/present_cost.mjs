// The page's cost per shown frame in Chromium, at a 1024x768 view and at a 3840x2160 one (1920x1080
// CSS pixels at devicePixelRatio 2), for each build of the page given, in one run. Run from the
// source tree after `make web`:
//   node bench/web/present_cost.mjs [--web DIR]... [--seconds S]
// Each --web folder is another build (before and after a change), build/web by default. The show
// plays in real time for S seconds (5 by default) after its first two; each figure is processor
// time (from /proc, so that a busy machine slows the frames but hardly the figures) divided by the
// frames the page drew: the page's main thread (where the player's code, its present and the
// page's scripts run), and the whole browser. The player draws the same picture at both sizes,
// so what grows from the small view to the large one is the present's cost. Chromium draws
// without a graphics card here, on its main thread: a browser with one draws the canvas and
// scales it to its CSS size on the card, which this machine cannot show.
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {MODULES, engine_missing, launch, process_tree, serve, stat_ticks} from '../../tests/web/driver.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
execFileSync('sh', [join(root, 'tests/web/install-modules.sh'), MODULES], {stdio: 'inherit'});
const args = process.argv.slice(2);
const webs = args.flatMap((a, i) => (args[i - 1] === '--web' ? [a] : []));
if (!webs.length) webs.push(join(root, 'build/web'));
const seconds = Number(args[args.indexOf('--seconds') + 1]) || 5;
const missing = engine_missing('chromium');
if (missing) {
  console.log(`chromium: ${missing}: skipped`);
  process.exit(77);
}
const VIEWS = [
  {name: '1024x768', width: 1024, height: 768, ratio: 1},
  {name: '3840x2160 (dpr 2)', width: 1920, height: 1080, ratio: 2},
];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TICK_MS = 1000 / Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));

// A file of /proc, or '' for a process or thread that has gone.
const proc = (path) => {
  try {
    return readFileSync(`/proc/${path}`, 'utf8');
  } catch {
    return '';
  }
};

// The processor time in ms of the browser whose process is pid, with every process under it, and
// of its renderers' main threads (each renderer process's first thread).
function browser_times(pid) {
  let all = 0, main = 0;
  for (const {pid: p, ticks} of process_tree(pid) || []) {
    all += ticks;
    if (!proc(`${p}/cmdline`).includes('--type=renderer')) continue;
    const stat = proc(`${p}/task/${p}/stat`);
    if (stat) main += stat_ticks(stat);
  }
  return {all: all * TICK_MS, main: main * TICK_MS};
}

async function cost_per_frame(url, view) {
  const browser = await launch('chromium', view.width, view.height);
  try {
    await browser.cdp('Emulation.setDeviceMetricsOverride',
                      {width: view.width, height: view.height, deviceScaleFactor: view.ratio, mobile: false});
    await browser.navigate(url);
    if (!(await browser.until("document.body.dataset.state === 'waiting'", 60000))) throw new Error('the page did not load');
    await browser.click(view.width / 2, view.height / 2);
    if (!(await browser.until("document.body.dataset.state === 'running'", 5000))) throw new Error('the show did not start');
    await sleep(2000);
    const [canvas_w, canvas_h] = await browser.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
    await browser.evaluate('window.drawn = 0; (function count() { window.drawn++; requestAnimationFrame(count); })(); 0');
    const before = browser_times(browser.root);
    await sleep(seconds * 1000);
    const after = browser_times(browser.root);
    const frames = Math.max(await browser.evaluate('window.drawn'), 1);
    return {main: (after.main - before.main) / frames, all: (after.all - before.all) / frames, frames,
            canvas: `${canvas_w}x${canvas_h}`};
  } finally {
    await browser.close();
  }
}

const servers = await Promise.all(webs.map((web) => serve(web)));
try {
  console.log('build                            view               canvas     frames  main thread ms/frame  browser ms/frame');
  for (const [i, web] of webs.entries()) {
    for (const view of VIEWS) {
      const r = await cost_per_frame(servers[i].url, view);
      console.log(`${web.padEnd(32)} ${view.name.padEnd(18)} ${r.canvas.padEnd(10)} ${String(r.frames).padStart(6)}` +
                  `  ${r.main.toFixed(2).padStart(20)}  ${r.all.toFixed(2).padStart(16)}`);
    }
  }
} finally {
  for (const {server} of servers) server.close();
}
