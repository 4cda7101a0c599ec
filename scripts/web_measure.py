#!/usr/bin/env python3
"""Size and speed of the web build, for docs/PERFORMANCE.md: everything the page
downloads before its first frame, and the time from the start of the page
load to the first frame drawn, in headless Chromium with a fresh profile and
no cache, several runs; and where that time goes.

usage: scripts/web_measure.py [--just-launched] [SITE_DIR] [RUNS] [BASELINE_SITE_DIR]
  (default build-web/site, 5 runs)
Each load is cold (fresh profile, no cache) in a browser that has already
drawn WebGL once on a blank page, as a player's running browser has: the
first WebGL context after a browser starts pays for the browser's own GPU
process (about 0.8 s with SwiftShader here), which no page can shorten.
--just-launched leaves that out and counts it in the load.
With a baseline the two sites load in turn, one run of each after the other,
so that both meet the same load of a shared machine; the ratio of their
medians is what compares them. Build first with scripts/web.sh --build-only.
"""
import gzip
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

# Where the page's time went: resource timings and the page's own marks
# (those a build does not set are left out).
TIMES_JS = """(() => {
  const out = {};
  for (const e of performance.getEntriesByType('resource'))
    if (e.startTime < Module.quarvFirstFrame) out[e.name.split('/').pop() + ' in'] = e.responseEnd;
  for (const e of performance.getEntriesByType('mark'))
    if (e.name.startsWith('quarv ')) out[e.name.slice(6)] = e.startTime;
  out['first frame'] = Module.quarvFirstFrame;
  return out; })()"""
SIZES_JS = """(() => {
  const out = {};
  const nav = performance.getEntriesByType('navigation')[0];
  out['index.html'] = nav.encodedBodySize;
  for (const e of performance.getEntriesByType('resource'))
    if (e.startTime < Module.quarvFirstFrame) out[e.name.split('/').pop()] = e.encodedBodySize;
  return out; })()"""


# Starts the browser's GPU process and its WebGL machinery on another page.
WARM_JS = "!!document.createElement('canvas').getContext('webgl')"


def one_run(url, work, warm):
    browser = Browser(tempfile.mkdtemp(dir=work))
    try:
        if warm and not browser.evaluate(WARM_JS):
            raise RuntimeError("no WebGL in this browser")
        browser.call("Network.enable")
        browser.call("Performance.enable")
        browser.call("Network.setCacheDisabled", {"cacheDisabled": True})
        browser.navigate(url)
        browser.wait_for("window.Module && Module.quarvFirstFrame > 0", timeout=120,
                         what="the first frame")
        first_frame_ms = browser.evaluate("Module.quarvFirstFrame")
        metrics = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
        busy_ms = metrics.get("TaskDuration", 0.0) * 1000
        return first_frame_ms, busy_ms, browser.evaluate(SIZES_JS), browser.evaluate(TIMES_JS)
    finally:
        browser.close()


def static_gzip_size(site, name, sent):
    """What a static host that compresses would send: the script, the code
    and the page gzip-compressed, the packages as they are."""
    path = os.path.join(site, name)
    if name.endswith((".js", ".wasm", ".html")) and os.path.isfile(path):
        with open(path, "rb") as f:
            return min(sent, len(gzip.compress(f.read(), 9)))
    return sent


class Site:
    def __init__(self, name, directory):
        self.name, self.directory = name, directory
        self.server = make_server(directory, 0)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.times, self.busy, self.sizes, self.phases = [], [], {}, []

    def run(self, work, warm):
        ms, busy_ms, self.sizes, phases = one_run(self.url, work, warm)
        self.times.append(ms)
        self.busy.append(busy_ms)
        self.phases.append(phases)

    def report(self):
        self.server.shutdown()
        print(f"{self.name}: {self.directory}")
        sent = sum(self.sizes.values())
        static = 0
        for name, size in sorted(self.sizes.items()):
            host = static_gzip_size(self.directory, name, size)
            static += host
            print(f"  {name:14s} {size / 1e6:6.3f} MB sent, {host / 1e6:6.3f} MB from a static host with gzip")
        print(f"  downloaded before the first frame: {sent / 1e6:.2f} MB sent by tools/web/serve.py, "
              f"{static / 1e6:.2f} MB from a static host with gzip")
        times = sorted(t / 1000 for t in self.times)
        print(f"  page load to first frame: median {statistics.median(times):.2f} s, "
              f"range {times[0]:.2f} to {times[-1]:.2f} s, all {', '.join(f'{t:.2f}' for t in times)}")
        print(f"  main thread busy until the first frame: median {statistics.median(self.busy) / 1000:.2f} s, "
              f"range {min(self.busy) / 1000:.2f} to {max(self.busy) / 1000:.2f} s")
        # The median moment of each step, in the order they happen.
        steps = {}
        for phases in self.phases:
            for name, at in phases.items():
                steps.setdefault(name, []).append(at)
        ordered = sorted(steps.items(), key=lambda item: statistics.median(item[1]))
        print("  when each step ended (median, ms after the page load started): " +
              "; ".join(f"{name} {statistics.median(at):.0f}" for name, at in ordered))
        return statistics.median(self.times)


def main():
    args = sys.argv[1:]
    warm = "--just-launched" not in args
    args = [a for a in args if a != "--just-launched"]
    site = args[0] if args else os.path.join(top, "build-web", "site")
    runs = int(args[1]) if len(args) > 1 else 5
    sites = [Site("this build", site)]
    if len(args) > 2:
        sites.insert(0, Site("baseline", args[2]))
    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory() as work:
        for _ in range(runs):
            for s in sites:
                s.run(work, warm)
    # The machine is shared: its load says how much the times are stretched.
    print(f"load average {load_before:.1f} before, {os.getloadavg()[0]:.1f} after, {os.cpu_count()} cores, "
          f"{runs} cold loads of each site, in a browser "
          f"{'that has drawn WebGL before' if warm else 'just launched'}")
    medians = [s.report() for s in sites]
    if len(sites) == 2:
        ratios = sorted(n / b for b, n in zip(sites[0].times, sites[1].times))
        print(f"this build / baseline, medians: {medians[1] / medians[0]:.2f} "
              f"(run by run, in turn: {', '.join(f'{r:.2f}' for r in ratios)})")


if __name__ == "__main__":
    main()
