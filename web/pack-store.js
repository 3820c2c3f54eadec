// The player's packs, kept in the browser (IndexedDB): every pack being
// edited, written within a second of each change and at once when the page
// is hidden or left, so a closed tab, a crash or a browser closed without
// saving loses nothing. A record is written whole in one transaction: a
// write that fails (a full quota) leaves the copy before it as it was.
// A record: { id, draft (the editor's own form of the pack, proofs and all),
// text (the pack as the programs read it, or null while it has a fault),
// title, levels, changed, deleted (when, or null), from: made|file|link }.
// Beside it, each pack's progress as velo-packs keeps it: { digest (the
// SHA-256 of the pack's text, or DIGEST.bad-WHEN for a record that could
// not be read, kept aside), text (the progress file's) }. And its records
// of play, as velo-packs keeps them, the best game and each level's
// fastest clear: { key (DIGEST.best or DIGEST.level-N, or KEY.bad-WHEN
// kept aside), digest, text (the record file's) }.
'use strict';
window.VeloPackStore = (() => {
  const DB_NAME = 'velo', DB_VERSION = 3, PACKS = 'packs', PROGRESS = 'progress', RECORDS = 'records';
  // Deleted packs can be brought back for this long.
  const DELETED_KEPT_MS = 30 * 24 * 3600 * 1000;
  const WRITE_AFTER_MS = 300, WRITE_WITHIN_MS = 1000;
  // A page being left may not finish a transaction: what it leaves is also
  // written here at once (localStorage writes at once), and taken into the
  // database by the next page.
  const RESCUE_PREFIX = 'velo-pack-rescue:';
  // The same for progress and records of play: each is written here before
  // its transaction starts and removed once it is done, so one the page did
  // not live to finish is kept by the next page (takeRescuedKeeps).
  const KEEP_RESCUE_PREFIX = 'velo-keep-rescue:';

  let opened = null;
  function db() {
    if (!opened) opened = new Promise((resolve, reject) => {
      const request = indexedDB.open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = () => {
        const database = request.result;
        if (!database.objectStoreNames.contains(PACKS)) database.createObjectStore(PACKS, { keyPath: 'id' });
        if (!database.objectStoreNames.contains(PROGRESS)) database.createObjectStore(PROGRESS, { keyPath: 'digest' });
        if (!database.objectStoreNames.contains(RECORDS)) {
          database.createObjectStore(RECORDS, { keyPath: 'key' }).createIndex('digest', 'digest');
        }
      };
      request.onsuccess = () => {
        // A newer page's upgrade waits for this one's connection to close.
        request.result.onversionchange = () => { request.result.close(); opened = null; };
        resolve(request.result);
      };
      request.onerror = () => reject(request.error);
    });
    return opened;
  }

  // Runs `work` on the packs store; answers once the transaction is done.
  async function transact(mode, work, storeName = PACKS) {
    const database = await db();
    return new Promise((resolve, reject) => {
      const tx = database.transaction(storeName, mode);
      let result;
      const request = work(tx.objectStore(storeName));
      if (request) request.onsuccess = () => { result = request.result; };
      tx.oncomplete = () => resolve(result);
      tx.onabort = tx.onerror = () => reject(tx.error || new Error('the write was stopped'));
    });
  }

  // Rescued records newer than the database's copy replace it; each is
  // dropped only once the database has it.
  async function takeRescued() {
    for (const key of Object.keys(localStorage).filter((k) => k.startsWith(RESCUE_PREFIX))) {
      let record = null;
      try {
        record = JSON.parse(localStorage.getItem(key));
      } catch {
        record = null;
      }
      if (!record || typeof record.id !== 'string' || !Number.isFinite(record.changed)) {
        localStorage.removeItem(key);
        continue;
      }
      const stored = await get(record.id).catch(() => null);
      try {
        if (!stored || stored.changed < record.changed) await transact('readwrite', (store) => store.put(record));
        localStorage.removeItem(key);
      } catch {
        // Kept for the next page, the database full or not.
      }
    }
  }

  const get = (id) => transact('readonly', (store) => store.get(id));

  // Every pack kept, the last changed first; deleted ones past their time
  // are dropped here.
  async function list() {
    await takeRescued();
    const all = (await transact('readonly', (store) => store.getAll())) || [];
    const old = all.filter((r) => r.deleted && Date.now() - r.deleted > DELETED_KEPT_MS);
    if (old.length) await transact('readwrite', (store) => { for (const r of old) store.delete(r.id); }).catch(() => {});
    return all.filter((r) => !old.includes(r)).sort((a, b) => b.changed - a.changed);
  }

  // Why a write failed, in one line.
  function failure(error) {
    if (error && error.name === 'QuotaExceededError')
      return 'not kept in the browser: its storage for velo is full (save the pack as a file, or delete packs you no longer need)';
    return `not kept in the browser: ${error ? error.message || error.name : 'the write failed'}`;
  }

  // What the page is told after each write: null when kept, else the line.
  const listeners = [];
  let lastFailure = null;
  function tell(line) {
    lastFailure = line;
    for (const listener of listeners) listener(line);
  }

  let persistAsked = null;
  function askPersistence() {
    if (!persistAsked) persistAsked = navigator.storage && navigator.storage.persist
      ? navigator.storage.persist().catch(() => false) : Promise.resolve(false);
    return persistAsked;
  }
  const persisted = () => (navigator.storage && navigator.storage.persisted ? navigator.storage.persisted() : Promise.resolve(false));

  async function put(record) {
    try {
      await transact('readwrite', (store) => store.put(record));
      tell(null);
      askPersistence();
    } catch (error) {
      tell(failure(error));
      throw error;
    }
  }

  // Changes waiting for their write: the record is made at write time.
  const pending = new Map();
  let timer = null, firstPending = 0;
  function keepSoon(id, makeRecord) {
    pending.set(id, makeRecord);
    const now = Date.now();
    if (!timer) firstPending = now;
    clearTimeout(timer);
    timer = setTimeout(flush, Math.max(0, Math.min(WRITE_AFTER_MS, firstPending + WRITE_WITHIN_MS - now)));
  }

  let writing = Promise.resolve();
  // Records whose transaction has not completed: a page left now loses them
  // but for the rescue copy.
  const unfinished = new Map();
  function flush(event) {
    clearTimeout(timer);
    timer = null;
    const records = [...pending.values()].map((make) => make());
    pending.clear();
    for (const record of records) unfinished.set(record.id, record);
    if (event && event.type === 'pagehide')
      for (const record of unfinished.values()) {
        try {
          localStorage.setItem(RESCUE_PREFIX + record.id, JSON.stringify(record));
        } catch {
          // Full too: the database's write below is the one chance left.
        }
      }
    // Records are made now; the transactions start now too, and a page
    // being hidden lets the ones already begun finish.
    const done = (r) => { if (unfinished.get(r.id) === r) unfinished.delete(r.id); };
    writing = writing.then(() => Promise.all(records.map((r) => put(r).then(() => done(r), () => {}))));
    return writing;
  }
  const settled = () => flush();
  window.addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') flush(); });

  async function update(id, changes) {
    const record = await get(id);
    if (!record) throw new Error('no such pack');
    await put({ ...record, ...changes });
  }

  const newId = () => (crypto.randomUUID ? crypto.randomUUID() : `${Date.now()}-${Math.random().toString(36).slice(2)}`);

  // Every progress text kept, but those kept aside.
  const allProgress = async () => ((await transact('readonly', (store) => store.getAll(), PROGRESS)) || [])
    .filter((r) => !r.digest.includes('.')).map((r) => r.text);

  // Reads what a store holds under `key` and writes what decide(stored
  // text or '') answers, {text, aside} (text '' to write nothing, aside the
  // line of a stored one that cannot be read, kept aside under
  // KEY.bad-WHEN), all in one transaction: a write that fails leaves what
  // was there, and two pages at once lose neither's. `extra`: the fields
  // each record carries beside its key and text. Answers the aside line,
  // or null; `what` names it in a failure's line.
  async function keepDecided(storeName, keyPath, key, extra, decide, what, rescue) {
    let aside = null;
    const rescueKey = `${KEEP_RESCUE_PREFIX}${storeName}:${key}`, rescueText = JSON.stringify(rescue);
    try {
      localStorage.setItem(rescueKey, rescueText);
    } catch {
      // Full too: the database's write below is the one chance left.
    }
    try {
      await transact('readwrite', (store) => {
        const request = store.get(key);
        request.onsuccess = () => {
          const stored = request.result ? String(request.result.text) : '';
          const decided = decide(stored);
          if (decided.aside) {
            aside = decided.aside;
            store.put({ ...extra, [keyPath]: `${key}.bad-${Date.now()}`, text: stored });
          }
          if (decided.text) store.put({ ...extra, [keyPath]: key, text: decided.text });
        };
        return null;
      }, storeName);
      // A newer keep of the same key may have replaced the rescue since.
      if (localStorage.getItem(rescueKey) === rescueText) localStorage.removeItem(rescueKey);
      tell(null);
      askPersistence();
      return aside;
    } catch (error) {
      tell(failure(error).replace('not kept', `${what} not kept`));
      throw error;
    }
  }

  // Keeps a play's progress, the text `ours` named `name`: merge(stored
  // text or '', ours, name) answers {text, error}, the two as one, so two
  // pages playing at once lose neither's progress. A stored record that
  // cannot be read is kept aside. Answers the line of a record kept aside,
  // or null.
  const keepProgress = (digest, ours, name, merge) => keepDecided(PROGRESS, 'digest', digest, {}, (stored) => {
    const merged = merge(stored, ours, name);
    return { text: merged.text, aside: merged.error };
  }, 'progress', { digest, text: ours, name });

  // One pack's progress text, or '' for none.
  const progressOf = async (digest) => {
    const record = await transact('readonly', (store) => store.get(digest), PROGRESS);
    return record ? String(record.text) : '';
  };

  // One pack's records, but those kept aside: [{ key (best or level-N), text }].
  const recordsOf = async (digest) => ((await transact('readonly', (store) => store.index('digest').getAll(digest), RECORDS)) || [])
    .filter((r) => !r.key.includes('.bad-')).map((r) => ({ key: r.key.slice(digest.length + 1), text: String(r.text) }));

  // Keeps a record of play, `text` named `name`, under DIGEST.KEY:
  // weigh(text, stored text or '', name) answers {keep: write|leave|aside,
  // why}, so two pages playing at once keep the better. One that cannot be
  // read is kept aside. Answers the line of a record kept aside, or null.
  const keepRecord = (digest, key, text, name, weigh) => keepDecided(RECORDS, 'key', `${digest}.${key}`, { digest }, (stored) => {
    const weighed = weigh(text, stored, name);
    return { text: weighed.keep === 'leave' ? '' : text, aside: weighed.keep === 'aside' ? weighed.why : null };
  }, 'record', { digest, key, text, name });

  // Keeps again what a page left unfinished, through the game's own merge
  // and weigh ({ mergeProgress, weighRecord }, as keepProgress and
  // keepRecord take them): the progress merged, a record kept only if it
  // beats the one held, so one that did land after all changes nothing.
  // A rescue that cannot be read is dropped; one whose write fails again is
  // kept for the next page.
  async function takeRescuedKeeps({ mergeProgress, weighRecord }) {
    const sound = (entry) => entry && /^[0-9a-f]{64}$/.test(entry.digest) && typeof entry.text === 'string' &&
      typeof entry.name === 'string' && (entry.key === undefined || /^(best|level-[1-9]\d{0,2})$/.test(entry.key));
    for (const rescueKey of Object.keys(localStorage).filter((k) => k.startsWith(KEEP_RESCUE_PREFIX))) {
      let entry;
      try {
        entry = JSON.parse(localStorage.getItem(rescueKey));
      } catch {
        entry = null;
      }
      const storeName = rescueKey.slice(KEEP_RESCUE_PREFIX.length).split(':')[0];
      // Progress the game's reader refuses would only put the held one aside.
      const usable = sound(entry) && (storeName === PROGRESS
        ? entry.key === undefined && !!mergeProgress('', entry.text, entry.name).text
        : storeName === RECORDS && entry.key !== undefined);
      if (!usable) {
        localStorage.removeItem(rescueKey);
        continue;
      }
      try {
        if (storeName === PROGRESS) await keepProgress(entry.digest, entry.text, entry.name, mergeProgress);
        else await keepRecord(entry.digest, entry.key, entry.text, entry.name, weighRecord);
      } catch {
        // Kept for the next page.
      }
    }
  }

  // Every record's text, but those kept aside, for the lists.
  const allRecords = async () => ((await transact('readonly', (store) => store.getAll(), RECORDS)) || [])
    .filter((r) => !r.key.includes('.bad-'));

  // Where a kept pack is played from, for its progress: a record of this
  // path under another digest is of the pack before it changed.
  const progressPath = (record) => `my packs/${record.id}`;

  return {
    list, get, allProgress, keepProgress, progressOf, recordsOf, keepRecord, allRecords, takeRescuedKeeps, progressPath, put, update, keepSoon, flush, settled, newId, persisted, askPersistence,
    onWrite: (listener) => listeners.push(listener),
    failing: () => lastFailure,
  };
})();
