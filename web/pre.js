// Runs inside the game's module, before the game starts: the saves and settings live in the
// browser's lasting storage (IndexedDB), mounted at /saves, which holds both the data folder
// (the two save files) and the config folder. The page says whether to use it (keepSaves) and
// whether another tab of the game holds it (savesHeldElsewhere: this one then only reads it).
Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  ENV['XDG_DATA_HOME'] = '/saves/data';
  ENV['XDG_CONFIG_HOME'] = '/saves/config';
  FS.mkdir('/saves');
  if (Module['keepSaves'] === false) return;
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) err('The saved games could not be read from the browser storage: ' + error);
    Module['savesLoaded'] = true;
    removeRunDependency('saves');
  });
}]);

// Called after each save file is written: copies the changed files to the browser's storage. A
// copy asked for while one runs follows it, so the last save always reaches the storage.
(function () {
  var running = false;
  var again = false;
  function copy() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) err('The saved games could not be written to the browser storage: ' + error);
      running = false;
      if (again) copy();
      else if (Module['onFilesPersisted']) Module['onFilesPersisted']();
    });
  }
  Module['persistFiles'] = function () {
    if (Module['keepSaves'] === false || Module['savesHeldElsewhere']) return;
    if (running) again = true;
    else copy();
  };

  // The session's replay is copied once a second while it is recorded; a page that is hidden
  // (another tab, the phone's home screen) may be closed or killed without another frame, so the
  // frames since the last copy are copied then. Never before the storage has been read into
  // the files: a copy of the empty folder would replace the saves.
  function persistOnHide() {
    if (Module['savesLoaded']) Module['persistFiles']();
  }
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') persistOnHide();
    });
    window.addEventListener('pagehide', persistOnHide);
  }
})();
