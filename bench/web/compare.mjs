// The benchmark mode of the page in each browser engine beside the native player's, in one run,
// with the sizes of the page's files. Run from the source tree after `make web`:
//   node bench/web/compare.mjs [chromium] [firefox] [webkit] [--web DIR]... [--runs N] [--again]
// Every engine found by default; each --web folder is another build of the page, timed in the same
// run (a build before and after a change), build/web by default. With --runs N every table is run
// N times and each row keeps its best figure, which a busy machine disturbs least. The CPU seconds of
// each run (the native player's, the browser's processes' from the page's load to its end, compiling
// included) are disturbed less than the frames per second and are printed too, least of the runs.
// The page should reach 0.75 of the native frames per second in Chromium and Firefox, 0.5 in
// WebKit, and 300 frames per second in every stretch. With --again the page times the show a second
// time in the same page, as playing again does, and that run is compared too: the first run pays for
// the browser's compiling the code as it goes, the second finds it compiled.
import {execFileSync, spawnSync} from 'node:child_process';
import {existsSync, statSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {ENGINES, MODULES, engine_missing, launch, serve} from '../../tests/web/driver.mjs';
import {page_files} from '../../tests/web/test_run.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const run = join(root, 'build/release/run');
const TARGET = {chromium: 0.75, firefox: 0.75, webkit: 0.5};

execFileSync('sh', [join(root, 'tests/web/install-modules.sh'), MODULES], {stdio: 'inherit'});
const args = process.argv.slice(2);
const valued = (i) => args[i - 1] === '--web' || args[i - 1] === '--runs';
const again = args.includes('--again');
const webs = args.flatMap((a, i) => (args[i - 1] === '--web' ? [a] : []));
const runs = Math.max(1, Number(args[args.indexOf('--runs') + 1]) || 1);
const named = args.filter((a, i) => !a.startsWith('--') && !valued(i));
const chosen = named.length ? named : ENGINES;
if (!webs.length) webs.push(join(root, 'build/web'));

// The frames per second of every row of a table, by its first word.
const fps = (table) => new Map(table.trim().split('\n').slice(1).map((l) => l.trim().split(/\s+/)).map((w) => [w[0], Number(w[w.length - 2])]));

// Each row's best frames per second over the tables.
const best = (tables) => {
  const rows = new Map();
  for (const table of tables) for (const [row, value] of fps(table)) rows.set(row, Math.max(rows.get(row) || 0, value));
  return rows;
};

// One native run of the benchmark: its table and CPU seconds (the shell's times of its children).
function native_table() {
  const run_player = spawnSync('sh', ['-c', '"$0" --benchmark && times', join(run, 'player')], {cwd: run, encoding: 'utf8'});
  if (run_player.status !== 0) throw new Error(`native player --benchmark failed: ${run_player.stderr}`);
  const lines = run_player.stdout.trimEnd().split('\n');
  const spent = [...lines.pop().matchAll(/(\d+)m([\d.]+)s/g)].reduce((sum, m) => sum + 60 * Number(m[1]) + Number(m[2]), 0);
  return {table: lines.slice(0, -1).join('\n') + '\n', cpu: spent};
}

// One page run of the benchmark in engine: its table and the browser's CPU seconds for it.
async function page_table(engine, url) {
  const browser = await launch(engine, 640, 480);
  try {
    const before = browser.cpu_seconds();
    await browser.navigate(url + (again ? '?benchmark&runs=2' : '?benchmark'));
    if (!(await browser.until("document.body.dataset.state === 'ended'", 900000))) throw new Error(`${engine}: the page did not finish`);
    const cpu = browser.cpu_seconds() - before;
    return {table: await browser.evaluate("document.getElementById('output').textContent"), cpu};
  } finally {
    await browser.close();
  }
}

const engines = chosen.filter((engine) => {
  const missing = engine_missing(engine);
  if (missing) console.log(`${engine}: ${missing}: skipped\n`);
  return !missing;
});
const servers = await Promise.all(webs.map((web) => serve(web)));
// Rounds of every table in turn, so that a busy spell of the machine falls on all of them alike.
const natives = [], native_cpu = [], pages = new Map(), page_cpu = new Map();
try {
  for (let round = 0; round < runs; round++) {
    const native = native_table();
    natives.push(native.table);
    native_cpu.push(native.cpu);
    for (const engine of engines) {
      for (const [i, web] of webs.entries()) {
        const key = `${engine} ${web}`;
        if (!pages.has(key)) {
          pages.set(key, []);
          page_cpu.set(key, []);
        }
        const page = await page_table(engine, servers[i].url);
        const [first, second] = page.table.split(/(?=stretch  frames)/);
        pages.get(key).push(first);
        page_cpu.get(key).push(page.cpu);
        if (second) {
          if (!pages.has(`${key} again`)) pages.set(`${key} again`, []);
          pages.get(`${key} again`).push(second);
        }
      }
    }
  }
} finally {
  for (const {server} of servers) server.close();
}
console.log('native player --benchmark\n' + natives.join('\n'));
const n = best(natives);
for (const [key, tables] of pages) {
  const engine = key.split(' ')[0];
  const p = best(tables);
  console.log(`page ${key} ?benchmark\n${tables.join('\n')}`);
  console.log('stretch  native fps    page fps   page/native');
  let slowest = Infinity;
  for (const [row, value] of n) {
    if (!p.has(row)) continue;
    console.log(`${row.padStart(7)} ${String(value).padStart(11)} ${String(p.get(row)).padStart(11)} ${(p.get(row) / value).toFixed(2).padStart(13)}`);
    if (/^\d+$/.test(row)) slowest = Math.min(slowest, p.get(row));
  }
  const ratio = p.get('show') / n.get('show');
  console.log(`${key}: ${ratio.toFixed(2)} of the native speed (aim ${TARGET[engine]}), slowest stretch ${slowest} fps (aim 300)`);
  if (!page_cpu.has(key)) continue;
  const page_least = Math.min(...page_cpu.get(key)), native_least = Math.min(...native_cpu);
  console.log(`${key}: CPU seconds${pages.has(`${key} again`) ? ' of both runs' : ''} ${page_least.toFixed(2)} (runs ${page_cpu.get(key).map((s) => s.toFixed(2)).join(' ')}), ` +
              `native ${native_least.toFixed(2)} (runs ${native_cpu.map((s) => s.toFixed(2)).join(' ')}): ${(native_least / page_least).toFixed(2)}\n`);
}
// The files the page downloads for each show, as they are and as their .gz and .br copies (the
// file itself where it has none).
const DOWNLOADS = {
  show: ['index.html', 'player.js', 'player.wasm', 'part2.dat'],
  pictures: ['index.html', 'pictures.js', 'pictures.wasm'],
};
const size = (path) => (existsSync(path) ? statSync(path).size : null);
for (const web of webs) {
  const files = page_files(web);
  for (const [show, names] of Object.entries(DOWNLOADS)) {
    console.log(`files of the page in ${web} for ${show === 'show' ? 'the show' : '?show=pictures'}\n` +
                `${'file'.padEnd(30)} ${'bytes'.padStart(9)} ${'gzip'.padStart(9)} ${'brotli'.padStart(9)}`);
    const total = [0, 0, 0];
    for (const name of names.map((plain) => files[plain] || plain)) {
      const path = join(web, name);
      const sizes = [size(path), size(`${path}.gz`) ?? size(path), size(`${path}.br`) ?? size(path)];
      sizes.forEach((bytes, i) => { total[i] += bytes; });
      console.log(`${name.padEnd(30)} ${sizes.map((bytes) => String(bytes).padStart(9)).join(' ')}`);
    }
    console.log(`${'in all'.padEnd(30)} ${total.map((bytes) => String(bytes).padStart(9)).join(' ')}`);
  }
}
