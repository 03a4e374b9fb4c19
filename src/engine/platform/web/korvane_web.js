// The page side of the browser platform, run before the game starts: the data folder on
// IndexedDB, the command line from the page's address, and what browsers allow only after
// the player's first tap.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // The game starts once the saved files are back in memory.
  addRunDependency('korvane-data');
  FS.syncfs(true, function (error) {
    if (error) err('korvane: could not load the saved data: ' + error);
    removeRunDependency('korvane-data');
  });
});

// ?--autopilot&--scene=Track_5 gives the game the arguments --autopilot --scene Track_5.
Module.arguments = (function () {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    args.push(key);
    if (value !== '') args.push(value);
  });
  return args;
})();

// One copy to IndexedDB at a time; saves made meanwhile are taken by one more copy after it.
(function () {
  var running = false, again = false;
  function copy() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) err('korvane: could not keep the saved data: ' + error);
      running = false;
      if (again) copy();
    });
  }
  Module.korvanePersist = function () {
    if (running) again = true;
    else copy();
  };
  Module.korvanePersistBusy = function () { return running || again; };
})();

// Full screen, landscape and the motion sensor's permission (iOS) can only be asked for in
// answer to a tap, and sound can only start after one. A touch's start does not count as one
// in Chrome, so this listens for its end.
(function () {
  var asked = false;
  function resumeSound() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    }
  }
  function askOnce() {
    if (asked) return;
    asked = true;
    var page = document.documentElement;
    var full = page.requestFullscreen ? page.requestFullscreen({ navigationUI: 'hide' }) : null;
    var lock = function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape').catch(function () {});
    };
    if (full && full.then) full.then(lock, function () {});
    else lock();
    if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function')
      DeviceMotionEvent.requestPermission().catch(function () {});
  }
  // Sound on every tap until it plays: the first tap may come before the game has made it.
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      askOnce();
      resumeSound();
    }, true);
  });
})();
