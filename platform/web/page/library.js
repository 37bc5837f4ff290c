// The C++ side's calls into the page: the save (save.js), sound, vibration, links and messages.
// Texts cross as bytes with their lengths, so that they arrive exactly as written.
mergeInto(LibraryManager.library, {
  $lapmonBytes: function (pointer, length) {
    return HEAPU8.slice(pointer, pointer + length);
  },
  // A copy of the bytes in the game's memory, which the caller frees.
  $lapmonCopy__deps: ['malloc'],
  $lapmonCopy: function (bytes) {
    const pointer = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, pointer);
    HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  },
  // The run recorded so far, as a file the browser downloads; the page counts them for its tests.
  lapmon_download_replay__deps: ['$lapmonBytes'],
  lapmon_download_replay: function (pointer, length) {
    const file = new Blob([lapmonBytes(pointer, length)], {type: 'application/x-ndjson'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = 'lapmon-replay.jsonl';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    window.lapmonReplaysDownloaded = (window.lapmonReplaysDownloaded || 0) + 1;
  },
  // A failure's reason for the caller to free, or null for none.
  $lapmonReason__deps: ['$lapmonCopy'],
  $lapmonReason: function (reason) {
    return reason ? lapmonCopy(new TextEncoder().encode(reason)) : 0;
  },

  lapmon_save_open: function (name, app) {
    const save = (Module.lapmonSave = new LapmonSave(UTF8ToString(name)));
    // A tab that another took the save from while it opened never starts.
    save.open().then(() => (save.stopped ? save.db && save.db.close() : Module._lapmon_save_opened(app)));
  },
  lapmon_save_open_failure__deps: ['$lapmonReason'],
  lapmon_save_open_failure: function () {
    return lapmonReason(Module.lapmonSave.openFailure);
  },
  lapmon_save_read__deps: ['$lapmonReason', '$lapmonCopy', 'free'],
  lapmon_save_read: function (map) {
    return lapmonReason(
      Module.lapmonSave.forEachEntry((entry) => {
        const keyPointer = lapmonCopy(entry.key);
        const textPointer = entry.text ? lapmonCopy(entry.text) : 0;
        const textLength = entry.text ? entry.text.length : 0;
        const taken = Module._lapmon_save_entry(map, keyPointer, entry.key.length, entry.kind, entry.number, textPointer, textLength);
        _free(keyPointer);
        _free(textPointer);
        return taken;
      })
    );
  },
  lapmon_save_begin: function () {
    Module.lapmonSave.batch = [];
  },
  lapmon_save_set__deps: ['$lapmonBytes'],
  lapmon_save_set: function (key, keyLength, kind, number, text, textLength) {
    const value = kind === 2 ? LapmonSave.text(lapmonBytes(text, textLength)) : number;
    Module.lapmonSave.set(LapmonSave.text(lapmonBytes(key, keyLength)), kind, value);
  },
  lapmon_save_delete__deps: ['$lapmonBytes'],
  lapmon_save_delete: function (key, keyLength) {
    Module.lapmonSave.delete(LapmonSave.text(lapmonBytes(key, keyLength)));
  },
  lapmon_save_delete_all: function () {
    Module.lapmonSave.deleteAll();
  },
  lapmon_save_commit__deps: ['$lapmonReason'],
  lapmon_save_commit: function () {
    return lapmonReason(Module.lapmonSave.commit());
  },

  lapmon_audio_room: function (wanted, sampleRate) {
    return Module.lapmonAudio.room(wanted, sampleRate);
  },
  lapmon_audio_play: function (samples, count) {
    Module.lapmonAudio.play(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  },

  lapmon_vibrate: function (pattern) {
    if (navigator.vibrate) navigator.vibrate(UTF8ToString(pattern).split(',').map(Number));
  },
  lapmon_open_address: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  lapmon_page_message: function (text, fades) {
    Module.lapmonPage.message(UTF8ToString(text), fades);
  },
  // The engine's log by its level, so that a developer's figures stay among the console's details.
  lapmon_page_log: function (level, text) {
    console[['debug', 'info', 'warn', 'error'][level]](UTF8ToString(text));
  },
  // The screen's safe insets in CSS pixels, as the page's safe-area probe is padded: left, bottom,
  // right and top into the four floats at `out`.
  lapmon_page_safe_insets: function (out) {
    const style = getComputedStyle(document.getElementById('safeArea'));
    const sides = ['Left', 'Bottom', 'Right', 'Top'].map((side) => parseFloat(style[`padding${side}`]) || 0);
    HEAPF32.set(sides, out >> 2);
  },
  lapmon_page_first_frame: function () {
    Module.lapmonPage.firstFrame();
  },
});
