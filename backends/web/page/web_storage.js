// The records file in the browser: its bytes in localStorage as hex, the Web Lock that keeps
// two tabs from cutting into each other's saves, and the pause between tries for it.
//
// Part of the page's script, linked into vermo.js as an emscripten library beside web_page.js.

mergeInto(LibraryManager.library, {
  $VermoStorage: {
    locks: {},         // name -> release
    released: {},      // name -> a promise settled once the page's last hold of it has ended
    said: [],          // what the line under the game says of the times, each once
    say: function(text) {
      if (VermoStorage.said.indexOf(text) >= 0) return;
      VermoStorage.said.push(text);
      VermoPage.line(VermoStorage.said.join(' '));
    },
    // Said only once a write of the times has failed, or storage cannot be reached at all.
    storageProblem: function() {
      VermoStorage.say('Лучшие времена не сохранятся: браузер не даёт этой странице хранить данные.');
    },
    // The bytes of a stored value: hex in either case, blanks around it ignored; null when it
    // still cannot be read.
    parse: function(value) {
      var hex = value.trim().toLowerCase();
      if (!/^([0-9a-f]{2})*$/.test(hex)) return null;
      var bytes = [];
      for (var k = 0; k < hex.length; k += 2) bytes.push(parseInt(hex.substr(k, 2), 16));
      return bytes;
    },
    // A value that cannot be read may still be someone's times: it goes, as it is, under a key
    // of its own that nothing else writes (the first such key free or already holding it), and
    // its own key is left empty for the times to come. The key it went to; null when it could
    // not be moved, and then it stays where it is.
    setAside: function(key, value) {
      try {
        for (var n = 1; n < 100; ++n) {
          var aside = key + '.unreadable' + (n > 1 ? '.' + n : '');
          var there = localStorage.getItem(aside);
          if (there === value) break;
          if (there !== null) continue;
          localStorage.setItem(aside, value);
          break;
        }
        if (n === 100) return null;
        localStorage.setItem(key, '');
        return aside;
      } catch (e) {
        return null;
      }
    },
  },

  // What a key holds: its bytes; none (length 0, null) when absent; a value that cannot be
  // read is set aside first, or, where it cannot be, reported as length -1 and left alone.
  vermo_storage_get: function(key, length) {
    var name = UTF8ToString(key), value = null;
    HEAP32[length >> 2] = 0;
    try {
      value = localStorage.getItem(name);
    } catch (e) {
      VermoStorage.storageProblem();
    }
    if (value === null) return 0;
    var bytes = VermoStorage.parse(value);
    if (!bytes) {
      var aside = VermoStorage.setAside(name, value);
      if (!aside) {
        VermoStorage.say('Лучшие времена не прочитаны и не сохранятся: прежнюю запись ' + name +
                         ' некуда отложить, она оставлена как есть.');
        HEAP32[length >> 2] = -1;
        return 0;
      }
      VermoStorage.say('Лучшие времена не прочитаны: прежняя запись отложена под ключом ' + aside + '.');
      bytes = [];
    }
    var ptr = _malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, ptr);
    HEAP32[length >> 2] = bytes.length;
    return ptr;
  },
  vermo_storage_set: function(key, bytes, length) {
    var hex = '';
    for (var k = 0; k < length; ++k) hex += ('0' + HEAPU8[bytes + k].toString(16)).slice(-2);
    try {
      localStorage.setItem(UTF8ToString(key), hex);
      return 1;
    } catch (e) {
      VermoStorage.storageProblem();
      return 0;
    }
  },

  // Asks for the lock without queueing for it: the browser tells at once whether it is free.
  // Not while the page is being hidden (it may be gone before the answer), nor while another
  // handler already waits: the bytes are then written unlocked, still merged.
  vermo_lock_try: function(name) {
    var key = UTF8ToString(name);
    var resuming = Asyncify.state === Asyncify.State.Rewinding;
    if (!resuming && (!navigator.locks || VermoPage.hiding || Asyncify.currData)) return 3;
    return Asyncify.handleSleep(function(wakeUp) {
      var answered = false;
      var answer = function(result) {
        if (answered) return;
        answered = true;
        VermoPage.busy = false;
        wakeUp(result);
      };
      VermoPage.busy = true;
      // The page's own last hold of the lock ends a moment after it is given back: asked
      // before then, the lock would seem taken by another tab.
      (VermoStorage.released[key] || Promise.resolve()).then(function() {
        var request = navigator.locks.request(key, {mode: 'exclusive', ifAvailable: true}, function(lock) {
          if (!lock) {
            answer(2);
            return undefined;
          }
          return new Promise(function(release) {
            VermoStorage.locks[key] = release;
            answer(1);
          });
        });
        VermoStorage.released[key] = request.then(function() {}, function() {});
        request.catch(function() { answer(3); });
      });
    });
  },
  vermo_pause: function(ms) {
    var resuming = Asyncify.state === Asyncify.State.Rewinding;
    if (!resuming && (VermoPage.hiding || Asyncify.currData)) return ms;
    return Asyncify.handleSleep(function(wakeUp) {
      var start = performance.now();
      VermoPage.busy = true;
      // In the test build the pause, as the page's other timers, ends at the tests' tick, and
      // as long as asked: the tests decide what another tab does meanwhile.
      VermoPage.later(ms, function() {
        VermoPage.busy = false;
        wakeUp(VermoPage.test() ? ms : Math.round(performance.now() - start));
      });
    });
  },
  vermo_lock_release: function(name) {
    var key = UTF8ToString(name);
    var release = VermoStorage.locks[key];
    delete VermoStorage.locks[key];
    if (release) release();
  },
});
