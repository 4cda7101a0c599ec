// The save directory of the page: an IndexedDB-backed directory, loaded once
// before the game restores its save and sent back whenever a file in it
// changed (checkpoints, the save when the page is hidden, settings).
//
// One tab writes. IndexedDB mirrors the whole directory on every sync, so an
// older tab's sync would erase what a newer one stored. The newest tab takes
// the save over: it asks the others (BroadcastChannel), waits for the lock
// (Web Locks) that the tab before it lets go of once its last change is
// stored, and only then reads the save. The older tab stops, and says so.
Module.quarvStorage = {
  ready: false, dir: '', syncing: false, again: false, sent: '', syncs: 0,
  owner: false,       // this tab holds the save
  elsewhere: false,   // a newer tab took it over: nothing more is stored
  loadFailed: false,  // the stored save could not be read: nothing is stored
  id: String(Date.now()) + '-' + String(Math.random()).slice(2)
};

// Names and write times of the directory's files: a change in either means
// something is not yet in IndexedDB.
function quarvSaveSignature() {
  var storage = Module.quarvStorage;
  var node = FS.lookupPath(storage.dir).node;
  var names = Object.keys(node.contents).sort();
  return names.map(function (name) { return name + '@' + node.contents[name].timestamp; }).join('/');
}

// A line over the page; the canvas stays usable under it.
function quarvNotice(id, html, blocking) {
  var box = document.getElementById(id);
  if (!box) {
    box = document.createElement('div');
    box.id = id;
    box.setAttribute('role', 'status');
    box.style.cssText = 'position:fixed;left:0;right:0;z-index:10;text-align:center;color:#eee;' +
      'font:15px/1.5 sans-serif;padding:10px;background:rgba(0,0,0,0.8);' +
      (blocking ? 'top:0;bottom:0;display:flex;flex-direction:column;justify-content:center;'
                : 'top:0;pointer-events:none;');
    document.body.appendChild(box);
  }
  box.innerHTML = html;
  return box;
}

function quarvStoreNow(done) {
  var storage = Module.quarvStorage;
  var signature = quarvSaveSignature();
  storage.syncing = true;
  FS.syncfs(false, function (err) {
    if (err) console.log('Quarv: the save could not be stored (' + err + ')');
    // A failed store is not retried every frame; the next change tries again.
    storage.sent = signature;
    storage.syncing = false;
    storage.syncs += 1;
    if (done) done();
  });
}

// A newer tab asks for the save: store the last change, stop, and let go.
function quarvHandOver() {
  var storage = Module.quarvStorage;
  if (storage.elsewhere) return;
  storage.elsewhere = true;  // the game's frames stop, and so does every store
  var box = quarvNotice('quarv-elsewhere',
    '<p>Quarv is open in another tab.</p><p><button type="button">Play here</button></p>', true);
  box.querySelector('button').addEventListener('click', function () { location.reload(); });
  function letGo() {
    if (storage.abort) storage.abort.abort();  // a request still waiting for the lock
    if (storage.release) storage.release();
    storage.release = null;
    if (storage.channel) storage.channel.postMessage({ type: 'released', id: storage.id });
  }
  if (!storage.owner || !storage.ready || storage.loadFailed || !Module.calledRun) return letGo();
  if (Module._quarvSaveNow) Module._quarvSaveNow();
  (function whenIdle() {
    if (storage.syncing) return setTimeout(whenIdle, 10);
    quarvStoreNow(letGo);
  })();
}

// Takes the save for this tab, then calls `then` (once).
function quarvClaimSave(then) {
  var storage = Module.quarvStorage;
  var started = false;
  function start() {
    if (started || storage.elsewhere) return;
    started = true;
    storage.owner = true;
    then();
  }
  if (typeof BroadcastChannel === 'function') {
    storage.channel = new BroadcastChannel('quarv-save');
    storage.channel.onmessage = function (event) {
      var message = event.data || {};
      if (message.id === storage.id) return;
      if (message.type === 'claim') quarvHandOver();
      if (message.type === 'released' && storage.waiting) storage.waiting();
    };
    storage.channel.postMessage({ type: 'claim', id: storage.id });
  }
  if (navigator.locks && typeof navigator.locks.request === 'function' &&
      typeof AbortController === 'function') {
    storage.abort = new AbortController();
    navigator.locks.request('quarv-save', { signal: storage.abort.signal }, function () {
      storage.abort = null;
      // Held until this tab hands over, or the page goes away.
      return new Promise(function (release) {
        storage.release = release;
        if (storage.elsewhere) return release();
        start();
      });
    }).catch(function () { /* given up: a newer tab came first */ });
  } else {
    // No locks: an older tab answers 'released' once it has stored its last
    // change; a tab alone hears nothing and starts after a short wait.
    storage.waiting = start;
    setTimeout(start, storage.channel ? 1000 : 0);
  }
}

Module.quarvMountSave = function (dir) {
  var storage = Module.quarvStorage;
  storage.dir = dir;
  quarvClaimSave(function () {
    try {
      FS.mkdir(dir);
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      console.log('Quarv: no saved games in this browser (' + e + ')');
      storage.loadFailed = true;
      quarvNotice('quarv-unkept', 'Saved games cannot be kept in this browser: this game will not be kept.');
      storage.ready = true;
      return;
    }
    FS.syncfs(true, function (err) {
      // Without IndexedDB (a private window, a blocked store) the game still
      // plays; its save lasts as long as the page, and whatever is stored
      // stays as it was: a store now would replace it with the first-run
      // defaults.
      if (err) {
        console.log('Quarv: saved games cannot be read in this browser (' + err + ')');
        storage.loadFailed = true;
        quarvNotice('quarv-unkept', 'Saved games cannot be read in this browser: this game will not be kept.');
      }
      storage.sent = quarvSaveSignature();
      storage.ready = true;
    });
  });
};

Module.quarvSyncOut = function () {
  var storage = Module.quarvStorage;
  if (!storage.ready || !storage.dir || !storage.owner || storage.elsewhere || storage.loadFailed) return;
  if (storage.syncing) {
    storage.again = true;
    return;
  }
  if (quarvSaveSignature() === storage.sent) return;
  quarvStoreNow(function () {
    if (storage.again) {
      storage.again = false;
      Module.quarvSyncOut();
    }
  });
};

// True when every change to the save directory has reached IndexedDB.
Module.quarvSaveSettled = function () {
  var storage = Module.quarvStorage;
  return storage.ready && !storage.syncing && quarvSaveSignature() === storage.sent;
};

(function () {
  function hidden() {
    if (Module.calledRun && Module._quarvPageHidden) Module._quarvPageHidden();
  }
  addEventListener('pagehide', hidden);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
})();
