// The records file in the browser: its bytes in localStorage as hex, the Web Lock that keeps
// two tabs from cutting into each other's saves, and the pause between tries for it.
//
// Part of the page's script, linked into vermo.js as an emscripten library beside web_page.js.

mergeInto(LibraryManager.library, {
  $VermoStorage: {
    locks: {},         // name -> release
    storageSaid: false,
    storageProblem: function() {
      if (VermoStorage.storageSaid) return;
      VermoStorage.storageSaid = true;
      VermoPage.line('Лучшие времена не сохранятся: браузер не даёт этой странице хранить данные.');
    },
  },

  vermo_storage_get: function(key, length) {
    var value = null;
    try {
      value = localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      VermoStorage.storageProblem();
    }
    if (value === null || !/^([0-9a-f]{2})*$/.test(value)) return 0;
    var n = value.length / 2;
    var ptr = _malloc(Math.max(1, n));
    for (var k = 0; k < n; ++k) HEAPU8[ptr + k] = parseInt(value.substr(2 * k, 2), 16);
    HEAP32[length >> 2] = n;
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
      navigator.locks.request(key, {mode: 'exclusive', ifAvailable: true}, function(lock) {
        if (!lock) {
          answer(2);
          return undefined;
        }
        return new Promise(function(release) {
          VermoStorage.locks[key] = release;
          answer(1);
        });
      }).catch(function() { answer(3); });
    });
  },
  vermo_pause: function(ms) {
    var resuming = Asyncify.state === Asyncify.State.Rewinding;
    if (!resuming && (VermoPage.hiding || Asyncify.currData)) return ms;
    return Asyncify.handleSleep(function(wakeUp) {
      var start = performance.now();
      VermoPage.busy = true;
      setTimeout(function() {
        VermoPage.busy = false;
        wakeUp(Math.round(performance.now() - start));
      }, ms);
    });
  },
  vermo_lock_release: function(name) {
    var key = UTF8ToString(name);
    var release = VermoStorage.locks[key];
    delete VermoStorage.locks[key];
    if (release) release();
  },
});
