#!/usr/bin/env python3
"""The page's CPU per frame, for docs/PERFORMANCE.md: the main thread's busy
time (Chromium's TaskDuration) per display frame on the menu, on a still
play screen and during a big clear, for two builds in one run of the same
headless Chromium, each measured in turn so that both meet the same load of
a shared machine; only the ratio of their medians compares them.

usage: scripts/web_frame_cpu.py SITE_DIR BASELINE_SITE_DIR [ROUNDS] [SECONDS]
  (default 3 rounds of 10 s a screen). Build both first with scripts/web.sh.
"""
import os
import statistics
import sys
import tempfile
import threading

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(top, "tests", "web"))
sys.path.insert(0, os.path.join(top, "tools", "web"))
from cdp import Browser  # noqa: E402
from serve import make_server  # noqa: E402

# Counts the page's display frames beside the game's own callback.
COUNT_JS = ("window.quarvFrames = 0; (function count() { window.quarvFrames++;"
            " requestAnimationFrame(count); })(); true")
# A game in which one shot from the right into lane 7 clears 18 blocks in
# one chain (app/script.h); the steps are ones every build knows.
BEFORE_CLEAR = ("normal shoot:3:4:10 shoot:0:2:100 shoot:1:7:200 shoot:2:5:60 shoot:3:2:30 "
                "shoot:0:6:100 shoot:1:3:0")


def busy_seconds(browser):
    metrics = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
    return metrics.get("TaskDuration", 0.0)


def measure(browser, seconds):
    """Main-thread milliseconds per display frame over `seconds`."""
    busy, frames = busy_seconds(browser), browser.evaluate("window.quarvFrames")
    browser.pump(seconds)
    busy, frames = busy_seconds(browser) - busy, browser.evaluate("window.quarvFrames") - frames
    return 1000 * busy / max(frames, 1)


def play(browser, seed, script):
    browser.evaluate(f"Module.FS.writeFile('/tmp/quarv-script.txt', {script!r}), Module._quarvPlayScript({seed})")


def click_logical(browser, x, y):
    left, top_, width, height = browser.evaluate(
        "(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
    browser.click(left + (x + 0.5) * width / 320, top_ + (y + 0.5) * height / 480)


def one_round(url, work, seconds):
    browser = Browser(tempfile.mkdtemp(dir=work))
    try:
        browser.call("Performance.enable")
        browser.navigate(url)
        browser.wait_for("window.Module && Module.quarvFirstFrame > 0", timeout=120, what="the first frame")
        browser.evaluate(COUNT_JS)
        browser.pump(2.0)
        out = {"menu": measure(browser, seconds)}
        play(browser, 1, "normal t5")
        browser.pump(1.0)
        out["still play screen"] = measure(browser, seconds)
        # The clear takes about 2 s from the shot: the same shot again and
        # again until `seconds` have been measured.
        clears = []
        for _ in range(max(1, round(seconds / 2))):
            play(browser, 7, BEFORE_CLEAR)
            browser.pump(0.3)
            click_logical(browser, 310, 46 + 32 * 7)
            clears.append(measure(browser, 2.0))
        out["big clear"] = statistics.median(clears)
        return out
    finally:
        browser.close()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sites = [("this build", sys.argv[1]), ("baseline", sys.argv[2])]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    servers, results = {}, {name: [] for name, _ in sites}
    for name, directory in sites:
        server = make_server(directory, 0)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers[name] = server
    load = os.getloadavg()[0]
    with tempfile.TemporaryDirectory() as work:
        for _ in range(rounds):
            for name, _ in reversed(sites):
                url = f"http://127.0.0.1:{servers[name].server_address[1]}/"
                results[name].append(one_round(url, work, seconds))
    for server in servers.values():
        server.shutdown()
    print(f"load average {load:.1f} before, {os.getloadavg()[0]:.1f} after, {os.cpu_count()} cores, "
          f"{rounds} rounds of each build in turn")
    print("| Screen | Baseline, ms per frame | This build | Ratio |")
    print("|---|---|---|---|")
    for screen in ("menu", "still play screen", "big clear"):
        base = statistics.median(r[screen] for r in results["baseline"])
        this = statistics.median(r[screen] for r in results["this build"])
        runs = ", ".join(f"{t[screen]:.2f}/{b[screen]:.2f}" for t, b in
                         zip(results["this build"], results["baseline"]))
        print(f"| {screen} | {base:.2f} | {this:.2f} | {this / base:.2f} (round by round {runs}) |")


if __name__ == "__main__":
    main()
