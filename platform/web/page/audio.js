// The game's sound through Web Audio: the game mixes a few frames ahead and the buffers play back
// to back. Browsers let a page's audio start only from a touch, click or key.
class LapmonAudio {
  constructor() {
    this.context = null;
    this.next = 0;
    this.rate = 48000;
    for (const type of ['touchend', 'mousedown', 'keydown']) addEventListener(type, () => this.start(), {capture: true});
  }

  start() {
    try {
      this.context = this.context || new AudioContext({sampleRate: this.rate});
      if (this.context.state === 'suspended') this.context.resume();
    } catch (error) {
      console.warn(`lapmon: no sound (${error.message})`);
    }
  }

  // How many samples to add to have `wanted` queued; -1 while the audio does not run.
  room(wanted, sampleRate) {
    this.rate = sampleRate;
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
    const at = Math.max(this.next, context.currentTime);
    source.start(at);
    this.next = at + samples.length / this.rate;
  }
}

Module.lapmonAudio = new LapmonAudio();
