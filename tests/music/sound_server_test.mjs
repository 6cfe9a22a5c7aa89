// The show's music through a real sound server: the player, windowed on a private X display, plays
// the show's first stretches into a private PulseAudio server's null sink at the player's own rate,
// and the sink's monitor is recorded. What the player sent is then in the recording sample for
// sample; the show's music is never digitally silent for 5 ms once it has begun, so a run of
// silence that long is sound that reached the server late. Fails on any such gap, on too little
// sound, and on a player that did not play.
//   node sound_server_test.mjs --run DIR [--seconds S]
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gaps_find, pulse_start, recorder_start, sleep, sound_span, sound_tools_missing, stop, xvfb_start} from '../support/sound_server.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const run = option('--run', '');
const seconds = Number(option('--seconds', '22'));
const RATE = 44100; // the player's mixing rate
const GAP_MS = 5;

const missing = sound_tools_missing();
if (missing) {
  console.error(`no ${missing}: scripts/install-deps.sh test installs it`);
  process.exit(1);
}

const dir = mkdtempSync(join(tmpdir(), 'tvk-sound-server-'));
let xvfb = null, pulse = null, player = null;
let failed = false;
const fail = (why) => {
  console.error(`FAIL: ${why}`);
  failed = true;
};
try {
  xvfb = await xvfb_start();
  pulse = await pulse_start(dir, RATE);
  const record = recorder_start(pulse.address, RATE);
  let trace = '';
  player = spawn(join(run, 'player'), ['windowed', '--trace'],
                 {cwd: run, stdio: ['ignore', 'pipe', 'inherit'], env: {...pulse.env, DISPLAY: xvfb.display, SDL_AUDIODRIVER: 'pulseaudio'}});
  player.stdout.on('data', (d) => (trace += d));
  const ended = new Promise((r) => player.once('exit', (code, signal) => r({code, signal})));
  const early = await Promise.race([ended, sleep(seconds * 1000).then(() => null)]);
  await stop(player);
  const exit = early || (await ended);
  const {samples} = await record.finish();
  process.stdout.write(trace);
  if (early) fail(`the player ended after less than ${seconds} s (status ${exit.code}, signal ${exit.signal})`);
  // SIGTERM ends the show as Escape does: status 143.
  else if (exit.code !== 143) fail(`the player ended with status ${exit.code} (signal ${exit.signal}) on SIGTERM, not 143`);
  const {first, last} = sound_span(samples);
  const heard = last > first ? (last - first) / RATE : 0;
  console.log(`${heard.toFixed(2)} s of sound from ${(first / RATE).toFixed(3)} s of the recording`);
  if (heard < seconds - 5) fail(`only ${heard.toFixed(2)} s of sound reached the server in ${seconds} s`);
  const gaps = gaps_find(samples, RATE, GAP_MS);
  for (const gap of gaps) console.log(`gap of ${gap.ms.toFixed(1)} ms at ${((gap.at_ms - (first * 1000) / RATE) / 1000).toFixed(3)} s of music`);
  if (gaps.length) fail(`${gaps.length} gaps of silence of ${GAP_MS} ms or more in the music`);
} catch (error) {
  fail(error.message);
} finally {
  await stop(player);
  if (pulse) await stop(pulse.server);
  if (xvfb) await stop(xvfb.child);
  rmSync(dir, {recursive: true, force: true});
}
process.exit(failed ? 1 : 0);
