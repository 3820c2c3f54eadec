// The page as an app that plays offline: registers sw.js, which keeps every
// file of one version, and says when a new version is ready. A new version
// is fetched in the background and waits: it starts when no page of the old
// one is open, or at once when the player asks, and then every open page
// starts again on it, so old code never meets new files.
'use strict';
window.VeloOffline = (() => {
  const state = { offline: false, updateReady: false };
  if (!('serviceWorker' in navigator)) return state;

  const startedControlled = !!navigator.serviceWorker.controller;

  function showUpdate(worker) {
    state.updateReady = true;
    let line = document.getElementById('app-update');
    if (!line) {
      line = document.createElement('p');
      line.id = 'app-update';
      line.setAttribute('role', 'status');
      line.style.cssText = 'position:fixed;left:0;right:0;bottom:0;margin:0;padding:6px 12px;' +
        'background:#342a55;color:#fff;font:14px sans-serif;text-align:center;z-index:10';
      document.body.append(line);
    }
    const now = document.createElement('button');
    now.textContent = 'Start it now';
    now.addEventListener('click', () => worker.postMessage({ type: 'SKIP_WAITING' }));
    line.replaceChildren('a new version is ready: it starts the next time velo is opened ', now);
  }

  navigator.serviceWorker.register('sw.js').then((registration) => {
    // Only a page some version already runs has an update to speak of.
    if (registration.waiting && startedControlled) showUpdate(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) showUpdate(worker);
      });
    });
    return navigator.serviceWorker.ready;
  }).then(() => { state.offline = true; }, (error) => console.warn(`velo will not play offline: ${error.message}`));

  // Another version took over (asked here or in another page): start again
  // on it rather than run on with this one's code.
  let restarting = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!startedControlled || restarting) return;
    restarting = true;
    location.reload();
  });
  return state;
})();
