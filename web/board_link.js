// Between the program and the panel "Bestenliste" (board_panel.js, as Module.board): the seed
// of a ranked game as it begins, and its replay file once it has ended.
mergeInto(LibraryManager.library, {
  sternregen_board_wants_seed: function() {
    return Module['board'] && Module['board'].wantsSeed() ? 1 : 0;
  },

  // The program sleeps until the panel has the board's seed or has given up (about a second).
  sternregen_board_seed__deps: ['$Asyncify', '$callUserCallback'],
  sternregen_board_seed: function(seedOut) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['board'].seedForGame(function(seed) {
        if (seed !== null) HEAP32[seedOut >> 2] = seed;
        // As the browser's other callbacks into the program do, so that an end of the program
        // on the way ends it quietly.
        callUserCallback(function() { wakeUp(seed === null ? 0 : 1); });
      });
    });
  },

  sternregen_board_game: function(bytes, size) {
    Module['board'].gameEnded(HEAPU8.slice(bytes, bytes + size));
  },
});
