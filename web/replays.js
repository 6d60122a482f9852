// The page's replays: the kept games in the browser's storage (IndexedDB, mounted where the
// program keeps them on the desktop), listed in a panel of the page's (panels.js) with a button
// to watch and one to download each; a replay file dropped on the page, or named by ?replay=URL, is shown.
// The program itself reads, checks, records and keeps them (web/page_replays.cpp); this file
// only moves bytes between the page and the program's file system. ?fast shows a replay as
// fast as it goes, as --fast does on the desktop; ?trace prints each frame's state.
(function () {
  var stateFolder = '/state';
  var keptFolder = stateFolder + '/sternregen';
  var droppedKey = 'sternregen-dropped-replay';
  var params = new URLSearchParams(location.search);
  var panel = document.getElementById('replays');

  // The header lines of a replay file, as docs/replay-format.md lays them out.
  function header(bytes) {
    var text = new TextDecoder('latin1').decode(bytes.subarray(0, 1024));
    var lines = text.split('\n');
    if (lines[0] !== 'sternregen replay') return null;
    var fields = {};
    for (var i = 1; i < lines.length && lines[i].indexOf('stream ') !== 0; ++i) {
      var space = lines[i].indexOf(' ');
      if (space > 0 && !(lines[i].slice(0, space) in fields)) {
        fields[lines[i].slice(0, space)] = lines[i].slice(space + 1);
      }
    }
    var result = (fields.result || '').split(' ').map(Number);
    if (result.length !== 3 || result.some(isNaN)) return null;
    return {
      mode: fields.mode, date: fields.date || '', lengthMs: Number(fields.length) || 0,
      score1: result[0], score2: result[1], winner: result[2],
    };
  }

  // The same order as the desktop's --scores: by score, then the longer game, then the earlier.
  function better(a, b) {
    return b.score1 - a.score1 || b.lengthMs - a.lengthMs ||
      (a.date < b.date ? -1 : a.date > b.date ? 1 : 0) || (a.name < b.name ? -1 : 1);
  }
  function later(a, b) {
    return a.date > b.date ? -1 : a.date < b.date ? 1 : (a.name > b.name ? -1 : 1);
  }

  function keptGames() {
    var games = [];
    var names = [];
    try {
      names = FS.readdir(keptFolder);
    } catch (error) {
      return games;
    }
    names.forEach(function (name) {
      if (!/\.replay$/.test(name)) return;
      var game = null;
      try {
        game = header(FS.readFile(keptFolder + '/' + name));
      } catch (error) {
        game = null;
      }
      if (!game) {
        console.error('sternregen: skipping the kept game ' + name);
        return;
      }
      game.name = name;
      games.push(game);
    });
    return games;
  }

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
    games.slice(0, 10).forEach(function (game) {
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

  function showList() {
    var games = keptGames();
    var best = games.filter(function (g) { return g.mode === 'single'; }).sort(better);
    var matches = games.filter(function (g) { return g.mode === 'match'; }).sort(later);
    panel.replaceChildren();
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
      showList();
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
  Module.replays = {
    // After each game the program has kept: written through to IndexedDB, the list anew.
    gamesKept: function () {
      FS.syncfs(false, function (error) {
        if (error) console.error("sternregen: can't keep the game in the browser: " + error);
        showList();
      });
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
