// The page's sound output: a queue of blocks of interleaved stereo samples, played in order, with
// silence while none is waiting. The audio worklet runs it (ShowOutput); where there is no
// worklet the page's script processor runs the same queue (sound.js).
'use strict';

// Marks every this many frames while the queue plays: the page fills on each one.
const QUEUE_MARK_FRAMES = 512;

function output_queue_create() {
  return {blocks: [], offset: 0, played: 0, unmarked: QUEUE_MARK_FRAMES, dry: false, done: []};
}

// Plays the queue into left and right, whose first frame plays at context frame `frame`. Returns
// the marks to report, [played, at]: frame `played` of the queue plays at context frame `at`, as
// long as the queue does not run dry; none when there is nothing new to tell.
function output_queue_play(queue, left, right, frame) {
  const marks = [];
  if (queue.dry && queue.blocks.length) marks.push([queue.played, frame]); // plays again from here
  let i = 0;
  while (i < left.length && queue.blocks.length) {
    const block = queue.blocks[0];
    const take = Math.min(left.length - i, block.length / 2 - queue.offset);
    for (let k = 0; k < take; k++) {
      left[i + k] = block[2 * (queue.offset + k)];
      right[i + k] = block[2 * (queue.offset + k) + 1];
    }
    i += take;
    queue.offset += take;
    queue.played += take;
    if (queue.offset * 2 === block.length) {
      queue.done.push(queue.blocks.shift());
      queue.offset = 0;
    }
  }
  left.fill(0, i);
  right.fill(0, i);
  queue.unmarked += left.length;
  queue.dry = i < left.length;
  // Dry, the queue is marked every time, so that the page fills it at once.
  if (queue.dry || queue.unmarked >= QUEUE_MARK_FRAMES) {
    queue.unmarked = 0;
    marks.push([queue.played, frame + i]);
  }
  return marks;
}

if (typeof registerProcessor === 'function') {
  class ShowOutput extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = output_queue_create();
      this.open = true;
      this.port.onmessage = (event) => {
        if (event.data === 'close') {
          this.open = false;
          this.queue = null;
          this.port.onmessage = null;
        } else {
          this.queue.blocks.push(event.data);
        }
      };
    }

    process(inputs, outputs) {
      if (!this.open) return false;
      const left = outputs[0][0], right = outputs[0][1] || new Float32Array(left.length);
      const marks = output_queue_play(this.queue, left, right, currentFrame);
      if (marks.length) {
        // The blocks played go back to the page to be filled again.
        const blocks = this.queue.done;
        this.queue.done = [];
        this.port.postMessage({marks, blocks}, blocks.map((block) => block.buffer));
      }
      return true;
    }
  }

  registerProcessor('show-output', ShowOutput);
}
