// The game's save in the browser: one IndexedDB database, held by one page at a time through a
// Web Lock, read whole before the game starts and then written one transaction a commit.
// Transactions go one at a time and in order; commits that arrive while one is in flight join
// the next, so that the database always holds the state after some whole frame.
// How long a page waits for the lock: a reload gets it once the page before has gone.
const lapmonSaveLockWaitMs = 2000;
const lapmonSaveRetryMs = 1000;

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
    if (!(await this.holdLock())) {
      this.openFailure = `the save '${this.name}' is in use by another tab of lapmon`;
      return;
    }
    try {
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

  // Held until the page goes; without the Locks API (an insecure address) a second tab goes unnoticed.
  holdLock() {
    if (!navigator.locks) {
      console.warn('lapmon: this address gives no Web Locks, so a second tab on the save is not refused');
      return Promise.resolve(true);
    }
    return new Promise((resolve) => {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), lapmonSaveLockWaitMs);
      navigator.locks
        .request(`lapmon-save:${this.name}`, {signal: giveUp.signal}, () => {
          clearTimeout(timer);
          resolve(true);
          return new Promise(() => {});
        })
        .catch(() => resolve(false));
    });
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
