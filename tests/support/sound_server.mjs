// A private sound server for tests and benchmarks that listen to what a program plays: a PulseAudio
// server whose default sink is a null sink, its monitor recorded by parec, and a private X display.
// What the program sent is then in the recording sample for sample (the sink plays at the rate
// asked, so a program at that rate is neither resampled nor mixed with anything else).
import {spawn, spawnSync} from 'node:child_process';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const wall = () => performance.timeOrigin + performance.now();

// The first of the tools the sound server needs that is missing, or ''.
export function sound_tools_missing() {
  for (const tool of ['pulseaudio', 'parec', 'pactl', 'Xvfb'])
    if (spawnSync('sh', ['-c', `command -v ${tool}`]).status !== 0) return tool;
  return '';
}

// Stops child (SIGTERM, then SIGKILL after 5 s) and waits for it.
export async function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  const late = setTimeout(() => child.kill('SIGKILL'), 5000);
  await gone;
  clearTimeout(late);
}

// A private X display: {child, display}.
export async function xvfb_start() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
                      {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const display = await new Promise((resolve, reject) => {
    child.stdio[3].once('data', (d) => resolve(':' + String(d).trim()));
    child.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  return {child, display};
}

// A sound server in dir (a fresh folder) whose default sink `sink` is a null sink at rate:
// {server, address, env}, env being what a client needs to reach it.
export async function pulse_start(dir, rate) {
  const env = {...process.env, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir, HOME: dir};
  const server = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
                                      '-L', `module-null-sink sink_name=sink rate=${rate} channels=2 format=s16le`,
                                      '-L', `module-native-protocol-unix auth-anonymous=1 socket=${dir}/native`],
                       {env, stdio: 'ignore'});
  const address = `unix:${dir}/native`;
  const client = {...env, PULSE_SERVER: address};
  for (let i = 0; i < 300; i++) {
    if (spawnSync('pactl', ['info'], {env: client}).status === 0) return {server, address, env: client};
    if (server.exitCode !== null) break;
    await sleep(100);
  }
  await stop(server);
  throw new Error('the sound server did not start');
}

// The sink's latency (how far ahead of its clock it takes sound in), in ms, as pactl reports it,
// and stream: what the server holds of the first client's stream (its buffer and the sink's
// share), in ms, or null with no client playing.
export function sink_latency_ms(address) {
  const env = {...process.env, PULSE_SERVER: address};
  const text = spawnSync('pactl', ['list', 'sinks'], {env, encoding: 'utf8'}).stdout || '';
  const m = text.match(/Latency: (\d+) usec, configured (\d+) usec/);
  const inputs = spawnSync('pactl', ['list', 'sink-inputs'], {env, encoding: 'utf8'}).stdout || '';
  const b = inputs.match(/Buffer Latency: (\d+) usec/), s = inputs.match(/Sink Latency: (\d+) usec/);
  const stream = b && s ? (Number(b[1]) + Number(s[1])) / 1000 : null;
  return m ? {now: Number(m[1]) / 1000, configured: Number(m[2]) / 1000, stream} : null;
}

// Records the sink's monitor at rate. finish() stops it and gives {samples} (interleaved stereo
// 16-bit) and {arrivals}: the wall-clock time each chunk came and the frames recorded by then.
export function recorder_start(address, rate) {
  const parec = spawn('parec', ['-d', 'sink.monitor', '--raw', '--format=s16le', `--rate=${rate}`, '--channels=2',
                                '--latency-msec=2'], {stdio: ['ignore', 'pipe', 'inherit'], env: {...process.env, PULSE_SERVER: address}});
  const chunks = [], arrivals = [];
  let bytes = 0;
  parec.stdout.on('data', (chunk) => {
    const at = wall();
    chunks.push(chunk);
    bytes += chunk.length;
    arrivals.push({at, frames: Math.floor(bytes / 4)});
  });
  let done = null;
  const finish = async () => {
    await stop(parec);
    const all = Buffer.concat(chunks);
    return {samples: new Int16Array(all.buffer, all.byteOffset, all.length >> 1), arrivals};
  };
  return {finish: () => (done = done || finish())};
}

const sounding = (samples, i) => samples[2 * i] !== 0 || samples[2 * i + 1] !== 0;

// The first and the last sounding frame of a recording (interleaved stereo); first > last when silent.
export function sound_span(samples) {
  const frames = samples.length >> 1;
  let first = 0, last = frames - 1;
  while (first < frames && !sounding(samples, first)) first++;
  while (last >= first && !sounding(samples, last)) last--;
  return {first, last};
}

// The runs of digital silence of at least min_ms between the first and the last sound of a
// recording (interleaved stereo at rate): [{at_ms, ms}], at_ms from the recording's start. Music
// that is never silent that long (the show's is not) then has a gap wherever its sound came late.
export function gaps_find(samples, rate, min_ms) {
  const {first, last} = sound_span(samples);
  const gaps = [];
  const least = (min_ms * rate) / 1000;
  for (let i = first, run = 0; i <= last; i++) {
    if (!sounding(samples, i)) {
      run++;
      continue;
    }
    if (run >= least) gaps.push({at_ms: ((i - run) * 1000) / rate, ms: (run * 1000) / rate});
    run = 0;
  }
  return gaps;
}
