// The page's online match: the panel "Online-Spiel" (one of the page's panels, panels.js) and
// the page's link to the relay on its own server (web/relay.mjs at /relay).
//
// "Raum öffnen" loads the page afresh as ?room=new: the page makes a room on the relay and
// shows the link to share, ?room=CODE, which joins that room when opened (a desktop joins it
// with --join LINK), and the link to watch, ?watch=CODE, which watches the room's matches (a
// desktop with --watch LINK). docs/online-protocol.md has the messages: this file sends the
// join and reads the relay's answers (text frames); the program plays or watches the match
// through Module.online (web/page_link.cpp), whose game messages (binary frames) pass here
// unread.
(function () {
  var panel = document.getElementById('online');
  var params = new URLSearchParams(location.search);
  var wanted = params.get('room');
  var watcher = wanted === null && params.get('watch') !== null;
  if (watcher) wanted = params.get('watch');
  var codePattern = /^[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{4,16}$/;
  var protocolVersion = 1;
  // The relay's refusals in the player's words.
  var refusals = {
    'version': 'Der andere Spieler hat eine andere Version des Spiels.',
    'no-room': 'Diesen Raum gibt es nicht (mehr).',
    'full': 'In diesem Raum spielen schon zwei.',
    'malformed': 'Der Server hat die Anmeldung nicht verstanden.',
    'too-many-rooms': 'Der Server hat gerade keinen Platz für weitere Räume.',
    'too-many-connections': 'Zu viele Verbindungen von diesem Rechner zum Server.',
    'flood': 'Zu viele Anmeldungen oder Nachrichten an den Server. Später noch einmal versuchen.',
  };
  // Those that say something else to a watcher.
  var watchRefusals = {
    'version': 'Die Spieler in diesem Raum haben eine andere Version des Spiels.',
    'full': 'Diesem Raum sehen schon so viele zu, wie er zulässt.',
    'too-late': 'Das Spiel in diesem Raum läuft schon zu lange, um ihm noch zuzuschauen. Sein nächstes Spiel ist von Anfang an zu sehen.',
  };
  // A watcher is sent the whole match it came in on at once (up to 32,768 messages, what the
  // relay keeps), a player about 62 messages a second.
  var queueLimit = watcher ? 40000 : 4096;

  function element(tag, text, className) {
    var e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (className) e.className = className;
    return e;
  }

  function button(text, action) {
    var b = element('button', text);
    b.type = 'button';
    b.addEventListener('click', action);
    return b;
  }

  function show() {
    panel.replaceChildren.apply(panel, arguments);
  }

  // The page afresh with nothing else to do (no replay to show).
  function openRoom() {
    location.search = '?room=new';
  }

  function offer() {
    show(element('p', 'Zu zweit an zwei Rechnern spielen: einen Raum öffnen und den Link dem anderen Spieler schicken. Wer ihn öffnet, spielt mit.'),
      button('Raum öffnen', openRoom));
  }

  // The page's link that joins the room (key room) or watches it (key watch).
  function linkFor(key, code) {
    var url = new URL(location.href);
    url.search = '';
    url.hash = '';
    url.searchParams.set(key, code);
    return url.href;
  }

  // A link to read and copy, in a line of its own.
  function linkLine(link, id, label, copyText) {
    var field = element('input');
    field.type = 'text';
    field.readOnly = true;
    field.value = link;
    field.id = id;
    field.setAttribute('aria-label', label);
    field.addEventListener('focus', function () { field.select(); });
    var copy = button(copyText, function () {
      if (!navigator.clipboard) { field.select(); return; }
      navigator.clipboard.writeText(link).then(function () { copy.textContent = 'Kopiert'; },
        function () { field.select(); });
    });
    var line = element('p', undefined, 'link');
    line.append(field, ' ', copy);
    return line;
  }

  // Whoever has the link watches the room's matches, in a page or on a desktop.
  function watchParts(code) {
    var link = linkFor('watch', code);
    return [element('p', 'Zum Zuschauen diesen Link schicken:'),
      linkLine(link, 'online-watch-link', 'Link zum Zuschauen', 'Zuschau-Link kopieren'),
      element('p', 'Am Desktop zuschauen: sternregen --watch ' + link, 'hint')];
  }

  function showLink(code) {
    var link = linkFor('room', code);
    show.apply(null, [element('p', 'Raum ' + code + '. Diesen Link dem anderen Spieler schicken:'),
      linkLine(link, 'online-link', 'Link zum Raum', 'Link kopieren'),
      element('p', 'Warte auf den anderen Spieler …', 'status'),
      element('p', 'Am Desktop: sternregen --join ' + link, 'hint')].concat(watchParts(code)));
  }

  function showStatus(text, withNewRoom, more) {
    var parts = [element('p', text, 'status')];
    if (withNewRoom) parts.push(button('Neuen Raum öffnen', openRoom));
    show.apply(null, parts.concat(more || []));
  }

  if (wanted === null) {
    offer();
    return;
  }
  // A page that makes or joins a room shows how that goes from the start.
  panels.open('online');
  var creating = !watcher && wanted === 'new';
  var code = creating ? null : wanted.toUpperCase();
  if (!creating && !codePattern.test(code)) {
    showStatus('„' + wanted + '“ ist kein Raum.', true);
    return;
  }

  // The link to the relay. Everything from it is untrusted: a text that is not one the page
  // waits for closes the link.
  var online = {
    role: watcher ? 'watcher' : creating ? 'host' : 'guest',
    // Then waiting (for the other player), paired, closed; a watcher's: watching, closed.
    state: 'connecting',
    received: [],
    socket: null,
    // A match has been started (the game message start, type 4, has gone one way): from then
    // on the page says when it is hidden. Before it, both sides are still meeting, and a
    // hidden notice would not reach the match it is meant for.
    started: false,
    // The program's wait for the pairing or the next message (web/page_link.cpp), while it
    // waits.
    wake: null,
    send: function (bytes) {
      if (online.state !== 'paired') return false;
      online.socket.send(bytes);
      seen(bytes);
      return true;
    },
    close: function () {
      if (online.socket) online.socket.close(1000);
      closed(watcher ? 'Das Zuschauen ist beendet.' : 'Die Verbindung zum anderen Spieler ist beendet.');
    },
  };
  Module.online = online;

  // A watcher's address keeps the room while it watches, so that a reload watches on; once
  // it ends, the page is the plain game.
  function closed(reason, more) {
    if (online.state === 'closed') return;
    if (online.state !== 'paired') showPlainAddress();
    online.state = 'closed';
    showStatus(reason, true, more);
    woken();
  }

  // The room is done with (met, or never to be): loaded afresh, the page is the plain game.
  function showPlainAddress() {
    var plain = new URL(location.href);
    plain.searchParams.delete(watcher ? 'watch' : 'room');
    history.replaceState(history.state, '', plain.href);
  }

  function woken() {
    if (online.wake) online.wake();
  }

  // At each start, a page that is hidden says so (it may have been since before the two met).
  // A watcher says nothing: the players do not wait for it.
  function seen(bytes) {
    if (watcher || bytes[0] !== 4) return;
    online.started = true;
    if (document.hidden) sayHidden();
  }

  function sayHidden() {
    online.socket.send(new Uint8Array([6, document.hidden ? 1 : 0]));
  }

  function broken(reason) {
    closed(reason);
    online.socket.close();
  }

  var socket;
  try {
    // The code in the address too, for a proxy that routes rooms to relays (docs/relay.md).
    socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host +
      '/relay' + (code ? '?room=' + code : ''));
  } catch (error) {
    closed('Keine Verbindung zum Server: ' + error.message);
    return;
  }
  online.socket = socket;
  socket.binaryType = 'arraybuffer';
  showStatus(creating ? 'Der Raum wird geöffnet …'
    : watcher ? 'Verbinde zum Zuschauen mit Raum ' + code + ' …' : 'Trete Raum ' + code + ' bei …');
  socket.addEventListener('open', function () {
    socket.send('join ' + protocolVersion + (creating ? ' host' : (watcher ? ' watch ' : ' guest ') + code));
  });
  // What the relay says to a watcher; false for what it never says to one.
  function watcherHeard(text) {
    var words = text.split(' ');
    if (text === 'watching' && online.state === 'connecting') {
      online.state = 'watching';
      showStatus('Du schaust dem Spiel in Raum ' + code + ' zu. Escape oder 3 beendet das Zuschauen.',
        false, watchParts(code));
      woken();
    } else if (text === 'left' && online.state === 'watching') {
      closed('Der Raum ist geschlossen; es gibt nichts mehr zu sehen.');
    } else if (text === 'behind' && online.state === 'watching') {
      closed('Diese Seite kam mit dem Spiel nicht mehr mit: der Server hat das Zuschauen beendet.');
    } else if (words[0] === 'refused' && words.length === 2 && online.state === 'connecting' &&
        (watchRefusals.hasOwnProperty(words[1]) || refusals.hasOwnProperty(words[1]))) {
      // The next match can be watched: the same link again, at its start.
      var again = words[1] === 'too-late' ? [button('Noch einmal versuchen', function () {
        location.search = '?watch=' + code;
      })] : [];
      closed(watchRefusals.hasOwnProperty(words[1]) ? watchRefusals[words[1]] : refusals[words[1]], again);
    } else {
      return false;
    }
    return true;
  }
  socket.addEventListener('message', function (event) {
    if (typeof event.data !== 'string') {
      if (online.state !== 'paired' && online.state !== 'watching') {
        broken(watcher ? 'Der Server hat vor dem Zuschauen etwas geschickt.'
          : 'Der Server hat vor dem anderen Spieler etwas geschickt.');
      } else if (online.received.length >= queueLimit) {
        // A program that takes nothing (not in the match) does not fill the page's memory.
        broken(watcher ? 'Diese Seite kam mit dem Spiel nicht mehr mit: zu viele Nachrichten warten.'
          : 'Das Spiel nimmt die Nachrichten des anderen Spielers nicht an.');
      } else {
        var bytes = new Uint8Array(event.data);
        online.received.push(bytes);
        seen(bytes);
        woken();
      }
      return;
    }
    var words = event.data.split(' ');
    if (watcher) {
      if (!watcherHeard(event.data)) broken('Der Server hat etwas Unerwartetes geschickt.');
    } else if (words[0] === 'room' && words.length === 2 && creating && online.state === 'connecting' &&
        codePattern.test(words[1])) {
      online.state = 'waiting';
      code = words[1];
      showLink(code);
      // Until the match shows, the picture's notice says what the page waits for.
      if (document.body.dataset.state === 'loading') {
        document.getElementById('notice-title').textContent = 'Warte auf den anderen Spieler …';
        document.getElementById('notice-progress').hidden = true;
      }
    } else if (event.data === 'paired' && online.state !== 'paired') {
      online.state = 'paired';
      showStatus('Der andere Spieler ist da. Du steuerst Schiff ' + (creating ? '1' : '2') +
        ' mit den Pfeiltasten, mit W, A, S, D oder mit einem Pad.', false, watchParts(code));
      woken();
      showPlainAddress();
    } else if (event.data === 'left') {
      closed(online.state === 'paired' ? 'Der andere Spieler hat das Spiel verlassen.'
        : 'Der Raum ist abgelaufen: niemand ist beigetreten.');
    } else if (words[0] === 'refused' && words.length === 2 && refusals.hasOwnProperty(words[1])) {
      closed(refusals[words[1]]);
    } else {
      broken('Der Server hat etwas Unerwartetes geschickt.');
    }
  });
  // A hidden page makes no frames, so it tells the other side at once, rather than falling
  // silent: the game message hidden (type 6) with 1, and with 0 once it is shown again.
  document.addEventListener('visibilitychange', function () {
    if (online.state === 'paired' && online.started) sayHidden();
  });
  socket.addEventListener('close', function () {
    closed(online.state === 'paired' ? 'Die Verbindung zum anderen Spieler ist abgebrochen.'
      : online.state === 'watching' ? 'Die Verbindung zum Server ist abgebrochen.'
      : 'Keine Verbindung zum Server.');
  });
})();
