// The page's sound output, run by the audio worklet: it plays the blocks of interleaved stereo
// samples the page posts, in order, and tells the page how far it has come (and hands back the
// blocks it has played, for the page to fill again). Silence while no block is waiting.
'use strict';

// A report every this many frames while playing: the page fills on each one.
const REPORT_FRAMES = 512;

class ShowOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0; // frames of blocks[0] already played
    this.played = 0; // frames of the page's blocks played since the output opened
    this.unreported = REPORT_FRAMES; // the first quantum reports at once
    this.done = [];
    this.open = true;
    this.port.onmessage = (event) => {
      if (event.data === 'close') {
        this.open = false;
        this.blocks = [];
        this.port.onmessage = null;
      } else {
        this.blocks.push(event.data);
      }
    };
  }

  process(inputs, outputs) {
    if (!this.open) return false;
    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
    let i = 0;
    while (i < left.length && this.blocks.length) {
      const block = this.blocks[0];
      const take = Math.min(left.length - i, block.length / 2 - this.offset);
      for (let k = 0; k < take; k++) {
        left[i + k] = block[2 * (this.offset + k)];
        right[i + k] = block[2 * (this.offset + k) + 1];
      }
      i += take;
      this.offset += take;
      this.played += take;
      if (this.offset * 2 === block.length) {
        this.done.push(this.blocks.shift());
        this.offset = 0;
      }
    }
    this.unreported += left.length;
    if (this.unreported >= REPORT_FRAMES || i < left.length) {
      this.unreported = 0;
      // The next frame of the page's blocks plays at context frame `at`.
      const buffers = this.done.map((block) => block.buffer);
      this.port.postMessage({played: this.played, at: currentFrame + i, blocks: this.done}, buffers);
      this.done = [];
    }
    return true;
  }
}

registerProcessor('show-output', ShowOutput);
