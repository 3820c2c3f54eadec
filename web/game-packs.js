// The game's page plays the player's packs too: the six levels, or one of
// the packs kept in this browser (pack-store.js), chosen before the game
// starts, played as velo-packs plays a pack. A kept pack is read by the
// game's own reader before it is played; one with a fault is not played.
'use strict';
window.VeloGamePacks = (() => {
  const $ = (id) => document.getElementById(id);
  const CHOICE_KEY = 'velo-pack-choice';
  let packs = [];

  const chosenId = () => $('pack-select').value;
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

  // Plays the chosen pack; answers an error line when it cannot.
  function play(starting) {
    const record = packs.find((r) => r.id === chosenId());
    if (!record) return 'the pack chosen is no longer kept in this browser';
    const answer = VeloEngine.readPack(new TextEncoder().encode(record.text), record.title);
    if (!answer.ok) return answer.error;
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

  return { attach, chosen, play };
})();
