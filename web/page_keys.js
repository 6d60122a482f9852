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

  // While the game loads the line names its keys already, so that the line stays as it is when
  // the game starts (index.html holds the same text for the page's first picture).
  lines: {
    running: 'Menü: 1, 2, 3 (Pad: A, B, Y) · Spieler 1: Pfeiltasten, Pad 1 · ' +
      'Spieler 2: W, A, S, D, Pad 2 · P: Pause · Esc (Pad: Start): Menü',
    ended: 'Neu starten: Enter, 1, 2 oder 3, am Pad A oder Start',
    failed: 'Neu laden: die Schaltfläche oder F5',
    replayEnded: 'Zum Spiel: Enter, 1, 2 oder 3, am Pad A oder Start',
    replayFailed: 'Zum Spiel: die Schaltfläche, Enter, 1, 2 oder 3',
  },
  // Where touch_controls.js shows its controls, index.html's words on them follow the loading
  // and running lines (page.css). After a replay the keys lead back to the game.
  lineFor: function (state, replay) {
    if (replay && state === 'ended') return pageKeys.lines.replayEnded;
    if (replay && state === 'failed') return pageKeys.lines.replayFailed;
    return pageKeys.lines[state === 'loading' ? 'running' : state];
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

  // After the end: Enter or a menu key starts again (the keys the end notice names); the
  // keys that steer a ship do not, nor Escape, nor M, which only switches the sound.
  startsAgain: function (event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    return event.key === 'Enter' || [49, 50, 51].indexOf(event.keyCode) >= 0;
  },

  // The pad buttons that start again after the end, by the standard layout's numbers: the
  // bottom face button (A) and Start.
  padStartsAgain: [0, 9],

  // F switches full screen: no game key, and no browser's key without Ctrl, Alt or Meta.
  switchesFullScreen: function (event) {
    return event.keyCode === 70 && !(event.ctrlKey || event.altKey || event.metaKey);
  },
};
