// The game's save in the browser: one IndexedDB database, held by one tab at a time (see
// LapmonSaveHolder), read whole before the game starts and then written one transaction a commit.
// Transactions go one at a time and in order; commits that arrive while one is in flight join
// the next, so that the database always holds the state after some whole frame.
const lapmonSaveRetryMs = 1000;
// How long a tab waits for the one before it to let go before it takes the save regardless.
const lapmonHandoverWaitMs = 3000;
// Without Web Locks the holder says every few seconds that it still plays; a record older than
// this is left by a tab that has gone.
const lapmonHolderBeatMs = 2000;
const lapmonHolderStaleMs = 10000;

// The tab that holds a save among the page's tabs. The newest tab takes it over: it asks the one
// that holds it (over a BroadcastChannel) to stop, write what it has and let go, and then holds it
// itself. The hold is a Web Lock, or on addresses that have none (plain http away from this
// machine) a record in an IndexedDB database of its own, taken in one transaction.
class LapmonSaveHolder {
  // `stop` ends this tab's play and resolves once its writes are in the database.
  constructor(name, stop) {
    this.name = name;
    this.stop = stop;
    this.id = `${Date.now()}-${Math.random().toString(36).slice(2)}`;
    this.release = null;
    this.onGone = null;
    this.channel = new BroadcastChannel(`lapmon-save:${name}`);
    this.channel.onmessage = (event) => {
      if (event.data.want && event.data.want !== this.id) this.handOver();
      if (event.data.gone && this.onGone) this.onGone();
    };
  }

  async handOver() {
    if (!this.release) return;
    await this.stop();
    this.letGo();
  }

  // Another tab took the save without waiting: this one stops at once.
  lost() {
    this.release = null;
    this.stop();
  }

  // Resolves once this tab holds the save.
  async take() {
    if (navigator.locks) await this.takeLock();
    else await this.takeRecord();
  }

  letGo() {
    if (!this.release) return;
    this.release();
    this.release = null;
    this.channel.postMessage({gone: this.id});
  }

  // The holder is asked first; one that never answers (a page the browser froze) loses it to a steal.
  async takeLock() {
    const lockName = `lapmon-save:${this.name}`;
    const hold = (lock) =>
      lock &&
      new Promise((resolve) => {
        this.release = resolve;
      });
    const holding = (options) =>
      new Promise((resolve, reject) => {
        navigator.locks
          .request(lockName, options, (lock) => {
            resolve(Boolean(lock));
            return hold(lock);
          })
          .catch((error) => (this.release ? this.lost() : reject(error)));
      });
    if (await holding({ifAvailable: true})) return;
    this.channel.postMessage({want: this.id});
    const giveUp = new AbortController();
    const timer = setTimeout(() => giveUp.abort(), lapmonHandoverWaitMs);
    try {
      await holding({signal: giveUp.signal});
      clearTimeout(timer);
    } catch (timedOut) {
      console.warn(`lapmon: the other tab did not let the save go; taking it`);
      await holding({steal: true});
    }
  }

  async takeRecord() {
    if (!globalThis.indexedDB) throw new Error('this browser keeps no data for the page (no IndexedDB)');
    this.records = await new Promise((resolve, reject) => {
      const request = indexedDB.open(`${this.name}-holder`, 1);
      request.onupgradeneeded = () => request.result.createObjectStore('holder');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    if (!(await this.writeRecord((held) => !held || Date.now() - held.beat > lapmonHolderStaleMs))) {
      const gone = new Promise((resolve) => {
        this.onGone = resolve;
        setTimeout(resolve, lapmonHandoverWaitMs);
      });
      this.channel.postMessage({want: this.id});
      await gone;
      this.onGone = null;
      await this.writeRecord(() => true);
    }
    this.release = () => {
      clearInterval(this.beat);
      this.writeRecord((held) => held && held.id === this.id, true);
    };
    // A record another tab wrote over this one's means that tab took the save.
    this.beat = setInterval(async () => {
      if (this.release && !(await this.writeRecord((held) => held && held.id === this.id))) {
        clearInterval(this.beat);
        this.lost();
      }
    }, lapmonHolderBeatMs);
    addEventListener('pagehide', () => this.release && this.release());
  }

  // Writes (or with `remove`, deletes) this tab's record when `mayWrite(the record held now)`.
  writeRecord(mayWrite, remove = false) {
    return new Promise((resolve, reject) => {
      const transaction = this.records.transaction('holder', 'readwrite');
      const store = transaction.objectStore('holder');
      let wrote = false;
      store.get('holder').onsuccess = (event) => {
        if (!mayWrite(event.target.result)) return;
        wrote = true;
        if (remove) store.delete('holder');
        else store.put({id: this.id, beat: Date.now()}, 'holder');
      };
      transaction.oncomplete = () => resolve(wrote);
      transaction.onabort = () => reject(transaction.error);
    });
  }
}

class LapmonSave {
  constructor(name) {
    this.name = name;
    this.db = null;
    this.openFailure = '';
    this.entries = new Map();  // by key id: {key, kind, value}, the state of every accepted commit
    this.batch = [];
    this.queue = [];
    this.inFlight = null;
    this.writeFailure = '';
    this.retryTimer = null;
    this.settledWaiters = [];
  }

  // Resolves once the save is open and read, or has failed to open (see openFailure).
  async open() {
    try {
      this.holder = new LapmonSaveHolder(this.name, () => this.stop());
      await this.holder.take();
      if (!globalThis.indexedDB) throw new Error('this browser keeps no data for the page (no IndexedDB)');
      this.db = await new Promise((resolve, reject) => {
        const request = indexedDB.open(this.name, 1);
        request.onupgradeneeded = () => request.result.createObjectStore('prefs');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(new Error('an older page still holds the database'));
      });
      await this.readAll();
      // As the desktop says so when it ends with writes unsaved, the browser asks before leaving.
      addEventListener('beforeunload', (event) => {
        if (this.writeFailure) event.preventDefault();
      });
    } catch (error) {
      this.openFailure = `cannot open the save '${this.name}': ${error.message}`;
    }
  }

  // Another tab takes the save: the game stops after its last whole frame, whose writes all reach
  // the database before the save is closed and let go.
  async stop() {
    if (!this.stopped) {
      this.stopped = true;
      if (Module._lapmon_stop) Module._lapmon_stop();
      Module.lapmonAudio.suspend();
      Module.lapmonPage.elsewhere();
    }
    await this.settled();
    if (this.db) this.db.close();
  }

  readAll() {
    return new Promise((resolve, reject) => {
      const transaction = this.db.transaction('prefs', 'readonly');
      const cursorRequest = transaction.objectStore('prefs').openCursor();
      cursorRequest.onsuccess = () => {
        const cursor = cursorRequest.result;
        if (!cursor) return;
        const key = cursor.key instanceof ArrayBuffer ? new Uint8Array(cursor.key) : cursor.key;
        this.entries.set(LapmonSave.keyId(key), {key, kind: cursor.value.kind, value: cursor.value.value});
        cursor.continue();
      };
      transaction.oncomplete = () => resolve();
      transaction.onabort = () => reject(transaction.error);
    });
  }

  // Text as the game wrote it: a string when its bytes are UTF-8, the bytes themselves otherwise.
  static text(bytes) {
    try {
      return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    } catch (notUtf8) {
      return new Uint8Array(bytes);
    }
  }

  static bytes(text) {
    return typeof text === 'string' ? new TextEncoder().encode(text) : text;
  }

  static keyId(key) {
    return typeof key === 'string' ? `s${key}` : `b${Array.from(key, (b) => b.toString(16).padStart(2, '0')).join('')}`;
  }

  // Gives each entry as {key, kind, number, text} to `take`; false from it refuses the save.
  // (No destructuring here or in library.js: emscripten's minifier of this age mangles it.)
  forEachEntry(take) {
    for (const entry of this.entries.values()) {
      const key = entry.key, kind = entry.kind, value = entry.value;
      const numeric = kind === 0 || kind === 1;
      const fits = numeric ? typeof value === 'number' : kind === 2 && (typeof value === 'string' || value instanceof Uint8Array);
      const keyText = typeof key === 'string' ? key : '(bytes)';
      if (!fits || !take({key: LapmonSave.bytes(key), kind, number: numeric ? value : 0, text: numeric ? null : LapmonSave.bytes(value)}))
        return `cannot open the save '${this.name}': bad value under key '${keyText}'`;
    }
    return '';
  }

  set(key, kind, value) {
    this.batch.push({op: 'set', key, kind, value});
  }

  delete(key) {
    this.batch.push({op: 'delete', key});
  }

  deleteAll() {
    this.batch.push({op: 'deleteAll'});
  }

  // The batch since the last commit becomes one transaction; '' when it is accepted. While an
  // earlier transaction has failed and its retry has not gone through, the batch is refused and
  // stays with the game, which sends it again.
  commit() {
    const ops = this.batch;
    this.batch = [];
    if (this.writeFailure) {
      this.flush();
      return this.writeFailure;
    }
    for (const op of ops) this.applyToEntries(op);
    this.queue.push(...ops);
    this.flush();
    return '';
  }

  applyToEntries(op) {
    if (op.op === 'deleteAll') this.entries.clear();
    else if (op.op === 'delete') this.entries.delete(LapmonSave.keyId(op.key));
    else this.entries.set(LapmonSave.keyId(op.key), {key: op.key, kind: op.kind, value: op.value});
  }

  flush() {
    if (this.inFlight || this.queue.length === 0) return;
    const ops = this.queue;
    this.queue = [];
    this.inFlight = ops;
    let transaction;
    try {
      transaction = this.db.transaction('prefs', 'readwrite');
      const store = transaction.objectStore('prefs');
      for (const op of ops) {
        const key = typeof op.key === 'string' || op.key === undefined ? op.key : op.key.buffer;
        if (op.op === 'set') store.put({kind: op.kind, value: op.value}, key);
        else if (op.op === 'delete') store.delete(key);
        else store.clear();
      }
    } catch (error) {
      if (transaction) transaction.abort();
      this.failed(ops, error);
      return;
    }
    transaction.oncomplete = () => {
      this.inFlight = null;
      this.writeFailure = '';
      this.flush();
      this.notifyIfSettled();
    };
    transaction.onabort = () => this.failed(ops, transaction.error);
  }

  // The failed writes go back in front of the later ones and are tried again.
  failed(ops, error) {
    if (this.inFlight !== ops) return;
    this.inFlight = null;
    this.queue = ops.concat(this.queue);
    const reason = error ? `${error.name}: ${error.message}` : 'the transaction was aborted';
    this.writeFailure = `cannot write the save '${this.name}': ${reason}`;
    // Every commit retries too; this is for a game that writes nothing more.
    if (!this.retryTimer)
      this.retryTimer = setTimeout(() => {
        this.retryTimer = null;
        this.flush();
      }, lapmonSaveRetryMs);
  }

  // Resolves once every accepted commit is in the database.
  settled() {
    return new Promise((resolve) => {
      this.settledWaiters.push(resolve);
      this.notifyIfSettled();
    });
  }

  notifyIfSettled() {
    if (this.inFlight || this.queue.length) return;
    for (const resolve of this.settledWaiters.splice(0)) resolve();
  }
}
