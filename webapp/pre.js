// pre.js -- runs inside captive.js before main: the user folder on IndexedDB, its saves, and
// the lookups the page makes of the running game.
(function () {
  'use strict';
  var persistBusy = false;
  var persistAgain = false;

  // /user is IndexedDB's copy of the user folder, read before main so preferences are there at
  // the first frame. A store that cannot be read is left aside: the game starts with an empty
  // folder (and a warning) rather than not at all.
  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    FS.mkdir('/user');
    try {
      FS.mount(IDBFS, {}, '/user');
    } catch (e) {
      console.warn('captive: IndexedDB is unavailable; preferences last until the page closes (' + e + ')');
      return;
    }
    addRunDependency('captive-user-folder');
    var finished = false;
    var done = function (err) {
      if (finished) return;
      finished = true;
      if (err) {
        console.warn('captive: the saved user folder could not be read and was set aside (' + err + ')');
        moveStoreAside();
      }
      removeRunDependency('captive-user-folder');
    };
    // A browser that never answers (a blocked or broken database) must not hold the game.
    setTimeout(function () { done('IndexedDB did not answer in 5 s'); }, 5000);
    try {
      FS.syncfs(true, done);
    } catch (e) {
      done(e);
    }
  });

  // The damaged database is renamed aside (kept for a look, as the desktop keeps a corrupt
  // store file) and a fresh one takes its place at the next save.
  function moveStoreAside() {
    try {
      var name = '/user';
      var aside = name + '.corrupt-' + Date.now();
      var req = indexedDB.open(name);
      req.onsuccess = function () {
        var db = req.result;
        var stores = Array.prototype.slice.call(db.objectStoreNames);
        var entries = [];
        var t = stores.length ? db.transaction(stores, 'readonly') : null;
        if (!t) { db.close(); indexedDB.deleteDatabase(name); return; }
        stores.forEach(function (s) {
          t.objectStore(s).openCursor().onsuccess = function (ev) {
            var c = ev.target.result;
            if (c) { entries.push([s, c.key, c.value]); c.continue(); }
          };
        });
        t.oncomplete = t.onerror = t.onabort = function () {
          db.close();
          var copy = indexedDB.open(aside, 1);
          copy.onupgradeneeded = function () { stores.forEach(function (s) { copy.result.createObjectStore(s); }); };
          copy.onsuccess = function () {
            var cdb = copy.result;
            if (stores.length) {
              var ct = cdb.transaction(stores, 'readwrite');
              entries.forEach(function (e) { try { ct.objectStore(e[0]).put(e[2], e[1]); } catch (x) {} });
              ct.oncomplete = ct.onerror = function () { cdb.close(); indexedDB.deleteDatabase(name); };
            } else { cdb.close(); indexedDB.deleteDatabase(name); }
          };
          copy.onerror = function () { indexedDB.deleteDatabase(name); };
        };
      };
      req.onerror = function () { indexedDB.deleteDatabase(name); };
    } catch (e) {
      console.warn('captive: could not set the user folder aside (' + e + ')');
    }
  }

  // Saves of the user folder, one at a time; a request during a save runs once it ends. IDBFS
  // writes a save's changes in one IndexedDB transaction, so a reload sees all of it or none.
  Module.captivePersist = function () {
    if (persistBusy) { persistAgain = true; return; }
    persistBusy = true;
    try {
      FS.syncfs(false, function (err) {
        if (err) console.warn('captive: could not save the user folder to IndexedDB (' + err + ')');
        persistBusy = false;
        if (persistAgain) { persistAgain = false; Module.captivePersist(); }
      });
    } catch (e) {
      persistBusy = false;
      console.warn('captive: could not save the user folder to IndexedDB (' + e + ')');
    }
  };
  Module.captivePersistPending = function () { return persistBusy || persistAgain; };

  // While a UI text field is edited, a real text box lies over it: the only way to bring up a
  // phone's keyboard. Its keys stay in the box (the game's key handlers listen on the window).
  var textBox = null;
  function canvasScale() {
    var canvas = Module.canvas, box = canvas.getBoundingClientRect();
    return { box: box, sx: box.width / (canvas.width || 1), sy: box.height / (canvas.height || 1) };
  }
  Module.captiveTextInput = function (show, x, y, w, h, text) {
    if (!show) {
      if (textBox) { var b = textBox; textBox = null; b.remove(); }
      return;
    }
    if (!textBox) {
      textBox = document.createElement('input');
      textBox.type = 'text';
      textBox.id = 'captive-text-input';
      textBox.autocomplete = 'off';
      textBox.style.cssText = 'position:fixed;z-index:10;box-sizing:border-box;margin:0;border:0;padding:0 0.4em;' +
        'background:rgba(20,20,24,0.92);color:#eee;font:16px sans-serif;outline:1px solid #a33;';
      var send = function (done) {
        Module.ccall('captive_text_input', null, ['string', 'number'], [textBox ? textBox.value : '', done ? 1 : 0]);
      };
      ['keydown', 'keyup', 'keypress'].forEach(function (type) {
        textBox.addEventListener(type, function (e) {
          e.stopPropagation();
          if (type === 'keydown' && (e.key === 'Enter' || e.key === 'Escape')) { e.preventDefault(); send(true); }
        });
      });
      textBox.addEventListener('input', function () { send(false); });
      textBox.addEventListener('blur', function () { if (textBox) send(true); });
      document.body.appendChild(textBox);
    }
    var c = canvasScale();
    textBox.style.left = (c.box.left + x * c.sx) + 'px';
    textBox.style.top = (c.box.top + y * c.sy) + 'px';
    textBox.style.width = Math.max(40, w * c.sx) + 'px';
    textBox.style.height = Math.max(24, h * c.sy) + 'px';
    textBox.value = text;
    textBox.focus();
  };

  // Whether a click may lock the pointer: only while the game wants the mouse for looking.
  Module.captivePointerLockAllowed = function () {
    return !!(Module.ccall && Module.ccall('captive_pointer_lock_wanted', 'number', [], []));
  };

  // The screen rectangle of a named, visible UI object in CSS pixels of the page, or null.
  Module.captiveUiQuery = function (name) {
    var canvas = Module.canvas;
    if (!canvas || !Module.ccall) return null;
    var r = JSON.parse(Module.ccall('captive_ui_query', 'string', ['string'], [String(name)]));
    if (!r) return null;
    var box = canvas.getBoundingClientRect();
    var sx = box.width / (canvas.width || 1), sy = box.height / (canvas.height || 1);
    return { x: box.left + r.x * sx, y: box.top + r.y * sy, width: r.w * sx, height: r.h * sy };
  };
})();
