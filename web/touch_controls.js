// On-screen controls for touch screens: a direction pad on each player's side and the keys 1,
// 2, 3 and Escape. They hold the game's keys as the keyboard does, through the same key events,
// so the game sees one table of held keys. Every finger counts on its own: two players can
// steer on one tablet, and a key stays held while any finger holds it.
(function () {
  'use strict';

  // index.html tells a touch screen.
  if (!document.documentElement.classList.contains('touch')) return;

  // The legacy key numbers and the codes by key: the menu's keys and Escape, and the ships'
  // keys from the game's map (shipKeys, written before this script at build time).
  var keys = { 1: 49, 2: 50, 3: 51, Escape: 27 };
  var codes = { 1: 'Digit1', 2: 'Digit2', 3: 'Digit3' };
  shipKeys.forEach(function (ship) {
    ['up', 'down', 'right', 'left'].forEach(function (direction) {
      keys[ship[direction].key] = ship[direction].keyCode;
      codes[ship[direction].key] = ship[direction].code;
    });
  });

  // How many fingers hold each key.
  var holders = {};

  function send(type, key) {
    var event = new KeyboardEvent(type, {
      key: key, code: codes[key] || key, bubbles: true, cancelable: true,
    });
    // The emulation reads the legacy key numbers, which a made event does not carry.
    Object.defineProperty(event, 'keyCode', { value: keys[key] });
    Object.defineProperty(event, 'which', { value: keys[key] });
    (document.getElementById('screen') || document).dispatchEvent(event);
  }

  function hold(key) {
    holders[key] = (holders[key] || 0) + 1;
    if (holders[key] === 1) send('keydown', key);
  }

  function release(key) {
    holders[key] -= 1;
    if (holders[key] === 0) send('keyup', key);
  }

  // The keys a finger at (x, y) holds on a direction pad: none near its centre, else one of
  // eight directions, the diagonals holding two keys.
  function directionKeys(pad, x, y) {
    var box = pad.element.getBoundingClientRect();
    var dx = x - (box.left + box.width / 2);
    var dy = y - (box.top + box.height / 2);
    var distance = Math.sqrt(dx * dx + dy * dy);
    if (distance < box.width * 0.12) return [];
    // cos 67.5°: each of the eight directions covers 45°.
    var slant = 0.383 * distance;
    var held = [];
    if (dy < -slant) held.push(pad.up);
    if (dy > slant) held.push(pad.down);
    if (dx > slant) held.push(pad.right);
    if (dx < -slant) held.push(pad.left);
    return held;
  }

  // The keys each finger holds now, by pointer.
  var fingers = {};
  var liftedCount = 0;

  function setFingerKeys(pointerId, held) {
    var before = fingers[pointerId] || [];
    held.forEach(function (key) { if (before.indexOf(key) < 0) hold(key); });
    before.forEach(function (key) { if (held.indexOf(key) < 0) release(key); });
    if (held.length) fingers[pointerId] = held; else delete fingers[pointerId];
  }

  function control(className, label) {
    var element = document.createElement('div');
    element.className = className;
    if (label) element.textContent = label;
    return element;
  }

  function follow(element, keysAt, shortestMs) {
    var pressedAt = {};
    function press(event) {
      event.preventDefault();
      element.setPointerCapture(event.pointerId);
      pressedAt[event.pointerId] = performance.now();
      setFingerKeys(event.pointerId, keysAt(event));
    }
    function move(event) {
      if (fingers[event.pointerId] || element.hasPointerCapture(event.pointerId)) {
        setFingerKeys(event.pointerId, keysAt(event));
      }
    }
    function lift(event) {
      var id = event.pointerId;
      var wait = (shortestMs || 0) - (performance.now() - pressedAt[id]);
      if (wait > 0 && fingers[id]) {
        // Held on under a name of its own: the same pointer may press again meanwhile.
        var lifted = 'lifted ' + (liftedCount += 1);
        fingers[lifted] = fingers[id];
        delete fingers[id];
        setTimeout(function () { setFingerKeys(lifted, []); }, wait);
      } else {
        setFingerKeys(id, []);
      }
    }
    element.addEventListener('pointerdown', press);
    element.addEventListener('pointermove', move);
    element.addEventListener('pointerup', lift);
    element.addEventListener('pointercancel', lift);
    element.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  }

  // A tap holds its key for a few frames at least, so that the game, which looks at the held
  // keys once a frame, cannot miss it.
  var shortestPressMs = 100;

  function button(key, label) {
    var element = control('touch-button', label);
    element.dataset.key = key;
    follow(element, function () { return [key]; }, shortestPressMs);
    return element;
  }

  // Sizes in CSS px: a pad fits a thumb, a button a finger.
  var margin = 12;
  var gap = 12;
  var buttonSize = 56;

  // Where the controls can stand in a window of width × height CSS px: in a column on each side
  // of the picture, where the window is tall enough for a column's pad and buttons, or in a band
  // below it. In the band the four buttons stand between the pads, or above them where there is
  // no room.
  function arrangements(width, height) {
    var pad = Math.max(120, Math.min(170, 0.22 * Math.min(width, height)));
    var column = pad + 2 * margin;
    var buttonsBetween = width - 2 * column >= 4 * buttonSize + 5 * gap;
    var band = column + (buttonsBetween ? 0 : buttonSize + margin);
    var found = [];
    if (height >= pad + 3 * buttonSize + 2 * gap + 3 * margin) {
      found.push({ kind: 'side', pad: pad, side: 2 * column, band: 0 });
    }
    found.push({ kind: 'band', pad: pad, side: 0, band: band, buttonsBetween: buttonsBetween });
    return found;
  }

  function apply(chosen) {
    var root = document.documentElement.style;
    root.setProperty('--touch-side', chosen.side + 'px');
    root.setProperty('--touch-band', chosen.band + 'px');
    root.setProperty('--touch-pad', chosen.pad + 'px');
    var layer = document.getElementById('touch');
    layer.dataset.arrangement = chosen.kind;
    layer.classList.toggle('buttons-between', !!chosen.buttonsBetween);
  }

  // The arrangement that leaves the larger picture, the columns where both leave the same: each
  // is laid out and the picture measured, since every row around the picture (the line of keys,
  // which wraps otherwise in a narrower page, an open panel) takes its share; the picture
  // shrinks where it must, so that no control covers it.
  function arrange() {
    var stage = document.getElementById('stage');
    var best = null;
    arrangements(window.innerWidth, window.innerHeight).forEach(function (candidate) {
      apply(candidate);
      candidate.picture = stage.getBoundingClientRect().width;
      if (!best || candidate.picture > best.picture + 0.5) best = candidate;
    });
    apply(best);
  }

  function build() {
    var layer = control('touch-controls');
    layer.id = 'touch';
    // Player 1's pad on the left, where ship 1 starts (and the single-player ship, which the
    // same keys steer); player 2's on the right.
    [{ side: 'left', player: '1' }, { side: 'right', player: '2' }].forEach(function (pad, ship) {
      ['up', 'down', 'right', 'left'].forEach(function (direction) {
        pad[direction] = shipKeys[ship][direction].key;
      });
      pad.element = control('touch-pad touch-' + pad.side);
      pad.element.dataset.player = pad.player;
      pad.element.setAttribute('aria-label', 'Spieler ' + pad.player + ': Richtungen');
      [['\u25b2', 50, 14], ['\u25bc', 50, 86], ['\u25b6', 86, 50], ['\u25c0', 14, 50]]
        .forEach(function (arrow) {
          var mark = document.createElement('span');
          mark.textContent = arrow[0];
          mark.style.left = arrow[1] + '%';
          mark.style.top = arrow[2] + '%';
          pad.element.appendChild(mark);
        });
      follow(pad.element, function (event) {
        return directionKeys(pad, event.clientX, event.clientY);
      });
      layer.appendChild(pad.element);
    });
    // The menu's keys at the top of the left column, Escape at the top of the right one; in a
    // band all four in one row.
    var menuKeys = control('touch-buttons touch-left');
    [['1', '1'], ['2', '2'], ['3', '3']].forEach(function (entry) {
      menuKeys.appendChild(button(entry[0], entry[1]));
    });
    layer.appendChild(menuKeys);
    var escape = control('touch-buttons touch-right');
    escape.appendChild(button('Escape', 'Esc'));
    layer.appendChild(escape);
    document.getElementById('keys-touch').hidden = false;
    document.body.appendChild(layer);
    arrange();
    document.documentElement.classList.add('arranged');
    window.addEventListener('resize', arrange);
    // At the next frame: arranging inside the observer would resize what it observes.
    var rows = new ResizeObserver(function () { requestAnimationFrame(arrange); });
    rows.observe(document.getElementById('keys'));
    rows.observe(document.getElementById('panels'));
  }

  var style = document.createElement('style');
  style.textContent = [
    '.touch-controls { position: fixed; inset: 0; pointer-events: none; z-index: 1;',
    '  --m: ' + margin + 'px; --b: ' + buttonSize + 'px; --g: ' + gap + 'px; }',
    '.touch-controls * { touch-action: none; user-select: none; -webkit-user-select: none; }',
    '.touch-pad, .touch-button { pointer-events: auto; position: absolute; box-sizing: border-box;',
    '  border: 3px solid rgba(255, 255, 255, 0.5); background: rgba(255, 255, 255, 0.12); }',
    '.touch-pad { bottom: var(--m); width: var(--touch-pad); height: var(--touch-pad);',
    '  border-radius: 50%; color: rgba(255, 255, 255, 0.7);',
    '  font: calc(var(--touch-pad) / 7)/1 sans-serif; }',
    '.touch-pad span { position: absolute; transform: translate(-50%, -50%); }',
    '.touch-pad.touch-left { left: var(--m); } .touch-pad.touch-right { right: var(--m); }',
    '.touch-buttons { position: absolute; display: flex; gap: var(--g); }',
    '.touch-button { position: static; width: var(--b); height: var(--b); border-radius: 50%;',
    '  color: #fff; font: bold 22px/calc(var(--b) - 6px) sans-serif; text-align: center; }',
    // Beside the picture: down the top of each column, centred in it.
    '[data-arrangement="side"] .touch-buttons { top: var(--m); flex-direction: column; }',
    '[data-arrangement="side"] .touch-buttons.touch-left { left: calc(var(--m) + (var(--touch-pad) - var(--b)) / 2); }',
    '[data-arrangement="side"] .touch-buttons.touch-right { right: calc(var(--m) + (var(--touch-pad) - var(--b)) / 2); }',
    // Below the picture: one row in the middle, level with the pads or above them.
    '[data-arrangement="band"] .touch-buttons { bottom: calc(var(--touch-pad) + 2 * var(--m)); }',
    '[data-arrangement="band"].buttons-between .touch-buttons {',
    '  bottom: calc(var(--m) + (var(--touch-pad) - var(--b)) / 2); }',
    '[data-arrangement="band"] .touch-buttons.touch-left { right: calc(50% - var(--b) - var(--g) / 2); }',
    '[data-arrangement="band"] .touch-buttons.touch-right { left: calc(50% + var(--b) + 1.5 * var(--g)); }',
  ].join('\n');
  document.head.appendChild(style);

  // Run at the end of the body, so that the page is first shown with the controls in place.
  build();
})();
