// "My packs": the packs kept in this browser, to open, duplicate, rename,
// delete (and bring back) and export as the programs' pack file. The
// editor hands in what only it knows: how a pack opens, and its text.
'use strict';
window.VeloMyPacks = (() => {
  const $ = (id) => document.getElementById(id);
  let editor = null;
  // Every progress text and record of play kept, read at each showing
  // (pack-store.js).
  let progress = [], records = [];

  // What the lists say of a pack's play on the game's page, as velo-packs
  // says it; nothing before the game's code has loaded.
  function progressOf(record) {
    if (!record.text || !window.Module || !window.Module.HEAPU8) return '';
    return `, ${VeloEngine.playLine(progress, records, record.text, VeloPackStore.progressPath(record))}`;
  }

  const when = (ms) => new Date(ms).toLocaleString();
  const fileName = (title) => (title.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'levels') + '.pack';

  function note(text, undo) {
    const line = $('my-packs-note');
    line.replaceChildren(text);
    if (undo) {
      const button = document.createElement('button');
      button.textContent = 'Undo';
      button.addEventListener('click', undo);
      line.append(' ', button);
    }
  }

  function button(text, action) {
    const b = document.createElement('button');
    b.textContent = text;
    b.addEventListener('click', action);
    return b;
  }

  async function write(record, done) {
    try {
      await VeloPackStore.put(record);
      if (done) note(done.text, done.undo);
    } catch (error) {
      note(VeloPackStore.failing());
    }
    await show();
  }

  function exportPack(record) {
    if (!record.text) return note(`'${record.title}' has a fault: open it in the editor to mend it first`);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([record.text], { type: 'text/plain' }));
    link.download = fileName(record.title);
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    note(`exported as ${link.download}`);
  }

  // A pack's records of play as files to take out: each the record file
  // velo-replay --confirm replays, named as velo-packs names it.
  let recordUrls = [];
  function recordLinks(record) {
    if (!record.text || !window.Module || !window.Module.HEAPU8) return null;
    const digest = VeloEngine.sha256(record.text);
    const level = (r) => (r.key.endsWith('.best') ? 0 : Number(r.key.slice(r.key.lastIndexOf('-') + 1)));
    const mine = records.filter((r) => r.digest === digest).sort((a, b) => level(a) - level(b));
    if (!mine.length) return null;
    const links = document.createElement('span');
    links.className = 'records';
    links.append('records: ');
    mine.forEach((r, i) => {
      const link = document.createElement('a');
      link.className = 'record';
      link.textContent = level(r) ? `level ${level(r)} clear` : 'best game';
      link.download = `${r.key}.record`;
      link.href = URL.createObjectURL(new Blob([r.text], { type: 'text/plain' }));
      recordUrls.push(link.href);
      links.append(...(i ? [', ', link] : [link]));
    });
    return links;
  }

  function rename(record, item) {
    const field = document.createElement('input');
    field.className = 'rename';
    field.maxLength = 80;
    field.value = record.title;
    const finish = async (keep) => {
      field.onblur = null;
      const title = field.value.trim();
      if (!keep || !title || title === record.title) return show();
      const draft = { ...record.draft, title };
      if (record.id === editor.current()) editor.renamed(record.id, title);
      await write({ ...record, draft, title, text: editor.textOf(draft), changed: Date.now() },
        { text: `renamed to '${title}'` });
    };
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') finish(true);
      else if (event.key === 'Escape') finish(false);
    });
    field.onblur = () => finish(true);
    item.querySelector('.title').replaceWith(field);
    field.focus();
    field.select();
  }

  function row(record) {
    const item = document.createElement('li');
    item.dataset.id = record.id;
    if (record.id === editor.current()) item.className = 'open';
    const title = document.createElement('span');
    title.className = 'title';
    title.textContent = record.title;
    const about = document.createElement('span');
    about.className = 'about';
    about.textContent = `${record.levels} level${record.levels === 1 ? '' : 's'}, ` +
      `${record.text ? 'ready to play' : 'has a fault'}, changed ${when(record.changed)}` +
      (record.from === 'made' ? '' : `, from a ${record.from}`) + progressOf(record);
    item.append(title, about);
    const links = recordLinks(record);
    if (links) item.append(links);
    if (record.deleted) {
      item.append(button('Restore', () => write({ ...record, deleted: null }, { text: `'${record.title}' is back` })));
      return item;
    }
    item.append(
      button('Open', () => { if (editor.open(record)) note(''); }),
      button('Duplicate', () => write({ ...record, id: VeloPackStore.newId(), title: `${record.title} (copy)`.slice(0, 80),
        draft: { ...record.draft, title: `${record.title} (copy)`.slice(0, 80) }, changed: Date.now() },
      { text: `duplicated '${record.title}'` })),
      button('Rename', () => rename(record, item)),
      button('Export', () => exportPack(record)),
      button('Delete', () => {
        editor.deleted(record.id);
        write({ ...record, deleted: Date.now() }, {
          text: `deleted '${record.title}'`,
          undo: () => write({ ...record, deleted: null }, { text: `'${record.title}' is back` }),
        });
      }));
    return item;
  }

  async function show() {
    await VeloPackStore.flush();
    let all;
    try {
      all = await VeloPackStore.list();
    } catch (error) {
      note(`the packs kept in this browser cannot be read: ${error.message}`);
      return;
    }
    // What a page left unfinished is kept first.
    await VeloPackStore.takeRescuedKeeps({ mergeProgress: VeloEngine.mergeProgress, weighRecord: VeloEngine.weighRecord })
      .catch(() => {});
    progress = await VeloPackStore.allProgress().catch(() => []);
    records = await VeloPackStore.allRecords().catch(() => []);
    recordUrls.forEach((url) => URL.revokeObjectURL(url));
    recordUrls = [];
    const kept = all.filter((r) => !r.deleted), deleted = all.filter((r) => r.deleted);
    $('my-packs-list').replaceChildren(...kept.map(row));
    if (!kept.length) $('my-packs-list').textContent = 'No packs kept yet: a pack is kept here from its first change.';
    $('my-packs-deleted').replaceChildren(...deleted.map(row));
    $('my-packs-deleted-title').hidden = !deleted.length;
    const lasting = await VeloPackStore.persisted();
    $('my-packs-storage').textContent = lasting
      ? 'Kept in this browser, in storage it keeps until you clear it yourself.'
      : 'Kept in this browser, which may clear them when it runs short of space: export the ones you want to keep for good.';
  }

  function attach(hooks) {
    editor = hooks;
    $('my-packs-open').addEventListener('click', () => { hooks.show(); note(''); show(); });
    $('my-packs-back').addEventListener('click', hooks.back);
  }

  return { attach, show };
})();
