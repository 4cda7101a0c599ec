// The save directory of the page: an IndexedDB-backed directory, loaded once
// before the game restores its save and sent back whenever a file in it
// changed (checkpoints, the save when the page is hidden, settings).
Module.quarvStorage = { ready: false, dir: '', syncing: false, again: false, sent: '', syncs: 0 };

// Names and write times of the directory's files: a change in either means
// something is not yet in IndexedDB.
function quarvSaveSignature() {
  var storage = Module.quarvStorage;
  var node = FS.lookupPath(storage.dir).node;
  var names = Object.keys(node.contents).sort();
  return names.map(function (name) { return name + '@' + node.contents[name].timestamp; }).join('/');
}

Module.quarvMountSave = function (dir) {
  var storage = Module.quarvStorage;
  storage.dir = dir;
  try {
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    console.log('Quarv: no saved games in this browser (' + e + ')');
    storage.ready = true;
    return;
  }
  FS.syncfs(true, function (err) {
    // Without IndexedDB (a private window, a blocked store) the game still
    // plays; its save lasts as long as the page.
    if (err) console.log('Quarv: saved games cannot be read in this browser (' + err + ')');
    storage.sent = quarvSaveSignature();
    storage.ready = true;
  });
};

Module.quarvSyncOut = function () {
  var storage = Module.quarvStorage;
  if (!storage.ready || !storage.dir) return;
  if (storage.syncing) {
    storage.again = true;
    return;
  }
  var signature = quarvSaveSignature();
  if (signature === storage.sent) return;
  storage.syncing = true;
  FS.syncfs(false, function (err) {
    if (err) console.log('Quarv: the save could not be stored (' + err + ')');
    // A failed store is not retried every frame; the next change tries again.
    storage.sent = signature;
    storage.syncing = false;
    storage.syncs += 1;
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
