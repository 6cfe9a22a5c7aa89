// The page's sound: one audio context for the page, and for each run an output that the show fills
// from the main thread: an AudioWorkletNode running audio_output.js where the browser has one, else
// a ScriptProcessorNode running the same queue (the page loads audio_output.js too). The output tells the show how far it has played and when it has stopped for
// good, so that the show can go on without it.
'use strict';

const SOUND_BLOCK_FRAMES = 1024; // frames the show renders at a time
const SOUND_QUEUE_FRAMES = 4096; // frames kept waiting ahead of the output (about 90 ms)
const SOUND_SCRIPT_FRAMES = 2048; // a script processor's buffer
const SOUND_LOST_MS = 1000; // an output that does not advance for this long is given up
const SOUND_REPORTS = 256; // the output's latest reports, enough for a second of output latency

// The page's audio context, created at once so that the show can open its output; held until a
// click or key resumes it, even where the browser would play at once. worklet: the address of
// audio_output.js. null where the browser has no Web Audio.
async function sound_context_create(worklet) {
  const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
  let context = null;
  try {
    context = new Context({latencyHint: 'interactive'});
  } catch (error) {
    return null;
  }
  context.suspend().catch(() => {});
  context.worklet = false;
  if (context.audioWorklet) {
    try {
      // A browser without a sound device may never settle the load: a script processor then stands in.
      const late = new Promise((resolve, reject) => setTimeout(() => reject(new Error('timed out')), 3000));
      await Promise.race([context.audioWorklet.addModule(worklet), late]);
      context.worklet = true;
    } catch (error) {
      console.warn('no audio worklet, a script processor plays instead:', error);
    }
  }
  return context;
}

// Whether context can play an output at all.
function sound_context_usable(context) {
  return Boolean(context && (context.worklet || context.createScriptProcessor));
}

// An output on context for one run; pull(frames) has the show render that many frames and hand
// them back through output.post. null when there is none to be had.
function sound_output_open(context, pull) {
  if (!sound_context_usable(context)) return null;
  const output = {
    rate: context.sampleRate,
    node: null,
    port: null,
    written: 0, // frames posted to the output
    played: 0, // frames it had played at its last report
    reports: [], // its latest reports, oldest first: frame `played` plays at context frame `at`
    startedAt: null, // performance.now() when the show started the output
    advancedAt: 0, // when the output last showed that it advances
    contextTime: 0,
    lost: false,
    spare: [], // played blocks, filled again
  };
  const report = (marks) => {
    for (const [played, at] of marks) output.reports.push({played, at});
    if (output.reports.length > SOUND_REPORTS) output.reports.splice(0, output.reports.length - SOUND_REPORTS);
    output.played = output.reports[output.reports.length - 1].played;
    output.advancedAt = performance.now();
    sound_output_fill(output, pull);
  };
  if (context.worklet) {
    output.node = new AudioWorkletNode(context, 'show-output', {numberOfInputs: 0, outputChannelCount: [2]});
    output.port = output.node.port;
    output.port.onmessage = (event) => {
      output.spare.push(...event.data.blocks);
      report(event.data.marks);
    };
  } else {
    // The worklet's queue (audio_output.js), played on the main thread.
    const queue = output_queue_create();
    output.node = context.createScriptProcessor(SOUND_SCRIPT_FRAMES, 0, 2);
    output.port = {postMessage: (block) => queue.blocks.push(block)};
    output.node.onaudioprocess = (event) => {
      const out = event.outputBuffer;
      const frame = Math.round(event.playbackTime * output.rate);
      const marks = output_queue_play(queue, out.getChannelData(0), out.getChannelData(1), frame);
      output.spare.push(...queue.done);
      queue.done = [];
      if (marks.length) report(marks);
    };
  }
  return output;
}

// Keeps SOUND_QUEUE_FRAMES waiting ahead of the output.
function sound_output_fill(output, pull) {
  while (!output.lost && output.node && output.written - output.played < SOUND_QUEUE_FRAMES) pull(SOUND_BLOCK_FRAMES);
}

// Posts frames of interleaved 16-bit samples read from heap at index `at`.
function sound_output_post(output, heap, at, frames) {
  if (!output.node) return;
  let block = output.spare.pop();
  if (!block || block.length !== 2 * frames) block = new Float32Array(2 * frames);
  for (let i = 0; i < 2 * frames; i++) block[i] = heap[at + i] / 32768;
  output.written += frames;
  output.port.postMessage(block, block.buffer ? [block.buffer] : undefined);
}

function sound_output_start(output, context) {
  output.node.connect(context.destination);
  output.startedAt = performance.now();
  output.advancedAt = output.startedAt;
}

// Whether the output has stopped for good: not advancing for SOUND_LOST_MS since it started and
// the page was clicked (clickedAt), or since it last advanced. Once lost, lost for the run.
function sound_output_lost(output, context, clickedAt) {
  if (output.lost) return true;
  if (output.startedAt === null || clickedAt === null) return false;
  const now = performance.now();
  // A context whose time moves plays on even when its reports wait behind a long frame.
  if (context.state === 'running' && context.currentTime > output.contextTime) output.advancedAt = now;
  output.contextTime = context.currentTime;
  output.lost = now - Math.max(output.advancedAt, output.startedAt, clickedAt) > SOUND_LOST_MS;
  return output.lost;
}

// The context time being heard: [stamp, age], context time stamp heard age seconds ago.
function sound_context_heard(context) {
  const latency = (context.baseLatency || 0) + (context.outputLatency || 0);
  if (context.getOutputTimestamp) {
    const stamp = context.getOutputTimestamp();
    if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
      const age = Math.max(0, (performance.now() - stamp.performanceTime) / 1000);
      // Some engines stamp the time rendered, not heard: a stamp that keeps up with currentTime
      // leaves out the output latency, which is then taken off (Firefox: 30 ms on PulseAudio).
      const behind = context.currentTime - (stamp.contextTime + age);
      return [behind < (context.outputLatency || 0) / 2 ? stamp.contextTime - latency : stamp.contextTime, age];
    }
  }
  return [context.currentTime - latency, 0];
}

// What the output has played: [origin, stamp, age] in seconds, as frames played since context
// time origin up to context time stamp, heard age seconds ago. The report in force at the time
// heard maps it to the output's frames; a gap after it (the output ran dry) holds the count at
// the next report's. null before the first report.
function sound_output_heard(output, context) {
  const reports = output.reports;
  if (!reports.length) return null;
  const [stamp, age] = sound_context_heard(context);
  const heard = (stamp + age) * output.rate;
  let i = reports.length - 1;
  while (i > 0 && reports[i].at > heard) i--;
  let frame = reports[i].played + (heard - reports[i].at);
  if (i + 1 < reports.length) frame = Math.min(frame, reports[i + 1].played);
  return [(stamp + age) - frame / output.rate, stamp, age];
}

function sound_output_close(output) {
  if (!output.node) return;
  output.port.postMessage('close');
  output.port.onmessage = null;
  output.node.onaudioprocess = null;
  output.node.disconnect();
  output.node = null;
  output.port = null;
  output.spare = [];
}
