// The page's replays: the kept games in the browser's storage (IndexedDB, mounted where the
// program keeps them on the desktop), listed in a panel of the page's (panels.js) with a button
// to watch and one to download each; a replay file dropped on the page, or named by ?replay=URL,
// is shown. The program itself reads, checks, ranks, records and keeps them
// (web/page_replays.cpp) and hands the lists over; this file renders them and moves bytes
// between the page and the program's file system, bounded in size and time, and says in the
// player's words why a replay cannot play. ?fast shows a replay as fast as it goes, as --fast
// does on the desktop; ?trace prints each frame's state.
(function () {
  var stateFolder = '/state';
  var keptFolder = stateFolder + '/sternregen';
  var droppedKey = 'sternregen-dropped-replay';
  var params = new URLSearchParams(location.search);
  var panel = document.getElementById('replays');

  // A replay holds some 4 KB a minute: this is hours of play, and keeps a link or a drop from
  // filling the browser's memory.
  var largestReplay = 2 * 1024 * 1024;
  var tooLarge = 'Die Datei ist größer als 2 MB; eine Wiederholung ist viel kleiner.';
  // How long a link's server may take to answer, and to send the whole file.
  var answerMs = 10000;
  var wholeMs = 30000;
  // Why the last dropped file could not be shown, for the panel.
  var dropRefused = null;

  // The program's reason (on standard error, in its own words) for a replay it refuses, in the
  // player's; null where it names none.
  var refusals = [
    [/: the file is empty$/, 'Die Datei ist leer.'],
    [/: not a replay/, 'Die Datei ist keine Wiederholung.'],
    [/: cut short/, 'Die Datei ist abgeschnitten.'],
    [/: recorded in format/, 'Die Datei hat ein Format, das dieses Spiel nicht kennt.'],
    [/: recorded with other sprites/, 'Die Wiederholung ist mit anderen Bildern des Spiels aufgenommen.'],
    [/: it cannot be read$/, 'Die Datei fehlt.'],
    [/: there is no such game/, 'Dieses Spiel ist nicht mehr gespeichert.'],
    [/: damaged/, 'Die Datei ist beschädigt.'],
  ];
  function refusal(errorLines) {
    var line = errorLines.filter(function (l) { return /^sternregen: can't play the /.test(l); }).pop();
    if (!line) return null;
    var known = refusals.find(function (entry) { return entry[0].test(line); });
    return known ? known[1] : 'Die Datei ist beschädigt.';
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

  // The lists last shown, to show again with a dropped file's refusal.
  var shown = { best: [], matches: [] };

  function showList(best, matches) {
    shown = { best: best, matches: matches };
    panel.replaceChildren();
    if (dropRefused) {
      var refused = document.createElement('p');
      refused.className = 'refused';
      refused.setAttribute('role', 'alert');
      refused.textContent = dropRefused;
      panel.appendChild(refused);
    }
    list('Beste Spiele', best, function (g) { return g.score1 + ' Punkte'; });
    list('Letzte Zweispieler-Spiele', matches, function (g) {
      var result = g.winner ? 'Spieler ' + g.winner + ' gewinnt' : 'kein Sieger';
      return result + ' ' + g.score1 + ':' + g.score2;
    });
    var hint = document.createElement('p');
    hint.textContent = 'Eine Wiederholungsdatei auf die Seite ziehen, um sie anzusehen.';
    panel.appendChild(hint);
  }

  // The bytes of a replay as one string of Latin-1 characters, for the session's storage, and
  // back; in slices, as a string of a few MB made one character at a time takes long.
  function asText(bytes) {
    var parts = [];
    for (var at = 0; at < bytes.length; at += 8192) {
      parts.push(String.fromCharCode.apply(null, bytes.subarray(at, at + 8192)));
    }
    return parts.join('');
  }
  function asBytes(text) {
    return Uint8Array.from(text, function (c) { return c.charCodeAt(0); });
  }

  // The body of a link's answer, read no further than largestReplay and no longer than wholeMs.
  function fetchBounded(address) {
    var stop = new AbortController();
    var why = null;
    var timer = setTimeout(function () {
      why = 'Der Server hat nicht innerhalb von ' + answerMs / 1000 + ' s geantwortet.';
      stop.abort();
    }, answerMs);
    function refuse(reason) {
      why = reason;
      stop.abort();
      throw new Error(reason);
    }
    return fetch(address, { signal: stop.signal }).then(function (response) {
      clearTimeout(timer);
      timer = setTimeout(function () {
        why = 'Die Datei ist nicht innerhalb von ' + wholeMs / 1000 + ' s gekommen.';
        stop.abort();
      }, wholeMs);
      if (!response.ok) {
        refuse('Der Server gibt die Datei nicht heraus: ' + response.status +
          (response.statusText ? ' ' + response.statusText : '') + '.');
      }
      if (Number(response.headers.get('Content-Length')) > largestReplay) refuse(tooLarge);
      var reader = response.body.getReader();
      var chunks = [];
      var size = 0;
      function read() {
        return reader.read().then(function (part) {
          if (part.done) return;
          size += part.value.length;
          if (size > largestReplay) refuse(tooLarge);
          chunks.push(part.value);
          return read();
        });
      }
      return read().then(function () {
        var bytes = new Uint8Array(size);
        var at = 0;
        chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.length; });
        return bytes;
      });
    }).then(function (bytes) {
      clearTimeout(timer);
      return bytes;
    }, function (error) {
      clearTimeout(timer);
      // A server that cannot be reached and one that does not let this page read its file
      // (CORS) look the same from here.
      throw new Error(why ||
        'Der Server ist nicht erreichbar oder gibt die Datei dieser Seite nicht frei (CORS).');
    });
  }

  // The bytes of the replay the address names, into the program's file system before it starts;
  // a reason, on the page, where none can be had.
  function fetchReplay(wanted, done) {
    if (wanted.indexOf('kept:') === 0) {
      done(keptFolder + '/' + wanted.slice(5).replace(/\//g, ''));
      return;
    }
    var path = '/replay.replay';
    if (wanted === 'dropped') {
      var dropped = sessionStorage.getItem(droppedKey);
      if (dropped === null) {
        Module.replayRefused(
          'Die abgelegte Datei ist nicht mehr da. Ziehe sie noch einmal auf die Seite.');
        return;
      }
      FS.writeFile(path, asBytes(dropped));
      done(path);
      return;
    }
    fetchBounded(wanted).then(function (bytes) {
      FS.writeFile(path, bytes);
      done(path);
    }, function (error) {
      console.error("sternregen: can't load the replay " + wanted + ': ' + error.message);
      Module.replayRefused(error.message);
    });
  }

  // Why a dropped file does not play, in the panel, which opens; the game goes on.
  function refuseDrop(reason) {
    console.error("sternregen: can't show the dropped replay: " + reason);
    dropRefused = 'Die abgelegte Datei lässt sich nicht abspielen. ' + reason;
    showList(shown.best, shown.matches);
    panels.open('replays');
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
    refusal: refusal,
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
    if (file.size > largestReplay) {
      refuseDrop(tooLarge);
      return;
    }
    file.arrayBuffer().then(function (bytes) {
      try {
        sessionStorage.setItem(droppedKey, asText(new Uint8Array(bytes)));
      } catch (error) {
        refuseDrop('Der Browser hat keinen Platz, sie für das Abspielen bereitzulegen.');
        return;
      }
      var next = new URLSearchParams(location.search);
      next.set('replay', 'dropped');
      location.search = next.toString();
    }, function () {
      refuseDrop('Der Browser kann sie nicht lesen.');
    });
  });
})();
