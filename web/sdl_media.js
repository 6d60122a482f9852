// The program's images and sounds in the emulation, made to fail as the desktop does: a file
// that the browser cannot decode fails to load with a reason that names it (the emulation's
// SDL_GetError only ever says "unknown SDL-emscripten error"), and a sound that the browser
// will not play (no user gesture yet, a stopped program) is no uncaught error. Linked with
// --js-library after sdl_page.js.

var sternregenEmulation = {
  IMG_Load_RW: LibraryManager.library.IMG_Load_RW,
  IMG_Load_RW__deps: LibraryManager.library.IMG_Load_RW__deps,
  Mix_LoadWAV_RW: LibraryManager.library.Mix_LoadWAV_RW,
  Mix_LoadWAV_RW__deps: LibraryManager.library.Mix_LoadWAV_RW__deps,
};

mergeInto(LibraryManager.library, {
  sternregen_emulation_IMG_Load_RW: sternregenEmulation.IMG_Load_RW,
  sternregen_emulation_IMG_Load_RW__deps: sternregenEmulation.IMG_Load_RW__deps,
  sternregen_emulation_Mix_LoadWAV_RW: sternregenEmulation.Mix_LoadWAV_RW,
  sternregen_emulation_Mix_LoadWAV_RW__deps: sternregenEmulation.Mix_LoadWAV_RW__deps,

  $sdlMedia__deps: ['$SDL', '$PATH_FS'],
  $sdlMedia: {
    // The files that the browser could not decode while the data file was unpacked, by path.
    undecodable: {},

    // What SDL_GetError gives next.
    setError: function(text) {
      if (SDL.errorMessage) _free(SDL.errorMessage);
      SDL.errorMessage = allocateUTF8(text);
    },

    // The stream's file, as the preloaded files are named.
    fileOf: function(rwopsID) {
      var rwops = SDL.rwops[rwopsID];
      return rwops && rwops.filename !== undefined ? PATH_FS.resolve(rwops.filename) : null;
    },

    // Tells a sound apart from one the browser can play: it is skipped, as the desktop skips
    // a damaged effect. The emulation's own loader would try it once more as a data address
    // and fail only when it plays.
    soundCheck: {
      'canHandle': function(name) {
        return !Module['noAudioDecoding'] && /\.wav$/i.test(name);
      },
      'handle': function(byteArray, name, onload) {
        var url = URL.createObjectURL(new Blob([byteArray], { type: 'audio/wav' }));
        var audio = new Audio();
        var done = false;
        function finish(decoded) {
          if (done) return;
          done = true;
          if (decoded) Module['preloadedAudios'][name] = audio;
          else sdlMedia.undecodable[name] = 'the browser cannot decode this sound';
          onload(byteArray);
        }
        audio.addEventListener('canplaythrough', function() { finish(true); });
        audio.addEventListener('error', function() { finish(false); });
        // A browser that says neither still gets the sound to try.
        setTimeout(function() { finish(true); }, 10000);
        audio.preload = 'auto';
        audio.src = url;
      },
    },

    // What a refused play() means: the browser waits for a gesture (the page offers one),
    // or the program stopped the sound or ended on the way. Neither stops the game.
    playRefused: function(error) {
      if (error && error.name === 'NotAllowedError') {
        if (Module['onSoundBlocked']) Module['onSoundBlocked']();
      } else if (!error || error.name !== 'AbortError') {
        err('sternregen: a sound did not play: ' + error);
      }
    },
  },
  $sdlMedia__postset:
    "Module['preloadPlugins'] = Module['preloadPlugins'] || [];" +
    "Module['preloadPlugins'].unshift(sdlMedia.soundCheck);" +
    // The emulation plays its sounds through audio elements and drops what play() promises;
    // no other part of the page plays media.
    "(function(play) {" +
    "  HTMLMediaElement.prototype.play = function() {" +
    "    var playing = play.call(this);" +
    "    if (playing) playing.catch(sdlMedia.playRefused);" +
    "    return playing;" +
    "  };" +
    "})(HTMLMediaElement.prototype.play);",

  IMG_Load_RW__deps: ['$sdlMedia', 'sternregen_emulation_IMG_Load_RW'],
  IMG_Load_RW: function(rwopsID, freeSrc) {
    var name = sdlMedia.fileOf(rwopsID);
    var image = _sternregen_emulation_IMG_Load_RW(rwopsID, freeSrc);
    if (!image) {
      sdlMedia.setError((name ? name.replace(/^\//, '') + ': ' : '') +
        'the browser cannot decode this image');
    }
    return image;
  },

  Mix_LoadWAV_RW__deps: ['$sdlMedia', 'sternregen_emulation_Mix_LoadWAV_RW', 'SDL_FreeRW'],
  Mix_LoadWAV_RW: function(rwopsID, freeSrc) {
    var name = sdlMedia.fileOf(rwopsID);
    if (name && sdlMedia.undecodable[name]) {
      sdlMedia.setError(sdlMedia.undecodable[name]);
      if (freeSrc) _SDL_FreeRW(rwopsID);
      return 0;
    }
    var chunk = _sternregen_emulation_Mix_LoadWAV_RW(rwopsID, freeSrc);
    if (!chunk) sdlMedia.setError('the file cannot be read');
    return chunk;
  },
});
