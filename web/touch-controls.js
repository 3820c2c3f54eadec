// The handheld's buttons as touch controls, for the game page and the
// editor's test play. Each mount keeps `held`, the buttons its fingers hold
// by the game's names; the page hands the mount to velo.js as
// Module.veloTouch, whose poll reads it (take) beside the keys and pads.
//
//   const controls = VeloTouch.mount(container, { parts });
//   controls.show(); controls.hide(); controls.releaseAll();
//
// The controls come in four parts, each its own element, that a page may
// place apart (beside the screen in landscape): `dpad`, `face` (A and B),
// `menu` (SELECT and START) and `extra` (L, R and the volume). `parts` may
// name the element each goes into; by default all go into `container`.
'use strict';
window.VeloTouch = (() => {
  // A finger this near the D-pad's centre, as a share of its radius, holds
  // no direction; this far out it has left the pad.
  const DEAD_ZONE = 0.25;
  const OUTER_EDGE = 1.4;
  // Eight sectors from the right, clockwise (screen y grows down): a
  // diagonal holds both its neighbours, as the handheld's stick does.
  const SECTORS = [['RIGHT'], ['DOWN', 'RIGHT'], ['DOWN'], ['DOWN', 'LEFT'], ['LEFT'], ['UP', 'LEFT'], ['UP'], ['UP', 'RIGHT']];
  const DIRECTIONS = ['UP', 'DOWN', 'LEFT', 'RIGHT'];

  // [part, the game's name, the label shown, the accessible name]
  const BUTTONS = [
    ['face', 'B', 'B', 'B'],
    ['face', 'A', 'A', 'A'],
    ['menu', 'SELECT', 'SELECT', 'SELECT'],
    ['menu', 'START', 'START', 'START'],
    ['extra', 'L', 'L', 'L'],
    ['extra', 'R', 'R', 'R'],
    ['extra', 'VOLDOWN', 'vol −', 'volume down'],
    ['extra', 'VOLUP', 'vol +', 'volume up'],
  ];

  const STYLE = `
    .velo-touch-part { touch-action: none; user-select: none; -webkit-user-select: none;
      -webkit-touch-callout: none; -webkit-tap-highlight-color: transparent; }
    .velo-touch-part.velo-touch-hidden { display: none; }
    .velo-touch-dpad { position: relative; width: var(--velo-dpad, 150px); height: var(--velo-dpad, 150px);
      flex: none; border-radius: 50%; background: #1c1c1c; }
    .velo-touch-dpad span { position: absolute; background: #3a3a3a; border-radius: 6px; }
    .velo-touch-dpad .arm-v { left: 33.3%; width: 33.4%; top: 4%; height: 92%; }
    .velo-touch-dpad .arm-h { top: 33.3%; height: 33.4%; left: 4%; width: 92%; }
    .velo-touch-dpad .mark { width: 0; height: 0; background: none; border: 8px solid transparent; }
    .velo-touch-dpad .mark.up { left: calc(50% - 8px); top: 8%; border-bottom-color: #888; }
    .velo-touch-dpad .mark.down { left: calc(50% - 8px); bottom: 8%; border-top-color: #888; }
    .velo-touch-dpad .mark.left { top: calc(50% - 8px); left: 8%; border-right-color: #888; }
    .velo-touch-dpad .mark.right { top: calc(50% - 8px); right: 8%; border-left-color: #888; }
    .velo-touch-dpad .mark.held.up { border-bottom-color: #fc6; }
    .velo-touch-dpad .mark.held.down { border-top-color: #fc6; }
    .velo-touch-dpad .mark.held.left { border-right-color: #fc6; }
    .velo-touch-dpad .mark.held.right { border-left-color: #fc6; }
    .velo-touch-face { display: flex; gap: 14px; align-items: center; flex: none; }
    .velo-touch-face button { width: var(--velo-face, 68px); height: var(--velo-face, 68px); border-radius: 50%;
      font-size: 22px; }
    .velo-touch-face [data-button="A"] { margin-top: calc(var(--velo-face, 68px) * -0.6); }
    .velo-touch-menu, .velo-touch-extra { display: flex; flex-wrap: wrap; gap: 8px; justify-content: center;
      flex: 0 1 auto; max-width: 100%; }
    .velo-touch-menu button, .velo-touch-extra button { min-width: 60px; height: 44px; border-radius: 22px; font-size: 13px; padding: 0 10px; }
    .velo-touch-part button { margin: 0; border: 0; background: #3a3a3a; color: #eee; font-family: inherit;
      touch-action: none; user-select: none; -webkit-user-select: none; -webkit-touch-callout: none; }
    .velo-touch-part button.held { background: #fc6; color: #111; }
  `;

  function addStyle() {
    if (document.getElementById('velo-touch-style')) return;
    const style = document.createElement('style');
    style.id = 'velo-touch-style';
    style.textContent = STYLE;
    document.head.appendChild(style);
  }

  // The directions a finger at (x, y) holds on a pad with this rectangle,
  // or null once it has left the pad.
  function directionsAt(rect, x, y) {
    const radius = Math.min(rect.width, rect.height) / 2;
    const dx = (x - rect.left - rect.width / 2) / radius, dy = (y - rect.top - rect.height / 2) / radius;
    const distance = Math.hypot(dx, dy);
    if (distance > OUTER_EDGE) return null;
    if (distance < DEAD_ZONE) return [];
    const sector = Math.round(Math.atan2(dy, dx) / (Math.PI / 4));
    return SECTORS[(sector + 8) % 8];
  }

  function mount(container, options = {}) {
    addStyle();
    const parts = options.parts || {};
    const held = {};
    // A button tapped between two polls (a quick thumb, a busy page) is
    // still seen by the next poll; the pad's directions are not kept, or a
    // finger sliding from one arm to the other would hold both.
    const tapped = {};
    // Every finger (or the mouse) on the controls by pointer id: where it
    // is and which part it came down on.
    const pointers = new Map();

    const part = (name, role, label) => {
      const element = document.createElement('div');
      element.className = `velo-touch-part velo-touch-${name}`;
      element.setAttribute('role', role);
      if (label) element.setAttribute('aria-label', label);
      (parts[name] || container).appendChild(element);
      return element;
    };
    const dpad = part('dpad', 'group', 'direction pad');
    const face = part('face', 'group');
    const menu = part('menu', 'group');
    const extra = part('extra', 'group');
    const placed = { face, menu, extra };
    const marks = {};
    for (const arm of ['arm-v', 'arm-h']) {
      const span = document.createElement('span');
      span.className = arm;
      dpad.appendChild(span);
    }
    // The arrows only show what is held: the pad is one control, read
    // from every finger on it as a whole.
    for (const direction of DIRECTIONS) {
      const span = document.createElement('span');
      span.className = `mark ${direction.toLowerCase()}`;
      span.setAttribute('aria-hidden', 'true');
      dpad.appendChild(span);
      marks[direction] = span;
    }
    const buttons = {};
    for (const [where, name, text, label] of BUTTONS) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.button = name;
      button.textContent = text;
      button.setAttribute('aria-label', label);
      button.tabIndex = -1;
      placed[where].appendChild(button);
      buttons[name] = button;
    }
    const all = [dpad, face, menu, extra];

    // Every event recomputes what is held from every finger, so a finger
    // that slides changes direction, and one that leaves a button lets go.
    function recompute() {
      const now = {};
      const padRect = dpad.getBoundingClientRect();
      for (const p of pointers.values()) {
        if (p.part === dpad) {
          for (const d of directionsAt(padRect, p.x, p.y) || []) now[d] = true;
        } else {
          const under = document.elementFromPoint(p.x, p.y);
          const button = under && under.closest && under.closest('button[data-button]');
          if (button && button.parentElement === p.part) now[button.dataset.button] = true;
        }
      }
      for (const name in now) if (!held[name] && !DIRECTIONS.includes(name)) tapped[name] = true;
      for (const name in held) if (!now[name]) delete held[name];
      Object.assign(held, now);
      for (const name in buttons) buttons[name].classList.toggle('held', !!held[name]);
      for (const d of DIRECTIONS) marks[d].classList.toggle('held', !!held[d]);
    }

    function down(event) {
      const element = event.currentTarget;
      event.preventDefault();
      // Touch pointers are captured by the element they came down on;
      // the mouse is captured here so its moves keep coming too.
      if (event.pointerType === 'mouse' && element.setPointerCapture) element.setPointerCapture(event.pointerId);
      pointers.set(event.pointerId, { part: element, x: event.clientX, y: event.clientY });
      recompute();
    }
    function move(event) {
      const p = pointers.get(event.pointerId);
      if (!p) return;
      p.x = event.clientX;
      p.y = event.clientY;
      recompute();
    }
    function up(event) {
      if (pointers.delete(event.pointerId)) recompute();
    }
    // A cancelled touch was never meant: nothing of it reaches the game.
    function cancel(event) {
      for (const name in tapped) delete tapped[name];
      up(event);
    }
    for (const element of all) {
      element.addEventListener('pointerdown', down);
      element.addEventListener('pointermove', move);
      element.addEventListener('pointerup', up);
      element.addEventListener('pointercancel', cancel);
      element.addEventListener('lostpointercapture', up);
      // No long-press menu, double-tap zoom or text selection under a thumb.
      element.addEventListener('contextmenu', (event) => event.preventDefault());
      element.addEventListener('touchstart', (event) => event.preventDefault(), { passive: false });
    }

    function releaseAll() {
      for (const name in tapped) delete tapped[name];
      pointers.clear();
      recompute();
    }
    // A finger lifted while the page was away would never be seen.
    window.addEventListener('blur', releaseAll);
    document.addEventListener('visibilitychange', () => { if (document.hidden) releaseAll(); });

    let shown = true;
    function setShown(value) {
      shown = value;
      if (!shown) releaseAll();
      for (const element of all) element.classList.toggle('velo-touch-hidden', !shown);
    }

    // What a poll sees of a button: held now, or tapped since the last poll.
    function take(name) {
      const seen = !!held[name] || !!tapped[name];
      delete tapped[name];
      return seen;
    }

    return {
      held,
      take,
      show: () => setShown(true),
      hide: () => setShown(false),
      isShown: () => shown,
      releaseAll,
      parts: { dpad, face, menu, extra },
    };
  }

  return { mount };
})();
