#!/usr/bin/env python3
"""quarv-server's network side against a real process on loopback, started
and stopped here, on SQLite. Standard library only; the helpers are
test_server.py's.

usage: test_net.py PART QUARV_SERVER

proxies      IPv4, IPv4-mapped and IPv6 peers against --proxy forms: the
             address the limits count, as the log shows it
connections  the cap per address with a probe from another address, room
             made when full, the limit on open files at start and reached
site_memory  --site with 100 readers that never read: the server's memory
             stays flat
framing      Transfer-Encoding forms, Host forms, HEAD
"""
import http.client
import os
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_server as ts  # noqa: E402

check = ts.check


class Server:
    """A server on any listen address, optionally under a limit on open
    files; its log in DB.log."""

    def __init__(self, binary, db, listen="127.0.0.1:0", *args, nofile=None):
        self.log_path = db + ".log"
        self.log = open(self.log_path, "ab")

        def limit():
            if nofile:
                resource.setrlimit(resource.RLIMIT_NOFILE, nofile)

        self.proc = subprocess.Popen([binary, "--db", "sqlite:" + db, "--listen", listen, *args],
                                     stdout=subprocess.PIPE, stderr=self.log, preexec_fn=limit)
        ts.SERVERS.append(self)
        line = self.proc.stdout.readline().decode()
        self.port = int(line.rsplit(":", 1)[1]) if line.startswith("listening on ") else None

    def logged(self, text, wait=2.0):
        """The log's first line holding text, waiting for it a while."""
        deadline = time.monotonic() + wait
        while True:
            with open(self.log_path, encoding="latin-1") as f:
                for line in f:
                    if text in line:
                        return line
            if time.monotonic() > deadline:
                return ""
            time.sleep(0.05)

    def rss_kib(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        code = self.proc.wait(timeout=20)
        self.log.close()
        return code

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()


def get(host, port, path, source="", headers=None):
    conn = http.client.HTTPConnection(host, port, timeout=10, source_address=(source, 0) if source else None)
    conn.request("GET", path, headers=headers or {})
    resp = conn.getresponse()
    resp.read()
    conn.close()
    return resp.status


def connect(port, source):
    family = socket.AF_INET6 if ":" in source else socket.AF_INET
    s = socket.socket(family)
    s.settimeout(5)
    s.bind((source, 0))
    s.connect(("::1" if family == socket.AF_INET6 else "127.0.0.1", port))
    return s


def read_until_closed(s, timeout):
    """What the server sent, and whether it closed the socket (a reset
    counts as closed) before the timeout."""
    s.settimeout(timeout)
    got = b""
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return got, True
            got += chunk
    except ConnectionResetError:
        return got, True
    except socket.timeout:
        return got, False


def answer(s, timeout=5):
    """Everything the server sends until it closes (or stops sending)."""
    return read_until_closed(s, timeout)[0]


def ending(s, timeout=0.3):
    """What the server sent before it closed the socket, or None while it
    keeps it open."""
    got, closed = read_until_closed(s, timeout)
    return got if closed else None


def is_open(s):
    return ending(s) is None


def served(s):
    s.sendall(b"GET /api/v1/health HTTP/1.1\r\nHost: x\r\n\r\n")
    s.settimeout(5)
    try:
        return s.recv(4096).startswith(b"HTTP/1.1 200")
    except (ConnectionResetError, socket.timeout):
        return False


def test_proxies(binary, tmp):
    # (listen, --proxy, the peer, X-Forwarded-For or None, the client counted)
    cases = [
        ("[::]:0", "127.0.0.1", "127.0.0.1", "203.0.113.5", "203.0.113.5"),
        ("[::]:0", "127.0.0.1", "127.0.0.1", "::ffff:198.51.100.7", "198.51.100.7"),
        ("[::]:0", "127.0.0.1", "127.0.0.1", "198.51.100.8, ::ffff:127.0.0.1", "198.51.100.8"),
        ("[::]:0", "127.0.0.1", "127.0.0.1", "2001:db8:1:2::1", "2001:db8:1:2::/64"),
        ("[::]:0", "127.0.0.1", "::1", "203.0.113.5", "::/64"),
        ("[::]:0", "::ffff:127.0.0.1", "127.0.0.1", "203.0.113.6", "203.0.113.6"),
        ("127.0.0.1:0", "::ffff:127.0.0.1", "127.0.0.1", "203.0.113.7", "203.0.113.7"),
        ("[::]:0", "::1", "::1", "203.0.113.8", "203.0.113.8"),
        ("[::]:0", "::1", "127.0.0.1", "203.0.113.9", "127.0.0.1"),
        ("[::]:0", "::1", "127.0.0.1", None, "127.0.0.1"),
    ]
    servers = {}
    try:
        for n, (listen, proxy, peer, forwarded, want) in enumerate(cases):
            if (listen, proxy) not in servers:
                servers[(listen, proxy)] = Server(binary, os.path.join(tmp, f"proxy{len(servers)}.db"), listen,
                                                  "--proxy", proxy, "--rate", "0")
            server = servers[(listen, proxy)]
            host = "::1" if ":" in peer else "127.0.0.1"
            path = f"/api/v1/probe{n}"
            get(host, server.port, path, peer, {"X-Forwarded-For": forwarded} if forwarded else {})
            line = server.logged(f" GET {path} ")
            check(line.split(" ")[0] == want,
                  f"listening on {listen} with --proxy {proxy}, from {peer} for {forwarded}: {line.strip()!r},"
                  f" expected {want}")
    finally:
        for server in servers.values():
            server.stop()

    # Behind a proxy on [::], the clients it names have a rate each.
    with Server(binary, os.path.join(tmp, "proxyrate.db"), "[::]:0", "--proxy", "127.0.0.1", "--rate", "1") as server:
        top = f"/api/v1/daily/{ts.today().isoformat()}/top"
        got = [get("127.0.0.1", server.port, top, headers={"X-Forwarded-For": f})
               for f in ("192.0.2.1", "192.0.2.2", "192.0.2.1")]
        check(got == [200, 200, 429], f"two clients behind a proxy on [::], a request a minute: {got}")


def test_connections(binary, tmp):
    # The cap per address: the fifth from one address is refused, a probe
    # from another is answered, and a place freed is taken again.
    with Server(binary, os.path.join(tmp, "cap.db"), "127.0.0.1:0", "--max-connections-per-address", "4") as server:
        held = [connect(server.port, "127.0.0.1") for _ in range(4)]
        time.sleep(0.2)
        fifth = connect(server.port, "127.0.0.1")
        got = answer(fifth)
        check(got.startswith(b"HTTP/1.1 429"), f"a fifth connection from one address: {got[:40]!r}")
        check(get("127.0.0.1", server.port, "/api/v1/health", "127.0.0.2") == 200, "a probe from another address")
        check(all(is_open(s) for s in held), "the four held stay open")
        held.pop().close()
        time.sleep(0.2)
        again = connect(server.port, "127.0.0.1")
        check(served(again), "a place freed is taken again")
        for s in held + [fifth, again]:
            s.close()

    # A proxy's address is exempt: every proxied client arrives from it.
    with Server(binary, os.path.join(tmp, "capproxy.db"), "127.0.0.1:0", "--max-connections-per-address", "2",
                "--proxy", "127.0.0.1") as server:
        held = [connect(server.port, "127.0.0.1") for _ in range(5)]
        check(all(served(s) for s in held), "five connections from a proxy, over a cap of 2")
        for s in held:
            s.close()

    # Full: room is made by closing the one silent longest from the address
    # holding most, not the one silent longest overall.
    with Server(binary, os.path.join(tmp, "full.db"), "127.0.0.1:0", "--max-connections", "6",
                "--max-connections-per-address", "0") as server:
        few = [connect(server.port, "127.0.0.2") for _ in range(2)]
        time.sleep(0.1)
        many = []
        for _ in range(4):
            many.append(connect(server.port, "127.0.0.1"))
            time.sleep(0.05)
        time.sleep(0.2)
        newcomer = connect(server.port, "127.0.0.3")
        time.sleep(0.3)
        check(not is_open(many[0]), "the address holding most loses its connection silent longest")
        check(all(is_open(s) for s in few + many[1:]), "the others stay open")
        check(served(newcomer) and served(few[0]) and served(many[1]), "the newcomer and the others are served")
        for s in few + many + [newcomer]:
            s.close()

    # At start: a --max-connections the limit on open files cannot hold is
    # refused with the numbers; a soft limit below the hard one is raised.
    # The packaged unit's LimitNOFILE= holds the default --max-connections
    # with the most the check asks beside them.
    # (limit on open files (soft, hard), options, starts)
    unit = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/package/quarv-server.service")
    with open(unit) as f:
        packaged = [int(line.split("=")[1]) for line in f if line.startswith("LimitNOFILE=")][0]
    starts = [
        ((packaged, packaged), ["--max-connections", "512", "--site", tmp, "--threads", "64"], True),
        ((256, 256), ["--max-connections", "512"], False),
        ((256, 256), ["--max-connections", "224"], True),
        ((256, 256), ["--max-connections", "224", "--site", tmp], False),
        ((256, 1024), ["--max-connections", "512"], True),
    ]
    for n, (nofile, args, want) in enumerate(starts):
        server = Server(binary, os.path.join(tmp, f"start{n}.db"), "127.0.0.1:0", *args, nofile=nofile)
        if want:
            check(server.port is not None and ts.healthy(server.port), f"{args} under {nofile} starts")
            with open(f"/proc/{server.proc.pid}/limits") as f:
                soft = [line.split()[3] for line in f if line.startswith("Max open files")]
            check(soft and int(soft[0]) >= int(args[1]) + 32, f"{args} under {nofile}: the soft limit is {soft}")
            server.stop()
        else:
            code = server.proc.wait(timeout=20)
            server.log.close()
            with open(server.log_path) as f:
                said = f.read()
            check(code == 1 and f"--max-connections {args[1]} needs" in said and f"the limit is {nofile[0]}" in said,
                  f"{args} under {nofile} is refused with the numbers: {code} {said!r}")

    # Reached while running: the connections that cannot be served are
    # answered 503 or closed, the server does not spin, and it serves again
    # once files are free.
    with Server(binary, os.path.join(tmp, "files.db"), "127.0.0.1:0", "--max-connections", "200",
                "--max-connections-per-address", "0") as server:
        resource.prlimit(server.proc.pid, resource.RLIMIT_NOFILE, (40, 40))
        held = [connect(server.port, "127.0.0.1") for _ in range(60)]
        time.sleep(0.5)
        cpu = server.cpu_seconds()
        ends = [ending(s, 0.05) for s in held]
        time.sleep(2)
        spent = server.cpu_seconds() - cpu
        turned = [e for e in ends if e is not None]
        check(turned and all(e == b"" or e.startswith(b"HTTP/1.1 503") for e in turned),
              f"past the limit on open files, connections are answered 503 or closed: {len(turned)} of 60")
        check(spent < 0.5, f"at the limit on open files the server waits, not spins: {spent:.2f} s of CPU in 2 s")
        check(server.logged("cannot accept a connection") != "", "the log says why connections are refused")
        for s in held:
            s.close()
        time.sleep(1.5)
        check(ts.healthy(server.port), "served again once files are free")


def test_site_memory(binary, tmp):
    # 100 clients ask for a 4.5 MB file and never read. One copy per
    # connection would be 450 MB; the bound is 16 MiB over the server with
    # the file read once, and the same after the readers leave.
    bound_kib = 16 * 1024
    site = os.path.join(tmp, "site")
    os.makedirs(site)
    big = os.path.join(site, "help.data")
    with open(big, "wb") as f:
        f.write(os.urandom(4_500_000))
    with Server(binary, os.path.join(tmp, "memory.db"), "127.0.0.1:0", "--site", site,
                "--max-connections-per-address", "0", "--read-timeout", "30") as server:
        check(get("127.0.0.1", server.port, "/help.data") == 200, "the file once")
        before = server.rss_kib()
        readers = []
        for n in range(100):
            s = socket.socket()
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            s.settimeout(5)
            s.connect(("127.0.0.1", server.port))
            s.sendall(b"GET /help.data HTTP/1.1\r\nHost: x\r\n\r\n")
            readers.append(s)
        time.sleep(3)
        during = server.rss_kib()
        check(during - before < bound_kib,
              f"100 slow readers of 4.5 MB: RSS {before} KiB before, {during} KiB with them (bound +{bound_kib} KiB)")
        for s in readers:
            s.close()
        time.sleep(1)
        after = server.rss_kib()
        check(after - before < bound_kib, f"RSS after the readers left: {after} KiB ({before} KiB before)")
        print(f"RSS: {before} KiB with the file read once, {during} KiB with 100 slow readers, {after} KiB after")

        # The one copy follows the file: a changed file is sent as it is now.
        with open(big, "wb") as f:
            f.write(b"changed")
        os.utime(big, (time.time() + 5, time.time() + 5))
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        conn.request("GET", "/help.data")
        body = conn.getresponse().read()
        conn.close()
        check(body == b"changed", f"a changed file is read again: {body[:20]!r}")


def test_framing(binary, tmp):
    site = os.path.join(tmp, "site")
    os.makedirs(site)
    page = b"<!doctype html><html><head></head><body>q</body></html>"
    with open(os.path.join(site, "index.html"), "wb") as f:
        f.write(page)
    server = Server(binary, os.path.join(tmp, "framing.db"), "127.0.0.1:0", "--site", site, "--rate", "0",
                    "--read-timeout", "3")
    port = server.port
    day = ts.today().isoformat()
    me = f"/api/v1/daily/{day}/me".encode()
    health = b"/api/v1/health"
    body = b'{"player": "' + b"a" * 32 + b'"}'
    smuggled = b"GET /api/v1/health HTTP/1.1\r\nHost: x\r\n\r\n"

    def chunked(data):
        return b"%x\r\n%s\r\n0\r\n\r\n" % (len(data), data)

    # (what, request bytes, status of the one answer)
    cases = [
        ("Transfer-Encoding: gzip with a request as its body",
         b"POST " + me + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n" + smuggled, 400),
        ("gzip, chunked", b"POST " + me + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
         + chunked(body) + smuggled, 501),
        ("chunked, gzip", b"POST " + me + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, gzip\r\n\r\n"
         + chunked(body) + smuggled, 400),
        ("chunked twice in two fields", b"POST " + me + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
         b"Transfer-Encoding: chunked\r\n\r\n" + chunked(body) + smuggled, 400),
        ("identity", b"POST " + me + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: identity\r\n\r\n" + smuggled, 400),
        ("chunked with Content-Length", b"POST " + me + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
         b"Content-Length: %d\r\n\r\n" % len(chunked(body)) + chunked(body) + smuggled, 400),
        ("Chunked in capitals", b"POST " + me + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\n"
         b"Connection: close\r\n\r\n" + chunked(body), 404),
        ("HTTP/1.1 without Host", b"GET " + health + b" HTTP/1.1\r\n\r\n" + smuggled, 400),
        ("HTTP/1.1 with two Hosts", b"GET " + health + b" HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n" + smuggled, 400),
        ("HTTP/1.0 with two Hosts", b"GET " + health + b" HTTP/1.0\r\nHost: x\r\nHost: x\r\n\r\n", 400),
        ("HTTP/1.0 without Host", b"GET " + health + b" HTTP/1.0\r\n\r\n", 200),
        ("HTTP/1.1 with an empty Host", b"GET " + health + b" HTTP/1.1\r\nHost:\r\nConnection: close\r\n\r\n", 200),
        ("HEAD on a route that takes POST", b"HEAD " + me + b" HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 405),
        ("HEAD on a missing page", b"HEAD /nothing HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 404),
    ]
    try:
        for what, data, want in cases:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(data)
            got = answer(s)
            s.close()
            statuses = [line.split(b" ")[1] for line in got.split(b"\r\n") if line.startswith(b"HTTP/1.")]
            check(statuses == [str(want).encode()], f"{what}: answers {statuses}, expected one {want}")

        # HEAD is GET's answer without the body, on the API and the page.
        for path in (health, b"/", b"/index.html"):
            answers = {}
            for method in (b"GET", b"HEAD"):
                s = socket.create_connection(("127.0.0.1", port), timeout=5)
                s.sendall(method + b" " + path + b" HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                head, _, rest = answer(s).partition(b"\r\n\r\n")
                s.close()
                fields = dict(line.split(b": ", 1) for line in head.split(b"\r\n")[1:])
                answers[method] = (head.split(b" ")[1], fields.get(b"Content-Length"), fields.get(b"Content-Type"),
                                   rest)
            got, want = answers[b"HEAD"], answers[b"GET"]
            check(got[:3] == want[:3] and want[0] == b"200" and int(got[1]) == len(want[3]) and got[3] == b"",
                  f"HEAD {path.decode()}: {got[:3]} and {len(got[3])} bytes after, GET {want[:3]}")
    finally:
        server.stop()


def main():
    part, binary = sys.argv[1:3]
    parts = {"proxies": test_proxies, "connections": test_connections, "site_memory": test_site_memory,
             "framing": test_framing}

    def leave(signum, _frame):
        sys.exit(f"stopped by signal {signum}")

    signal.signal(signal.SIGTERM, leave)
    signal.signal(signal.SIGALRM, leave)
    signal.alarm(200)
    tmp = tempfile.mkdtemp(prefix="quarv-net-test-")
    try:
        parts[part](binary, tmp)
    finally:
        for server in ts.SERVERS:
            if server.proc.poll() is None:
                server.proc.kill()
                server.proc.wait()
        if ts.FAULTS:
            for name in sorted(os.listdir(tmp)):
                if name.endswith(".log"):
                    print(f"--- {name} (last lines)")
                    print("".join(open(os.path.join(tmp, name), encoding="latin-1").readlines()[-20:]))
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"{part}: {len(ts.FAULTS)} faults")
    return 1 if ts.FAULTS else 0


if __name__ == "__main__":
    sys.exit(main())
