// The browser's and node's stand-ins for the SDL calls the game makes.
// Emscripten's own SDL keeps surfaces in canvases, ignores colour keys,
// misreads 16-bit BMP files and cannot save one, and has no canvas under
// node; here every surface is plain 16-bit memory as on the desktop, so
// the game's pictures come out pixel for pixel the same. Music and effects
// stay with Emscripten's mixer, which plays them through Web Audio.

var LibraryVeloWeb = {
  $VELO: {
    // SDL 1.2's flag for a surface with a colour key.
    SRCCOLORKEY: 0x00020000,
    // Per surface pointer: the colour key, or null when it has none.
    keys: {},
    // The message SDL_GetError hands out, in the heap.
    error: 0,
    screen: 0,
    // Flips so far: a poll with none since the last is a waiting loop's.
    flips: 0,
    // Keys held now, keys pressed since the last poll (a tap shorter than
    // a poll is seen by the next, once), and the keys the game's poll
    // asks about.
    heldKeys: {},
    tappedKeys: {},
    boundKeys: {},
    canvasImage: null,
    listening: false,
    playing: false,
    soundHeld: false,

    // The pads the current poll reads, listed afresh by each poll.
    padList: [],

    // Other layouts (a VR controller's) are no pads to play with.
    padLayout: function(pad) {
      if (pad.mapping == 'standard') return 'standard';
      return pad.mapping ? null : 'raw';
    },

    setError: function(text) {
      if (VELO.error) _free(VELO.error);
      VELO.error = allocateUTF8(text);
    },

    // 5- and 6-bit channels widened to 8 bits as SDL widens them (v*255/31,
    // not by repeating the top bits, which differs by one for most values).
    wide5: Array.from({length: 32}, function(_, v) { return ((v * 255) / 31) | 0; }),
    wide6: Array.from({length: 64}, function(_, v) { return ((v * 255) / 63) | 0; }),
    widen: function(value, bits) {
      return bits == 5 ? VELO.wide5[value] : VELO.wide6[value];
    },

    // A surface of w x h 16-bit pixels in the screen's 5-6-5 format.
    makeSurface: function(w, h) {
      var pitch = (w * 2 + 3) & ~3;
      var surface = _malloc({{{ C_STRUCTS.SDL_Surface.__size__ }}});
      var format = _malloc({{{ C_STRUCTS.SDL_PixelFormat.__size__ }}});
      var pixels = _malloc(Math.max(1, pitch * h));
      if (!surface || !format || !pixels) {
        VELO.setError('out of memory');
        return 0;
      }
      HEAPU8.fill(0, surface, surface + {{{ C_STRUCTS.SDL_Surface.__size__ }}});
      HEAPU8.fill(0, format, format + {{{ C_STRUCTS.SDL_PixelFormat.__size__ }}});
      HEAPU8.fill(0, pixels, pixels + pitch * h);
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.BitsPerPixel, '16', 'i8') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.BytesPerPixel, '2', 'i8') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Rmask, '0xF800', 'i32') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Gmask, '0x07E0', 'i32') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Bmask, '0x001F', 'i32') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Rloss, '3', 'i8') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Gloss, '2', 'i8') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Bloss, '3', 'i8') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Aloss, '8', 'i8') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Rshift, '11', 'i8') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Gshift, '5', 'i8') }}};
      {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.refcount, '1', 'i32') }}};
      {{{ makeSetValue('surface', C_STRUCTS.SDL_Surface.format, 'format', 'i32') }}};
      {{{ makeSetValue('surface', C_STRUCTS.SDL_Surface.w, 'w', 'i32') }}};
      {{{ makeSetValue('surface', C_STRUCTS.SDL_Surface.h, 'h', 'i32') }}};
      {{{ makeSetValue('surface', C_STRUCTS.SDL_Surface.pitch, 'pitch', 'i32') }}};
      {{{ makeSetValue('surface', C_STRUCTS.SDL_Surface.pixels, 'pixels', 'i32') }}};
      {{{ makeSetValue('surface', C_STRUCTS.SDL_Surface.refcount, '1', 'i32') }}};
      VELO.setClip(surface, 0, 0, w, h);
      VELO.keys[surface] = null;
      return surface;
    },

    setClip: function(surface, x, y, w, h) {
      var rect = surface + {{{ C_STRUCTS.SDL_Surface.clip_rect }}};
      {{{ makeSetValue('rect', C_STRUCTS.SDL_Rect.x, 'x', 'i32') }}};
      {{{ makeSetValue('rect', C_STRUCTS.SDL_Rect.y, 'y', 'i32') }}};
      {{{ makeSetValue('rect', C_STRUCTS.SDL_Rect.w, 'w', 'i32') }}};
      {{{ makeSetValue('rect', C_STRUCTS.SDL_Rect.h, 'h', 'i32') }}};
    },

    info: function(surface) {
      var clip = surface + {{{ C_STRUCTS.SDL_Surface.clip_rect }}};
      return {
        w: {{{ makeGetValue('surface', C_STRUCTS.SDL_Surface.w, 'i32') }}},
        h: {{{ makeGetValue('surface', C_STRUCTS.SDL_Surface.h, 'i32') }}},
        pitch: {{{ makeGetValue('surface', C_STRUCTS.SDL_Surface.pitch, 'i32') }}},
        pixels: {{{ makeGetValue('surface', C_STRUCTS.SDL_Surface.pixels, 'i32') }}},
        clipX: {{{ makeGetValue('clip', C_STRUCTS.SDL_Rect.x, 'i32') }}},
        clipY: {{{ makeGetValue('clip', C_STRUCTS.SDL_Rect.y, 'i32') }}},
        clipW: {{{ makeGetValue('clip', C_STRUCTS.SDL_Rect.w, 'i32') }}},
        clipH: {{{ makeGetValue('clip', C_STRUCTS.SDL_Rect.h, 'i32') }}},
      };
    },

    readRect: function(rect) {
      return {
        x: {{{ makeGetValue('rect', C_STRUCTS.SDL_Rect.x, 'i32') }}},
        y: {{{ makeGetValue('rect', C_STRUCTS.SDL_Rect.y, 'i32') }}},
        w: {{{ makeGetValue('rect', C_STRUCTS.SDL_Rect.w, 'i32') }}},
        h: {{{ makeGetValue('rect', C_STRUCTS.SDL_Rect.h, 'i32') }}},
      };
    },

    writeRect: function(rect, x, y, w, h) {
      {{{ makeSetValue('rect', C_STRUCTS.SDL_Rect.x, 'x', 'i32') }}};
      {{{ makeSetValue('rect', C_STRUCTS.SDL_Rect.y, 'y', 'i32') }}};
      {{{ makeSetValue('rect', C_STRUCTS.SDL_Rect.w, 'w', 'i32') }}};
      {{{ makeSetValue('rect', C_STRUCTS.SDL_Rect.h, 'h', 'i32') }}};
    },

    // A 5-6-5 pixel from 8-bit channels, as SDL_MapRGB makes it.
    pack: function(r, g, b) {
      return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    },

    // Reads a BMP file into a 5-6-5 surface: 16 bits (5-6-5 or 5-5-5),
    // 24 or 32 bits, uncompressed or with bit fields, either row order.
    // Other depths convert as SDL's blits would convert them to the screen.
    decodeBmp: function(bytes) {
      if (bytes.length < 54 || bytes[0] != 0x42 || bytes[1] != 0x4D) return 'not a BMP file';
      var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      var offset = view.getUint32(10, true);
      var headerSize = view.getUint32(14, true);
      var w = view.getInt32(18, true);
      var h = view.getInt32(22, true);
      var bpp = view.getUint16(28, true);
      var compression = headerSize >= 40 ? view.getUint32(30, true) : 0;
      var topDown = h < 0;
      if (topDown) h = -h;
      if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return 'bad BMP size ' + w + 'x' + h;
      var masks;
      if (compression == 3) {
        var at = headerSize == 40 ? 54 : 14 + 40;
        if (at + 12 > bytes.length) return 'BMP bit fields missing';
        masks = [view.getUint32(at, true), view.getUint32(at + 4, true), view.getUint32(at + 8, true)];
      } else if (compression == 0) {
        masks = bpp == 16 ? [0x7C00, 0x03E0, 0x001F] : [0xFF0000, 0x00FF00, 0x0000FF];
      } else {
        return 'compressed BMP files are not supported';
      }
      if (bpp != 16 && bpp != 24 && bpp != 32) return bpp + '-bit BMP files are not supported';
      var rowBytes = ((w * bpp + 31) >> 5) * 4;
      if (offset + rowBytes * h > bytes.length) return 'BMP file is cut short';
      function channel(mask) {
        var shift = 0, bits = 0;
        if (mask) {
          while (!((mask >>> shift) & 1)) shift++;
          while (shift + bits < 32 && (mask >>> (shift + bits)) & 1) bits++;
        }
        return {mask: mask >>> 0, shift: shift, bits: bits};
      }
      var ch = masks.map(channel);
      function widen(c, v) {
        v = (v & c.mask) >>> c.shift;
        if (c.bits == 0) return 0;
        if (c.bits >= 8) return v >>> (c.bits - 8);
        return ((v * 255) / ((1 << c.bits) - 1)) | 0;
      }
      var is565 = bpp == 16 && ch[0].mask == 0xF800 && ch[1].mask == 0x07E0 && ch[2].mask == 0x001F;
      var surface = VELO.makeSurface(w, h);
      if (!surface) return 'out of memory';
      var s = VELO.info(surface);
      for (var y = 0; y < h; y++) {
        var from = offset + (topDown ? y : h - 1 - y) * rowBytes;
        var to = (s.pixels + y * s.pitch) >> 1;
        for (var x = 0; x < w; x++) {
          var v;
          if (bpp == 16) v = view.getUint16(from + x * 2, true);
          else if (bpp == 24) v = bytes[from + x * 3] | (bytes[from + x * 3 + 1] << 8) | (bytes[from + x * 3 + 2] << 16);
          else v = view.getUint32(from + x * 4, true);
          HEAPU16[to + x] = is565 ? v : VELO.pack(widen(ch[0], v), widen(ch[1], v), widen(ch[2], v));
        }
      }
      return surface;
    },

    // The surface as a 24-bit BMP file, the form SDL saves 16-bit surfaces in.
    encodeBmp: function(surface) {
      var s = VELO.info(surface);
      var rowBytes = (s.w * 3 + 3) & ~3;
      var size = 54 + rowBytes * s.h;
      var out = new Uint8Array(size);
      var view = new DataView(out.buffer);
      out[0] = 0x42;
      out[1] = 0x4D;
      view.setUint32(2, size, true);
      view.setUint32(10, 54, true);
      view.setUint32(14, 40, true);
      view.setInt32(18, s.w, true);
      view.setInt32(22, s.h, true);
      view.setUint16(26, 1, true);
      view.setUint16(28, 24, true);
      view.setUint32(34, rowBytes * s.h, true);
      for (var y = 0; y < s.h; y++) {
        var from = (s.pixels + y * s.pitch) >> 1;
        var to = 54 + (s.h - 1 - y) * rowBytes;
        for (var x = 0; x < s.w; x++) {
          var v = HEAPU16[from + x];
          out[to + x * 3] = VELO.widen(v & 0x1F, 5);
          out[to + x * 3 + 1] = VELO.widen((v >> 5) & 0x3F, 6);
          out[to + x * 3 + 2] = VELO.widen(v >> 11, 5);
        }
      }
      return out;
    },

    // Shows the screen on the page's canvas; under node there is none.
    present: function(surface) {
      var canvas = Module['canvas'];
      if (!canvas || typeof canvas.getContext != 'function') return;
      var s = VELO.info(surface);
      if (canvas.width != s.w || canvas.height != s.h) {
        canvas.width = s.w;
        canvas.height = s.h;
        VELO.canvasImage = null;
      }
      var context = canvas.getContext('2d');
      if (!VELO.canvasImage) VELO.canvasImage = context.createImageData(s.w, s.h);
      var data = VELO.canvasImage.data;
      var wide5 = VELO.wide5, wide6 = VELO.wide6;
      for (var y = 0; y < s.h; y++) {
        var from = (s.pixels + y * s.pitch) >> 1;
        var to = y * s.w * 4;
        for (var x = 0; x < s.w; x++, to += 4) {
          var v = HEAPU16[from + x];
          data[to] = wide5[v >> 11];
          data[to + 1] = wide6[(v >> 5) & 0x3F];
          data[to + 2] = wide5[v & 0x1F];
          data[to + 3] = 255;
        }
      }
      context.putImageData(VELO.canvasImage, 0, 0);
    },
  },

  // Keys and pads are watched from start-up; a key held when the page
  // loses focus would never see its release, so nothing stays held past that.
  SDL_Init: function(flags) {
    VELO.playing = true;
    // The editor page starts the game again for every play.
    if (typeof window == 'undefined' || VELO.listening) return 0;
    VELO.listening = true;
    var keys = VELO.heldKeys, tapped = VELO.tappedKeys;
    window.addEventListener('keydown', function(event) {
      if (VELO.playing && VELO.boundKeys[event.code]) {
        if (!event.repeat) tapped[event.code] = true;
        keys[event.code] = true;
        event.preventDefault();
      }
    });
    window.addEventListener('keyup', function(event) {
      if (VELO.playing && VELO.boundKeys[event.code]) {
        delete keys[event.code];
        event.preventDefault();
      }
    });
    window.addEventListener('blur', function() {
      for (var code in keys) delete keys[code];
      for (var code in tapped) delete tapped[code];
    });
    // Polls find a new pad by themselves; this says how it will be read,
    // for a player whose pad's buttons seem to be in the wrong places.
    window.addEventListener('gamepadconnected', function(event) {
      var pad = event.gamepad;
      if (!pad) return;
      var layout = VELO.padLayout(pad);
      out('pad ' + pad.index + ' (' + pad.id + '): ' + (layout == 'standard' ? 'standard layout' :
        layout == 'raw' ? 'raw button order' : 'layout ' + pad.mapping + ', not read'));
    });
    return 0;
  },

  velo_web_key_held: function(code) {
    var name = UTF8ToString(code);
    // Learnt from the poll's own table, so the page swallows exactly the
    // game's keys (no scrolling on arrows, no leaving on Backspace).
    VELO.boundKeys[name] = true;
    var seen = VELO.heldKeys[name] || VELO.tappedKeys[name];
    delete VELO.tappedKeys[name];
    return seen ? 1 : 0;
  },

  // The sound is held with the game while the page is hidden.
  velo_web_hidden__deps: ['$SDL'],
  velo_web_hidden: function() {
    var hidden = typeof document != 'undefined' && document.hidden && VELO.playing;
    var audio = SDL.audioContext;
    if (audio && hidden != VELO.soundHeld) {
      VELO.soundHeld = hidden;
      if (hidden) audio.suspend();
      else audio.resume();
    }
    return hidden ? 1 : 0;
  },

  // The page's touch controls, when it has them (web/touch-controls.js).
  velo_web_touch_held: function(name) {
    var touch = Module['veloTouch'];
    return VELO.playing && touch && touch.take(UTF8ToString(name)) ? 1 : 0;
  },

  // Asked afresh at every poll, so a pad plugged in while the game runs
  // counts from the next one; empty slots in the browser's list are null.
  velo_web_pads: function() {
    var list = typeof navigator != 'undefined' && navigator.getGamepads ? navigator.getGamepads() || [] : [];
    VELO.padList = Array.prototype.filter.call(list, function(pad) {
      return pad && pad.connected !== false && VELO.padLayout(pad) !== null;
    });
    return VELO.padList.length;
  },

  velo_web_pad_is_standard: function(pad) {
    return VELO.padLayout(VELO.padList[pad]) == 'standard' ? 1 : 0;
  },

  velo_web_pad_button: function(pad, index) {
    var button = VELO.padList[pad].buttons[index];
    return button && button.pressed ? 1 : 0;
  },

  velo_web_pad_axis: function(pad, index) {
    return VELO.padList[pad].axes[index] || 0;
  },

  // For the page's tests, which watch the flips and every poll's buttons in
  // the order the game took them; the game never reads anything back.
  velo_web_polled: function(buttons, count) {
    var hooks = Module['veloHooks'];
    if (hooks && hooks.polled) hooks.polled(HEAPU8.slice(buttons, buttons + count));
  },

  // Between plays the editor page has the keys to itself.
  SDL_Quit: function() {
    VELO.playing = false;
    for (var code in VELO.heldKeys) delete VELO.heldKeys[code];
    for (var code in VELO.tappedKeys) delete VELO.tappedKeys[code];
    if (Module['veloTouch']) Module['veloTouch'].releaseAll();
  },
  // The page's screen is its canvas, with nothing to give back.
  SDL_QuitSubSystem: function(flags) {},

  SDL_GetError: function() {
    if (!VELO.error) VELO.setError('');
    return VELO.error;
  },

  SDL_SetVideoMode: function(width, height, depth, flags) {
    if (VELO.screen) return VELO.screen;
    VELO.screen = VELO.makeSurface(width, height);
    return VELO.screen;
  },

  SDL_ShowCursor: function(toggle) {
    return 0;
  },

  SDL_WM_SetCaption: function(title, icon) {},
  SDL_WM_SetIcon: function(icon, mask) {},

  SDL_PollEvent: function(event) {
    return 0;
  },

  // Pads are read by the platform's own poll, through the browser's list.
  SDL_JoystickOpen: function(index) {
    return 0;
  },
  SDL_JoystickUpdate: function() {},

  // Handles start at 1 and are never taken back, so no file reads as NULL.
  SDL_RWFromFile__deps: ['$SDL'],
  SDL_RWFromFile: function(file, mode) {
    var name = UTF8ToString(file);
    var writing = UTF8ToString(mode).indexOf('w') >= 0;
    if (!writing && !FS.analyzePath(name).exists) {
      VELO.setError("Couldn't open " + name);
      return 0;
    }
    if (SDL.rwops.length == 0) SDL.rwops.push(null);
    SDL.rwops.push({filename: name, writing: writing});
    return SDL.rwops.length - 1;
  },

  SDL_FreeRW__deps: ['$SDL'],
  SDL_FreeRW: function(id) {
    if (id > 0 && id < SDL.rwops.length) SDL.rwops[id] = null;
  },

  SDL_LoadBMP_RW__deps: ['$SDL', 'SDL_FreeRW'],
  SDL_LoadBMP_RW: function(id, freeSource) {
    // A file that could not be opened keeps the error that says so.
    if (!id) return 0;
    var rw = SDL.rwops[id];
    if (!rw) {
      VELO.setError('no file to read');
      return 0;
    }
    var result;
    try {
      result = VELO.decodeBmp(FS.readFile(rw.filename));
    } catch (e) {
      result = "Couldn't read " + rw.filename;
    }
    if (freeSource) _SDL_FreeRW(id);
    if (typeof result == 'string') {
      VELO.setError(result);
      return 0;
    }
    return result;
  },

  SDL_SaveBMP_RW__deps: ['$SDL', 'SDL_FreeRW'],
  SDL_SaveBMP_RW: function(surface, id, freeDestination) {
    var rw = id ? SDL.rwops[id] : null;
    var status = 0;
    if (!rw || !surface) {
      VELO.setError('no file to write');
      status = -1;
    } else {
      try {
        FS.writeFile(rw.filename, VELO.encodeBmp(surface));
      } catch (e) {
        VELO.setError("Couldn't write " + rw.filename);
        status = -1;
      }
    }
    if (freeDestination && id) _SDL_FreeRW(id);
    return status;
  },

  SDL_FreeSurface: function(surface) {
    if (!surface || surface == VELO.screen) return;
    _free({{{ makeGetValue('surface', C_STRUCTS.SDL_Surface.pixels, 'i32') }}});
    _free({{{ makeGetValue('surface', C_STRUCTS.SDL_Surface.format, 'i32') }}});
    _free(surface);
    delete VELO.keys[surface];
  },

  SDL_LockSurface: function(surface) {
    return 0;
  },
  SDL_UnlockSurface: function(surface) {},

  SDL_SetColorKey: function(surface, flag, key) {
    var flags = {{{ makeGetValue('surface', C_STRUCTS.SDL_Surface.flags, 'i32') }}};
    if (flag & VELO.SRCCOLORKEY) {
      VELO.keys[surface] = key & 0xFFFF;
      flags |= VELO.SRCCOLORKEY;
    } else {
      VELO.keys[surface] = null;
      flags &= ~VELO.SRCCOLORKEY;
    }
    {{{ makeSetValue('surface', C_STRUCTS.SDL_Surface.flags, 'flags', 'i32') }}};
    return 0;
  },

  velo_web_colour_key: function(surface) {
    var key = VELO.keys[surface];
    return key === null || key === undefined ? 0 : key;
  },

  SDL_MapRGB: function(format, r, g, b) {
    return VELO.pack(r & 0xFF, g & 0xFF, b & 0xFF);
  },

  SDL_GetRGB: function(pixel, format, r, g, b) {
    {{{ makeSetValue('r', '0', 'VELO.widen((pixel >> 11) & 0x1F, 5)', 'i8') }}};
    {{{ makeSetValue('g', '0', 'VELO.widen((pixel >> 5) & 0x3F, 6)', 'i8') }}};
    {{{ makeSetValue('b', '0', 'VELO.widen(pixel & 0x1F, 5)', 'i8') }}};
  },

  SDL_FillRect: function(surface, rect, colour) {
    var s = VELO.info(surface);
    var x0 = s.clipX, y0 = s.clipY, x1 = s.clipX + s.clipW, y1 = s.clipY + s.clipH;
    if (rect) {
      var r = VELO.readRect(rect);
      x0 = Math.max(x0, r.x);
      y0 = Math.max(y0, r.y);
      x1 = Math.min(x1, r.x + r.w);
      y1 = Math.min(y1, r.y + r.h);
    }
    for (var y = y0; y < y1; y++) {
      var row = (s.pixels + y * s.pitch) >> 1;
      HEAPU16.fill(colour & 0xFFFF, row + x0, row + Math.max(x0, x1));
    }
    return 0;
  },

  // SDL's clipping, one axis at a time: the source span to the source
  // surface (moving the destination with it), then the destination span
  // to the destination's clip rectangle.
  SDL_UpperBlit: function(src, srcRect, dst, dstRect) {
    if (!src || !dst) {
      VELO.setError('SDL_UpperBlit: passed a NULL surface');
      return -1;
    }
    var s = VELO.info(src), d = VELO.info(dst);
    var from = srcRect ? VELO.readRect(srcRect) : {x: 0, y: 0, w: s.w, h: s.h};
    var at = dstRect ? VELO.readRect(dstRect) : {x: 0, y: 0};
    function clip(start, dest, len, sourceLen, clipStart, clipLen) {
      if (start < 0) {
        len += start;
        dest -= start;
        start = 0;
      }
      len = Math.min(len, sourceLen - start);
      var before = clipStart - dest;
      if (before > 0) {
        len -= before;
        dest += before;
        start += before;
      }
      var after = dest + len - clipStart - clipLen;
      if (after > 0) len -= after;
      return [start, dest, len];
    }
    var cx = clip(from.x, at.x, from.w, s.w, d.clipX, d.clipW);
    var cy = clip(from.y, at.y, from.h, s.h, d.clipY, d.clipH);
    var w = cx[2], h = cy[2];
    if (w <= 0 || h <= 0) {
      if (dstRect) VELO.writeRect(dstRect, cx[1], cy[1], 0, 0);
      return 0;
    }
    var key = VELO.keys[src];
    for (var y = 0; y < h; y++) {
      var a = ((s.pixels + (cy[0] + y) * s.pitch) >> 1) + cx[0];
      var b = ((d.pixels + (cy[1] + y) * d.pitch) >> 1) + cx[1];
      if (key === null || key === undefined) {
        HEAPU16.copyWithin(b, a, a + w);
      } else {
        for (var x = 0; x < w; x++) {
          var v = HEAPU16[a + x];
          if (v != key) HEAPU16[b + x] = v;
        }
      }
    }
    if (dstRect) VELO.writeRect(dstRect, cx[1], cy[1], w, h);
    return 0;
  },

  SDL_Flip: function(surface) {
    VELO.flips++;
    if (surface) VELO.present(surface);
    var hooks = Module['veloHooks'];
    if (hooks && hooks.flipped) hooks.flipped(VELO.flips);
    return 0;
  },

  // Without a sound device (node) the game plays on silently, as it does
  // on a machine without one.
  Mix_OpenAudio__deps: ['$SDL', '$autoResumeAudioContext'],
  Mix_OpenAudio: function(frequency, format, channels, chunkSize) {
    if (typeof AudioContext == 'undefined' && typeof webkitAudioContext == 'undefined') return -1;
    // The editor page checks proofs without a sound.
    if (Module['veloSilent']) return -1;
    SDL.openAudioContext();
    if (!SDL.audioContext) return -1;
    autoResumeAudioContext(SDL.audioContext);
    SDL.allocateChannels(32);
    SDL.mixerFrequency = frequency;
    SDL.mixerFormat = format;
    SDL.mixerNumChannels = channels;
    SDL.mixerChunkSize = chunkSize;
    return 0;
  },
};

autoAddDeps(LibraryVeloWeb, '$VELO');
mergeInto(LibraryManager.library, LibraryVeloWeb);
