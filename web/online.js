// The page's online match: the panel "Online-Spiel" (one of the page's panels, panels.js) and
// the page's link to the relay on its own server (web/relay.mjs at /relay).
//
// "Raum öffnen" loads the page afresh as ?room=new: the page makes a room on the relay and
// shows the link to share, ?room=CODE, which joins that room when opened (a desktop joins it
// with --join LINK). docs/online-protocol.md has the messages: this file sends the join and
// reads the relay's answers (text frames); the program plays the match through Module.online
// (web/page_link.cpp), whose game messages (binary frames) pass here unread.
(function () {
  var panel = document.getElementById('online');
  var params = new URLSearchParams(location.search);
  var wanted = params.get('room');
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

  function linkFor(code) {
    var url = new URL(location.href);
    url.search = '';
    url.hash = '';
    url.searchParams.set('room', code);
    return url.href;
  }

  function showLink(code) {
    var link = linkFor(code);
    var field = element('input');
    field.type = 'text';
    field.readOnly = true;
    field.value = link;
    field.id = 'online-link';
    field.setAttribute('aria-label', 'Link zum Raum');
    field.addEventListener('focus', function () { field.select(); });
    var copy = button('Link kopieren', function () {
      if (!navigator.clipboard) { field.select(); return; }
      navigator.clipboard.writeText(link).then(function () { copy.textContent = 'Kopiert'; },
        function () { field.select(); });
    });
    var status = element('p', 'Warte auf den anderen Spieler …', 'status');
    show(element('p', 'Raum ' + code + '. Diesen Link dem anderen Spieler schicken:'),
      element('p', undefined, 'link'), status,
      element('p', 'Am Desktop: sternregen --join ' + link, 'hint'));
    panel.querySelector('.link').append(field, ' ', copy);
  }

  function showStatus(text, withNewRoom) {
    var parts = [element('p', text, 'status')];
    if (withNewRoom) parts.push(button('Neuen Raum öffnen', openRoom));
    show.apply(null, parts);
  }

  if (wanted === null) {
    offer();
    return;
  }
  // A page that makes or joins a room shows how that goes from the start.
  panels.open('online');
  var creating = wanted === 'new';
  var code = creating ? null : wanted.toUpperCase();
  if (!creating && !codePattern.test(code)) {
    showStatus('„' + wanted + '“ ist kein Raum.', true);
    return;
  }

  // The link to the relay. Everything from it is untrusted: a text that is not one the page
  // waits for closes the link.
  var online = {
    role: creating ? 'host' : 'guest',
    state: 'connecting', // then waiting (for the other player), paired, closed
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
      closed('Die Verbindung zum anderen Spieler ist beendet.');
    },
  };
  Module.online = online;

  function closed(reason) {
    if (online.state === 'closed') return;
    if (online.state !== 'paired') showPlainAddress();
    online.state = 'closed';
    showStatus(reason, true);
    woken();
  }

  // The room is done with (met, or never to be): loaded afresh, the page is the plain game.
  function showPlainAddress() {
    var plain = new URL(location.href);
    plain.searchParams.delete('room');
    history.replaceState(history.state, '', plain.href);
  }

  function woken() {
    if (online.wake) online.wake();
  }

  // At each start, a page that is hidden says so (it may have been since before the two met).
  function seen(bytes) {
    if (bytes[0] !== 4) return;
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
  showStatus(creating ? 'Der Raum wird geöffnet …' : 'Trete Raum ' + code + ' bei …');
  socket.addEventListener('open', function () {
    socket.send('join ' + protocolVersion + (creating ? ' host' : ' guest ' + code));
  });
  socket.addEventListener('message', function (event) {
    if (typeof event.data !== 'string') {
      if (online.state !== 'paired') {
        broken('Der Server hat vor dem anderen Spieler etwas geschickt.');
      } else if (online.received.length >= 4096) {
        // A program that takes nothing (not in the match) does not fill the page's memory.
        broken('Das Spiel nimmt die Nachrichten des anderen Spielers nicht an.');
      } else {
        var bytes = new Uint8Array(event.data);
        online.received.push(bytes);
        seen(bytes);
        woken();
      }
      return;
    }
    var words = event.data.split(' ');
    if (words[0] === 'room' && words.length === 2 && creating && online.state === 'connecting' &&
        codePattern.test(words[1])) {
      online.state = 'waiting';
      showLink(words[1]);
      // Until the match shows, the picture's notice says what the page waits for.
      if (document.body.dataset.state === 'loading') {
        document.getElementById('notice-title').textContent = 'Warte auf den anderen Spieler …';
        document.getElementById('notice-progress').hidden = true;
      }
    } else if (event.data === 'paired' && online.state !== 'paired') {
      online.state = 'paired';
      showStatus('Der andere Spieler ist da. Du steuerst Schiff ' + (creating ? '1' : '2') +
        ' mit den Pfeiltasten, mit W, A, S, D oder mit einem Pad.');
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
      : 'Keine Verbindung zum Server.');
  });
})();
