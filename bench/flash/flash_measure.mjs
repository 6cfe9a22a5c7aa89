// Measures every frame of both shows against the general-flash and red-flash thresholds for
// content that may cause seizures: more than three flashes in any one second over an area a
// viewer takes in at once. Run from the source tree after `make release`:
//   node bench/flash/flash_measure.mjs [--fps N] [--keep DIR]
// Both shows are captured headless at N frames a second (60 by default: what a screen shows),
// the player's as PNG frames (without ffmpeg on the PATH), the picture show's as TGA frames.
//
// The measure, per frame, over windows of a third of the picture's width and height (the part of
// a 4:3 screen that ten degrees of sight cover at a usual distance), 25 windows overlapping by
// half: the mean relative luminance of the window (sRGB made linear, 0.2126 R + 0.7152 G +
// 0.0722 B), and the mean saturated red ((R - G - B) x 320 where R / (R + G + B) >= 0.8, else 0).
// A transition is a change of the window's luminance by at least 0.1 between a lightest and a
// darkest frame, the darker of them below 0.8 (for red: a change of more than 20); a flash is a
// pair of opposing transitions. A window's mean moves by 0.1 when a quarter of it changes by 0.4,
// so the means stand for "a quarter of the field flashes". Any one-second span with more than
// three flashes in a window exceeds the threshold. It prints, per stretch of the show and per
// second of the picture show, the most flashes found in one second and where.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, readdirSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {png_decode} from '../../tests/web/png.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const run = join(root, 'build/release/run');
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const FPS = Number(option('--fps', '60'));
const keep = option('--keep', '');

const LINEAR = new Float64Array(256).map((_, i) => {
  const c = i / 255;
  return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
});

// Run-length or plain 24-bit TGA, top row first, as the picture show's capture writes it: RGBA.
function tga_decode(bytes) {
  const width = bytes.readUInt16LE(12), height = bytes.readUInt16LE(14), type = bytes[2];
  if ((type !== 2 && type !== 10) || bytes[16] !== 24) throw new Error('tga: only 24-bit, plain or run-length');
  const out = new Uint8Array(width * height * 4);
  let at = 18 + bytes[0], i = 0;
  const put = (from) => {
    out[i * 4] = bytes[from + 2];
    out[i * 4 + 1] = bytes[from + 1];
    out[i * 4 + 2] = bytes[from];
    i++;
  };
  while (i < width * height) {
    if (type === 2) {
      put(at);
      at += 3;
      continue;
    }
    const packet = bytes[at++], count = (packet & 0x7f) + 1;
    for (let k = 0; k < count && i < width * height; k++) put(packet & 0x80 ? at : at + 3 * k);
    at += packet & 0x80 ? 3 : 3 * count;
  }
  if (!(bytes[17] & 0x20)) throw new Error('tga: only top row first');
  return {width, height, pixels: out};
}

// The windows: a third of the picture each way, stepped by a sixth.
function windows_make(width, height) {
  const w = Math.floor(width / 3), h = Math.floor(height / 3), list = [];
  for (let j = 0; j < 5; j++)
    for (let i = 0; i < 5; i++) list.push({x: Math.floor((i * width) / 6), y: Math.floor((j * height) / 6), w, h});
  return list;
}

// Each window's mean luminance and mean saturated red for one frame (RGBA pixels).
function frame_measure(frame, windows) {
  const {width, height, pixels} = frame;
  const lum = new Float64Array(width * height), red = new Float64Array(width * height);
  for (let p = 0; p < width * height; p++) {
    const r = LINEAR[pixels[4 * p]], g = LINEAR[pixels[4 * p + 1]], b = LINEAR[pixels[4 * p + 2]];
    lum[p] = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const sum = r + g + b;
    red[p] = sum > 0 && r / sum >= 0.8 ? Math.max(0, (r - g - b) * 320) : 0;
  }
  return windows.map(({x, y, w, h}) => {
    let l = 0, s = 0;
    for (let yy = y; yy < y + h; yy++)
      for (let xx = x; xx < x + w; xx++) {
        l += lum[yy * width + xx];
        s += red[yy * width + xx];
      }
    return {lum: l / (w * h), red: s / (w * h)};
  });
}

// The frames at which a series (one value a frame) makes a transition: it moved by at least
// `step` (more than, when strictly) from the extreme it reached since the last transition, the
// other way, and the darker end lies below darker_below.
function transitions_find(series, step, strictly, darker_below) {
  const at = [];
  const enough = (change) => (strictly ? change > step : change >= step);
  let lo = series[0], hi = series[0], direction = 0;
  for (let f = 1; f < series.length; f++) {
    const v = series[f];
    if (direction <= 0 && enough(v - lo) && lo < darker_below) {
      at.push(f);
      direction = 1;
      hi = v;
    } else if (direction >= 0 && enough(hi - v) && v < darker_below) {
      at.push(f);
      direction = -1;
      lo = v;
    } else {
      lo = Math.min(lo, v);
      hi = Math.max(hi, v);
    }
  }
  return at;
}

// The most flashes (pairs of opposing transitions) in any one second within [from, to), and when.
function flashes_most(transitions, from, to) {
  let most = 0, when = from;
  for (let a = 0, b = 0; b < transitions.length; b++) {
    if (transitions[b] < from || transitions[b] >= to) continue;
    while (transitions[a] < from || transitions[b] - transitions[a] >= FPS) a++;
    const flashes = Math.floor((b - a + 1) / 2);
    if (flashes > most) {
      most = flashes;
      when = transitions[a];
    }
  }
  return {most, when};
}

// Measures a captured show: the frames (decoded one at a time) and spans [{name, from, to}].
function show_measure(title, files, decode, spans) {
  let windows = null;
  const lum = [], red = [];
  for (const file of files) {
    const frame = decode(readFileSync(file));
    windows = windows || windows_make(frame.width, frame.height);
    const m = frame_measure(frame, windows);
    m.forEach((v, w) => {
      (lum[w] = lum[w] || []).push(v.lum);
      (red[w] = red[w] || []).push(v.red);
    });
  }
  const general = lum.map((s) => transitions_find(s, 0.1, false, 0.8));
  const reds = red.map((s) => transitions_find(s, 20, true, Infinity));
  console.log(`\n${title}: ${files.length} frames at ${FPS} fps, ${windows.length} windows of a ninth of the picture`);
  console.log('  span                         frames   general flashes/s (where)   red flashes/s (where)');
  const worst = {general: 0, red: 0};
  for (const span of spans) {
    const best = (list) =>
      list.reduce((top, t, w) => {
        const f = flashes_most(t, span.from, span.to);
        return f.most > top.most ? {...f, window: w} : top;
      }, {most: 0, when: span.from, window: -1});
    const g = best(general), r = best(reds);
    worst.general = Math.max(worst.general, g.most);
    worst.red = Math.max(worst.red, r.most);
    const where = (f) => (f.most ? `${f.most} (${(f.when / FPS).toFixed(2)} s, window ${f.window})` : '0');
    console.log(`  ${span.name.padEnd(28)} ${String(span.to - span.from).padStart(6)}   ${where(g).padEnd(27)} ${where(r)}`);
  }
  const over = worst.general > 3 || worst.red > 3;
  console.log(`  most in one second: general ${worst.general}, red ${worst.red}: ${over ? 'ABOVE' : 'within'} the threshold of 3`);
  return over;
}

const folder = keep || mkdtempSync(join(tmpdir(), 'tvk-flash-'));
try {
  // The player's frames as PNG: without ffmpeg on the PATH the capture writes them.
  const trace = execFileSync(join(run, 'player'), ['--fps', String(FPS), '--capture', join(folder, 'show'), '--trace'],
                             {cwd: run, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], env: {...process.env, PATH: '/nonexistent'}});
  const frames = readdirSync(join(folder, 'show')).filter((f) => f.endsWith('.png')).sort().map((f) => join(folder, 'show', f));
  const starts = [...trace.matchAll(/stretch (\d+) frame (\d+)/g)].map((m) => ({name: `stretch ${m[1]}`, from: Number(m[2])}));
  const spans = starts.map((s, i) => ({...s, to: i + 1 < starts.length ? starts[i + 1].from : frames.length}));
  const player_over = show_measure('player', frames, (b) => {
    const {width, height, rgba} = png_decode(b);
    return {width, height, pixels: rgba};
  }, spans);

  execFileSync(join(run, 'part1-host'), ['--fps', String(FPS), '--capture', join(folder, 'pictures')],
               {cwd: run, stdio: 'ignore'});
  const pictures = readdirSync(join(folder, 'pictures')).filter((f) => f.endsWith('.tga')).sort().map((f) => join(folder, 'pictures', f));
  const seconds = [];
  for (let from = 0; from < pictures.length; from += 5 * FPS)
    seconds.push({name: `${from / FPS} s to ${Math.min(from + 5 * FPS, pictures.length) / FPS} s`, from, to: Math.min(from + 5 * FPS, pictures.length)});
  const pictures_over = show_measure('picture show', pictures, tga_decode, seconds);
  console.log(`\nwarning needed: player ${player_over ? 'yes' : 'no'}, picture show ${pictures_over ? 'yes' : 'no'}`);
} finally {
  if (!keep) rmSync(folder, {recursive: true, force: true});
}
