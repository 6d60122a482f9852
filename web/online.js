// The page's online match: the panel "Online-Spiel" and the page's link to the relay on its
// own server (web/relay.mjs at /relay).
//
// "Raum öffnen" loads the page afresh as ?raum=neu: the page makes a room on the relay and
// shows the link to share, ?raum=CODE, which joins that room when opened (a desktop joins it
// with --join LINK). The program plays the match through Module.online (web/page_online.cpp):
// it sends and takes the lockstep's messages as bytes, unread here; the page reads only the
// relay's own messages (the room made, the pairing) and the reason a link closed.
(function () {
  var panel = document.getElementById('online');
  var params = new URLSearchParams(location.search);
  var wanted = params.get('raum');
  var codePattern = /^[ACDEFHJKMNPQRTUVWXY3479]{6}$/;
  var protocolVersion = 1;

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

  // The panel's content below its summary, which stays, so that it keeps its place.
  function show() {
    panel.replaceChildren.apply(panel, [panel.querySelector('summary')].concat(
      Array.prototype.slice.call(arguments)));
  }

  function openRoom() {
    var next = new URLSearchParams(location.search);
    next.set('raum', 'neu');
    location.search = next.toString();
  }

  function offer() {
    show(element('p', 'Zu zweit an zwei Rechnern spielen: einen Raum öffnen und den Link dem anderen Spieler schicken. Wer ihn öffnet, spielt mit.'),
      button('Raum öffnen', openRoom));
  }

  function linkFor(code) {
    var url = new URL(location.href);
    url.search = '';
    url.hash = '';
    url.searchParams.set('raum', code);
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
  panel.open = true;
  var creating = wanted === 'neu';
  var code = creating ? null : wanted.toUpperCase();
  if (!creating && !codePattern.test(code)) {
    showStatus('„' + wanted + '“ ist kein Raum.', true);
    return;
  }

  // The link to the relay. Everything from it is untrusted: a message of its own that is not
  // what the page waits for closes the link.
  var online = {
    role: creating ? 'host' : 'guest',
    state: 'connecting', // then waiting (for the other player), paired, closed
    reason: '',
    received: [],
    socket: null,
    send: function (bytes) {
      if (online.state !== 'paired') return false;
      online.socket.send(bytes);
      return true;
    },
    receive: function () {
      return online.received.length ? online.received.shift() : null;
    },
    close: function () {
      if (online.socket) online.socket.close(1000);
    },
  };
  Module.online = online;

  function closed(reason) {
    if (online.state === 'closed') return;
    online.state = 'closed';
    online.reason = reason;
    showStatus(reason, true);
  }

  var address = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host +
    '/relay' + (code ? '?room=' + code : '');
  var socket;
  try {
    socket = new WebSocket(address);
  } catch (error) {
    closed('Keine Verbindung zum Server: ' + error.message);
    return;
  }
  online.socket = socket;
  socket.binaryType = 'arraybuffer';
  showStatus(creating ? 'Der Raum wird geöffnet …' : 'Trete Raum ' + code + ' bei …');
  socket.addEventListener('open', function () {
    socket.send(JSON.stringify({ join: 'sternregen', version: protocolVersion, room: creating ? 'new' : code }));
  });
  socket.addEventListener('message', function (event) {
    if (online.state === 'paired') {
      // A program that takes nothing (not in the match) does not fill the page's memory.
      if (online.received.length >= 4096) {
        closed('Das Spiel nimmt die Nachrichten des anderen Spielers nicht an.');
        socket.close(1008);
        return;
      }
      online.received.push(typeof event.data === 'string'
        ? new TextEncoder().encode(event.data) : new Uint8Array(event.data));
      return;
    }
    var said = null;
    try {
      said = typeof event.data === 'string' ? JSON.parse(event.data) : null;
    } catch (error) {
      said = null;
    }
    if (said && said.relay === 'created' && creating && online.state === 'connecting' &&
        codePattern.test(said.room)) {
      online.state = 'waiting';
      showLink(said.room);
    } else if (said && said.relay === 'paired' && said.role === online.role) {
      online.state = 'paired';
      showStatus('Der andere Spieler ist da. Das Spiel läuft.');
    } else {
      closed('Der Server hat etwas Unerwartetes geschickt.');
      socket.close(1002);
    }
  });
  socket.addEventListener('close', function (event) {
    closed(event.reason || (online.state === 'paired'
      ? 'Die Verbindung zum anderen Spieler ist abgebrochen.'
      : 'Keine Verbindung zum Server.'));
  });
})();
