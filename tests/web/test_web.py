#!/usr/bin/env python3
"""The game in a real browser: headless Chromium, driven through its DevTools
pipe, plays the built page served on 127.0.0.1.

- the menu is drawn: all six block colours on the canvas, not a black page;
- the canvas stays 2:3 and centred in windows of other shapes;
- NORMAL and a shot into a lane leave the board the desktop rules make of the
  same save (computed natively by web_expected_save), in IndexedDB too;
- a reload resumes that game;
- a damaged save in IndexedDB is handled as the desktop handles the file;
- with two tabs only the newest stores the save, and it starts from the
  older tab's last change; the older one stops and says so;
- a tab whose first read of IndexedDB failed never stores anything;
- a gamepad (navigator.getGamepads stubbed, shown after its first press as
  browsers do) starts a game from the menu and fires a shot;
- with the clock pinned to a day, the daily flow by pad and by touch: DAILY
  opens the day's page, its first card is put away, its button deals the
  day's board as on the desktop, shots to the game's end with the
  result the desktop's replay of the kept record gives, the day's page,
  Share with the clipboard read back (and a phone's share sheet), the day
  before practised without changing the daily file;
- on phones, tablets and a desktop the page fits and draws sharp, and on the
  touch ones a tap, a drag and a release play as the mouse does;
- the touch keyboard's text becomes the name typed;
- the app manifest and its icons;
- a new build replaces the kept copy of the old one as a whole;
- after one visit the page opens, and resumes, with the server gone;
- the server sends the code and the script gzip-compressed, the packages
  the page unpacks itself as they are;
- every file the page unpacks into /data, the help pages that come after
  the first frame among them, is the staged file byte for byte, and every
  staged picture decodes to the desktop picture's pixels;
- Help opened before the help pages are in reports nothing missing, and
  shows its page once they arrive, even after a failed download;
- a scripted game (shots, a menu visit, a HARD game to its end, name entry,
  a TIMED game) from the same seed leaves the page's save file byte for byte
  the desktop's;
- a table of scripted states (the menu mid-fade, a burst, game over with
  fireworks, a help page, the day's page) draws the picture the desktop
  (Mesa under Xvfb) draws of the same script and seed, within a stated
  tolerance; the same comparison fails with one element left out or moved
  2 px;
- a lost WebGL context is restored: shaders, buffers and every picture made
  again, the same pictures drawn after it, and the game goes on;
- the daily table, against a real quarv-server --site on 127.0.0.1: a ranked
  game posted after Yes and a name, and its rank shown; No posts nothing; the
  static server's page asks for no table and shows no error; a game ended
  with the server stopped is posted after a reload with the server back.

usage: test_web.py SITE_DIR WEB_EXPECTED_SAVE DESKTOP_DATA_DIR
"""
import base64
import gzip
import hashlib
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
from cdp import Browser  # noqa: E402
from serve import make_server  # noqa: E402

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SAVE = "/save/hiscore.dat"
# Line numbers (1-based) in the save file.
SHOT_ACTIVE, SCREEN, MODE, SIDE_LANE, BUSY, NAME = 113, 116, 117, 119, 120, 123
PLAYING, MENU, NAME_ENTRY, HELP = "0", "1", "2", "5"
# Width, height, pixel ratio, mobile with touch. The last one's canvas
# would take 8.6 megapixels at its ratio: it gets the cap.
DEVICES = [(360, 640, 2, True), (390, 844, 3, True), (768, 1024, 2, False), (1280, 800, 1, False),
           (1200, 1800, 2, False)]
# Scripted games (app/script.h) that the page and the desktop play from the
# same seed: shots, a menu visit long enough for the backdrop's fade to draw
# colours, a HARD game to its end and its name entry, a TIMED game.
SCRIPTS = [
    (42, "normal t5 shoot:3:4:10 shoot:0:2:100 shoot:1:7:200 pause t300 resume shoot:2:5:60 pause t40 "
         "hard playout t30 confirm t20 erase erase type:Q type:V confirm t250 timed t200 shoot:3:1:0 t100"),
    (2147483648, "hard playout confirm type:Z confirm t400 normal shoot:2:8:0 shoot:1:1:300 t60"),
]
# Pictures the page and the desktop draw of the same script (app/script.h)
# and seed, compared at the design size (480 x 720, where the desktop's
# 1.5-pixel points are what the page's points scale from).
FRAME_SEED = 7
FRAME_PLAY = ("normal shoot:3:4:10 shoot:0:2:100 shoot:1:7:200 shoot:2:5:60 shoot:3:2:30 shoot:0:6:100 "
              "shoot:1:3:0 shoot:2:4:0 t2")
FRAME_STATES = [
    ("the menu mid-fade over a game", "normal shoot:3:4:10 shoot:0:2:100 pause t40"),
    ("a play screen mid-burst", FRAME_PLAY),
    ("game over with fireworks", "hard playout t40"),
    ("a help page", "help forward t3"),
    ("the day's page", "clock:1797100000 daily playout confirm t20"),
]
# The two are different software rasterisers (Mesa's llvmpipe, Chromium's
# SwiftShader): filtering and blending may round a level or two apart, and
# the particles, 1.5-pixel discs, are drawn by two different point
# rasterisers (smooth points, point sprites), which share a pixel between
# neighbours differently. A pixel's difference is its largest channel's.
# Measured: every frame's mean below 0.6 levels; tiles without particles
# below 3.5, the densest firework's tile 25. A block left out changes its
# tiles by 230, one moved 2 px its edges' tiles by 85: the bounds sit
# between.
FRAME_TILE_SIZE = 8
FRAME_MEAN = 1.5
FRAME_TILE = 40.0
# The most canvas pixels the page asks for, whatever the ratio.
MAX_PIXELS = 4_000_000
BLOCK_COLOURS = {
    "orange": (255, 117, 0), "yellow": (247, 192, 0), "green": (0, 203, 67),
    "blue": (0, 126, 240), "purple": (168, 0, 240), "red": (248, 0, 0),
}

# Reads or replaces the save's record in the page's IndexedDB, as stored by
# the browser's file system layer: one record per path.
IDB_JS = """
(mode, text) => new Promise((resolve, reject) => {
  const open = indexedDB.open('/save');
  open.onerror = () => reject(String(open.error));
  open.onsuccess = () => {
    const db = open.result;
    const tx = db.transaction(['FILE_DATA'], mode === 'write' ? 'readwrite' : 'readonly');
    const store = tx.objectStore('FILE_DATA');
    let found = null;
    const get = store.get('%s');
    get.onsuccess = () => {
      const entry = get.result;
      if (!entry) return;
      if (mode === 'write') {
        entry.contents = new TextEncoder().encode(text);
        entry.timestamp = new Date();
        store.put(entry, '%s');
      }
      found = new TextDecoder().decode(entry.contents);
    };
    tx.oncomplete = () => { db.close(); resolve(found); };
    tx.onerror = () => reject(String(tx.error));
  };
})
""" % (SAVE, SAVE)


class Failure(Exception):
    pass


def tga_pixels(data):
    """The header fields that matter and the pixels of a TGA picture, plain
    (types 2, 3) or run-length encoded (10, 11)."""
    id_length, kind = data[0], data[2]
    width, height, depth = data[12] | data[13] << 8, data[14] | data[15] << 8, data[16]
    size, at = depth // 8, 18 + id_length
    count = width * height * size
    if kind in (2, 3):
        pixels = data[at:at + count]
    elif kind in (10, 11):
        out = bytearray()
        while len(out) < count:
            packet = data[at]
            at += 1
            if packet & 0x80:
                out += data[at:at + size] * ((packet & 0x7F) + 1)
                at += size
            else:
                n = (packet + 1) * size
                out += data[at:at + n]
                at += n
        pixels = bytes(out)
    else:
        raise Failure(f"a TGA of type {kind}")
    return (kind & 3, width, height, depth, data[17], data[18:18 + id_length]), pixels


def lines(text):
    return text.split("\n")


def line(text, number):
    return lines(text)[number - 1].rstrip("\r")


class WebTest:
    def __init__(self, site, helper, work, desktop_data):
        self.helper = helper
        self.desktop_data = desktop_data
        # What the build packed for the page, beside the site.
        self.staged = [os.path.join(site, "..", "data"), os.path.join(site, "..", "help")]
        self.work = work
        # A copy, so that a test can make a new build of it.
        self.site = os.path.join(work, "site")
        shutil.copytree(site, self.site)
        self.server = make_server(self.site, 0)
        # Every connection the server took, so that stopping it closes the
        # idle ones the browser opened ahead of time too.
        self.connections = []
        accept = self.server.get_request

        def tracked():
            connection, address = accept()
            self.connections.append(connection)
            return connection, address
        self.server.get_request = tracked
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.browser = Browser(os.path.join(work, "profile"))

    def close(self):
        self.browser.close()
        self.stop_server()

    def stop_server(self):
        self.server.shutdown()
        self.server.server_close()
        for connection in self.connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass  # closed already

    # --- page helpers ---------------------------------------------------------
    def open_game(self, reload=False, ignore_cache=True):
        b = self.browser
        b.evaluate("window.quarvLeft = true")  # gone once the new document is in
        if reload:
            b.reload(ignore_cache)
        else:
            b.navigate(self.url)
        b.wait_for("!window.quarvLeft && window.Module && Module.quarvFirstFrame > 0", timeout=90,
                   what="the first frame")
        b.pump(0.3)
        exceptions = [c for c in b.console if c.startswith("EXCEPTION")]
        if exceptions:
            raise Failure(f"the page threw: {exceptions}")

    def saved(self):
        return self.browser.evaluate(f"Module.FS.readFile('{SAVE}', {{encoding: 'utf8'}})")

    def wait_settled(self, condition=None, what="the save"):
        """Waits until the save in the page satisfies condition and every
        change has reached IndexedDB; returns the save text."""
        b = self.browser
        deadline_tries = 600
        for _ in range(deadline_tries):
            if b.evaluate("Module.quarvSaveSettled()"):
                text = self.saved()
                if condition is None or condition(text):
                    return text
            b.pump(0.05)
        raise Failure(f"timed out waiting for {what}; the save reads {self.saved()[-300:]!r}")

    def stored(self):
        return self.browser.evaluate(f"({IDB_JS})('read', '')", await_promise=True)

    def click_logical(self, x, y):
        """Clicks the logical point (x, y) of the 320 x 480 screen, wherever
        the page placed the canvas."""
        left, top, width, height = self.browser.evaluate(
            "(() => { const r = Module.canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        start = len(self.browser.console)
        self.browser.click(left + (x + 0.5) * width / 320, top + (y + 0.5) * height / 480)
        for _ in range(400):  # the game prints every release it handled
            if any(c.endswith(".000000") and "," in c for c in self.browser.console[start:]):
                return
            self.browser.pump(0.05)
        raise Failure(f"the click at {x},{y} was not handled")

    def canvas_point(self, x, y):
        """The page position of the logical point (x, y)."""
        left, top, width, height = self.browser.evaluate(
            "(() => { const r = Module.canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        return left + (x + 0.5) * width / 320, top + (y + 0.5) * height / 480

    def touch_logical(self, path, second=None):
        """One finger down at the first logical point of path, moved through
        the others and lifted; second, a logical point, puts another finger
        down after the first and lifts it with it. Waits for the release."""
        b = self.browser
        points = [self.canvas_point(x, y) for x, y in path]
        start = len(b.console)
        b.touch("touchStart", [(0, *points[0])])
        b.pump(0.1)
        others = []
        if second:
            others = [(1, *self.canvas_point(*second))]
            b.touch("touchStart", [(0, *points[0])] + others)
        for point in points[1:]:
            b.pump(0.1)
            b.touch("touchMove", [(0, *point)] + others)
        b.pump(0.1)
        b.touch("touchEnd")
        for _ in range(400):
            if any(c.endswith(".000000") and "," in c for c in b.console[start:]):
                return
            b.pump(0.05)
        raise Failure(f"the touch along {path} was not handled")

    def hide_page(self):
        """Runs the page's own hidden-page handler, as a switch to another tab
        would."""
        self.browser.evaluate(
            "Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
            "document.dispatchEvent(new Event('visibilitychange'));"
            "delete document.visibilityState; true")

    def expected(self, save_text, shot=None):
        """The save lines the desktop rules produce from save_text that do not
        depend on the random generator: the helper runs with ten seeds, and
        lines that differ between them are left out (None). A cell of a
        freshly dealt board agrees across ten seeds by chance once in 6^9,
        so a board keeps such a cell about once in 150 000 runs."""
        runs = []
        for seed in range(1, 11):
            directory = tempfile.mkdtemp(dir=self.work)
            with open(os.path.join(directory, "hiscore.dat"), "w") as f:
                f.write(save_text)
            out = os.path.join(directory, "expected.dat")
            subprocess.run([self.helper, directory, out, str(seed)] + [str(v) for v in (shot or ())],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(out) as f:
                runs.append(lines(f.read()))
        return [texts[0] if len(set(texts)) == 1 else None for texts in zip(*runs)]

    def compare(self, got, expected, what):
        got_lines = lines(got)
        if len(got_lines) != len(expected):
            raise Failure(f"{what}: {len(got_lines) - 1} lines, expected {len(expected) - 1}")
        wrong = [f"line {n}: page {g!r}, desktop {e!r}"
                 for n, (g, e) in enumerate(zip(got_lines, expected), 1) if e is not None and g != e]
        if wrong:
            raise Failure(f"{what} differs from the desktop rules: " + "; ".join(wrong[:8]))

    def check_colours(self, what):
        width, height, rows = self.browser.screenshot()
        left, top, cw, ch = [round(v) for v in self.browser.evaluate(
            "(() => { const r = Module.canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")]
        found = dict.fromkeys(BLOCK_COLOURS, 0)
        dark = total = 0
        for y in range(max(top, 0), min(top + ch, height), 2):
            for x in range(max(left, 0), min(left + cw, width), 2):
                r, g, b = rows[y][x]
                total += 1
                if r + g + b < 40:
                    dark += 1
                for name, (pr, pg, pb) in BLOCK_COLOURS.items():
                    if abs(r - pr) + abs(g - pg) + abs(b - pb) < 45:
                        found[name] += 1
        missing = [name for name, count in found.items() if count < 10]
        if missing or dark > total // 2:
            raise Failure(f"{what}: colours {found}, {dark} of {total} pixels black")

    def check_layout(self, width, height, ratio):
        """The canvas: the largest 2:3 box in the window, centred, inside it,
        its pixels its CSS size times the ratio (up to the cap); the help
        line off it; no scrolling and no layout wider than the screen."""
        box = self.browser.evaluate(
            "(() => { const c = Module.canvas.getBoundingClientRect();"
            " const help = document.getElementById('help'); const h = help.getBoundingClientRect();"
            " const d = document.documentElement;"
            " return {left: c.left, top: c.top, w: c.width, h: c.height, px: Module.canvas.width,"
            " py: Module.canvas.height, helpShown: getComputedStyle(help).display !== 'none',"
            " hl: h.left, ht: h.top, hr: h.right, hb: h.bottom, sw: d.scrollWidth, sh: d.scrollHeight,"
            " iw: innerWidth, ih: innerHeight}; })()")
        what = f"in a {width} x {height} window at ratio {ratio}: {box}"
        fits = min(width, height * 2 / 3)
        if abs(box["w"] * 3 - box["h"] * 2) > 3 or box["w"] < fits - 2:
            raise Failure("the canvas is not the largest 2:3 box " + what)
        if (box["left"] < -1 or box["top"] < -1 or box["left"] + box["w"] > width + 1
                or box["top"] + box["h"] > height + 1):
            raise Failure("the canvas leaves the window " + what)
        if abs(box["left"] * 2 + box["w"] - width) > 2 or abs(box["top"] * 2 + box["h"] - height) > 2:
            raise Failure("the canvas is not centred " + what)
        if box["sw"] > width or box["sh"] > height or box["iw"] > width:
            raise Failure("the page scrolls or is laid out wider than the screen " + what)
        pixels = min(ratio, (MAX_PIXELS / (box["w"] * box["h"])) ** 0.5)
        for got, size in ((box["px"], box["w"]), (box["py"], box["h"])):
            if got < 0.95 * size * pixels or got > size * pixels + 1:
                raise Failure(f"the canvas has not {pixels:.2f} pixels per CSS pixel " + what)
        if box["helpShown"]:
            apart = (box["hr"] <= box["left"] + 0.5 or box["hl"] >= box["left"] + box["w"] - 0.5
                     or box["hb"] <= box["top"] + 0.5 or box["ht"] >= box["top"] + box["h"] - 0.5)
            if not apart or box["hr"] > width + 1 or box["hb"] > height + 1:
                raise Failure("the help line covers the canvas or leaves the window " + what)

    def to_menu(self):
        """From play back to the menu, as the player does."""
        if line(self.saved(), SCREEN) == PLAYING:
            self.touch_logical([(10, 466)])
        text = self.wait_settled(what="the menu")
        if line(text, SCREEN) != MENU:
            raise Failure(f"not on the menu: screen {line(text, SCREEN)}")

    def write_save(self, text):
        """Replaces the stored save from a page of the same origin without
        the game, so that nothing saves over it before the game reads it."""
        b = self.browser
        b.navigate(self.url + "no-game-here")
        b.wait_for("document.readyState === 'complete'", what="the empty page")
        b.pump(0.5)
        b.evaluate(f"({IDB_JS})('write', {text!r})", await_promise=True)
        if b.evaluate(f"({IDB_JS})('read', '')", await_promise=True) != text:
            raise Failure("could not write the stored save")

    # --- the checks -------------------------------------------------------------
    def test_script_matches_desktop(self):
        """The same seed and the same actions at the same ticks: the page's
        save file is the desktop's, byte for byte. Last: it replaces the
        page's game."""
        for seed, script in SCRIPTS:
            out = os.path.join(self.work, "script.dat")
            subprocess.run([self.helper, "--script", str(seed), script, out], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(out, "rb") as f:
                desktop = f.read()
            b = self.browser
            # One evaluation: no frame of the page's own may run (and take a
            # checkpoint) between the script and the read.
            page = b.evaluate(f"Module.FS.writeFile('/tmp/quarv-script.txt', {script!r}),"
                              f" Module._quarvPlayScript({seed}) === 1 ?"
                              f" Array.from(Module.FS.readFile('{SAVE}')) : null")
            if page is None:
                raise Failure(f"the page did not know a step of {script!r}")
            page = bytes(page)
            if page != desktop:
                wrong = [f"line {n}: page {g!r}, desktop {e!r}" for n, (g, e) in
                         enumerate(zip(page.split(b"\n"), desktop.split(b"\n")), 1) if g != e]
                raise Failure(f"seed {seed}: the page's save differs from the desktop's: "
                              + "; ".join(wrong[:8]))

    # --- the page's pictures against the desktop's --------------------------------
    def desktop_frames(self, requests):
        """The desktop's pictures of (edit, script) pairs from FRAME_SEED, drawn
        by web_expected_frame under a private Xvfb."""
        tool = os.path.join(os.path.dirname(self.helper), "web_expected_frame")
        states = ""
        outs = []
        for n, (edit, script) in enumerate(requests):
            outs.append(os.path.join(self.work, f"desktop-{n}.rgba"))
            states += f"{FRAME_SEED} {outs[-1]} {edit} {script}\n"
        subprocess.run([os.path.join(TOP, "tests", "display", "with_xvfb.sh"), tool, self.desktop_data, "480", "720"],
                       input=states.encode(), check=True, stdout=subprocess.DEVNULL)
        frames = []
        for out in outs:
            with open(out, "rb") as f:
                frames.append(f.read())
        return frames

    def page_frame(self, script):
        """The page's picture of a script from FRAME_SEED, read in the same
        evaluation that draws it."""
        data = self.browser.evaluate(
            f"Module.FS.writeFile('/tmp/quarv-script.txt', {script!r}),"
            f" Module._quarvDrawScript({FRAME_SEED}, 480, 720) === 1 ?"
            " (() => { const b = Module.FS.readFile('/tmp/quarv-frame.rgba'); let s = '';"
            " for (let i = 0; i < b.length; i += 32768) s += String.fromCharCode.apply(null, b.subarray(i, i + 32768));"
            " return btoa(s); })() : null")
        if data is None:
            raise Failure(f"the page did not know a step of {script!r}")
        return base64.b64decode(data)

    @staticmethod
    def frame_difference(a, b, width=480, height=720):
        """The mean difference and the worst tile's (its mean, its corner)."""
        size = FRAME_TILE_SIZE
        tiles = [[0] * (width // size) for _ in range(height // size)]
        total = 0
        for y in range(height):
            row = tiles[y // size]
            at = y * width * 4
            for x in range(width):
                i = at + 4 * x
                d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
                total += d
                row[x // size] += d
        worst, corner = 0, (0, 0)
        for ty, row in enumerate(tiles):
            for tx, value in enumerate(row):
                if value > worst:
                    # GL's rows count from the bottom.
                    worst, corner = value, (tx * size, height - (ty + 1) * size)
        return total / (width * height), worst / (size * size), corner

    def frames_within(self, page, desktop):
        mean, tile, corner = self.frame_difference(page, desktop)
        return mean <= FRAME_MEAN and tile <= FRAME_TILE, f"mean {mean:.2f}, tile at {corner} {tile:.1f}"

    def check_frames(self, when=""):
        b = self.browser
        b.set_device(480, 720)
        b.pump(0.5)
        size = b.evaluate("[Module.canvas.width, Module.canvas.height]")
        if size != [480, 720]:
            raise Failure(f"the canvas is {size}, not 480 x 720")
        desktop = self.desktop_frames([("-", script) for _, script in FRAME_STATES])
        wrong = []
        for (what, script), expected in zip(FRAME_STATES, desktop):
            same, figures = self.frames_within(self.page_frame(script), expected)
            print(f"  {what}{when}: {figures}", flush=True)
            if not same:
                wrong.append(f"{what}: {figures}")
        if wrong:
            raise Failure(f"the page's pictures{when} differ from the desktop's: " + "; ".join(wrong))

    def test_frames_match_desktop(self):
        """The table of states within the tolerance; the same comparison
        fails for a picture with one block left out and one moved 2 px."""
        self.check_frames()
        page = self.page_frame(FRAME_PLAY)
        for edit, frame in zip(("left out", "moved 2 px"), self.desktop_frames([("drop", FRAME_PLAY),
                                                                                 ("move", FRAME_PLAY)])):
            same, figures = self.frames_within(page, frame)
            print(f"  a block {edit}: {figures}", flush=True)
            if same:
                raise Failure(f"the comparison passes a picture with a block {edit}: {figures}")

    def test_context_restored(self):
        """WEBGL_lose_context takes the context away and gives it back: the
        page makes its shaders, buffers and pictures again, draws the same
        pictures as before, and the game goes on."""
        b = self.browser
        b.evaluate("Module.quarvLoseContext = (Module.canvas.getContext('webgl') ||"
                   " Module.canvas.getContext('webgl2')).getExtension('WEBGL_lose_context');"
                   " Module.quarvLoseContext.loseContext(), true")
        b.wait_for("Module.canvas.getContext('webgl') && Module.canvas.getContext('webgl').isContextLost()"
                   " || Module.canvas.getContext('webgl2') && Module.canvas.getContext('webgl2').isContextLost()",
                   what="the lost context")
        before = b.evaluate("Module.quarvGlRestored || 0")
        b.pump(0.3)  # frames run without a context
        b.evaluate("Module.quarvLoseContext.restoreContext(), true")
        b.wait_for(f"(Module.quarvGlRestored || 0) > {before}", what="the context made again")
        b.evaluate("Module.FS.writeFile('/tmp/quarv-script.txt', 'normal t5'), Module._quarvPlayScript(1)")
        b.pump(0.5)
        self.check_colours("the play screen after the context came back")
        self.check_frames(" after the context came back")

    def test_menu_drawn(self):
        self.open_game()
        if line(self.saved(), SCREEN) != MENU:
            raise Failure("a first visit does not open on the menu")
        self.check_colours("the menu")

    def test_layout_any_window(self):
        """The canvas stays 2:3, centred, off the help line, in windows of
        other shapes; its pixels follow its size; no scrollbars."""
        b = self.browser
        try:
            for width, height in ((1000, 560), (400, 900), (480, 720)):
                b.set_device(width, height)
                b.pump(0.5)
                self.check_layout(width, height, 1)
        finally:
            b.set_device(480, 720)
            b.pump(0.3)

    def test_shot_matches_desktop(self):
        self.click_logical(80, 190)  # NORMAL
        before = self.wait_settled(lambda t: line(t, SCREEN) == PLAYING and line(t, MODE) == "1",
                                   "the NORMAL game's checkpoint")
        self.click_logical(10, 174)  # the left edge, row 4
        self.after_shot = self.wait_settled(
            lambda t: t != before and line(t, SIDE_LANE) == "3,4" and line(t, SHOT_ACTIVE) == "0"
            and line(t, BUSY) == "0", "the checkpoint after the shot")
        self.compare(self.after_shot, self.expected(before, shot=(3, 4, 10)), "the board after the shot")
        if self.stored() != self.after_shot:
            raise Failure("IndexedDB does not hold the checkpoint after the shot")

    def test_reload_resumes(self):
        self.open_game(reload=True)
        self.hide_page()
        resumed = self.wait_settled(what="the save of the resumed game")
        self.compare(resumed, lines(self.after_shot), "the game after a reload")

    def test_damaged_save(self):
        b = self.browser
        damaged = lines(self.after_shot)
        damaged[49] = "7 x,?"  # a board cell that is no number
        damaged = "\n".join(damaged)
        self.write_save(damaged)
        start = len(b.console)
        self.open_game()
        if "dg" not in b.console[start:]:
            raise Failure("the damaged save was not read")
        self.hide_page()
        settled = self.wait_settled(what="the save after the damaged one")
        self.compare(settled, self.expected(damaged), "the game made of a damaged save")
        if line(settled, SCREEN) == MENU:
            self.check_colours("the menu after a damaged save")

    def test_devices(self):
        """Phones, a tablet and a desktop: the page fits and is sharp; on the
        touch screens a tap starts a game and a press, a drag and a release
        shoot into the lane of the release, a second finger changing nothing."""
        b = self.browser
        try:
            for width, height, ratio, mobile in DEVICES:
                b.set_device(width, height, ratio, mobile)
                self.open_game()
                b.pump(0.5)
                try:
                    self.check_layout(width, height, ratio)
                    if not mobile:
                        # A new ratio at the same size (zoom, another screen).
                        b.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                                     "deviceScaleFactor": 3 - ratio, "mobile": False})
                        b.pump(0.5)
                        self.check_layout(width, height, 3 - ratio)
                        continue
                    self.to_menu()
                    self.touch_logical([(80, 190)])  # NORMAL
                    before = self.wait_settled(lambda t: line(t, SCREEN) == PLAYING and line(t, MODE) == "1",
                                               "the NORMAL game's checkpoint")
                    # Pressed on row 2 of the left edge, dragged to row 4;
                    # another finger on the top edge meanwhile.
                    self.touch_logical([(10, 110), (10, 142), (10, 174)], second=(176, 46))
                    after = self.wait_settled(
                        lambda t: t != before and line(t, SIDE_LANE) == "3,4" and line(t, SHOT_ACTIVE) == "0"
                        and line(t, BUSY) == "0",
                        "the checkpoint after the touch shot")
                    self.compare(after, self.expected(before, shot=(3, 4, 10)), "the board after the touch shot")
                except Failure as e:
                    raise Failure(f"{width} x {height} at {ratio}{' with touch' if mobile else ''}: {e}")
        finally:
            b.set_device(480, 720)

    def test_touch_keyboard(self):
        """On name entry a touch screen's keyboard types the name: its text
        arrives as input, after a key code 229 that must type nothing; a
        correction replaces letters, and a real keyboard's keys still count."""
        b = self.browser
        if line(self.saved(), MODE) == "0":
            self.click_logical(80, 190)  # name entry needs a game
            self.wait_settled(lambda t: line(t, MODE) != "0", "a game")
        text = lines(self.saved())
        text[SCREEN - 1] = NAME_ENTRY
        text[NAME - 1] = "Bo"
        self.write_save("\n".join(text))
        field = "document.getElementById('typing')"

        def key(code, name):
            for kind in ("rawKeyDown", "keyUp"):
                b.call("Input.dispatchKeyEvent", {"type": kind, "windowsVirtualKeyCode": code,
                                                  "nativeVirtualKeyCode": code, "key": name,
                                                  "code": "" if code == 229 else name})
            b.pump(0.2)

        def insert(text):
            b.call("Input.insertText", {"text": text})
            b.pump(0.2)
        try:
            b.set_device(390, 844, 3, True)
            self.open_game()
            b.wait_for(f"document.activeElement === {field}", timeout=10,
                       what="the touch keyboard's field to take the focus")
            key(229, "Unidentified")
            insert("Ann")
            insert("e")
            b.evaluate(f"{field}.setSelectionRange(4, 6)")  # "ne" corrected to "a"
            insert("a")
            key(8, "Backspace")
            insert("dy")
            key(13, "Enter")
            settled = self.wait_settled(lambda t: line(t, SCREEN) == MENU, "the name's confirmation")
            if line(settled, NAME) != "BoAndy":
                raise Failure(f"the name typed is {line(settled, NAME)!r}, not 'BoAndy'")
            if b.evaluate(f"document.activeElement === {field}"):
                raise Failure("the touch keyboard's field keeps the focus after name entry")
        finally:
            b.set_device(480, 720)

    def test_server_encoding(self):
        """A load past the offline copy: index.js and index.wasm come with
        Content-Encoding gzip, as their .gz copies; index.data.gz comes as
        it is (the page unpacks it). A client that takes no gzip gets the
        plain files."""
        b = self.browser
        b.call("Network.enable")
        b.call("Network.setBypassServiceWorker", {"bypass": True})
        try:
            start = len(b._events)
            self.open_game(reload=True)
            b.pump(0.5)
            got = {}
            for event in b._events[start:]:
                if event.get("method") == "Network.responseReceived":
                    response = event["params"]["response"]
                    name = response["url"].rsplit("/", 1)[-1]
                    headers = {k.lower(): v for k, v in response["headers"].items()}
                    got[name] = headers.get("content-encoding")
            expected = {"index.js": "gzip", "index.wasm": "gzip", "index.data.gz": None}
            if {name: got.get(name, "not fetched") for name in expected} != expected:
                raise Failure(f"the page's files came with encodings {got}, expected {expected}")
        finally:
            b.call("Network.setBypassServiceWorker", {"bypass": False})
            b.call("Network.disable")
        for name in ("index.js", "index.wasm"):
            with open(os.path.join(self.site, name), "rb") as f:
                plain = f.read()
            for accept in ("gzip, deflate", ""):
                request = urllib.request.Request(self.url + name, headers={"Accept-Encoding": accept})
                with urllib.request.urlopen(request) as response:
                    body, encoding = response.read(), response.headers.get("Content-Encoding")
                if accept and (encoding != "gzip" or gzip.decompress(body) != plain):
                    raise Failure(f"{name} for a gzip client: {encoding}, {len(body)} bytes")
                if not accept and (encoding is not None or body != plain):
                    raise Failure(f"{name} for a client without gzip: {encoding}, {len(body)} bytes")

    def test_data_identical(self):
        """Every file of the game's /data in the page, once the help pages
        are in, is the file the build staged, and the staged files are the
        desktop's: pictures to the pixel, the others byte for byte."""
        b = self.browser
        b.wait_for("performance.getEntriesByName('quarv help in').length > 0", timeout=60,
                   what="the help pages")
        in_page = b.evaluate(
            "Promise.all(Module.FS.readdir('/data').filter(n => n[0] !== '.').map(n =>"
            " crypto.subtle.digest('SHA-256', Module.FS.readFile('/data/' + n)).then(d =>"
            " [n, Array.from(new Uint8Array(d), x => x.toString(16).padStart(2, '0')).join('')])))",
            await_promise=True)
        in_page = dict(in_page)
        desktop = sorted(os.listdir(self.desktop_data))
        if sorted(in_page) != desktop:
            raise Failure(f"the page's /data holds {sorted(in_page)}, the desktop's {desktop}")
        for name in desktop:
            staged = next(os.path.join(d, name) for d in self.staged if os.path.exists(os.path.join(d, name)))
            with open(staged, "rb") as f:
                packed = f.read()
            with open(os.path.join(self.desktop_data, name), "rb") as f:
                original = f.read()
            if hashlib.sha256(packed).hexdigest() != in_page[name]:
                raise Failure(f"/data/{name} in the page is not the staged file")
            if name.endswith(".tga"):
                if tga_pixels(packed) != tga_pixels(original):
                    raise Failure(f"the page's {name} does not decode to the desktop's pixels")
            elif packed != original:
                raise Failure(f"the page's {name} is not the desktop's")

    def test_help_later(self):
        """The help pages come after the first frame. Help opened before
        they are in shows no page and reports none missing; the first
        download fails, the next one is held back, and once it arrives Help
        shows the page it shows when the pages were in from the start, with
        nothing reported either."""
        b = self.browser

        def differing(one, other):
            return sum(1 for p, q in zip(one, other) if sum(abs(x - y) for x, y in zip(p, q)) > 30)

        def open_help():
            self.to_menu()
            self.click_logical(80, 440)  # HELP
            if line(self.wait_settled(), SCREEN) != HELP:
                raise Failure("the HELP button did not open Help")

        # The page as it looks with the help pages in.
        self.open_game(reload=True)
        b.wait_for("performance.getEntriesByName('quarv help in').length > 0", timeout=60,
                   what="the help pages")
        open_help()
        b.pump(0.5)
        page = self.canvas_pixels()
        self.click_logical(10, 470)  # back to the menu
        self.wait_settled(lambda t: line(t, SCREEN) == MENU, "the menu")

        script = b.call("Page.addScriptToEvaluateOnNewDocument", {"source": (
            "(() => { const fetch0 = window.fetch; let tries = 0; window.quarvLetHelpIn = false;"
            " window.fetch = function (url) {"
            "  if (String(url).indexOf('help.data') < 0) return fetch0.apply(this, arguments);"
            "  if (++tries === 1) return Promise.reject(new Error('failed by the test'));"
            "  const args = arguments, self = this;"
            "  return new Promise(r => { (function wait() {"
            "   if (window.quarvLetHelpIn) r(fetch0.apply(self, args)); else setTimeout(wait, 50); })(); }); };"
            "})()")})["identifier"]
        try:
            start = len(b.console)
            self.open_game(reload=True)
            open_help()
            b.wait_for_console("Quarv: the help pages are not in yet (Error: failed by the test)",
                               start=start)
            b.pump(1.5)  # the second try is under way, held back
            waiting = self.canvas_pixels()
            if differing(waiting, page) < len(page) // 3:
                raise Failure("Help looks the same with and without its page: it shows no page"
                              " once the pages are in, or one before")
            b.evaluate("window.quarvLetHelpIn = true")
            b.wait_for("performance.getEntriesByName('quarv help in').length > 0", timeout=30,
                       what="the help pages")
            b.pump(0.5)
            changed = differing(self.canvas_pixels(), page)
            if changed > len(page) // 50:
                raise Failure(f"Help does not show its page once it arrived: {changed} of {len(page)}"
                              " pixels differ from the page shown when it was in from the start")
            reported = [c for c in b.console[start:] if "ERROR" in c]
            if reported:
                raise Failure(f"a help page not yet in was reported: {reported}")
            self.click_logical(10, 470)  # back to the menu
        finally:
            b.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script})

    def canvas_pixels(self):
        """Every fourth pixel of the canvas on the screen, row by row."""
        width, height, rows = self.browser.screenshot()
        left, top, cw, ch = [round(v) for v in self.browser.evaluate(
            "(() => { const r = Module.canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")]
        return [rows[y][x] for y in range(max(top, 0), min(top + ch, height), 4)
                for x in range(max(left, 0), min(left + cw, width), 4)]

    def test_manifest(self):
        """The manifest parses without errors and names both icons, which are
        PNG pictures of their sizes."""
        b = self.browser
        result = b.call("Page.getAppManifest")
        if result.get("errors"):
            raise Failure(f"the manifest has errors: {result['errors']}")
        manifest = json.loads(result.get("data") or "null")
        if not manifest or manifest.get("display") != "standalone":
            raise Failure(f"no standalone manifest: {result}")
        icons = {icon.get("sizes"): icon.get("src") for icon in manifest.get("icons", [])}
        for size in (192, 512):
            src = icons.get(f"{size}x{size}")
            if not src:
                raise Failure(f"the manifest names no {size} px icon: {manifest.get('icons')}")
            got = b.evaluate(
                f"fetch(new URL({src!r}, {result['url']!r})).then(r => r.arrayBuffer()).then(a => {{"
                " const v = new DataView(a); return [v.getUint32(0), v.getUint32(16), v.getUint32(20)]; })",
                await_promise=True)
            if got != [0x89504E47, size, size]:
                raise Failure(f"the {size} px icon {src} is not a {size} x {size} PNG: {got}")

    def test_new_build(self):
        """A new build of the page gets a new cache, and the old cache goes
        as a whole: the next visits get the new build's files."""
        b = self.browser
        self.open_game()
        b.wait_for("navigator.serviceWorker.controller !== null", timeout=60,
                   what="the service worker to keep the page")
        old = b.evaluate("caches.keys()", await_promise=True)
        with open(os.path.join(self.site, "index.html"), "a") as f:
            f.write("<!-- the new build -->\n")
        with open(os.path.join(self.site, "sw.js")) as f:
            files = json.loads(re.search(r"var FILES = (\[.*\]);", f.read()).group(1))
        subprocess.run([sys.executable, os.path.join(TOP, "tools", "web", "service_worker.py"),
                        os.path.join(TOP, "app", "web", "sw.js"), self.site] + files, check=True)
        # The visit that finds the new build.
        b.navigate(self.url + "no-game-here")
        b.wait_for("document.readyState === 'complete'", what="the empty page")
        kept = "caches.keys().then(k => k.filter(n => n.startsWith('quarv-')))"
        caches = old
        for _ in range(300):
            caches = b.evaluate(kept, await_promise=True)
            if len(caches) == 1 and caches[0] not in old:
                break
            b.pump(0.1)
        else:
            raise Failure(f"the old cache {old} did not give way to one new cache: {caches}")
        self.open_game()
        if "the new build" not in b.evaluate("new XMLSerializer().serializeToString(document)"):
            raise Failure("a visit after the new build still gets the old page")

    def test_offline(self):
        """After one visit the page opens with the server stopped, draws the
        game and resumes the save."""
        b = self.browser
        self.open_game()
        b.wait_for("navigator.serviceWorker.controller !== null", timeout=60,
                   what="the service worker to keep the page")
        caches = b.evaluate("caches.keys()", await_promise=True)
        if len([c for c in caches if c.startswith("quarv-")]) != 1:
            raise Failure(f"not one cache of this build: {caches}")
        self.hide_page()
        kept = self.wait_settled(what="the save before going offline")
        self.stop_server()
        self.open_game(reload=True, ignore_cache=False)
        self.hide_page()
        resumed = self.wait_settled(what="the save of the game opened offline")
        self.compare(resumed, lines(kept), "the game opened offline")
        self.check_colours("the game opened offline")


class Tab:
    """Another page of the same browser: calls made inside `with tab:` go to it."""

    def __init__(self, browser, url):
        self.browser = browser
        target = browser.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.target = target
        self.session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                    session=False)["sessionId"]
        with self:
            browser.call("Page.enable")
            browser.call("Runtime.enable")
            browser.call("Emulation.setDeviceMetricsOverride",
                         {"width": 480, "height": 720, "deviceScaleFactor": 1, "mobile": False})

    def __enter__(self):
        self.outer = self.browser.session
        self.browser.session = self.session
        return self

    def __exit__(self, *exc):
        self.browser.session = self.outer

    def close(self):
        self.browser.call("Target.closeTarget", {"targetId": self.target}, session=False)


def two_tabs(test):
    """The newest tab takes the save over from the older one, which stores
    its last change first, stops, and never stores again."""
    b = test.browser
    test.open_game()
    test.click_logical(80, 255)  # HARD: a change the newer tab must start from
    newer = Tab(b, test.url)
    try:
        with newer:
            test.open_game()
            if line(test.saved(), MODE) != "2" or line(test.saved(), SCREEN) != PLAYING:
                raise Failure("the newer tab did not start from the older tab's last change")
        b.wait_for("Module.quarvStorage.elsewhere && !!document.getElementById('quarv-elsewhere')",
                   what="the older tab's notice")
        with newer:
            test.click_logical(10, 466)  # the pause button: the menu, stored
            kept = test.wait_settled(lambda t: line(t, SCREEN) == MENU, "the newer tab's checkpoint")
        # Whatever the older tab does now stays in its page.
        b.evaluate(f"Module.FS.writeFile('{SAVE}', 'the older tab'); Module.quarvSyncOut(); true")
        test.hide_page()
        b.pump(1.0)
        if test.stored() != kept:
            raise Failure("the older tab wrote over the newer tab's save")
    finally:
        newer.close()


def unreadable_store(test):
    """A tab whose first read of IndexedDB failed plays on, says its game will
    not be kept, and leaves the stored save as it was."""
    b = test.browser
    before = test.stored()
    script = b.call("Page.addScriptToEvaluateOnNewDocument", {"source": (
        "(() => { const open = IDBFactory.prototype.open; window.quarvBlockStore = true;"
        " IDBFactory.prototype.open = function (name) {"
        "  if (window.quarvBlockStore && name === '/save') throw new Error('blocked by the test');"
        "  return open.apply(this, arguments); }; })()")})["identifier"]
    try:
        test.open_game(reload=True)
        if not b.evaluate("!!document.getElementById('quarv-unkept')"):
            raise Failure("the page does not say that this game will not be kept")
        test.click_logical(80, 190)  # NORMAL: a checkpoint in the page
        b.wait_for(f"Module.FS.readFile('{SAVE}', {{encoding: 'utf8'}}).split('\\n')[{SCREEN - 1}] === '0'",
                   what="the game to start")
        test.hide_page()
        b.pump(1.0)
        b.evaluate("window.quarvBlockStore = false")
        if test.stored() != before:
            raise Failure("a tab that could not read the store wrote to it")
    finally:
        b.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script})
    test.open_game(reload=True)  # the checks after this one start from a page that stores


# A standard-mapping pad behind navigator.getGamepads: none until its first
# press, then the pad and its gamepadconnected event, as a browser does.
PAD_STUB = """
(() => {
  const pad = {id: 'Quarv test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
               timestamp: 1, axes: [0, 0, 0, 0], buttons: []};
  for (let i = 0; i < 17; ++i) pad.buttons.push({pressed: false, touched: false, value: 0});
  let shown = false;
  Object.defineProperty(Navigator.prototype, 'getGamepads', {configurable: true,
    value: () => shown ? [pad, null, null, null] : [null, null, null, null]});
  window.quarvPadButton = (i, down) => {
    pad.buttons[i] = {pressed: down, touched: down, value: down ? 1 : 0};
    pad.timestamp += 1;
    if (!shown && down) {
      shown = true;
      const e = new Event('gamepadconnected');
      e.gamepad = pad;
      window.dispatchEvent(e);
    }
    return true;
  };
})()
"""
PAD_A, PAD_LB, PAD_DPAD_LEFT = 0, 4, 14


def pad_plays(test):
    """From a first visit's menu the pad alone starts NORMAL and fires a shot:
    A shows the focus frame on NORMAL and chooses it, the cross shows the aim
    marker, A shoots."""
    b = test.browser
    b.navigate(test.url + "no-game-here")
    b.wait_for("document.readyState === 'complete'", what="the empty page")
    b.evaluate("new Promise(r => { const d = indexedDB.deleteDatabase('/save');"
               " d.onsuccess = d.onerror = d.onblocked = () => r(true); })", await_promise=True)
    script = b.call("Page.addScriptToEvaluateOnNewDocument", {"source": PAD_STUB})["identifier"]
    try:
        test.open_game()
        if line(test.saved(), SCREEN) != MENU:
            raise Failure("a first visit does not open on the menu")

        def press(button, hold=0.25):
            start = len(b.console)
            b.evaluate(f"window.quarvPadButton({button}, true)")
            b.pump(hold)
            b.evaluate(f"window.quarvPadButton({button}, false)")
            b.pump(0.25)
            return b.console[start:]

        # The browser shows the pad with its first press, which the game may
        # or may not see as a press: LB, which the menu does not use.
        press(PAD_LB)
        press(PAD_A)  # the focus frame, on NORMAL
        start = len(b.console)
        press(PAD_A)
        test.wait_settled(lambda t: line(t, SCREEN) == PLAYING and line(t, MODE) == "1", "the NORMAL game")
        if "80.000000,192.000000" not in b.console[start:]:
            raise Failure("A did not choose NORMAL")
        # The marker, on the top edge's first lane. Let go well before a
        # held direction repeats, even on a page slowed by load.
        press(PAD_DPAD_LEFT, hold=0.08)
        start = len(b.console)
        press(PAD_A)
        b.pump(0.3)  # the trace line of a press handled late
        printed = b.console[start:]
        if "48.000000,46.000000" not in printed:
            raise Failure(f"A did not shoot from the marker: {printed}")
        test.wait_settled(lambda t: line(t, SIDE_LANE) == "0,1" and line(t, SHOT_ACTIVE) == "0"
                          and line(t, BUSY) == "0", "the checkpoint after the pad's shot")
    finally:
        b.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script})


# The page's clock pinned to 2026-12-17 10:00 UTC (day 17), running on from
# there: the daily board of the page is the day's, whatever the date.
CLOCK_STUB = """
(() => {
  const base = Date.UTC(2026, 11, 17, 10, 0, 0), start = performance.now();
  Date.now = () => base + Math.floor(performance.now() - start);
})()
"""
DAILY = "/save/daily.txt"
DAY = 17
# The daily file as IndexedDB holds it, or null.
IDB_DAILY_JS = IDB_JS.replace(SAVE, DAILY).replace("(mode, text) =>", "() =>").replace(
    "mode === 'write'", "false")
PAD_B, PAD_Y, PAD_DPAD_DOWN = 1, 3, 13
# Logical points of the menu's DAILY, a top-edge lane, the daily page's
# arrow back, its button and SHARE, and the button of the page's first card.
MENU_DAILY, TOP_LANE_1, DAY_BACK, DAY_BUTTON, SHARE = (80, 338), (48, 46), (24, 200), (160, 417), (264, 460)
CARD_BUTTON = (160, 338)


def card_away_then_play(test, tap):
    """On the day's page, just opened from the menu: on a first visit its
    card shows, and putting it away plays nothing and is kept in the page's
    settings; then the page's button deals today's board (tap(point) taps
    or clicks there)."""
    def read(path):
        return test.browser.evaluate(
            f"(() => {{ try {{ return Module.FS.readFile('{path}', {{encoding: 'utf8'}}); }}"
            f" catch (e) {{ return ''; }} }})()")
    kept = read(DAILY)
    if "daily_intro=seen" not in read("/save/settings.txt"):
        tap(CARD_BUTTON)
        test.browser.pump(0.3)
        if "daily_intro=seen" not in read("/save/settings.txt"):
            raise Failure("the card put away is not kept in the page's settings")
    if read(DAILY) != kept:
        raise Failure("the day's page or its card started a game")
    tap(DAY_BUTTON)


def daily_entry(test):
    """Today's line of the page's daily.txt as (score, shots, state, record),
    or None."""
    text = test.browser.evaluate(
        f"(() => {{ try {{ return Module.FS.readFile('{DAILY}', {{encoding: 'utf8'}}); }}"
        f" catch (e) {{ return ''; }} }})()")
    for entry in text.split("\n"):
        m = re.match(rf"QDAY1 {DAY} (\d+) (\d+) (ended|playing) \w+ (QD1 {DAY}.*) #[0-9a-f]{{8}}$", entry)
        if m:
            return int(m.group(1)), int(m.group(2)), m.group(3), m.group(4)
    return None


def daily_shown(test):
    """The daily game on the page's screen: (board, score, practice)."""
    text = test.browser.evaluate("Module._quarvDailyShown() === 1 ?"
                                 " Module.FS.readFile('/tmp/quarv-daily.txt', {encoding: 'utf8'}) : null")
    if text is None:
        raise Failure("no daily game on the page")
    board, score, kind = text.split("\n")[:3]
    return board, int(score), kind == "practice"


def desktop_replay(test, record):
    """The desktop rules' replay of a record: (board, score, shots, ended, share line)."""
    out = subprocess.run([test.helper, "--daily", record], check=True, capture_output=True, text=True).stdout
    board, score, shots, state, *share = out.rstrip("\n").split("\n")
    return board, int(score), int(shots), state == "ended", "\n".join(share)


def wait_daily(test, condition, what):
    for _ in range(400):
        entry = daily_entry(test)
        if entry and condition(entry):
            return entry
        test.browser.pump(0.05)
    raise Failure(f"timed out waiting for {what}; daily.txt has {daily_entry(test)}")


def fresh_daily_page(test, scripts):
    """A first visit with the clock pinned and the clipboard allowed; scripts
    run in every new document. Returns their identifiers."""
    b = test.browser
    b.navigate(test.url + "no-game-here")
    b.wait_for("document.readyState === 'complete'", what="the empty page")
    b.evaluate("new Promise(r => { const d = indexedDB.deleteDatabase('/save');"
               " d.onsuccess = d.onerror = d.onblocked = () => r(true); })", await_promise=True)
    origin = test.url.rstrip("/")
    b.call("Browser.grantPermissions", {"origin": origin, "permissions": ["clipboardReadWrite",
                                                                          "clipboardSanitizedWrite"]},
           session=False)
    b.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
    ids = [b.call("Page.addScriptToEvaluateOnNewDocument", {"source": src})["identifier"]
           for src in [CLOCK_STUB] + scripts]
    test.open_game()
    return ids


def play_daily_to_its_end(test, shoot):
    """Today's ranked game from its first deal to its end, one shot at a
    time (shoot() fires one); checks the deal and every state on the way
    against the desktop's replay of the record the page kept."""
    entry = wait_daily(test, lambda e: e[2] == "playing", "today's ranked game")
    board, _, practice = daily_shown(test)
    if practice:
        raise Failure("DAILY on a first visit is practice, not today's ranked game")
    dealt = desktop_replay(test, f"QD1 {DAY}")[0]
    if board != dealt:
        raise Failure(f"the page dealt {board} for day {DAY}, the desktop {dealt}")
    for shots in range(1, 34):
        shoot()
        entry = wait_daily(test, lambda e: e[1] == shots, f"shot {shots}'s lane")
        if shots == 1:
            # The lane is stored in IndexedDB, not only in the page's memory.
            lane = entry[3].split()[-1]
            for _ in range(100):
                if f" {lane} #" in (test.browser.evaluate(f"({IDB_DAILY_JS})()", await_promise=True) or ""):
                    break
                test.browser.pump(0.02)
            else:
                raise Failure("the first lane did not reach IndexedDB")
        # The result follows once the shot has landed.
        expected = desktop_replay(test, entry[3])
        entry = wait_daily(test, lambda e: e[0] == expected[1] and (e[2] == "ended") == expected[3],
                           f"shot {shots}'s result")
        if expected[3]:
            break
    test.browser.pump(0.5)
    board, score, _ = daily_shown(test)
    if (board, score) != expected[:2]:
        raise Failure(f"the page shows {board} scoring {score}; the desktop replays {entry[3]!r} to "
                      f"{expected[0]} scoring {expected[1]}")
    return entry, expected


def clipboard_after_share(test, start, what):
    b = test.browser
    for _ in range(100):
        notes = [c for c in b.console[start:] if c.startswith("Quarv share: ")]
        if notes:
            break
        b.pump(0.05)
    else:
        raise Failure(f"{what}: no notice")
    if notes[0] != "Quarv share: COPIED TO THE CLIPBOARD":
        raise Failure(f"{what}: the notice says {notes[0]!r}")
    return b.evaluate("navigator.clipboard.readText()", await_promise=True)


def daily_by_pad(test):
    """The daily flow with a pad alone: DAILY from the menu's focus, today's
    board dealt as on the desktop, shots until the game ends, the result as
    the desktop replays the record kept, the day's page, and Share (Y),
    which no gesture carries: the clipboard holds the day's line."""
    b = test.browser
    ids = fresh_daily_page(test, [PAD_STUB])
    try:
        def press(button, hold=0.25):
            b.evaluate(f"window.quarvPadButton({button}, true)")
            b.pump(hold)
            b.evaluate(f"window.quarvPadButton({button}, false)")
            b.pump(0.25)
        press(PAD_LB)  # shows the pad
        press(PAD_A)  # the focus frame, on NORMAL
        for _ in range(3):
            # Released well before a held direction repeats (400 ms).
            press(PAD_DPAD_DOWN, hold=0.08)  # HARD, TIMED, DAILY
        start = len(b.console)
        press(PAD_A)
        b.pump(0.3)
        if "80.000000,338.000000" not in b.console[start:]:
            raise Failure(f"A did not choose DAILY: {b.console[start:]}")
        # A puts the page's first card away, and A again plays the day's board.
        if daily_entry(test) is not None:
            raise Failure("DAILY on the menu started a game before the day's page")
        press(PAD_A)
        if daily_entry(test) is not None:
            raise Failure("putting the day's card away started a game")
        start = len(b.console)
        press(PAD_A)
        b.pump(0.3)
        if "160.000000,417.000000" not in b.console[start:]:
            raise Failure(f"A did not press the day's page's button: {b.console[start:]}")
        first = [True]

        def shoot():
            if first[0]:
                press(PAD_DPAD_LEFT)  # the aim marker, on the top edge's first lane
                first[0] = False
            press(PAD_A)
        entry, expected = play_daily_to_its_end(test, shoot)
        press(PAD_A)  # on from the game over to the day's page
        start = len(b.console)
        press(PAD_Y)
        copied = clipboard_after_share(test, start, "Share by pad")
        if copied != expected[4]:
            raise Failure(f"the clipboard holds {copied!r}, not {expected[4]!r}")
        press(PAD_B)  # the menu
    finally:
        for i in ids:
            b.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": i})


def daily_by_touch(test):
    """The daily flow by touch on a phone: DAILY, shots until the end, a tap
    on to the day's page, SHARE, which the page's own listener carries out
    inside the tap (the clipboard where there is no share sheet, the sheet
    where there is one), then the day before, practised: PRACTICE, its own
    board, and nothing of it kept."""
    b = test.browser
    # No share sheet, as on a desktop: the clipboard.
    no_sheet = "(() => { delete Navigator.prototype.share; })()"
    try:
        b.set_device(390, 844, 3, True)
        ids = fresh_daily_page(test, [no_sheet])
        test.touch_logical([MENU_DAILY])
        card_away_then_play(test, lambda p: test.touch_logical([p]))
        entry, expected = play_daily_to_its_end(test, lambda: test.touch_logical([TOP_LANE_1]))
        test.touch_logical([(160, 240)])  # on to the day's page
        start = len(b.console)
        test.touch_logical([SHARE])
        copied = clipboard_after_share(test, start, "Share by touch")
        if copied != expected[4]:
            raise Failure(f"the clipboard holds {copied!r}, not {expected[4]!r}")
        if b.evaluate("Module.quarvShare.sharedAt") <= 0:
            raise Failure("the line was not shared by the page's own listener, inside the tap")
        # A phone's share sheet, where there is one, gets the same line.
        b.evaluate("navigator.share = d => { window.quarvSheet = d.text; return Promise.resolve(); }; true")
        start = len(b.console)
        test.touch_logical([SHARE])
        b.wait_for("window.quarvSheet !== undefined", what="the share sheet")
        if b.evaluate("window.quarvSheet") != expected[4]:
            raise Failure(f"the share sheet got {b.evaluate('window.quarvSheet')!r}")
        b.wait_for_console("Quarv share: SHARED", start=start)

        kept = b.evaluate(f"Module.FS.readFile('{DAILY}', {{encoding: 'utf8'}})")
        test.touch_logical([DAY_BACK])
        test.touch_logical([DAY_BUTTON])
        board, _, practice = daily_shown(test)
        if not practice or board != desktop_replay(test, f"QD1 {DAY - 1}")[0]:
            raise Failure(f"the day before's button did not practise day {DAY - 1}'s board")
        test.touch_logical([TOP_LANE_1])
        b.pump(1.0)
        if b.evaluate(f"Module.FS.readFile('{DAILY}', {{encoding: 'utf8'}})") != kept:
            raise Failure("practising the day before changed daily.txt")
        test.touch_logical([(10, 466)])  # the menu, where the regular game waits
    finally:
        b.set_device(480, 720)
        for i in ids:
            b.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": i})


class ScoreServer:
    """quarv-server --site on 127.0.0.1 serving the test's copy of the page,
    each one its own origin (so its own store in the browser)."""

    def __init__(self, test, name, port=0):
        self.test = test
        self.db = os.path.join(test.work, name + ".db")
        self.log = os.path.join(test.work, name + ".log")
        binary = os.environ.get("QUARV_SERVER_BIN") or os.path.join(
            os.path.dirname(test.helper), "..", "server", "quarv-server")
        with open(self.log, "a") as log:
            self.process = subprocess.Popen(
                [binary, "--db", "sqlite:" + self.db, "--listen", f"127.0.0.1:{port}", "--rate", "0",
                 "--site", test.site], stdout=subprocess.PIPE, stderr=log, text=True)
        first = self.process.stdout.readline()
        if not first.startswith("listening on "):
            self.stop()
            raise Failure(f"quarv-server did not start: {first!r}")
        self.port = int(first.rsplit(":", 1)[1])
        self.url = f"http://127.0.0.1:{self.port}/"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def requests(self):
        with open(self.log) as f:
            return [line.split()[1:3] for line in f if line.startswith("127.0.0.1 ")]

    def top(self, date):
        with urllib.request.urlopen(f"{self.url}api/v1/daily/{date}/top") as r:
            return json.loads(r.read())["results"]


DAILY_FILE = "/save/daily.txt"


def open_page(test, url):
    b = test.browser
    b.navigate(url)
    b.wait_for("window.Module && Module.quarvFirstFrame > 0", timeout=90, what="the first frame")
    b.pump(0.3)


def file_in_page(test, path):
    return test.browser.evaluate(
        f"(() => {{ try {{ return Module.FS.readFile('{path}', {{encoding: 'utf8'}}); }}"
        f" catch (e) {{ return ''; }} }})()")


def end_ranked_daily(test):
    """DAILY from the menu, the day's page (each server's page is a first
    visit: its card first), its button, one shot that misses (HARD's rules
    end the game), and on from the game over."""
    b = test.browser
    test.click_logical(*MENU_DAILY)
    b.pump(0.3)
    card_away_then_play(test, lambda p: test.click_logical(*p))
    b.wait_for(f"Module.FS.analyzePath('{DAILY_FILE}').exists", what="the ranked game in daily.txt")
    test.click_logical(48, 46)  # a shot down lane 1 from the top
    b.wait_for(f"Module.FS.readFile('{DAILY_FILE}', {{encoding: 'utf8'}}).includes(' ended ')", timeout=30,
               what="the daily game's end")
    b.pump(1.0)
    test.click_logical(160, 240)  # on from the game over: the question


def type_in_page(test, text):
    for c in text:
        test.browser.evaluate(f"Module._quarvTypeKey({ord(c)}); true")
        test.browser.pump(0.05)
    test.browser.evaluate("Module._quarvTypeKey(13); true")  # Return


def daily_table(test):
    """Posting from the browser against quarv-server --site."""
    b = test.browser
    date = None
    # The static server's page: no mark, no API request, no error. Every
    # fetch the page makes is noted from its first script on.
    script = b.call("Page.addScriptToEvaluateOnNewDocument", {"source": (
        "(() => { window.quarvFetched = []; const f = window.fetch;"
        " window.fetch = function (url) { window.quarvFetched.push(String(url && url.url || url));"
        " return f.apply(this, arguments); }; })()")})["identifier"]
    try:
        open_page(test, test.url)
        test.to_menu()
        if b.evaluate("!!document.querySelector('meta[name=\"quarv-score-server\"]')"):
            raise Failure("the static server's page carries the score server's mark")
        start = len(b.console)
        end_ranked_daily(test)  # no server: no question, the day's page
        b.pump(1.0)
        if not b.evaluate("window.quarvFetched.length > 0"):
            raise Failure("the fetch hook saw not even the page's own data")
        asked = b.evaluate("window.quarvFetched.filter(n => n.includes('/api/'))")
    finally:
        b.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script})
    if asked:
        raise Failure(f"the static server's page asked {asked}")
    errors = [c for c in b.console[start:] if "rror" in c or c.startswith("EXCEPTION")]
    if errors:
        raise Failure(f"the static server's page reported {errors}")

    yes = ScoreServer(test, "yes")
    no = ScoreServer(test, "no")
    late = ScoreServer(test, "late")
    try:
        # Yes and a name: posted, and the rank shown.
        open_page(test, yes.url)
        start = len(b.console)
        end_ranked_daily(test)
        test.click_logical(95, 285)  # YES
        type_in_page(test, "webby")
        b.wait_for(f"Module.FS.readFile('{DAILY_FILE}', {{encoding: 'utf8'}}).includes(' posted ')", timeout=30,
                   what="the result posted")
        b.wait_for_console(f"daily table {file_in_page(test, DAILY_FILE).split()[1]}: #1 of 1", start=start)
        date = re.search(r"/api/v1/daily/([0-9-]+)/results", " ".join(" ".join(r) for r in yes.requests())).group(1)
        if [r["name"] for r in yes.top(date)] != ["webby"]:
            raise Failure(f"the server's table is {yes.top(date)}")
        if "daily_post=yes" not in file_in_page(test, "/save/settings.txt"):
            raise Failure("the answer is not kept in the page's settings")

        # No: nothing posted.
        open_page(test, no.url)
        end_ranked_daily(test)
        test.click_logical(225, 285)  # NO
        b.pump(2.0)
        posted = [r for r in no.requests() if r[0] != "GET"]
        if posted or " pending " not in file_in_page(test, DAILY_FILE):
            raise Failure(f"after No the page sent {posted}")

        # Offline at the game's end, posted after a reload with the server back.
        open_page(test, late.url)
        b.wait_for("navigator.serviceWorker.controller !== null", timeout=60,
                   what="the service worker to keep the page")
        late.stop()
        end_ranked_daily(test)
        test.click_logical(95, 285)  # YES
        type_in_page(test, "later")
        b.pump(2.0)
        if " pending " not in file_in_page(test, DAILY_FILE):
            raise Failure("the result offline is not kept as waiting")
        test.hide_page()
        b.pump(1.0)
        late = ScoreServer(test, "late", late.port)
        b.reload(False)
        b.wait_for("window.Module && Module.quarvFirstFrame > 0", timeout=90, what="the page reloaded")
        b.wait_for(f"Module.FS.readFile('{DAILY_FILE}', {{encoding: 'utf8'}}).includes(' posted ')", timeout=30,
                   what="the waiting result posted after the reload")
        if [r["name"] for r in late.top(date)] != ["later"]:
            raise Failure(f"the server's table after the reload is {late.top(date)}")
    finally:
        for server in (yes, no, late):
            server.stop()


def board_name_as_typed(test):
    """The board's name as typed, against quarv-server --site: capitals and
    signs through the page's keyboard path (the field a phone's keyboard
    types into), then a real keyboard's Shift; the name screen starts from
    the last name."""
    b = test.browser
    server = ScoreServer(test, "names")
    field = "document.getElementById('typing')"
    try:
        open_page(test, server.url)
        end_ranked_daily(test)
        test.click_logical(95, 285)  # YES: the name screen
        b.pump(0.5)
        # What a phone's keyboard leaves in the field, as one input event.
        b.evaluate(f"{field}.value = \"Ann O'Lee #1!\"; {field}.dispatchEvent(new Event('input')); true")
        b.pump(0.3)
        b.evaluate("Module._quarvTypeKey(13); true")  # Return
        b.wait_for(f"Module.FS.readFile('{DAILY_FILE}', {{encoding: 'utf8'}}).includes(' posted ')", timeout=30,
                   what="the result posted")
        date = re.search(r"/api/v1/daily/([0-9-]+)/results",
                         " ".join(" ".join(r) for r in server.requests())).group(1)
        names = [r["name"] for r in server.top(date)]
        if names != ["Ann O'Lee #1!"]:
            raise Failure(f"the server holds {names}")
        if "daily_name=Ann O'Lee #1!" not in file_in_page(test, "/save/settings.txt").splitlines():
            raise Failure("the name is not kept as typed")

        # A real keyboard: P and Y open the name screen on the last name;
        # Backspace, then Shift and z.
        def key(name, code, text="", shift=False):
            down = {"type": "keyDown" if text else "rawKeyDown", "key": name, "code": name if len(name) > 1
                    else "Key" + name.upper(), "windowsVirtualKeyCode": code, "modifiers": 8 if shift else 0}
            if text:
                down["text"] = text
            b.call("Input.dispatchKeyEvent", down)
            b.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": name, "code": down["code"],
                                              "windowsVirtualKeyCode": code})
            b.pump(0.3)
        key("p", 80, "p")
        key("y", 89, "y")
        key("Backspace", 8)
        key("Shift", 16, shift=True)
        key("Z", 90, "Z", shift=True)
        key("Enter", 13, "\r")
        b.wait_for("Module.FS.readFile('/save/settings.txt', {encoding: 'utf8'}).split('\\n')"
                   ".includes(\"daily_name=Ann O'Lee #1Z\")", timeout=10,
                   what="the name changed with a real keyboard")

        # The page comes over http here: the share text ends with the
        # page's own share_url, read at start.
        b.evaluate("(() => { const p = '/save/settings.txt';"
                   " Module.FS.writeFile(p, Module.FS.readFile(p, {encoding: 'utf8'})"
                   " + 'share_url=https://quarv.example.org/play/\\n'); return true; })()")
        test.hide_page()
        b.pump(1.0)
        open_page(test, server.url)
        test.click_logical(80, 338)  # DAILY: the day's page, today played
        b.wait_for("Module.quarvShare.line.length > 0", what="the share text prepared")
        shared = b.evaluate("Module.quarvShare.line").split("\n")
        if not shared[0].startswith("Quarv daily ") or shared[-1] != "https://quarv.example.org/play/":
            raise Failure(f"the share text is {shared}")
    finally:
        server.stop()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    site, helper, desktop_data = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    with tempfile.TemporaryDirectory() as work:
        test = WebTest(site, helper, work, desktop_data)
        passed = failed = 0
        try:
            checks = {"two_tabs": two_tabs, "unreadable_store": unreadable_store, "pad_plays": pad_plays,
                      "daily_by_pad": daily_by_pad, "daily_by_touch": daily_by_touch, "daily_table": daily_table,
                      "board_name_as_typed": board_name_as_typed}
            for name in ("test_menu_drawn", "test_server_encoding", "test_data_identical",
                         "test_layout_any_window", "test_shot_matches_desktop",
                         "test_reload_resumes", "test_damaged_save", "two_tabs", "unreadable_store",
                         "pad_plays", "daily_by_pad", "daily_by_touch", "test_devices", "test_touch_keyboard",
                         "test_help_later", "test_manifest", "daily_table", "board_name_as_typed", "test_new_build",
                         "test_offline",
                         # The pictures last, on the static server's page, which
                         # knows no score server: the desktop's day's page knows none.
                         "test_script_matches_desktop", "test_frames_match_desktop", "test_context_restored"):
                # QUARV_WEB_CHECKS=a,b runs only those (after the first page is open).
                only = os.environ.get("QUARV_WEB_CHECKS")
                if only and name not in only.split(",") and name != "test_menu_drawn":
                    continue
                try:
                    checks[name](test) if name in checks else getattr(test, name)()
                    print(f"ok: {name}", flush=True)
                    passed += 1
                except Exception as e:  # one failure must not hide the others' report
                    print(f"FAIL: {name}: {e}", flush=True)
                    print("  last page lines: " + " | ".join(test.browser.console[-12:]), flush=True)
                    failed += 1
                    if name in ("test_menu_drawn", "test_shot_matches_desktop"):
                        break  # the later checks build on this page and game
        finally:
            test.close()
    print(f"web: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
