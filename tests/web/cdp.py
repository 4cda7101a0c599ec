"""Headless Chromium driven through its DevTools pipe, standard library only.

Commands go to the browser on file descriptor 3 and answers come back on 4,
each a JSON text ended by a NUL byte. One page is attached in flat mode; its
console lines are collected as they arrive.
"""
import base64
import select
import json
import os
import shutil
import struct
import subprocess
import time
import zlib


class BrowserError(RuntimeError):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserError("no chromium found (scripts/deps.sh --web installs it)")


class Browser:
    def __init__(self, profile_dir, width=480, height=720):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def wire():
            # Move both ends out of the way first: either may already be 3 or
            # 4. Only these two are inheritable; every other descriptor of
            # this process closes on exec.
            high_a, high_b = os.dup2(to_browser_r, 200, False), os.dup2(from_browser_w, 201, False)
            os.dup2(high_a, 3)
            os.dup2(high_b, 4)

        args = [find_chromium(), "--headless", "--remote-debugging-pipe", "--no-sandbox",
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--user-data-dir=" + profile_dir, "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-extensions", "--mute-audio",
                "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
                "about:blank"]
        self.proc = subprocess.Popen(args, close_fds=False, preexec_fn=wire,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self._events = []
        self.console = []
        self.session = None
        try:
            self._attach(width, height)
        except Exception:
            self.close()
            raise

    # --- protocol ---------------------------------------------------------
    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            if time.time() > deadline:
                raise BrowserError("the browser did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], 0.2)
            if not ready:
                continue
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise BrowserError("the browser closed its pipe")
            self._buffer += chunk
        text, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(text)

    def _note_event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("EXCEPTION " + json.dumps(details.get("exception", details))[:500])
        else:
            self._events.append(message)

    def call(self, method, params=None, session=True, timeout=30):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self._note_event(answer)

    def pump(self, seconds=0.0):
        """Reads whatever the browser sent for up to `seconds`."""
        deadline = time.time() + seconds
        while True:
            try:
                self._note_event(self._read_message(deadline))
            except BrowserError as e:
                if "in time" in str(e):
                    return
                raise

    def _attach(self, width, height):
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        # The pipe ignores --window-size; the page's size is set here.
        self.set_device(width, height)

    # --- page -----------------------------------------------------------------
    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression[:80]}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def reload(self, ignore_cache=True):
        self.call("Page.reload", {"ignoreCache": ignore_cache})

    def wait_for(self, expression, timeout=30, what=None):
        """Polls a page expression until it is true; returns its value."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                value = self.evaluate(expression)
            except BrowserError:
                value = None  # the page is between documents
            if value:
                return value
            self.pump(0.05)
        raise BrowserError(f"timed out waiting for {what or expression}")

    def wait_for_console(self, line, timeout=30, start=0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if line in self.console[start:]:
                return
            self.pump(0.05)
        raise BrowserError(f"the page never printed {line!r}; it printed {self.console[-20:]}")

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            params = {"type": kind, "x": x, "y": y}
            if kind != "mouseMoved":
                params.update(button="left", clickCount=1)
            self.call("Input.dispatchMouseEvent", params)
            self.pump(0.03)

    def set_device(self, width, height, ratio=1, mobile=False):
        """Screen size, pixel ratio and, for a mobile device, touch input
        (the page sees touch from its next document on)."""
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 5 if mobile else 1})

    def touch(self, kind, points=()):
        """kind: touchStart, touchMove or touchEnd; points: (id, x, y) of
        every finger still down."""
        self.call("Input.dispatchTouchEvent",
                  {"type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, x, y in points]})
        self.pump(0.03)

    def screenshot(self):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        return decode_png(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass


def decode_png(data):
    """8-bit RGB or RGBA, not interlaced (what Chromium writes): returns
    (width, height, rows of (r, g, b) tuples)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise BrowserError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace:
        raise BrowserError(f"unexpected PNG kind {header}")
    channels = 3 if color == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows
