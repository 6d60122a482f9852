// The page around the program: it loads the program and shows how far the download is, says
// on the page why the program could not start or had to stop (the console keeps the details),
// offers a new start after the end or a failure (after a replay, the way back to the game),
// smooths the picture shown below 1:1, keeps the line of keys in step with what is on screen,
// switches full screen, keeps the screen awake while the program runs, and has the page's files
// kept for a visit offline (sw.js). The states are on the body as data-state: loading, running,
// ended, failed.
(function () {
  var body = document.body;
  var canvas = document.getElementById('screen');
  var keyText = document.getElementById('keys-text');
  var notice = document.getElementById('notice');
  var title = document.getElementById('notice-title');
  var progress = document.getElementById('notice-progress');
  var reason = document.getElementById('notice-reason');
  var restart = document.getElementById('restart');
  var backToGame = document.getElementById('back-to-game');
  // A replay the address names (replays.js): its end and its failures lead back to the game.
  var showsReplay = !!new URLSearchParams(location.search).get('replay');
  var fullScreen = document.getElementById('fullscreen');

  // What the program wrote to standard output, and how much of it came before its first frame;
  // the last lines it wrote to standard error.
  var output = [];
  var errors = [];
  var errorsKept = 50;
  var linesBeforeFirstFrame = null;

  // The picture is smooth where it is shown smaller than 1:1.
  function smoothWhereShrunk() {
    var shownWidth = canvas.getBoundingClientRect().width * window.devicePixelRatio;
    canvas.classList.toggle('smooth', shownWidth < canvas.width - 0.5);
  }

  function setState(state, message, details) {
    body.dataset.state = state;
    keyText.textContent = pageKeys.lineFor(state, showsReplay);
    notice.hidden = message === undefined;
    title.textContent = message || '';
    reason.textContent = details || '';
    reason.hidden = !details;
    progress.hidden = state !== 'loading';
    // After a replay: back to the game, and once more where it played to its end; the same
    // address would only fail again.
    restart.hidden = showsReplay ? state !== 'ended' : state !== 'ended' && state !== 'failed';
    restart.textContent = showsReplay ? 'Noch einmal ansehen' : 'Neu starten';
    backToGame.hidden = !showsReplay || (state !== 'ended' && state !== 'failed');
    keepAwake(state === 'running');
    if (state === 'ended') watchPadsForRestart();
  }

  function fail(message, details) {
    if (body.dataset.state === 'failed') return;
    console.error('sternregen: ' + message + (details ? ' (' + details + ')' : ''));
    setState('failed', message, details);
    if (showsReplay) backToGame.focus();
  }

  function startAgain() {
    if (showsReplay) goToGame(); else location.reload();
  }

  // The page without the replay and its switches.
  function goToGame() {
    var next = new URLSearchParams(location.search);
    ['replay', 'fast', 'trace'].forEach(function (name) { next.delete(name); });
    var search = next.toString();
    location.href = location.pathname + (search ? '?' + search : '');
  }

  var replayRefused = 'Die Wiederholung lässt sich nicht abspielen.';

  function programEnded(status) {
    body.dataset.exitStatus = status;
    canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
    if (status === 0 && showsReplay) {
      setState('ended', 'Die Wiederholung ist zu Ende. Zurück zum Spiel mit der Schaltfläche, mit Enter, 1, 2 oder 3 oder am Pad mit A oder Start.');
      backToGame.focus();
      return;
    }
    if (status === 0) {
      setState('ended', 'Das Spiel ist beendet. Neu starten mit der Schaltfläche, mit Enter, 1, 2 oder 3 oder am Pad mit A oder Start.');
      restart.focus();
      return;
    }
    // The program's own reason, on the console; the page says it in the player's words.
    var refusal = showsReplay && Module.replays.refusal(errors);
    if (refusal) {
      fail(replayRefused, refusal);
      return;
    }
    // The program's own message of a fatal failure, without the credits before it.
    var lines = linesBeforeFirstFrame === null ? output : output.slice(linesBeforeFirstFrame);
    fail('Das Spiel musste abbrechen.', lines.join('\n').trim() || 'Exit-Status ' + status);
  }

  // After the end a pad's A or Start starts again: a press that begins while the end shows,
  // so that a button still held from the game does not.
  function watchPadsForRestart() {
    if (!navigator.getGamepads) return;
    var held = {};
    function look() {
      if (body.dataset.state !== 'ended') return;
      var pads = [];
      try {
        pads = Array.prototype.slice.call(navigator.getGamepads());
      } catch (error) {
        return; // A page that may not use pads.
      }
      var pressed = pads.some(function (pad, index) {
        return pad && pageKeys.padStartsAgain.some(function (number) {
          var name = index + ':' + number;
          var down = !!(pad.buttons[number] && pad.buttons[number].pressed);
          var began = down && held[name] === false;
          held[name] = down;
          return began;
        });
      });
      if (pressed) startAgain(); else requestAnimationFrame(look);
    }
    look();
  }

  // Full screen where the browser offers it to the page: the button, or F.
  function switchFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else {
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        // A phone turns to the picture's side where it can.
        if (screen.orientation && screen.orientation.lock) {
          screen.orientation.lock('landscape').catch(function () {});
        }
      }, function () {});
    }
    canvas.focus();
  }
  fullScreen.hidden = !document.fullscreenEnabled;
  fullScreen.addEventListener('click', switchFullScreen);

  // The screen stays on while the program runs and the page shows; the browser lets the lock
  // go whenever the page is hidden, and it is taken again when the page shows.
  var wakeLock = null; // the promise of the lock, while it is held or asked for
  var wantAwake = false;
  function keepAwake(awake) {
    wantAwake = awake;
    if (awake && !wakeLock && navigator.wakeLock && !document.hidden) {
      var asked = navigator.wakeLock.request('screen').then(function (lock) {
        lock.addEventListener('release', function () {
          if (wakeLock === asked) wakeLock = null;
        });
        return lock;
      }, function () {
        if (wakeLock === asked) wakeLock = null;
      });
      wakeLock = asked;
    } else if (!awake && wakeLock) {
      var held = wakeLock;
      wakeLock = null;
      held.then(function (lock) { if (lock) lock.release(); });
    }
  }
  document.addEventListener('visibilitychange', function () { keepAwake(wantAwake); });

  restart.addEventListener('click', function () { location.reload(); });
  backToGame.addEventListener('click', goToGame);
  document.addEventListener('keydown', function (event) {
    if (event.repeat) return;
    if (pageKeys.switchesFullScreen(event) && fullScreen.hidden === false) {
      event.preventDefault();
      switchFullScreen();
    } else if ((body.dataset.state === 'ended' || (body.dataset.state === 'failed' && showsReplay)) &&
        pageKeys.startsAgain(event)) {
      event.preventDefault();
      startAgain();
    }
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  new ResizeObserver(smoothWhereShrunk).observe(canvas);

  // An error that nobody catches, or the runtime's abort, stops the program while it loads or
  // while it runs.
  function stopped(details) {
    if (body.dataset.state === 'loading') {
      fail('Das Spiel konnte nicht starten.', details);
    } else if (body.dataset.state === 'running') {
      fail('Das Spiel musste abbrechen.', details);
    }
  }
  window.addEventListener('error', function (event) { stopped(event.message); });

  Object.assign(Module, {
    takesKey: pageKeys.takenByGame,
    print: function (text) {
      output.push(text);
      console.log(text);
    },
    printErr: function (text) {
      errors.push(text);
      if (errors.length > errorsKept) errors.shift();
      console.error(text);
    },
    onFrameShown: function () {
      Module.onFrameShown = null;
      linesBeforeFirstFrame = output.length;
      setState('running');
      keepFilesForOffline();
    },
    onAbort: function (what) { stopped(String(what)); },
    // replays.js could not bring the replay the address names: the program never starts.
    replayRefused: function (reason) { fail(replayRefused, reason); },
    onExit: programEnded,
  });

  // Once the game is on screen, so that the worker's copies come from the browser's cache
  // and not again over the line.
  function keepFilesForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('sternregen: the page will not start offline: ' + error);
    });
  }

  setState('loading', 'Das Spiel lädt …');
  canvas.focus();
  if (location.protocol === 'file:') {
    fail('Die Seite ist als Datei geöffnet. Das Spiel läuft nur, wenn ein Webserver sie ausliefert (zum Beispiel web/serve.sh).',
      'file:// – der Browser lädt sternregen.wasm und sternregen.data so nicht.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    fail('Dieser Browser kann das Spiel nicht ausführen.', 'WebAssembly fehlt.');
    return;
  }
  // The data file and the .wasm are fetched here, so that the progress of both shows and the
  // data file's size can be checked; sternregen.js loads meanwhile (preloaded by index.html)
  // and starts once both are in.
  var filesMissing = 'Die Dateien des Spiels konnten nicht geladen werden.';
  var downloads = ['sternregen.data', 'sternregen.wasm'].map(function (name) {
    var download = { loaded: 0, total: 0, body: null };
    var request = new XMLHttpRequest();
    request.open('GET', name);
    request.responseType = 'arraybuffer';
    request.onprogress = function (event) {
      download.loaded = event.loaded;
      download.total = event.lengthComputable ? event.total : (window.siteSizes || {})[name] || 0;
      showProgress();
    };
    request.onerror = function () {
      fail(filesMissing, name + ': keine Antwort vom Server.');
    };
    request.onload = function () {
      if (request.status !== 200) {
        fail(filesMissing, name + ': ' + request.status + ' ' + request.statusText);
        return;
      }
      download.body = request.response;
      // Done, even where no progress event came: it counts as whole.
      download.total = download.loaded = download.loaded || 1;
      showProgress();
      if (downloads.every(function (d) { return d.body; })) {
        loadProgram(downloads[0].body, downloads[1].body);
      }
    };
    request.send();
    return download;
  });

  // The bytes that have come of each file (as it is, after any decompression) against its size
  // (from the response or site_sizes.js); until every size is known the bar only says it works.
  function showProgress() {
    if (downloads.some(function (d) { return !d.total; })) {
      progress.removeAttribute('value');
      return;
    }
    var loaded = 0;
    var total = 0;
    downloads.forEach(function (d) {
      loaded += d.loaded;
      total += d.total;
    });
    progress.value = loaded / total;
  }

  function loadProgram(dataFile, wasmFile) {
    // Checked before the program starts, so that its loader meets no broken file.
    var dataSize = (window.siteSizes || {})['sternregen.data'];
    if (dataSize && dataFile.byteLength !== dataSize) {
      fail('Die Spieldaten sind beschädigt.',
        'sternregen.data: ' + dataFile.byteLength + ' Bytes statt ' + dataSize + '.');
      return;
    }
    // The program's loader asks for the data file here, with the size it was built with.
    Module.getPreloadedPackage = function (name, size) {
      if (dataFile.byteLength !== size) {
        fail('Die Spieldaten sind beschädigt.',
          'sternregen.data: ' + dataFile.byteLength + ' Bytes statt ' + size + '.');
        throw new Error('sternregen.data has ' + dataFile.byteLength + ' bytes, not ' + size);
      }
      return dataFile;
    };
    Module.instantiateWasm = function (imports, receiveInstance) {
      WebAssembly.instantiate(wasmFile, imports).then(function (result) {
        receiveInstance(result.instance, result.module);
      }, function (error) {
        fail('Das Spiel konnte nicht starten.', 'sternregen.wasm: ' + error);
      });
      return {};
    };
    var program = document.createElement('script');
    program.src = 'sternregen.js';
    program.onerror = function () {
      fail(filesMissing, 'sternregen.js fehlt oder ist nicht erreichbar.');
    };
    document.body.appendChild(program);
  }
})();
