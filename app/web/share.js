// Share on the daily page, inside the player's own gesture. A browser lets
// a page share or write the clipboard only while it handles the player's
// tap or key, and SDL hands that to the game a frame later. So this
// listener shares by itself, when the gesture is the game's Share (the
// game answers which, _quarvSharesAt), a line the game keeps prepared
// (Module.quarvShare.line, app/share_web.cpp). What came of it goes back
// to the game as a notice.
Module.quarvShare = { line: '', sharedAt: -1e9 };

function quarvShareReport(text) {
  console.log('Quarv share: ' + text);
  if (Module.calledRun && Module.ccall) Module.ccall('quarvShareNotice', null, ['string'], [text]);
}

function quarvCopyLine(line, refused) {
  var clipboard = navigator.clipboard;
  if (!clipboard || typeof clipboard.writeText !== 'function') {
    quarvShareReport('NOT COPIED: NO CLIPBOARD IN THIS BROWSER');
    return;
  }
  clipboard.writeText(line).then(function () {
    quarvShareReport('COPIED TO THE CLIPBOARD');
  }, function (err) {
    console.log('Quarv: the clipboard refused the line (' + err + ')');
    quarvShareReport(refused || 'NOT COPIED: THE BROWSER REFUSED');
  });
}

// A phone's share sheet where there is one, else the clipboard.
function quarvShareLine(line) {
  var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  if (touch && typeof navigator.share === 'function') {
    navigator.share({ text: line }).then(function () {
      quarvShareReport('SHARED');
    }, function (err) {
      // Closing the sheet is the player's choice; anything else falls back.
      if (err && err.name === 'AbortError') quarvShareReport('NOT SHARED');
      else quarvCopyLine(line);
    });
    return;
  }
  quarvCopyLine(line);
}

(function () {
  function sharesAt(x, y) {
    return Module.calledRun && Module._quarvSharesAt && Module._quarvSharesAt(x, y) === 1;
  }
  function shareNow() {
    var share = Module.quarvShare;
    if (!share.line) return;  // nothing to share: the game says so itself
    share.sharedAt = performance.now();
    quarvShareLine(share.line);
  }
  // A release is where the game takes a tap; a mouse's press before it
  // already let the page act. The canvas is the 2:3 logical screen.
  addEventListener('pointerup', function (e) {
    var canvas = Module.canvas;
    if (!canvas) return;
    var box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return;
    var x = Math.floor((e.clientX - box.left) * 320 / box.width);
    var y = Math.floor((e.clientY - box.top) * 480 / box.height);
    if (x < 0 || y < 0 || x >= 320 || y >= 480) return;
    if (sharesAt(x, y)) shareNow();
  }, true);
  addEventListener('keydown', function (e) {
    if (e.repeat || (e.key !== 'c' && e.key !== 'C')) return;
    if (sharesAt(-1, -1)) shareNow();
  }, true);
})();

// The game's Share action, a frame after its event. The page has shared
// already when the event was a gesture; a pad's button is none, so the
// clipboard is tried now, which some browsers allow a focused page; where
// one refuses, a tap or a key will do.
Module.quarvShareFromGame = function (line) {
  if (performance.now() - Module.quarvShare.sharedAt < 1500) return;
  quarvCopyLine(line, 'NOT COPIED: TAP SHARE OR PRESS C');
};
