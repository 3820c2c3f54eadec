// The editor page's calls into the game (velo.js, web/page.cpp and
// page_packs.cpp): the pack reader and writer and their limits, plays of a pack in the page's canvas, and proofs played as
// velo-replay --verify plays them. The engine runs one thing at a time.
'use strict';
window.VeloEngine = (() => {
  const encode = (text) => new TextEncoder().encode(text);
  // Read at each call: velo.js fills Module in once it has loaded.
  const engine = () => window.Module;

  // Bytes copied into the engine's memory, for a call that frees them.
  function inEngine(bytes) {
    const Module = engine();
    const at = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, at);
    return at;
  }

  // Hands bytes to the reader; answers what velo_page_read_pack answers.
  // Called directly, not through ccall: while a play sleeps, ccall would
  // take over the play's own promise.
  function readPack(bytes, name) {
    const Module = engine();
    const at = inEngine(bytes), nameAt = inEngine(encode(name + '\0'));
    try {
      return JSON.parse(Module.UTF8ToString(Module._velo_page_read_pack(at, bytes.length, nameAt)));
    } finally {
      Module._free(at);
      Module._free(nameAt);
    }
  }

  // The editor's pack, {title, author, licence, levels: [{name, rows,
  // proof}]}, as velo_page_write_pack takes it: each string its byte length
  // (4 bytes, little-endian) then its UTF-8; counts alike as numbers.
  function packData(pack) {
    const parts = [];
    const number = (n) => {
      const bytes = new Uint8Array(4);
      new DataView(bytes.buffer).setUint32(0, n, true);
      parts.push(bytes);
    };
    const string = (text) => {
      const bytes = encode(text);
      number(bytes.length);
      parts.push(bytes);
    };
    [pack.title, pack.author, pack.licence].forEach((text) => string(text));
    number(pack.levels.length);
    for (const level of pack.levels) {
      string(level.name);
      level.rows.forEach((row) => string(row));
      number(level.proof.length);
      level.proof.forEach((line) => string(line));
    }
    const data = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
    let at = 0;
    for (const part of parts) {
      data.set(part, at);
      at += part.length;
    }
    return data;
  }

  // Writes the editor's pack through the game's writer and reads it back;
  // answers {ok, text} or {ok: false, error, fault}, the fault as data
  // (velo_page_write_pack). Called directly, as readPack is.
  function writePack(pack, name) {
    const Module = engine();
    const data = packData(pack);
    const at = inEngine(data), nameAt = inEngine(encode(name + '\0'));
    try {
      return JSON.parse(Module.UTF8ToString(Module._velo_page_write_pack(at, data.length, nameAt)));
    } finally {
      Module._free(at);
      Module._free(nameAt);
    }
  }

  // The reader's limits (velo_page_pack_limits), asked once.
  let knownLimits = null;
  const limits = () => knownLimits || (knownLimits = JSON.parse(engine().UTF8ToString(engine()._velo_page_pack_limits())));

  // One run of the engine at a time: plays and proof checks wait their turn.
  let queue = Promise.resolve();
  function useEngine(task) {
    const run = queue.then(task, task);
    queue = run.catch(() => {});
    return run;
  }

  // Calls an export that may sleep, with the pack's bytes in the engine.
  async function run(name, returns, text, number) {
    const Module = engine();
    const bytes = encode(text);
    const at = inEngine(bytes);
    try {
      return await Module.ccall(name, returns, ['number', 'number', 'number'], [at, bytes.length, number], { async: true });
    } finally {
      Module._free(at);
    }
  }

  // Plays the proof of level `index` of the pack as velo-replay --verify
  // does, unseen and unheard; answers {cleared, frames, end} or {error}.
  function checkProof(text, index) {
    return useEngine(async () => {
      const Module = engine();
      const canvas = Module.canvas;
      Module.canvas = null;
      Module.veloSilent = true;
      try {
        return JSON.parse(await run('velo_page_check_proof', 'string', text, index));
      } finally {
        Module.canvas = canvas;
        Module.veloSilent = false;
      }
    });
  }

  // Runs the game on a pack until it stops: a test play by itself once
  // its level is cleared, any play by stop(). `starting` runs when the
  // engine is the play's; answers 0 when played.
  function play(text, asTestPlay, starting) {
    return useEngine(() => {
      starting();
      return run('velo_page_play', 'number', text, asTestPlay ? 1 : 0);
    });
  }

  // Plays a pack of the player's as velo-packs plays one: its level
  // choice, its games, and its progress and records (page_keeping.cpp),
  // those the browser holds handed in first: path where it is kept,
  // progress its text or '', records [{key, text}].
  function playKept(text, path, progress, records, starting) {
    return useEngine(() => {
      starting();
      call('_velo_page_hand_in_progress', path, progress);
      for (const record of records) call('_velo_page_hand_in_record', record.key, record.text);
      return run('velo_page_play_kept', 'number', text, 0);
    });
  }

  const stop = () => engine()._velo_page_stop();
  // A kept pack's game under way keeps what it has done so far.
  const keepSoFar = () => engine()._velo_page_keep_so_far();
  // The last play's buttons as an input script, to the clear of a test play.
  const script = () => engine().UTF8ToString(engine()._velo_page_script());

  // Calls an export that answers a string, each argument a string (copied
  // in, NUL-ended) or a number. Called directly, as readPack is.
  function call(name, ...args) {
    const Module = engine();
    const held = [];
    try {
      const values = args.map((a) => {
        if (typeof a !== 'string') return a;
        const at = inEngine(encode(a + '\0'));
        held.push(at);
        return at;
      });
      return Module.UTF8ToString(Module[name](...values));
    } finally {
      held.forEach((at) => Module._free(at));
    }
  }

  // A kept pack's progress and records, kept by the programs' readers and
  // writers (page_keeping.cpp): texts in, texts out.
  const sha256 = (text) => call('_velo_page_sha256', text, encode(text).length);
  const mergeProgress = (stored, ours, name) => JSON.parse(call('_velo_page_merge_progress', stored, ours, name));
  // records: every progress text kept; what the lists say of the pack.
  const progressLine = (records, packText, path) => {
    const joined = records.join('\0');
    return call('_velo_page_progress_line', joined, encode(joined).length, packText, encode(packText).length, path);
  };

  // Whether a record handed out replaces the one held: {keep, why}.
  const weighRecord = (fresh, stored, name) => JSON.parse(call('_velo_page_weigh_record', fresh, stored, name));
  // texts: a pack's records; what the lists say of them ('' for none).
  const recordsLine = (texts) => {
    const joined = texts.join('\0');
    return call('_velo_page_records_line', joined, encode(joined).length);
  };

  // What the lists say of a kept pack's play: its progress, then its
  // records; progress every progress text held, records every record held
  // ({digest, text}).
  const playLine = (progress, records, packText, path) => {
    const digest = sha256(packText);
    const line = progressLine(progress, packText, path);
    const recorded = recordsLine(records.filter((r) => r.digest === digest).map((r) => r.text));
    return recorded ? `${line}; ${recorded}` : line;
  };

  return {
    readPack, writePack, limits, checkProof, play, playKept, stop, keepSoFar, script, sha256, mergeProgress, progressLine,
    weighRecord, recordsLine, playLine,
  };
})();
