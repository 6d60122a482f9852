// Replacements for the functions of emscripten's SDL 1.2 and SDL_ttf emulation whose
// behaviour differs from desktop SDL in ways the game relies on. Linked with --js-library,
// so each one takes the place of the emulation's function of the same name.

var SternregenSdlFixes = {
  // The emulation allocates a new table of held keys at every SDL_Init, and the game
  // initialises video again at the start of each game: keys held at that moment would read
  // as released, and every game would lose 64 KB. One table serves the whole program.
  // Its listeners are those of sdl_page.js, which takes only the game's keys.
  SDL_Init__deps: ['$SDL', '$zeroMemory', '$sdlPage'],
  SDL_Init: function(initFlags) {
    SDL.startTime = Date.now();
    SDL.initFlags = initFlags;
    // No unload listener, which the emulation adds for a quit event that nothing would read:
    // it would keep the browser from keeping the page for the back button.
    sdlPage.start();
    if (!SDL.keyboardState) {
      SDL.keyboardState = _malloc(0x10000);
      zeroMemory(SDL.keyboardState, 0x10000);
    }
    var types = {
      keydown: 0x300, keyup: 0x301, keypress: 0x303,
      mousedown: 0x401, mouseup: 0x402, mousemove: 0x400, wheel: 0x403,
      touchstart: 0x700, touchend: 0x701, touchmove: 0x702,
      resize: 0x7001, visibilitychange: 0x200, focus: 0x200, blur: 0x200,
      joystick_axis_motion: 0x600, joystick_button_down: 0x603, joystick_button_up: 0x604
    };
    for (var name in types) SDL.DOMEventToSDLEvent[name] = types[name];
    return 0;
  },

  // The emulation numbers its streams by their place in a list whose first place stays empty,
  // until releasing the last stream empties the whole list: the next stream is then number 0,
  // which reads as null, a file that could not be opened. The first place stays empty here.
  SDL_RWFromFile__deps: ['$SDL', '$Browser'],
  SDL_RWFromFile: function(_name, mode) {
    if (SDL.rwops.length === 0) SDL.rwops.push(null);
    var name = UTF8ToString(_name);
    SDL.rwops.push({ filename: name, mimetype: Browser.getMimetype(name) });
    return SDL.rwops.length - 1;
  },

  // The emulation ignores colour keys, so the sprites' (254, 254, 254) background would show.
  // The key is applied to the image's canvas once; the unkeyed pixels are kept so that the
  // key can be changed or removed again.
  SDL_SetColorKey__deps: ['$SDL'],
  SDL_SetColorKey: function(surf, flag, key) {
    var info = SDL.surfaces[surf];
    if (!info || !info.ctx) return -1;
    if (!info.unkeyedPixels) {
      info.unkeyedPixels = info.ctx.getImageData(0, 0, info.width, info.height);
    }
    var pixels = new ImageData(new Uint8ClampedArray(info.unkeyedPixels.data), info.width, info.height);
    if (flag & 0x00020000 /* SDL_SRCCOLORKEY */) {
      var r = key & 0xff, g = (key >> 8) & 0xff, b = (key >> 16) & 0xff;
      var data = pixels.data;
      for (var i = 0; i < data.length; i += 4) {
        if (data[i] === r && data[i + 1] === g && data[i + 2] === b) data[i + 3] = 0;
      }
    }
    info.ctx.putImageData(pixels, 0, 0);
    return 0;
  },

  // Desktop SDL's blit: the source is clipped to the destination's clip rectangle (cutting
  // off what lies left of or above it), and the destination rectangle receives the area that
  // was covered, 0 by 0 when nothing was. The emulation does neither, and the game keeps its
  // asteroids' hit boxes in those rectangles.
  SDL_UpperBlit__deps: ['$SDL', 'SDL_LockSurface'],
  SDL_UpperBlit: function(src, srcrect, dst, dstrect) {
    var srcData = SDL.surfaces[src];
    var dstData = SDL.surfaces[dst];
    var sx = 0, sy = 0, w = srcData.width, h = srcData.height;
    var dx = 0, dy = 0;
    if (dstrect) {
      var position = SDL.loadRect(dstrect);
      dx = position.x;
      dy = position.y;
    }
    if (srcrect) {
      var asked = SDL.loadRect(srcrect);
      sx = asked.x;
      sy = asked.y;
      w = asked.w;
      h = asked.h;
      if (sx < 0) { w += sx; dx -= sx; sx = 0; }
      if (sx + w > srcData.width) w = srcData.width - sx;
      if (sy < 0) { h += sy; dy -= sy; sy = 0; }
      if (sy + h > srcData.height) h = srcData.height - sy;
    }
    var clip = dstData.clipRect || { x: 0, y: 0, w: dstData.width, h: dstData.height };
    var cut = clip.x - dx;
    if (cut > 0) { w -= cut; dx += cut; sx += cut; }
    cut = dx + w - clip.x - clip.w;
    if (cut > 0) w -= cut;
    cut = clip.y - dy;
    if (cut > 0) { h -= cut; dy += cut; sy += cut; }
    cut = dy + h - clip.y - clip.h;
    if (cut > 0) h -= cut;
    var visible = w > 0 && h > 0;
    if (dstrect) {
      SDL.updateRect(dstrect, { x: dx, y: dy, w: visible ? w : 0, h: visible ? h : 0 });
    }
    if (!visible) return 0;
    var oldAlpha = dstData.ctx.globalAlpha;
    dstData.ctx.globalAlpha = srcData.alpha / 255;
    dstData.ctx.drawImage(srcData.canvas, sx, sy, w, h, dx, dy, w, h);
    dstData.ctx.globalAlpha = oldAlpha;
    if (dst != SDL.screen) {
      // As the emulation does: C code may read a drawn-on surface's pixels.
      _SDL_LockSurface(dst);
      dstData.locked--;
    }
    return 0;
  },

  // The emulation never reads the font file and draws in whatever family is named after the
  // path, which is the browser's serif. The file is loaded here as that family, so the text
  // is drawn in the game's own font; a file that cannot be read or parsed fails the open, as
  // on the desktop. Its vertical metrics come from the file too: the browser rounds them,
  // where SDL_ttf rounds the ascent up.
  TTF_OpenFont__deps: ['$SDL', '$trueTypeMetrics', '$PATH', '$FS', '$Asyncify', '$callUserCallback',
                       '$sdlMedia'],
  TTF_OpenFont: function(filename, size) {
    var path = PATH.normalize(UTF8ToString(filename));
    SDL.fontFiles = SDL.fontFiles || {};
    async function loadFile() {
      if (!SDL.fontFiles[path]) {
        var bytes = FS.readFile(path);
        var face = new FontFace(path, bytes);
        await face.load();
        document.fonts.add(face);
        SDL.fontFiles[path] = trueTypeMetrics(bytes);
      }
      return SDL.fontFiles[path];
    }
    return Asyncify.handleSleep(function(wakeUp) {
      loadFile().then(function(file) {
        SDL.fonts.push({
          name: path,
          size: size,
          ascent: Math.ceil(file.ascender * size / file.unitsPerEm),
          descent: Math.ceil(file.descender * size / file.unitsPerEm)
        });
        return SDL.fonts.length - 1;
      }, function(error) {
        // As SDL_ttf, the reason names the file.
        var reason = !(error instanceof FS.ErrnoError) ? 'not a font the browser can read' :
          error.errno === {{{ cDefine('ENOENT') }}} ? 'no such file' : 'the file cannot be read';
        sdlMedia.setError(path.replace(/^\//, '') + ': ' + reason);
        return 0;
      }).then(function(font) {
        // As the browser's other callbacks into the program do, so that an exit on the way
        // ends the program quietly.
        callUserCallback(function() { wakeUp(font); });
      });
    });
  },

  // The units per em and the ascender and descender of a TrueType file, as FreeType takes
  // them: from the 'head' and 'hhea' tables.
  $trueTypeMetrics: function(bytes) {
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var tables = {};
    for (var i = 0, count = view.getUint16(4); i < count; i++) {
      var entry = 12 + 16 * i;
      var tag = String.fromCharCode(view.getUint8(entry), view.getUint8(entry + 1),
                                    view.getUint8(entry + 2), view.getUint8(entry + 3));
      tables[tag] = view.getUint32(entry + 8);
    }
    if (tables['head'] === undefined || tables['hhea'] === undefined) throw 'not a TrueType font';
    return {
      unitsPerEm: view.getUint16(tables['head'] + 18),
      ascender: view.getInt16(tables['hhea'] + 4),
      descender: view.getInt16(tables['hhea'] + 6)
    };
  },

  // Solid rendering as SDL_ttf does it: no anti-aliasing (each pixel is the text colour or
  // transparent), an image as high as the font's ascent and descent plus the baseline row,
  // and the baseline at the ascent. The emulation's image is as high as the point size with
  // the text standing on its bottom edge, which puts the text higher than on the desktop.
  TTF_RenderText_Solid__deps: ['$SDL'],
  TTF_RenderText_Solid: function(font, text, color) {
    text = UTF8ToString(text) || ' ';
    var fontData = SDL.fonts[font];
    var measurer = SDL.ttfContext;
    measurer.font = SDL.makeFontString(fontData.size, fontData.name);
    var ascent = fontData.ascent;
    var w = Math.max(1, Math.ceil(measurer.measureText(text).width));
    var h = ascent - fontData.descent + 1;
    var surf = SDL.makeSurface(w, h, 0, false, 'text:' + text);
    var ctx = SDL.surfaces[surf].ctx;
    ctx.save();
    ctx.font = measurer.font;
    ctx.fillStyle = '#fff';
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(text, 0, ascent);
    ctx.restore();
    var rgba = {{{ makeGetValue('color', '0', 'i32') }}};
    var pixels = ctx.getImageData(0, 0, w, h);
    var data = pixels.data;
    for (var i = 0; i < data.length; i += 4) {
      var covered = data[i + 3] >= 128;
      data[i] = rgba & 0xff;
      data[i + 1] = (rgba >> 8) & 0xff;
      data[i + 2] = (rgba >> 16) & 0xff;
      data[i + 3] = covered ? 255 : 0;
    }
    ctx.putImageData(pixels, 0, 0);
    return surf;
  },
};

mergeInto(LibraryManager.library, SternregenSdlFixes);
