// How long after its row is heard each stretch of the show begins, and the gaps of silence in the
// music, in the page (Chromium, Firefox) and with --native in the native player, all playing
// through a private sound server. Run from the source tree after `make web` (`make release` alone
// for --native only):
//   node bench/web/sync.mjs [chromium] [firefox] [--native] [--web DIR] [--until S] [--runs N]
//                           [--load] [--headless]
// A private PulseAudio server plays into a null sink at the player's rate whose monitor parec
// records (tests/support/sound_server.mjs); the wall-clock time of the recording's frame 0 is the
// earliest arrival of parec's 2 ms chunks less the frames before it (a chunk arrives after its
// frames are played into the sink, which takes them in at most its 2 ms latency ahead, so the
// time base holds to about 2 ms; the output says how late the chunks arrive). The browsers run
// headed on a private Xvfb display: headless Chromium mutes its sound (--headless tries anyway).
// The show plays (the page with ?trace, clicked to start; the native player with --trace, SDL on
// PulseAudio) until stretch S begins (7, 43.6 s in, by default; --until end plays it all). A run
// of the player in virtual time gives the music position of each stretch's row (to within half a
// frame at 250 frames per second) and the music itself (show.wav); a half-second window of that
// music around each row, resampled to the server's rate, is found in the recording by normalised
// cross-correlation, separately for each stretch, which gives the wall-clock time the row was
// heard. A weak or ambiguous peak (a repeated bar) leaves the stretch unmeasured. Lag = stretch
// began - row heard. Stretch 0 (the start) and 4 (the end of the zoom, timed by the show's clock)
// begin at no row and are left out. A gap is a run of digital silence of 5 ms or more once the
// music has begun (the show's music has none). Each player plays N times (--runs), each on a
// fresh server; --load keeps both processors busy at normal priority meanwhile. The native
// player's trace ends with the audio thread's work per fill, as a share of the fill's time. It is
// a benchmark: the figures move with the machine's load.
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {MODULES, engine_missing, launch, serve} from '../../tests/web/driver.mjs';
import {gaps_find, pulse_start, recorder_start, sink_latency_ms, sleep, sound_tools_missing, stop, wall, xvfb_start} from '../../tests/support/sound_server.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const run = join(root, 'build/release/run');
const args = process.argv.slice(2);
const valued = (i) => ['--web', '--until', '--runs'].includes(args[i - 1]);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const web = option('--web', join(root, 'build/web'));
const until = option('--until', '7') === 'end' ? Infinity : Number(option('--until', '7'));
const runs = Number(option('--runs', '1'));
const loaded = args.includes('--load');
const engines = args.filter((a, i) => !a.startsWith('--') && !valued(i));
if (!engines.length && !args.includes('--native')) engines.push('chromium', 'firefox');
const native = args.includes('--native');
const headless = args.includes('--headless');

const RATE = 44100; // the null sink's rate, the native player's own: every player's sound is heard at it
const GAP_MS = 5;
const REF_FPS = 250; // the virtual-time run's frame rate: a row's position within 4 ms
const WINDOW_MS = 500; // the music matched around each row
const SEARCH_MS = 400; // how far from the stretch's start its row is looked for
const MIN_PEAK = 0.9; // normalised correlation a match needs
const MIN_MARGIN = 0.02; // by how much it must beat the best match more than 5 ms away
const NOT_AT_A_ROW = new Set([0, 4]);
const STALL_MS = 30000;
const WIDTH = 800, HEIGHT = 500;

// x smoothed over `width` frames: the page renders the music at its own rate, whose high
// frequencies differ from the reference's, so only what lies below about 6 kHz is compared.
function smoothed(x, width = 8) {
  const y = new Float32Array(x.length);
  let sum = 0;
  for (let i = 0; i < x.length; i++) {
    sum += x[i] - (i >= width ? x[i - width] : 0);
    y[i] = sum / width;
  }
  return y;
}

// promise's value, or fallback after 10 s: a stalled page may never answer.
const within = (promise, fallback) => Promise.race([promise, sleep(10000).then(() => fallback)]);

function needs() {
  const tool = sound_tools_missing();
  if (tool) return `no ${tool} (scripts/install-deps.sh test)`;
  const files = [join(run, 'player'), join(run, 'part2.dat')];
  if (engines.length) files.push(join(web, 'index.html'));
  for (const file of files)
    if (spawnSync('test', ['-e', file]).status !== 0) return `no ${file} (${file.startsWith(web) ? 'make web' : 'make release'})`;
  return '';
}

// The recording of the sink's monitor: its samples, smoothed mono for matching, and the wall-clock
// time of frame 0 as the earliest of (chunk arrival - frames before the chunk's end): a chunk
// cannot arrive before its last frame.
function recording_start(address) {
  const recorder = recorder_start(address, RATE);
  let done = null;
  const finish = async () => {
    const {samples, arrivals} = await recorder.finish();
    const mono = new Float32Array(samples.length >> 1);
    for (let i = 0; i < mono.length; i++) mono[i] = (samples[2 * i] + samples[2 * i + 1]) / 65536;
    const starts = arrivals.map(({at, frames}) => at - (frames * 1000) / RATE);
    const origin = starts.reduce((a, b) => Math.min(a, b), Infinity);
    // The sink's clock need not keep the wall clock's time: the earliest arrivals of the first and
    // the last third give its drift, in ms a frame, taken from here on instead of the origin alone.
    const third = Math.floor(arrivals.length / 3);
    const earliest = (from, to) => {
      let best = from;
      for (let i = from; i < to; i++) if (starts[i] < starts[best]) best = i;
      return best;
    };
    const a = earliest(0, third), b = earliest(arrivals.length - third, arrivals.length);
    const drift = third > 0 ? (starts[b] - starts[a]) / (arrivals[b].frames - arrivals[a].frames) : 0;
    // The recording's frame played at wall-clock time `wall`.
    const frame_at = (wall) => (wall - starts[a] + drift * arrivals[a].frames) / (1000 / RATE + drift);
    // How late the chunks arrive after that: the spread of the time base.
    const late = starts.map((start) => start - origin).sort((a, b) => a - b);
    const sizes = arrivals.slice(1).map((a, i) => a.frames - arrivals[i].frames).sort((a, b) => a - b);
    const at = (q) => late[Math.floor(q * (late.length - 1))] || 0;
    return {mono: smoothed(mono), gaps: gaps_find(samples, RATE, GAP_MS), origin, frame_at, drift_ppm: -drift * RATE * 1000,
            late_p1: at(0.01), late_median: at(0.5), chunk_ms: ((sizes[sizes.length >> 1] || 0) * 1000) / RATE};
  };
  return {finish: () => (done = done || finish())};
}

const TRACE = /(?:^|\s)(stretch (\d+)|end) frame \d+ clock (-?\d+) order (\d+) row (\d+)$/;

// Trace lines as {stretch (-1 for the end), clock (ms), order, row}.
function trace_parse(line) {
  const m = line.match(TRACE);
  return m && {stretch: m[2] === undefined ? -1 : Number(m[2]), clock: Number(m[3]) / 4, order: Number(m[4]), row: Number(m[5])};
}

// The virtual-time run: the music (mono, resampled to RATE) and each stretch's row position in ms.
function reference(dir) {
  const out = execFileSync(join(run, 'player'), ['--fps', String(REF_FPS), '--capture', join(dir, 'ref'), '--capture-every',
                                                 '1000000', '--trace'],
                           {cwd: run, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], env: {...process.env, PATH: '/nonexistent'}});
  const rows = new Map();
  // The row came at most a frame before the frame that saw it: half a frame earlier, within half a frame.
  for (const t of out.split('\n').map(trace_parse).filter(Boolean))
    rows.set(t.stretch, {...t, at: t.clock - 500 / REF_FPS});
  const wav = readFileSync(join(dir, 'ref/show.wav'));
  const data = wav.indexOf('data') + 8;
  const rate = wav.readUInt32LE(24);
  const frames = (wav.length - data) >> 2;
  const source = new Float32Array(frames);
  for (let i = 0; i < frames; i++) source[i] = (wav.readInt16LE(data + 4 * i) + wav.readInt16LE(data + 4 * i + 2)) / 65536;
  const music = new Float32Array(Math.floor(((frames - 1) * RATE) / rate));
  for (let i = 0; i < music.length; i++) {
    const x = (i * rate) / RATE, k = Math.floor(x), f = x - k;
    music[i] = source[k] * (1 - f) + source[k + 1] * f;
  }
  return {music: smoothed(music), rows, rate};
}

// Normalised correlation of a[at_a..at_a+n) (every step-th frame) with b[at_b..).
function correlation(a, at_a, b, at_b, n, step) {
  let ab = 0, aa = 0, bb = 0, sa = 0, sb = 0, count = 0;
  for (let i = 0; i < n; i += step) {
    const x = a[at_a + i], y = b[at_b + i];
    ab += x * y;
    aa += x * x;
    bb += y * y;
    sa += x;
    sb += y;
    count++;
  }
  const cov = ab - (sa * sb) / count, va = aa - (sa * sa) / count, vb = bb - (sb * sb) / count;
  return va > 0 && vb > 0 ? cov / Math.sqrt(va * vb) : 0;
}

// Where music position at_ms was heard in the recording (in recording frames), searched around
// recording frame near; {frame, peak} or {peak, why} when no clear match.
function locate(music, recording, at_ms, near) {
  const n = (WINDOW_MS * RATE) / 1000;
  const ref = Math.round((at_ms * RATE) / 1000) - n / 2;
  const span = (SEARCH_MS * RATE) / 1000;
  if (ref < 0 || ref + n > music.length) return {peak: 0, why: 'outside the music'};
  const lo = Math.max(0, Math.round(near) - n / 2 - span), hi = Math.min(recording.length - n, Math.round(near) - n / 2 + span);
  if (hi <= lo) return {peak: 0, why: 'outside the recording'};
  // Coarsely every 4th shift on every 4th frame, then every shift near the best.
  const coarse = [];
  for (let s = lo; s <= hi; s += 4) coarse.push([s, correlation(music, ref, recording, s, n, 4)]);
  const best = coarse.reduce((m, c) => (c[1] > m[1] ? c : m));
  const rival = coarse.filter(([s]) => Math.abs(s - best[0]) > RATE / 200).reduce((m, c) => Math.max(m, c[1]), -1);
  let fine = [best[0], -2];
  const values = new Map();
  for (let s = Math.max(lo, best[0] - 6); s <= Math.min(hi, best[0] + 6); s++) {
    values.set(s, correlation(music, ref, recording, s, n, 1));
    if (values.get(s) > fine[1]) fine = [s, values.get(s)];
  }
  const [s, peak] = fine;
  if (peak < MIN_PEAK) return {peak, why: 'weak peak'};
  if (rival > peak - MIN_MARGIN) return {peak, why: `another match ${rival.toFixed(3)}`};
  // A parabola through the peak and its neighbours places it between frames.
  const l = values.get(s - 1), r = values.get(s + 1);
  const offset = l !== undefined && r !== undefined && l - 2 * peak + r < 0 ? (0.5 * (l - r)) / (l - 2 * peak + r) : 0;
  return {frame: s + offset + n / 2, peak};
}

// Each stretch's row heard and stretch began, in ms after the recording's frame 0.
function measure(ref, record, began) {
  const rows = [];
  for (const [stretch, at] of began) {
    const row = ref.rows.get(stretch);
    if (!row || NOT_AT_A_ROW.has(stretch)) continue;
    const start = (record.frame_at(at) * 1000) / RATE;
    const found = locate(ref.music, record.mono, row.at, (start * RATE) / 1000);
    const heard = found.frame === undefined ? null : (found.frame * 1000) / RATE;
    rows.push({stretch, row, start, heard, lag: heard === null ? null : start - heard, peak: found.peak, why: found.why});
  }
  return rows;
}

const name = (stretch) => (stretch < 0 ? 'end' : String(stretch));
const stats = (rows) => {
  const lags = rows.filter((r) => r.lag !== null).map((r) => r.lag);
  if (!lags.length) return null;
  return {n: lags.length, min: Math.min(...lags), mean: lags.reduce((a, b) => a + b, 0) / lags.length, max: Math.max(...lags)};
};

function table_print(title, result) {
  console.log(`\n${title}`);
  const r = result.record, l = result.latency;
  console.log(`  time base: frame 0 of the recording at the earliest chunk arrival less its frames; chunks of ${r.chunk_ms.toFixed(1)} ms` +
              ` arrive ${r.late_p1.toFixed(2)} ms (1st percentile), ${r.late_median.toFixed(2)} ms (median) after that; the sink takes` +
              ` sound in ${l ? `${l.now.toFixed(1)} ms (configured ${l.configured.toFixed(1)} ms)` : 'an unknown time'} ahead of playing it;` +
              ` its clock runs ${r.drift_ppm >= 0 ? '+' : ''}${r.drift_ppm.toFixed(0)} ppm against the wall clock, which the times allow for`);
  if (l && l.stream !== null)
    console.log(`  the server held ${l.stream.toFixed(1)} ms of the player's sound as the last stretch began (the stream's buffer and the sink's share)`);
  const c = result.reported;
  if (c)
    console.log(`  the context says: base latency ${c.base.toFixed(1)} ms, output latency ${c.output.toFixed(1)} ms; its output ` +
                `timestamp puts what is heard ${c.behind === null ? '(none)' : `${c.behind.toFixed(1)} ms`} behind currentTime`);
  console.log('  stretch  order row  row heard (ms)  stretch began (ms)  lag (ms)  peak');
  for (const r of result.rows) {
    const heard = r.heard === null ? 'unmeasured' : r.heard.toFixed(1);
    const lag = r.lag === null ? `(${r.why})` : r.lag.toFixed(1);
    console.log(`  ${name(r.stretch).padStart(7)} ${String(r.row.order).padStart(6)} ${String(r.row.row).padStart(3)} ${heard.padStart(15)} ` +
                `${r.start.toFixed(1).padStart(19)} ${lag.padStart(9)} ${r.peak.toFixed(3).padStart(5)}`);
  }
  const s = stats(result.rows);
  console.log(s ? `  lag over ${s.n} stretches: min ${s.min.toFixed(1)} mean ${s.mean.toFixed(1)} max ${s.max.toFixed(1)} ms` : '  no stretch measured');
}

// Whether began (stretch -> wall-clock ms it began) has reached the last stretch wanted.
const wanted = (began) => began.has(-1) || [...began.keys()].some((s) => s >= until);

// Waits until began has the stretch wanted, or no stretch began for STALL_MS (no two stretches are
// that far apart); '' or why it stopped waiting.
async function play_wait(began, wanted_now) {
  let count = began.size, since = Date.now();
  while (!wanted_now(began)) {
    if (began.size !== count) [count, since] = [began.size, Date.now()];
    if (Date.now() - since > STALL_MS) return `: the show stalled after stretch ${Math.max(...began.keys(), -1)}`;
    await sleep(200);
  }
  return '';
}

// What the page's audio context says of its latency, in ms: base and output latency, and how far
// behind currentTime its output timestamp puts the time heard (median of 20 readings).
const CONTEXT_LATENCY = `(async () => {
  const c = window.page.audio;
  if (!c) return null;
  const behind = [];
  for (let i = 0; i < 20; i++) {
    const s = c.getOutputTimestamp ? c.getOutputTimestamp() : null;
    if (s && s.contextTime > 0) behind.push(1000 * (c.currentTime - s.contextTime) - (performance.now() - s.performanceTime));
    await new Promise((r) => setTimeout(r, 50));
  }
  behind.sort((a, b) => a - b);
  return {base: 1000 * (c.baseLatency || 0), output: 1000 * (c.outputLatency || 0), behind: behind.length ? behind[behind.length >> 1] : null};
})()`;

async function page_run(engine, url, address, display) {
  const record = recording_start(address);
  const browser = await launch(engine, WIDTH, HEIGHT, display);
  const began = new Map();
  try {
    browser.on_console((text) => {
      const t = trace_parse(text);
      if (t) began.set(t.stretch, Number(text.split(' ')[0]));
    });
    await browser.navigate(url + '?trace');
    if (!(await browser.until("document.body.dataset.state === 'waiting'", 60000))) throw new Error(`${engine}: the page did not load`);
    await browser.click(WIDTH / 2, HEIGHT / 2);
    // The context's figures are read while the show plays.
    let stalled = await play_wait(began, (b) => b.has(1));
    const reported = stalled ? null : await within(browser.evaluate(CONTEXT_LATENCY), null);
    if (!stalled) stalled = await play_wait(began, wanted);
    const rate = await within(browser.evaluate('window.page.audio ? window.page.audio.sampleRate : 0'), 0);
    const latency = sink_latency_ms(address);
    await sleep(WINDOW_MS);
    return {record: await record.finish(), began, rate, latency, reported, stalled};
  } finally {
    // A browser that does not close in time is killed.
    if (!(await within(browser.close().then(() => true), false)) && browser.root) process.kill(browser.root, 'SIGKILL');
    await record.finish();
  }
}

// Writes each line of its input after the wall-clock time it came, in ms.
const STAMPER = 'import sys, time\nfor line in sys.stdin: sys.stdout.write("%.3f %s" % (time.time() * 1000, line))';
const FILL_WORK = /audio fills (\d+) work mean ([\d.]+)% worst ([\d.]+)%/;

async function native_run(pulse, display) {
  let player = null;
  const record = recording_start(pulse.address);
  try {
    player = spawn(join(run, 'player'), ['--trace', 'windowed'],
                   {cwd: run, stdio: ['ignore', 'pipe', 'ignore'], env: {...pulse.env, DISPLAY: display, SDL_AUDIODRIVER: 'pulseaudio'}});
    // A process of its own times each line as it comes, as the page does: node's loop can be late.
    const stamper = spawn('python3', ['-u', '-c', STAMPER], {stdio: [player.stdout, 'pipe', 'inherit']});
    const began = new Map();
    let pending = '', work = null;
    stamper.stdout.on('data', (chunk) => {
      const lines = (pending + chunk).split('\n');
      pending = lines.pop();
      for (const line of lines) {
        const t = trace_parse(line);
        if (t) began.set(t.stretch, Number(line.split(' ')[0]));
        const w = line.match(FILL_WORK);
        if (w) work = {fills: Number(w[1]), mean: Number(w[2]), worst: Number(w[3])};
      }
    });
    const gone = new Promise((r) => stamper.once('exit', r));
    const stalled = await play_wait(began, (b) => wanted(b) || player.exitCode !== null);
    const latency = sink_latency_ms(pulse.address);
    await sleep(WINDOW_MS);
    // SIGTERM ends the show as Escape does, and the trace then tells the audio thread's work.
    await stop(player);
    await gone;
    return {record: await record.finish(), began, rate: 44100, latency, stalled, work};
  } finally {
    await stop(player);
    await record.finish();
  }
}

const missing = needs();
if (missing) {
  console.log(`${missing}: skipped`);
  process.exit(77);
}
if (engines.length) execFileSync('sh', [join(root, 'tests/web/install-modules.sh'), MODULES], {stdio: 'inherit'});
const dir = mkdtempSync(join(tmpdir(), 'tvk-sync-'));
let xvfb = null;
const {server, url} = await serve(web);
// Both processors kept busy at normal priority, as a build would.
const load = loaded ? [0, 1].map(() => spawn('sh', ['-c', 'while :; do :; done'], {stdio: 'ignore'})) : [];
// Each run gets a sound server of its own, fresh: what one left behind cannot hold up the next.
async function on_own_server(title, play) {
  const folder = mkdtempSync(join(dir, 'pulse-'));
  const pulse = await pulse_start(folder, RATE);
  process.env.PULSE_SERVER = pulse.address;
  try {
    const result = await play(pulse);
    result.rows = measure(ref, result.record, result.began);
    result.title = title(result);
    if (!result.record.mono.some((x) => x !== 0)) result.title += ': no sound reached the server';
    table_print(result.title, result);
    const gaps = result.record.gaps;
    console.log(`  gaps of ${GAP_MS} ms or more: ${gaps.length ? gaps.map((g) => `${g.ms.toFixed(1)} ms at ${(g.at_ms / 1000).toFixed(2)} s`).join(', ') : 'none'}`);
    if (result.work) console.log(`  audio thread: ${result.work.fills} fills, work mean ${result.work.mean.toFixed(2)}% worst ${result.work.worst.toFixed(2)}% of their time`);
    return result;
  } finally {
    await stop(pulse.server);
  }
}

// Every run of a player: the gaps, the lags of every stretch measured, the audio thread's work.
function summary_print(player, results) {
  const gaps = results.flatMap((r) => r.record.gaps);
  const lags = stats(results.flatMap((r) => r.rows));
  const works = results.map((r) => r.work).filter(Boolean);
  const worst_gap = gaps.reduce((m, g) => Math.max(m, g.ms), 0);
  console.log(`${player.padEnd(9)} ${String(results.length).padStart(4)} ${String(gaps.length).padStart(5)} ${(gaps.length ? worst_gap.toFixed(1) : '-').padStart(8)}` +
              ` ${lags ? `${lags.min.toFixed(1).padStart(7)} ${lags.mean.toFixed(1).padStart(7)} ${lags.max.toFixed(1).padStart(7)} ${String(lags.n).padStart(4)}` : '      -       -       -    0'}` +
              (works.length ? `   fills: work mean ${(works.reduce((a, w) => a + w.mean, 0) / works.length).toFixed(2)}% worst ${Math.max(...works.map((w) => w.worst)).toFixed(2)}%` : ''));
}

let ref = null;
try {
  ref = reference(dir);
  console.log(`reference: the player in virtual time at ${REF_FPS} frames per second, its music at ${ref.rate} Hz resampled to ${RATE} Hz`);
  console.log(`${runs} run(s) of each player until ${until === Infinity ? 'the end' : `stretch ${until} begins`}, ${loaded ? 'beside a load on both processors' : 'on an idle machine'}`);
  xvfb = await xvfb_start();
  const players = [];
  for (const engine of engines) {
    const why = engine_missing(engine);
    if (why) {
      console.log(`\n${engine}: ${why}: skipped`);
      continue;
    }
    players.push({name: engine, title: (r) => `${engine} (${headless ? 'headless' : 'headed'}, context at ${r.rate} Hz)${r.stalled}`,
                  play: (pulse) => page_run(engine, url, pulse.address, headless ? '' : xvfb.display)});
  }
  if (native) players.push({name: 'native', title: (r) => `native (SDL through PulseAudio)${r.stalled}`, play: (pulse) => native_run(pulse, xvfb.display)});
  const results = new Map(players.map((p) => [p.name, []]));
  for (let k = 0; k < runs; k++)
    for (const p of players) results.get(p.name).push(await on_own_server((r) => `${p.title(r)}, run ${k + 1} of ${runs}`, p.play));
  console.log(`\nplayer    runs  gaps worst ms  lag min    mean     max    n   (lags in ms over every run's stretches)`);
  for (const p of players) summary_print(p.name, results.get(p.name));
} finally {
  for (const child of load) child.kill('SIGKILL');
  server.close();
  if (xvfb) await stop(xvfb.child);
  rmSync(dir, {recursive: true, force: true});
}
