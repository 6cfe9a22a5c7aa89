// The page's main-thread time per shown frame in Chromium, at a 1024x768 view and at a 3840x2160
// one (1920x1080 CSS pixels at devicePixelRatio 2), for each build of the page given, in one run.
// Run from the source tree after `make web`:
//   node bench/web/present_cost.mjs [--web DIR]... [--seconds S]
// Each --web folder is another build (before and after a change), build/web by default. The show
// plays in real time with its sound muted by the browser's policy; the main thread's busy time
// (the DevTools protocol's TaskDuration) over S seconds (5 by default) is divided by the frames
// the page drew. The picture the page's code draws is the same at both sizes, so what grows from
// the small view to the large one is the present's cost. Headless Chromium draws without a
// graphics card; the browser's own scaling of the canvas to its CSS size happens off the main
// thread and is not counted.
import {execFileSync} from 'node:child_process';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {MODULES, engine_missing, launch, serve} from '../../tests/web/driver.mjs';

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

async function main_thread_per_frame(url, view) {
  const browser = await launch('chromium', view.width, view.height);
  try {
    await browser.cdp('Emulation.setDeviceMetricsOverride',
                      {width: view.width, height: view.height, deviceScaleFactor: view.ratio, mobile: false});
    await browser.navigate(url);
    if (!(await browser.until("document.body.dataset.state === 'waiting'", 60000))) throw new Error('the page did not load');
    await browser.click(view.width / 2, view.height / 2);
    if (!(await browser.until("document.body.dataset.state === 'running'", 5000))) throw new Error('the show did not start');
    await sleep(2000);
    await browser.cdp('Performance.enable', {});
    const task = async () => (await browser.cdp('Performance.getMetrics', {})).metrics.find((m) => m.name === 'TaskDuration').value;
    const [canvas_w, canvas_h] = await browser.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
    await browser.evaluate('window.drawn = 0; (function count() { window.drawn++; requestAnimationFrame(count); })(); 0');
    const busy0 = await task();
    await sleep(seconds * 1000);
    const busy1 = await task();
    const frames = await browser.evaluate('window.drawn');
    return {ms: ((busy1 - busy0) * 1000) / Math.max(frames, 1), frames, canvas: `${canvas_w}x${canvas_h}`};
  } finally {
    await browser.close();
  }
}

const servers = await Promise.all(webs.map((web) => serve(web)));
try {
  console.log('build                                 view                canvas     frames  main thread ms/frame');
  for (const [i, web] of webs.entries()) {
    for (const view of VIEWS) {
      const r = await main_thread_per_frame(servers[i].url, view);
      console.log(`${web.padEnd(37)} ${view.name.padEnd(19)} ${r.canvas.padEnd(10)} ${String(r.frames).padStart(6)}  ${r.ms.toFixed(2)}`);
    }
  }
} finally {
  for (const {server} of servers) server.close();
}
