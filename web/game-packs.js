// The game's page plays the player's packs too: the six levels, or one of
// the packs kept in this browser (pack-store.js), chosen before the game
// starts, played as velo-packs plays a pack. A kept pack is read by the
// game's own reader before it is played; one with a fault is not played.
// A kept pack's progress is kept beside it (pack-store.js), as velo-packs
// keeps it, and said in the choice once the game's code has loaded.
'use strict';
window.VeloGamePacks = (() => {
  const $ = (id) => document.getElementById(id);
  const CHOICE_KEY = 'velo-pack-choice';
  let packs = [];

  const chosenId = () => $('pack-select').value;
  const pathOf = (record) => VeloPackStore.progressPath(record);
  // Score-only changes are written within this long, and when the page is
  // hidden or left; a level reached or cleared at once.
  const PROGRESS_WITHIN_MS = 1000;
  const chosen = () => !!chosenId();

  async function fill() {
    try {
      packs = (await VeloPackStore.list()).filter((r) => !r.deleted && r.text);
    } catch {
      packs = [];
    }
    const select = $('pack-select');
    const wanted = localStorage.getItem(CHOICE_KEY) || '';
    for (const record of packs) {
      const option = document.createElement('option');
      option.value = record.id;
      option.textContent = `${record.title} (${record.levels} level${record.levels === 1 ? '' : 's'})`;
      select.append(option);
    }
    select.value = packs.some((r) => r.id === wanted) ? wanted : '';
    $('pack-choice').hidden = !packs.length;
  }

  // Each kept pack's progress in its choice; run once the engine is there.
  async function showProgress() {
    let records;
    try {
      records = await VeloPackStore.allProgress();
    } catch {
      return;
    }
    for (const option of $('pack-select').options) {
      const record = packs.find((r) => r.id === option.value);
      if (record) option.textContent = `${record.title} (${record.levels} level${record.levels === 1 ? '' : 's'}): ` +
        VeloEngine.progressLine(records, record.text, pathOf(record));
    }
  }

  function sayFailure(line) {
    $('progress-state').textContent = line || '';
    $('progress-state').hidden = !line;
  }

  // The progress of the play under way, noted from its events and kept.
  function watchProgress(record, digest, levels) {
    let text = '', timer = null;
    const keep = () => {
      clearTimeout(timer);
      timer = null;
      if (!text) return;
      const ours = text;
      VeloPackStore.keepProgress(digest, (stored) => VeloEngine.mergeProgress(stored, ours, `${record.title}'s progress`))
        .then((aside) => sayFailure(aside && `${aside}; kept aside, and the progress starts afresh`),
          () => sayFailure(VeloPackStore.failing()));
    };
    const events = [];
    // Noted after the game's frame, not inside it.
    window.Module.onPlayProgress = (seen, index, score) => {
      if (!events.length) queueMicrotask(() => {
        let changed = false;
        for (const [s, i, sc] of events.splice(0)) {
          const noted = VeloEngine.noteProgress(text, digest, pathOf(record), levels, s, i, sc);
          changed = changed || noted.changed;
          text = noted.text;
        }
        if (changed) keep();
        else if (!timer) timer = setTimeout(keep, PROGRESS_WITHIN_MS);
      });
      events.push([seen, index, score]);
    };
    window.addEventListener('pagehide', keep);
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') keep(); });
  }

  // Plays the chosen pack; answers an error line when it cannot.
  function play(starting) {
    const record = packs.find((r) => r.id === chosenId());
    if (!record) return 'the pack chosen is no longer kept in this browser';
    const answer = VeloEngine.readPack(new TextEncoder().encode(record.text), record.title);
    if (!answer.ok) return answer.error;
    watchProgress(record, VeloEngine.sha256(record.text), answer.levels.length);
    VeloEngine.play(answer.text, false, starting);
    return null;
  }

  function attach(started) {
    $('pack-select').addEventListener('change', () => {
      localStorage.setItem(CHOICE_KEY, chosenId());
      // A game under way is left for the one chosen.
      if (started()) location.reload();
    });
    return fill();
  }

  return { attach, chosen, play, showProgress };
})();
