// The game's page plays the player's packs too: the six levels, or one of
// the packs kept in this browser (pack-store.js), chosen before the game
// starts, played as velo-packs plays a pack. A kept pack is read by the
// game's own reader before it is played; one with a fault is not played.
// A kept pack is played as velo-packs plays one, with its level choice
// and its records; its progress and records are kept beside it
// (pack-store.js) and said in the choice once the game's code has loaded.
'use strict';
window.VeloGamePacks = (() => {
  const $ = (id) => document.getElementById(id);
  const CHOICE_KEY = 'velo-pack-choice';
  let packs = [];

  const chosenId = () => $('pack-select').value;
  const pathOf = (record) => VeloPackStore.progressPath(record);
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

  // What an earlier page left unfinished is kept before anything is read.
  const takeRescued = () => VeloPackStore.takeRescuedKeeps({
    mergeProgress: VeloEngine.mergeProgress, weighRecord: VeloEngine.weighRecord }).catch(() => {});

  // Each kept pack's progress and records in its choice; run once the
  // engine is there.
  async function showProgress() {
    let progress, records;
    await takeRescued();
    try {
      [progress, records] = await Promise.all([VeloPackStore.allProgress(), VeloPackStore.allRecords()]);
    } catch {
      return;
    }
    for (const option of $('pack-select').options) {
      const record = packs.find((r) => r.id === option.value);
      if (record) option.textContent = `${record.title} (${record.levels} level${record.levels === 1 ? '' : 's'}): ` +
        VeloEngine.playLine(progress, records, record.text, pathOf(record));
    }
  }

  function sayFailure(line) {
    $('progress-state').textContent = line || '';
    $('progress-state').hidden = !line;
  }

  // What the play hands out to keep: its progress, merged with what the
  // browser holds, and each record that beats the one held.
  function keepWhatIsPlayed(record, digest) {
    const say = (line) => sayFailure(line);
    window.Module.onKeepingLine = say;
    window.Module.onKeepProgress = (ours) => {
      VeloPackStore.keepProgress(digest, ours, `${record.title}'s progress`, VeloEngine.mergeProgress)
        .then((aside) => aside && say(`${aside}; kept aside, and the progress starts afresh`),
          () => say(VeloPackStore.failing()));
    };
    // A page hidden (another app, a locked phone) or left may never run
    // again: what the game has done so far is kept then.
    const keepSoFar = () => VeloEngine.keepSoFar();
    window.addEventListener('pagehide', keepSoFar);
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') keepSoFar(); });
    window.Module.onKeepRecord = (key, text) => {
      VeloPackStore.keepRecord(digest, key, text, `${record.title}'s ${key} record`, VeloEngine.weighRecord)
        .then((aside) => aside && say(`${aside}; kept aside`), () => say(VeloPackStore.failing()));
    };
  }

  // Plays the chosen pack; answers an error line when it cannot.
  async function play(starting) {
    const record = packs.find((r) => r.id === chosenId());
    if (!record) return 'the pack chosen is no longer kept in this browser';
    const answer = VeloEngine.readPack(new TextEncoder().encode(record.text), record.title);
    if (!answer.ok) return answer.error;
    const digest = VeloEngine.sha256(record.text);
    let progress = '', records = [];
    await takeRescued();
    try {
      [progress, records] = await Promise.all([VeloPackStore.progressOf(digest), VeloPackStore.recordsOf(digest)]);
    } catch (error) {
      sayFailure(`the progress and records kept in this browser cannot be read (${error.message}); the game keeps them afresh`);
    }
    keepWhatIsPlayed(record, digest);
    VeloEngine.playKept(answer.text, pathOf(record), progress, records, starting);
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
