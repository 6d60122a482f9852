// The keys the game reads, by the key codes its SDL emulation reads, and the line of keys
// below the canvas for each state of the page. While the program runs, the page takes these
// keys and leaves every other key to the browser.
var pageKeys = {
  game: [
    { code: 37, name: 'ArrowLeft' }, { code: 38, name: 'ArrowUp' },
    { code: 39, name: 'ArrowRight' }, { code: 40, name: 'ArrowDown' },
    { code: 87, name: 'W' }, { code: 65, name: 'A' }, { code: 83, name: 'S' }, { code: 68, name: 'D' },
    { code: 49, name: '1' }, { code: 50, name: '2' }, { code: 51, name: '3' },
    { code: 27, name: 'Escape' }, { code: 77, name: 'M' }, { code: 80, name: 'P' },
  ],

  lines: {
    loading: 'Das Spiel lädt …',
    running: 'Menü: 1, 2, 3 (Pad: A, B, Y) · Spieler 1: Pfeiltasten, Pad 1 · ' +
      'Spieler 2: W, A, S, D, Pad 2 · P: Pause · Esc (Pad: Start): Menü',
    ended: 'Enter, 1, 2 oder 3: neu starten',
    failed: 'F5: neu laden',
  },
  // Added to the running line where touch_controls.js shows its controls.
  touchWords: ' · Touch: Felder am Rand',
  touchScreen: false,

  lineFor: function (state) {
    var line = pageKeys.lines[state];
    return state === 'running' && pageKeys.touchScreen ? line + pageKeys.touchWords : line;
  },

  isGameKey: function (event) {
    return pageKeys.game.some(function (key) { return key.code === event.keyCode; });
  },

  // A game key with Ctrl, Alt or Meta is a browser's shortcut (Ctrl+W, Ctrl+1); letting go of a
  // game key always reaches the game, so that no key stays held.
  takenByGame: function (event) {
    if (!pageKeys.isGameKey(event)) return false;
    return event.type === 'keyup' || !(event.ctrlKey || event.altKey || event.metaKey);
  },

  // After the end: Enter or a game key starts again, but not Escape, nor M, which only
  // switches the sound.
  startsAgain: function (event) {
    if (event.key === 'Enter') return true;
    return pageKeys.takenByGame(event) && event.keyCode !== 27 && event.keyCode !== 77;
  },
};
