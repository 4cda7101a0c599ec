#!/usr/bin/env python3
"""Size and speed of the web build, for docs/PERFORMANCE.md: everything the page
downloads before its first frame, and the time from the start of the page
load to the first frame drawn, in headless Chromium with a fresh profile and
no cache, several runs.

usage: scripts/web_measure.py [SITE_DIR] [RUNS]   (default build-web/site, 5)
Build first with scripts/web.sh --build-only.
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


def one_run(url, work):
    browser = Browser(tempfile.mkdtemp(dir=work))
    try:
        browser.call("Network.enable")
        browser.call("Performance.enable")
        browser.call("Network.setCacheDisabled", {"cacheDisabled": True})
        browser.navigate(url)
        browser.wait_for("window.Module && Module.quarvFirstFrame > 0", timeout=120,
                         what="the first frame")
        first_frame_ms = browser.evaluate("Module.quarvFirstFrame")
        metrics = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
        busy_ms = metrics.get("TaskDuration", 0.0) * 1000
        browser.pump(0.2)
        names, sizes = {}, {}
        for event in browser._events:
            method, params = event.get("method"), event.get("params", {})
            if method == "Network.responseReceived":
                names[params["requestId"]] = params["response"]["url"].rsplit("/", 1)[-1] or "index.html"
            elif method == "Network.loadingFinished":
                sizes[params["requestId"]] = params["encodedDataLength"]
        files = {names.get(k, k): v for k, v in sizes.items()}
        return first_frame_ms, busy_ms, files
    finally:
        browser.close()


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build-web", "site")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = make_server(site, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    times, busy, files = [], [], {}
    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory() as work:
        for _ in range(runs):
            ms, busy_ms, files = one_run(url, work)
            times.append(ms)
            busy.append(busy_ms)
    server.shutdown()
    # The machine is shared: its load says how much the times are stretched.
    load = f"load average {load_before:.1f} before, {os.getloadavg()[0]:.1f} after, {os.cpu_count()} cores"
    total = sum(files.values())
    for name, size in sorted(files.items()):
        print(f"  {name:12s} {size / 1e6:6.2f} MB")
    print(f"downloaded before the first frame: {total / 1e6:.2f} MB ({total} bytes)")
    print(f"page load to first frame: median {statistics.median(times) / 1000:.2f} s, "
          f"range {min(times) / 1000:.2f} to {max(times) / 1000:.2f} s over {runs} runs ({load})")
    # The page's own work, which the machine's load does not stretch much.
    print(f"page's main thread busy until the first frame: median {statistics.median(busy) / 1000:.2f} s, "
          f"range {min(busy) / 1000:.2f} to {max(busy) / 1000:.2f} s")


if __name__ == "__main__":
    main()
