// How the program's SDL emulation shares the page with the browser: it takes only the keys
// the page's table names (Module.takesKey), and only while the program runs; its surfaces,
// whose pixels the program reads back, say so to the browser; and an image that the browser
// cannot decode still lets the program start, which then fails to load it as the desktop does.
// Linked with --js-library after sdl_fixes.js.

var SternregenSdlPage = {
  $sdlPage__deps: ['$SDL', '$Browser'],
  $sdlPage: {
    started: false,
    listeners: [],

    // A key event goes to the program only if the page's table names it.
    keyListener: function(event) {
      if (Module['takesKey'] && !Module['takesKey'](event)) return;
      SDL.receiveEvent(event);
    },

    // Called by SDL_Init, which the game calls again for each game: the first call does it.
    start: function() {
      if (sdlPage.started) return;
      sdlPage.started = true;
      if (!Module['doNotCaptureKeyboard']) {
        var keyboard = Module['keyboardListeningElement'] || document;
        sdlPage.listeners = [
          [keyboard, 'keydown', sdlPage.keyListener], [keyboard, 'keyup', sdlPage.keyListener],
          [keyboard, 'keypress', sdlPage.keyListener], [window, 'focus', SDL.receiveEvent],
          [window, 'blur', SDL.receiveEvent], [document, 'visibilitychange', SDL.receiveEvent],
        ];
        sdlPage.listeners.forEach(function(l) { l[0].addEventListener(l[1], l[2]); });
      }
      // Every surface but the screen is read back after drawing (colour keys, text, blits).
      var createContext = Browser.createContext;
      Browser.createContext = function(canvas, useWebGL, setInModule, attributes) {
        if (!useWebGL && !setInModule) canvas.getContext('2d', { willReadFrequently: true });
        return createContext.call(Browser, canvas, useWebGL, setInModule, attributes);
      };
    },

    // The emulation's own decoder for the file, called so that a failure still gives the file.
    undecodableImage: {
      'canHandle': function(name) {
        return !Module['noImageDecoding'] && /\.bmp$/i.test(name);
      },
      'handle': function(byteArray, name, onload, onerror) {
        var decoder = Module['preloadPlugins'].find(function(plugin) {
          return plugin !== sdlPage.undecodableImage && plugin['canHandle'](name);
        });
        if (!decoder) return onload(byteArray);
        decoder['handle'](byteArray, name, onload, function() { onload(byteArray); });
      },
    },
  },
  $sdlPage__postset:
    "Module['preloadPlugins'] = Module['preloadPlugins'] || [];" +
    "Module['preloadPlugins'].unshift(sdlPage.undecodableImage);",

  // The program has ended: the keys are the browser's again. No log line: the emulation has
  // nothing to shut down, and the game registers this more than once.
  SDL_Quit__deps: ['$sdlPage', 'SDL_AudioQuit'],
  SDL_Quit: function() {
    _SDL_AudioQuit();
    sdlPage.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2]); });
    sdlPage.listeners = [];
  },
};

mergeInto(LibraryManager.library, SternregenSdlPage);
