// The page's heard position on a scripted output clock: web/sound.js and web/audio_output.js run
// in node against a simulated audio thread (quanta of 128 frames on the real-time clock, heard a
// fixed output latency later, reports delivered when the main thread is free), and the frame the
// page says is heard must be the frame truly heard within 1 ms. The seconds the page hands over
// become frames as platform/audio_clock's audio_played_at makes them; before the first frame is
// heard both count 0. An output whose audio thread stops for good must be given up a second after
// it stopped, and one that plays on never.
import {readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import vm from 'node:vm';
import {check, checks_exit} from './test_run.mjs';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web');
const RATE = 48000, QUANTUM = 128;


// One run of the simulation: `latency` seconds from rendering to hearing, the main thread busy
// (no reports, no fills) during the [from, to) intervals of `busy`, the output timestamp refreshed
// every `stampEvery` seconds; with `stampRendered` the timestamp gives the time rendered instead of
// the time heard, as some engines do, and the context's output latency alone tells the difference.
// With `stopAt` the audio thread stops for good at that time while the main thread goes on asking.
function simulate({latency, busy, stampEvery, stampRendered, stopAt = Infinity, seconds}) {
  let now = 0; // real time in seconds
  const scope = {console, Math, Float32Array, Number, Boolean, Promise, setTimeout};
  scope.performance = {now: () => now * 1000};
  // The worklet's global scope, shared here with the page's: the processor sees currentFrame.
  scope.AudioWorkletProcessor = class {
    constructor() { this.port = scope.pendingPort; }
  };
  scope.registerProcessor = (name, processor) => { scope.processorClass = processor; };
  vm.createContext(scope);
  vm.runInContext(readFileSync(join(web, 'audio_output.js'), 'utf8'), scope);
  vm.runInContext(readFileSync(join(web, 'sound.js'), 'utf8'), scope);

  const toPage = []; // reports waiting for the main thread
  let stamp = {contextTime: 0, performanceTime: 0};
  const context = {
    sampleRate: RATE, worklet: true, state: 'running', currentTime: 0, baseLatency: 0, outputLatency: latency,
    destination: {},
  };
  context.getOutputTimestamp = () => stamp;
  let processor = null;
  scope.AudioWorkletNode = class {
    constructor() {
      this.port = {postMessage: (block) => processor.port.onmessage({data: block}), onmessage: null};
      scope.pendingPort = {postMessage: (message) => toPage.push(message), onmessage: null};
      processor = new scope.processorClass();
    }
    connect() {}
    disconnect() {}
  };
  const heap = new Int16Array(2 * 1024);
  let output = null;
  output = scope.sound_output_open(context, (frames) => scope.sound_output_post(output, heap, 0, frames));
  scope.sound_output_start(output, context);

  // What was truly played: for each quantum its first context frame, the frames of the output it
  // took and how many it had taken before.
  const quanta = [];
  let played = 0;
  const heardTruly = (t) => {
    const frame = Math.floor((t - latency) * RATE);
    const q = quanta[Math.floor(frame / QUANTUM)];
    return q ? q.before + Math.min(frame - q.first, q.taken) : 0;
  };

  const isBusy = (t) => busy.some(([from, to]) => t >= from && t < to);
  let worst = 0, checks = 0, nextStamp = 0, lostAt = null;
  for (let n = 0; n * QUANTUM < seconds * RATE; n++) {
    now = n * QUANTUM / RATE;
    if (now >= stopAt) {
      // Nothing plays, nothing is reported; the page asks whether its output is lost.
      if (lostAt === null && scope.sound_output_lost(output, context, 0)) lostAt = now;
      continue;
    }
    scope.currentFrame = n * QUANTUM;
    const outputs = [[new Float32Array(QUANTUM), new Float32Array(QUANTUM)]];
    processor.process([], outputs);
    quanta.push({first: n * QUANTUM, taken: processor.queue.played - played, before: played});
    played = processor.queue.played;
    context.currentTime = (n + 1) * QUANTUM / RATE;
    if (now >= nextStamp && now > latency) {
      stamp = {contextTime: stampRendered ? now : now - latency, performanceTime: now * 1000};
      nextStamp = now + stampEvery;
    }
    if (isBusy(now)) continue;
    // The main thread: reports, fills, and the show asking what is heard, a few times a quantum.
    while (toPage.length) output.port.onmessage({data: toPage.shift()});
    if (lostAt === null && scope.sound_output_lost(output, context, 0)) lostAt = now;
    for (const part of [0.1, 0.5, 0.9]) {
      now = (n + part) * QUANTUM / RATE;
      const heard = scope.sound_output_heard(output, context);
      if (!heard || now < latency) continue;
      const [origin, at, age] = heard;
      const estimate = Math.max(0, Math.floor((at + age - origin) * RATE));
      worst = Math.max(worst, Math.abs(estimate - heardTruly(now)));
      checks++;
    }
  }
  return {worst: worst / RATE * 1000, checks, lostAt};
}

const cases = [
  {name: 'steady output, a fresh timestamp every quantum', latency: 0.04, busy: [], stampEvery: QUANTUM / RATE},
  {name: 'timestamps 10 ms apart', latency: 0.03, busy: [], stampEvery: 0.01},
  {name: 'the main thread busy for 200 ms: the output runs dry, then plays on', latency: 0.05,
   busy: [[0.5, 0.7], [1.2, 1.25]], stampEvery: 0.005},
  {name: 'a late start: nothing queued for the first 100 ms', latency: 0.02, busy: [[0, 0.1]], stampEvery: 0.005},
  {name: 'a timestamp of the time rendered, 30 ms of output latency', latency: 0.03, busy: [], stampEvery: 0.005,
   stampRendered: true},
];
for (const c of cases) {
  const result = simulate({...c, seconds: 2});
  check(result.checks > 1000 && result.worst <= 1 && result.lostAt === null,
        `${c.name}: heard within ${result.worst.toFixed(3)} ms (${result.checks} checks), never given up ` +
        `(${result.lostAt === null ? 'kept' : `lost at ${result.lostAt.toFixed(3)} s`})`);
}

// The audio thread stops for good at `stopAt`: given up about a second later, not before.
for (const stopAt of [0.3, 1.2]) {
  const result = simulate({latency: 0.03, busy: [], stampEvery: 0.005, stopAt, seconds: 3});
  const after = result.lostAt === null ? null : result.lostAt - stopAt;
  check(after !== null && after >= 0.95 && after <= 1.1,
        `an output that stops at ${stopAt} s is given up ${after === null ? 'never' : `${after.toFixed(3)} s later`} (about 1 s)`);
}
checks_exit();
