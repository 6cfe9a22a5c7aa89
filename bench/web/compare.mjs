// The benchmark mode in the page (headless Chromium) beside the native player's, in one run, with
// the sizes of the page's files. Run from the source tree after `make web`:
//   node bench/web/compare.mjs
import {execFileSync} from 'node:child_process';
import {statSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch, serve, until} from '../../tests/web/chromium.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const web = join(root, 'build/web'), run = join(root, 'build/release/run');

const native = execFileSync(join(run, 'player'), ['--benchmark'], {cwd: run, encoding: 'utf8'});

const {server, url} = await serve(web);
const browser = await launch(640, 480);
let page = '';
try {
  await browser.send('Page.navigate', {url: url + '?benchmark'});
  if (!(await until(browser, "document.body.dataset.state === 'ended'", 900000))) throw new Error('the page did not finish');
  page = await browser.evaluate("document.getElementById('output').textContent");
} finally {
  await browser.close();
  server.close();
}

// The frames per second of every row of a table, by its first word.
const fps = (table) => new Map(table.trim().split('\n').slice(1).map((l) => l.trim().split(/\s+/)).map((w) => [w[0], Number(w[w.length - 2])]));
const n = fps(native), p = fps(page);
console.log('native player --benchmark\n' + native);
console.log('page ?benchmark (headless Chromium)\n' + page);
console.log('stretch  native fps    page fps   page/native');
for (const [row, value] of n)
  if (p.has(row)) console.log(`${row.padStart(7)} ${String(value).padStart(11)} ${String(p.get(row)).padStart(11)} ${(p.get(row) / value).toFixed(2).padStart(13)}`);
console.log('\nfiles of the page');
for (const name of ['index.html', 'player.js', 'player.wasm', 'part2.dat'])
  console.log(`${name.padEnd(12)} ${String(statSync(join(web, name)).size).padStart(9)} bytes`);
