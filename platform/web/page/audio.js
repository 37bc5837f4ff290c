// The game's sound through Web Audio: the game mixes ahead and the buffers play back to back.
// How far ahead follows the frames: at least the game's few frames' worth, and more while frames
// are slow, so that the sound lasts until the next frame comes. Browsers let a page's audio start
// only from a touch, click or key.
const lapmonAudioFrameWindowMs = 3000;
const lapmonAudioLongestQueueSeconds = 0.3;

class LapmonAudio {
  constructor() {
    this.context = null;
    this.next = 0;
    this.rate = 48000;
    this.frames = [];  // [when, milliseconds since the frame before], over the last few seconds
    this.underruns = 0;  // times the queue ran dry while the sound played
    for (const type of ['touchend', 'mousedown', 'keydown']) addEventListener(type, () => this.start(), {capture: true});
  }

  start() {
    if (this.suspended) return;
    try {
      this.context = this.context || new AudioContext({sampleRate: this.rate});
      if (this.context.state === 'suspended') this.context.resume();
    } catch (error) {
      console.warn(`lapmon: no sound (${error.message})`);
    }
  }

  // For good: the game has stopped in this tab.
  suspend() {
    this.suspended = true;
    if (this.context) this.context.suspend();
  }

  // Seconds of sound to keep queued: the slowest recent frame and half again, with a little over.
  queueSeconds(minimum) {
    const now = performance.now();
    if (this.lastFrame !== undefined) this.frames.push([now, now - this.lastFrame]);
    this.lastFrame = now;
    while (this.frames.length && this.frames[0][0] < now - lapmonAudioFrameWindowMs) this.frames.shift();
    const slowest = this.frames.reduce((most, frame) => Math.max(most, frame[1]), 0) / 1000;
    return Math.min(lapmonAudioLongestQueueSeconds, Math.max(minimum, 1.5 * slowest + 0.02));
  }

  // How many samples to add to what is queued, called once a frame with the fewest samples the game
  // wants queued; -1 while the audio does not run.
  room(minimum, sampleRate) {
    this.rate = sampleRate;
    const wanted = Math.round(this.queueSeconds(minimum / sampleRate) * sampleRate);
    const context = this.context;
    if (!context || context.state !== 'running') return -1;
    const queued = Math.round(Math.max(0, this.next - context.currentTime) * sampleRate);
    return Math.max(0, wanted - queued);
  }

  play(samples) {
    const context = this.context;
    const buffer = context.createBuffer(1, samples.length, this.rate);
    buffer.copyToChannel(samples, 0);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    if (this.next > 0 && this.next < context.currentTime) ++this.underruns;
    const at = Math.max(this.next, context.currentTime);
    source.start(at);
    this.next = at + samples.length / this.rate;
  }
}

Module.lapmonAudio = new LapmonAudio();
