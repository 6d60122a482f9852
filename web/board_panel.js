// The panel "Bestenliste": the board of best scores served beside the page (docs/board-api.md),
// one of the page's panels (panels.js). It lists the board's best 20, each to be watched, and
// starts a ranked game: the next single-player game asks the board for a seed as it begins,
// which the program's ranked binding makes the game's first clock reading (web/page_board.cpp),
// and its replay goes to the board at the end; the place, or the board's reason for refusing
// it, shows in the panel. Nothing goes to the board unless the player starts a ranked game.
// Everything the board answers is untrusted: bounded in size and time, checked field by field,
// and put into the page as text, never as HTML.
(function () {
  var base = '/board';
  var listLength = 20;
  var seedWaitMs = 1000;
  var submitWaitMs = 60000;
  var listWaitMs = 5000;
  var answerLimit = 64 * 1024;
  var panel = document.getElementById('board');

  function element(tag, text, className) {
    var made = document.createElement(tag);
    if (text !== undefined) made.textContent = text;
    if (className) made.className = className;
    return made;
  }

  // What the board answered, as {status, body}; fails with a German reason for an answer that
  // did not come in time, is larger than the limit or is no JSON object.
  function ask(path, options, waitMs) {
    var controller = new AbortController();
    var timer = setTimeout(function () { controller.abort(); }, waitMs);
    options.signal = controller.signal;
    options.cache = 'no-store';
    return fetch(base + path, options).then(function (response) {
      var reader = response.body.getReader();
      var parts = [];
      var size = 0;
      function more() {
        return reader.read().then(function (step) {
          if (step.done) return;
          size += step.value.length;
          if (size > answerLimit) {
            controller.abort();
            throw new Error('Die Antwort der Bestenliste ist zu groß.');
          }
          parts.push(step.value);
          return more();
        });
      }
      return more().then(function () {
        var bytes = new Uint8Array(size);
        var at = 0;
        parts.forEach(function (part) { bytes.set(part, at); at += part.length; });
        var body;
        try {
          body = JSON.parse(new TextDecoder().decode(bytes));
        } catch (error) {
          body = null;
        }
        if (body === null || typeof body !== 'object' || Array.isArray(body)) {
          // A server of the page alone, without the board beside it.
          if (response.status === 404) throw new Error('Neben dieser Seite läuft keine Bestenliste.');
          throw new Error('Die Bestenliste antwortet nicht verständlich (' + response.status + ').');
        }
        return { status: response.status, body: body };
      });
    }).catch(function (error) {
      if (controller.signal.aborted && !/zu groß/.test(error.message)) {
        throw new Error('Die Bestenliste hat nicht innerhalb von ' +
          (waitMs >= 1000 ? waitMs / 1000 + ' s' : waitMs + ' ms') + ' geantwortet.');
      }
      if (error instanceof TypeError) throw new Error('Die Bestenliste ist nicht erreichbar.');
      throw error;
    }).finally(function () { clearTimeout(timer); });
  }

  // The board's German reason for a refusal, or ours for an answer without one.
  function refusal(answer) {
    var reason = answer.body.reason;
    if (typeof reason === 'string' && reason.length > 0) return reason.slice(0, 300);
    return 'Die Bestenliste hat abgelehnt (' + answer.status + ').';
  }

  function whole(value, least, most) {
    return Number.isSafeInteger(value) && value >= least && value <= most;
  }

  // The board's rule for names: 1 to 16 letters, marks, digits, punctuation, symbols or plain
  // spaces, none first or last. Empty when it is one, else why not.
  function nameProblem(name) {
    if (name.length === 0) return 'Bitte einen Namen eingeben.';
    if (Array.from(name).length > 16) return 'Der Name ist länger als 16 Zeichen.';
    if (!/^[\p{L}\p{M}\p{N}\p{P}\p{S} ]+$/u.test(name)) {
      return 'Der Name darf nur Buchstaben, Ziffern, Satz- und Sonderzeichen und Leerzeichen enthalten.';
    }
    if (name[0] === ' ' || name[name.length - 1] === ' ') {
      return 'Der Name darf nicht mit einem Leerzeichen beginnen oder enden.';
    }
    return '';
  }

  function entryOf(item) {
    if (item === null || typeof item !== 'object') return null;
    var ok = whole(item.place, 1, 2147483647) && whole(item.score, 0, 2147483647) &&
      whole(item.lengthMs, 0, 2147483647) && typeof item.name === 'string' &&
      nameProblem(item.name) === '' && typeof item.date === 'string' &&
      /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/.test(item.date) && typeof item.replay === 'string' &&
      new RegExp('^' + base + '/replays/\\d{1,15}$').test(item.replay);
    return ok ? item : null;
  }

  function length(ms) {
    var seconds = Math.floor(ms / 1000);
    return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
  }

  function watch(replay) {
    var next = new URLSearchParams(location.search);
    next.set('replay', replay);
    location.search = next.toString();
  }

  // The panel's parts, made once; the list and the messages change.
  var list = element('div', undefined, 'board-list');
  var nameField = element('input');
  nameField.id = 'board-name';
  nameField.type = 'text';
  nameField.autocomplete = 'nickname';
  nameField.spellcheck = false;
  nameField.maxLength = 64; // the rule counts characters; this only bounds the typing
  var nameLabel = element('label', 'Name');
  nameLabel.htmlFor = nameField.id;
  var rankedButton = element('button', 'Gewertet spielen');
  rankedButton.type = 'button';
  rankedButton.id = 'board-ranked';
  var message = element('p', '', 'board-message');
  message.id = 'board-message';
  message.setAttribute('role', 'status');

  function say(text) {
    message.textContent = text;
  }

  function showEntries(entries) {
    var table = element('table');
    var head = element('tr');
    ['Platz', 'Name', 'Punkte', 'Datum (UTC)', 'Länge', ''].forEach(function (title) {
      head.appendChild(element('th', title));
    });
    table.appendChild(head);
    entries.forEach(function (entry) {
      var row = element('tr');
      row.dataset.place = entry.place;
      [String(entry.place), entry.name, String(entry.score),
        entry.date.slice(0, 10) + ' ' + entry.date.slice(11, 16), length(entry.lengthMs),
      ].forEach(function (text) { row.appendChild(element('td', text)); });
      var cell = element('td');
      var button = element('button', 'Ansehen');
      button.type = 'button';
      button.addEventListener('click', function () { watch(entry.replay); });
      cell.appendChild(button);
      row.appendChild(cell);
      table.appendChild(row);
    });
    list.replaceChildren(entries.length ? table : element('p', 'Noch keine Einträge.', 'none'));
  }

  function refresh() {
    ask('/top?n=' + listLength, { method: 'GET' }, listWaitMs).then(function (answer) {
      var items = answer.body.entries;
      if (answer.status !== 200) throw new Error(refusal(answer));
      if (!Array.isArray(items) || items.length > listLength) {
        throw new Error('Die Liste der Bestenliste ist beschädigt.');
      }
      var entries = items.map(entryOf);
      if (entries.indexOf(null) >= 0) throw new Error('Die Liste der Bestenliste ist beschädigt.');
      showEntries(entries);
    }).catch(function (error) {
      list.replaceChildren(element('p', error.message, 'none'));
    });
  }

  // The ranked game the player asked for: its name from the click, its seed's id once the game
  // has begun. One game per click.
  var wanted = null;
  var running = null;

  // The menu takes a key only while it is held, so 1 is held for a moment.
  function pressOne() {
    var canvas = document.getElementById('screen');
    ['keydown', 'keyup'].forEach(function (type, i) {
      setTimeout(function () {
        var event = new KeyboardEvent(type, { key: '1', code: 'Digit1', bubbles: true, cancelable: true });
        // The emulation reads the legacy key numbers, which a made event does not carry.
        Object.defineProperty(event, 'keyCode', { value: 49 });
        Object.defineProperty(event, 'which', { value: 49 });
        canvas.dispatchEvent(event);
      }, i * 150);
    });
  }

  rankedButton.addEventListener('click', function () {
    var name = nameField.value;
    var problem = nameProblem(name);
    if (problem) {
      say(problem);
      nameField.focus();
      return;
    }
    wanted = { name: name };
    say('Das nächste Einzelspiel zählt für die Bestenliste.');
    if (document.body.dataset.state === 'running') pressOne();
  });

  panel.append(element('h2', 'Bestenliste'), list, nameLabel, ' ', nameField, ' ', rankedButton,
    message, element('p', 'Gewertet werden nur Spiele, die mit einem Startwert der Bestenliste ' +
      'gespielt wurden; sie spielt jedes Spiel mit den Regeln des Spiels nach. Gespeicherte ' +
      'Spiele nimmt sie darum nicht an.', 'board-hint'));
  panels.whenOpened('board', refresh);

  Module.board = {
    wantsSeed: function () { return wanted !== null; },
    // As a single-player game begins: the board's seed, or null within about a second.
    seedForGame: function (done) {
      var name = wanted.name;
      wanted = null;
      ask('/seeds', { method: 'POST' }, seedWaitMs).then(function (answer) {
        var id = answer.body.id;
        var seed = answer.body.seed;
        if (answer.status !== 201 && answer.status !== 200) throw new Error(refusal(answer));
        if (typeof id !== 'string' || !/^[0-9a-f]{32}$/.test(id) || !whole(seed, 1, 1073741823)) {
          throw new Error('Der Startwert der Bestenliste ist beschädigt.');
        }
        running = { name: name, id: id };
        say('Gewertetes Spiel läuft …');
        done(seed);
      }).catch(function (error) {
        say(error.message + ' Dieses Spiel wird nicht gewertet.');
        done(null);
      });
    },
    // The ranked game's replay file, after its end pause.
    gameEnded: function (bytes) {
      var game = running;
      running = null;
      if (!game) return;
      say('Die Bestenliste prüft das Spiel …');
      var path = '/games?seed=' + game.id + '&name=' + encodeURIComponent(game.name);
      ask(path, {
        method: 'POST', body: bytes, headers: { 'Content-Type': 'application/octet-stream' },
      }, submitWaitMs).then(function (answer) {
        var b = answer.body;
        if (answer.status !== 201 && answer.status !== 200) throw new Error(refusal(answer));
        if (!whole(b.total, 1, 2147483647) || !whole(b.place, 1, b.total) ||
          !whole(b.score, 0, 2147483647)) {
          throw new Error('Die Antwort der Bestenliste ist beschädigt.');
        }
        say('Platz ' + b.place + ' von ' + b.total + ' mit ' + b.score + ' Punkten.');
        refresh();
      }).catch(function (error) {
        say('Nicht gewertet: ' + error.message);
      });
    },
  };
})();
