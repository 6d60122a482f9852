// The page's replays: the kept games in the browser's storage (IndexedDB, mounted where the
// program keeps them on the desktop), listed beside the picture with a button to watch and one
// to download each; a replay file dropped on the page, or named by ?replay=URL, is shown.
// The program itself reads, checks, ranks, records and keeps them (web/page_replays.cpp) and
// hands the lists over; this file renders them and moves bytes between the page and the
// program's file system. ?fast shows a replay as
// fast as it goes, as --fast does on the desktop; ?trace prints each frame's state.
(function () {
  var stateFolder = '/state';
  var keptFolder = stateFolder + '/sternregen';
  var droppedKey = 'sternregen-dropped-replay';
  var params = new URLSearchParams(location.search);
  var panel = document.getElementById('replays');

  function length(ms) {
    var seconds = Math.floor(ms / 1000);
    return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
  }

  function watch(name) {
    var next = new URLSearchParams(location.search);
    next.set('replay', 'kept:' + name);
    location.search = next.toString();
  }

  function download(name) {
    var blob = new Blob([FS.readFile(keptFolder + '/' + name)], { type: 'application/octet-stream' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }

  function button(text, action) {
    var element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.addEventListener('click', action);
    return element;
  }

  function list(title, games, describe) {
    var heading = document.createElement('h2');
    heading.textContent = title;
    panel.appendChild(heading);
    var table = document.createElement('ol');
    games.forEach(function (game) {
      var row = document.createElement('li');
      row.dataset.name = game.name;
      var text = document.createElement('span');
      text.textContent = describe(game) + ' · ' + game.date.slice(0, 10) + ' ' +
        game.date.slice(11, 16) + ' · ' + length(game.lengthMs);
      row.append(text, ' ', button('Ansehen', function () { watch(game.name); }), ' ',
        button('Herunterladen', function () { download(game.name); }));
      table.appendChild(row);
    });
    if (!games.length) {
      var none = document.createElement('li');
      none.className = 'none';
      none.textContent = 'noch keine';
      table.appendChild(none);
    }
    panel.appendChild(table);
  }

  function showList(best, matches) {
    // The summary stays, so the panel keeps its place and whether it is open.
    panel.replaceChildren(panel.querySelector('summary'));
    list('Beste Spiele', best, function (g) { return g.score1 + ' Punkte'; });
    list('Letzte Zweispieler-Spiele', matches, function (g) {
      var result = g.winner ? 'Spieler ' + g.winner + ' gewinnt' : 'kein Sieger';
      return result + ' ' + g.score1 + ':' + g.score2;
    });
    var hint = document.createElement('p');
    hint.textContent = 'Eine Wiederholungsdatei auf die Seite ziehen, um sie anzusehen.';
    panel.appendChild(hint);
  }

  // The bytes of the replay the address names, into the program's file system before it starts.
  function fetchReplay(wanted, done) {
    if (wanted.indexOf('kept:') === 0) {
      done(keptFolder + '/' + wanted.slice(5).replace(/\//g, ''));
      return;
    }
    var path = '/replay.replay';
    if (wanted === 'dropped') {
      var dropped = sessionStorage.getItem(droppedKey);
      if (dropped !== null) {
        FS.writeFile(path, Uint8Array.from(dropped, function (c) { return c.charCodeAt(0); }));
      }
      done(path);
      return;
    }
    fetch(wanted).then(function (response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function (bytes) {
      FS.writeFile(path, new Uint8Array(bytes));
      done(path);
    }, function (error) {
      console.error("sternregen: can't load the replay " + wanted + ': ' + error.message);
      done(path); // missing: the program names it and ends with status 1
    });
  }

  function setUp() {
    FS.mkdir(stateFolder);
    FS.mount(IDBFS, {}, stateFolder);
    ENV.XDG_STATE_HOME = stateFolder;
    addRunDependency('kept-games');
    FS.syncfs(true, function (error) {
      if (error) console.error("sternregen: can't read the kept games: " + error);
      removeRunDependency('kept-games');
    });
    var wanted = params.get('replay');
    if (wanted) {
      addRunDependency('replay');
      fetchReplay(wanted, function (path) {
        ENV.STERNREGEN_REPLAY = path;
        if (params.has('fast')) ENV.STERNREGEN_REPLAY_FAST = '1';
        // Each frame's positions and scores on the console, as STERNREGEN_REPLAY_TRACE=1 prints.
        if (params.has('trace')) ENV.STERNREGEN_REPLAY_TRACE = '1';
        removeRunDependency('replay');
      });
    }
  }

  Module.preRun = (Module.preRun || []).concat([setUp]);
  // The lists as the program hands them over, a game at a time, until it shows them.
  var given = { best: [], matches: [] };
  Module.replays = {
    // After each game the program has kept: written through to IndexedDB.
    gamesKept: function () {
      FS.syncfs(false, function (error) {
        if (error) console.error("sternregen: can't keep the game in the browser: " + error);
      });
    },
    add: function (matches, name, score1, score2, winner, date, lengthMs) {
      given[matches ? 'matches' : 'best'].push({
        name: name, score1: score1, score2: score2, winner: winner, date: date, lengthMs: lengthMs,
      });
    },
    show: function () {
      showList(given.best, given.matches);
      given = { best: [], matches: [] };
    },
  };

  document.addEventListener('dragover', function (event) { event.preventDefault(); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    var file = event.dataTransfer.files[0];
    if (!file) return;
    file.arrayBuffer().then(function (bytes) {
      var text = '';
      new Uint8Array(bytes).forEach(function (b) { text += String.fromCharCode(b); });
      sessionStorage.setItem(droppedKey, text);
      var next = new URLSearchParams(location.search);
      next.set('replay', 'dropped');
      location.search = next.toString();
    });
  });
})();
