#!/usr/bin/env python3
"""quarv-server against a real process on 127.0.0.1, started and stopped
here. Standard library only.

usage: test_server.py PART QUARV_SERVER SERVER_RECORDS [sqlite|postgresql]

api      the API's table of cases, and the limits
hostile  oversized, malformed and slow requests: a 4xx or a close, and
         the server keeps serving
crash    kill -9 during a short load; every acknowledged result is there
         after a restart
disk     (sqlite, root) the store on a small full tmpfs: health says the
         writes fail, the log names the cause once, and both recover
syncs    (sqlite) fsync calls per request under strace, limits on: none
         for a read, at most one per post
site     --site: the page marked, files sent as tools/web/serve.py sends
         them, nothing outside the folder, the API beside it
pair     (postgresql) two server processes on one database, posting at
         once: one result per player and day, ranks and limits agree
outage   (postgresql) the database stopped and started under load: 503s
         meanwhile, then service again, nothing acknowledged lost

With postgresql, the script makes its own cluster with initdb in a
temporary folder (as the user postgres when run as root), on a free port of
127.0.0.1, and stops it on the way out, whatever happened.
"""
import datetime
import glob
import http.client
import json
import os
import pwd
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

FIRST_DAY = datetime.date(2026, 12, 1)
FAULTS = []
ENGINE = None  # Sqlite or Postgres, chosen on the command line
SERVERS = []  # every server started, so that a failed test leaves none running


def check(ok, what):
    if not ok:
        FAULTS.append(what)
        print("FAIL:", what, flush=True)


class Server:
    def __init__(self, binary, db, *args, wrapper=(), log=None):
        self.log = open(log or db + ".log", "ab")
        self.proc = subprocess.Popen([*wrapper, binary, "--db", ENGINE.url(db), "--listen", "127.0.0.1:0", *args],
                                     stdout=subprocess.PIPE, stderr=self.log)
        SERVERS.append(self)
        line = self.proc.stdout.readline().decode()
        if not line.startswith("listening on 127.0.0.1:"):
            raise SystemExit("the server did not start: " + repr(line))
        self.port = int(line.rsplit(":", 1)[1])

    def stop(self, sig="term"):
        if self.proc.poll() is None:
            if sig == "kill":
                self.proc.kill()
            else:
                self.proc.terminate()
        code = self.proc.wait(timeout=20)
        self.log.close()
        return code


class Sqlite:
    name = "sqlite"

    def url(self, path):
        return "sqlite:" + path

    def stop(self):
        pass

    def add_results(self, path, day, scores):
        """Results written straight into the store, for a day the API no
        longer takes."""
        import sqlite3
        db = sqlite3.connect(path, timeout=10)
        with db:
            for score in scores:
                db.execute("INSERT INTO results(day, player, name, score, shots, record, posted_at)"
                           " VALUES(?, ?, 'Old', ?, 1, 'QD1 1', 0)", (day, secrets.token_bytes(32), score))
        db.close()


class Postgres:
    """A private cluster: initdb in a temporary folder owned by the user
    that runs it, a free port on 127.0.0.1, the socket in that folder.
    Never the system's own cluster, which may hold 5432."""
    name = "postgresql"

    def __init__(self):
        found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"),
                       key=lambda p: int(re.search(r"/(\d+)/bin/", p).group(1)))
        if not found:
            raise SystemExit("PostgreSQL is not installed; scripts/deps.sh installs it")
        self.bin = os.path.dirname(found[-1])
        self.root = tempfile.mkdtemp(prefix="quarv-pg-")
        # initdb refuses root: the cluster belongs to postgres then.
        self.as_owner = []
        if os.geteuid() == 0:
            owner = pwd.getpwnam("postgres")
            os.chown(self.root, owner.pw_uid, owner.pw_gid)
            self.as_owner = ["runuser", "-u", "postgres", "--"]
        self.data = os.path.join(self.root, "data")
        self.made = set()
        self.lock = threading.Lock()
        self.running = False
        self.owner(["initdb", "-D", self.data, "-U", "quarv", "--auth=trust", "-E", "UTF8", "--locale=C",
                    "--no-sync"])
        self.port = None
        for _ in range(5):  # a free port may be taken between the look and the start
            s = socket.socket()
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
            s.close()
            if self.start(check=False):
                break
        if not self.running:
            raise SystemExit("the test's PostgreSQL did not start:\n" + self.log_tail())

    def owner(self, argv, check=True):
        return subprocess.run(self.as_owner + [os.path.join(self.bin, argv[0])] + argv[1:], check=check,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              timeout=60).returncode == 0

    def start(self, check=True):
        ok = self.owner(["pg_ctl", "-D", self.data, "-l", os.path.join(self.root, "log"), "-w", "-t", "30",
                         "-o", f"-p {self.port} -k {self.root} -c listen_addresses=127.0.0.1", "start"],
                        check=check)
        self.running = self.running or ok
        return ok

    def stop(self):
        if self.running:
            self.owner(["pg_ctl", "-D", self.data, "-m", "fast", "-w", "-t", "30", "stop"], check=False)
            self.running = False

    def log_tail(self):
        try:
            return "".join(open(os.path.join(self.root, "log"), encoding="latin-1").readlines()[-20:])
        except OSError:
            return ""

    def url(self, path):
        """A database of its own for each store the tests name."""
        name = re.sub(r"\W", "_", os.path.basename(path).rsplit(".", 1)[0])
        with self.lock:
            if name not in self.made:
                subprocess.run([os.path.join(self.bin, "createdb"), "-h", "127.0.0.1", "-p", str(self.port),
                                "-U", "quarv", name], check=True, timeout=30)
                self.made.add(name)
        return f"postgresql://quarv@127.0.0.1:{self.port}/{name}"

    def add_results(self, path, day, scores):
        name = re.sub(r"\W", "_", os.path.basename(path).rsplit(".", 1)[0])
        rows = ", ".join(f"({day}, '\\x{secrets.token_hex(32)}'::bytea, 'Old', {score}, 1, 'QD1 1', 0)"
                         for score in scores)
        self.sql(name, "INSERT INTO results(day, player, name, score, shots, record, posted_at) VALUES " + rows)

    def sql(self, name, statement):
        subprocess.run([os.path.join(self.bin, "psql"), "-h", "127.0.0.1", "-p", str(self.port), "-U", "quarv",
                        "-d", name, "-q", "-v", "ON_ERROR_STOP=1", "-c", statement], check=True, timeout=30)

    def remove(self):
        self.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def call(port, method, path, body=None, headers=None, timeout=10):
    """(status, headers, parsed JSON or None)."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    if isinstance(body, (dict, list)):
        body = json.dumps(body)
    if isinstance(body, str):
        body = body.encode("utf-8", "surrogateescape")
    conn.request(method, path, body=body, headers=headers or {})
    resp = conn.getresponse()
    data = resp.read()
    conn.close()
    try:
        parsed = json.loads(data)
    except ValueError:
        parsed = None
    return resp.status, dict(resp.getheaders()), parsed


def raw(port, data, timeout=10):
    """Sends bytes as they are; the status line of the answer, or "" when
    the server closed without one."""
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    try:
        if isinstance(data, (bytes, bytearray)):
            data = [data]
        for part in data:
            s.sendall(part)
    except (BrokenPipeError, ConnectionResetError):
        pass
    got = b""
    try:
        while b"\r\n" not in got:
            chunk = s.recv(4096)
            if not chunk:
                break
            got += chunk
    except (ConnectionResetError, socket.timeout):
        pass
    s.close()
    return got.split(b"\r\n", 1)[0].decode("latin-1")


def today():
    return datetime.datetime.now(datetime.timezone.utc).date()


def day_number(date):
    return (date - FIRST_DAY).days + 1


def records(tool, date, count):
    """[(score, shots, ended, record)] played by the game's own replay."""
    out = subprocess.run([tool, str(day_number(date)), str(count)], check=True,
                         capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        score, shots, ended, record = line.split(" ", 3)
        rows.append((int(score), int(shots), ended == "1", record))
    return rows


def key():
    return secrets.token_hex(16)


def healthy(port):
    try:
        return call(port, "GET", "/api/v1/health")[0] == 200
    except OSError:
        return False


def test_api(binary, tool, tmp):
    deny = os.path.join(tmp, "deny.txt")
    with open(deny, "w") as f:
        f.write("# words no name may hold\n\nbadword\n  Rude \n")
    server = Server(binary, os.path.join(tmp, "api.db"), "--rate", "0", "--daily-cap", "0", "--deny", deny)
    port = server.port
    day = today().isoformat()
    base = f"/api/v1/daily/{day}"
    games = records(tool, today(), 6)
    games.sort(key=lambda g: -g[0])
    check(all(g[2] for g in games), "the helper's games end")
    check(len({g[0] for g in games}) > 1, f"the helper's games differ in score: {[g[0] for g in games]}")
    best, low = games[0], games[-1]

    players = {name: key() for name in ["ann", "bob", "cy", "dee", "eve"]}

    # The server's own score, whatever the client claims.
    status, _, body = call(port, "POST", base + "/results",
                           {"name": "Ann", "player": players["ann"], "record": low[3]})
    check(status == 201 and body == {"score": low[0], "shots": low[1], "rank": 1, "of": 1},
          f"a good record: {status} {body}, expected score {low[0]}")
    status, _, body = call(port, "POST", base + "/results",
                           {"name": "Bob", "player": players["bob"], "record": best[3], "score": 10 ** 9,
                            "shots": 1})
    check(status == 201 and body["score"] == best[0] and body["shots"] == best[1] and body["rank"] == 1
          and body["of"] == 2, f"a forged score is ignored: {status} {body}, expected {best[0]}")
    # A tie ranks the earlier result first.
    status, _, body = call(port, "POST", base + "/results",
                           {"name": "Cy", "player": players["cy"], "record": best[3]})
    check(status == 201 and body["rank"] == 2 and body["of"] == 3, f"a tie ranks after the earlier: {status} {body}")

    # The first result counts; a second post shows it, record included.
    status, _, body = call(port, "POST", base + "/results",
                           {"name": "Ann", "player": players["ann"], "record": best[3]})
    check(status == 409 and body.get("error") == "already_posted" and body.get("score") == low[0]
          and body.get("record") == low[3] and body.get("rank") == 3,
          f"a second post: {status} {body}")

    yesterday = records(tool, today() - datetime.timedelta(days=1), 1)[0]
    day_one = records(tool, FIRST_DAY, 1)[0]
    forty = best[3] + " T1" * (40 - best[1])
    forty_one = forty + " T1"
    long_record = best[3] + " T1" * 1500
    # (what, method, path, body, status, error code)
    cases = [
        ("another day's record", "POST", base + "/results",
         {"name": "Dee", "player": players["dee"], "record": yesterday[3]}, 422, "other_day"),
        ("a day not yet open", "POST", "/api/v1/daily/2099-01-01/results",
         {"name": "Dee", "player": players["dee"], "record": "QD1 26329"}, 425, "not_open"),
        ("a closed day", "POST", f"/api/v1/daily/{FIRST_DAY.isoformat()}/results",
         {"name": "Dee", "player": players["dee"], "record": day_one[3]}, 422, "closed"),
        ("a day before the first", "POST", "/api/v1/daily/2026-11-30/results",
         {"name": "Dee", "player": players["dee"], "record": "QD1 1"}, 404, "before_first_day"),
        ("a date that does not exist", "POST", "/api/v1/daily/2027-02-29/results", {}, 400, "bad_date"),
        ("a date without its zero", "GET", "/api/v1/daily/2027-1-05/top", None, 400, "bad_date"),
        ("a word for a date", "GET", "/api/v1/daily/today/top", None, 400, "bad_date"),
        ("40 shots reach the replay", "POST", base + "/results",
         {"name": "Dee", "player": players["dee"], "record": forty}, 422, "bad_record"),
        ("41 shots do not", "POST", base + "/results",
         {"name": "Dee", "player": players["dee"], "record": forty_one}, 422, "too_many_shots"),
        ("a record over 4 KB", "POST", base + "/results",
         {"name": "Dee", "player": players["dee"], "record": long_record}, 413, "record_too_large"),
        ("a record that does not read", "POST", base + "/results",
         {"name": "Dee", "player": players["dee"], "record": "QD1 x T1"}, 422, "bad_record"),
        ("malformed JSON", "POST", base + "/results", '{"name": "Dee", ', 400, "malformed"),
        ("JSON that is no object", "POST", base + "/results", "[1, 2]", 400, "malformed"),
        ("a record that is no text", "POST", base + "/results",
         {"name": "Dee", "player": players["dee"], "record": 17}, 400, "malformed"),
        ("a short player key", "POST", base + "/results",
         {"name": "Dee", "player": "abc123", "record": best[3]}, 400, "bad_player"),
        ("a player key that is no hex", "POST", base + "/me", {"player": "z" * 32}, 400, "bad_player"),
        ("a name of control characters", "POST", base + "/results",
         {"name": "De\x01e", "player": players["dee"], "record": best[3]}, 422, "bad_name"),
        ("a name with a tab", "POST", base + "/results",
         {"name": "De\te", "player": players["dee"], "record": best[3]}, 422, "bad_name"),
        ("a name of 17 characters", "POST", base + "/results",
         {"name": "A" * 17, "player": players["dee"], "record": best[3]}, 422, "bad_name"),
        ("a name of spaces", "POST", base + "/results",
         {"name": "   ", "player": players["dee"], "record": best[3]}, 422, "bad_name"),
        ("a name the font cannot draw", "POST", base + "/results",
         {"name": "Zo\u00eb", "player": players["dee"], "record": best[3]}, 422, "bad_name"),
        ("an invisible character", "POST", base + "/results",
         {"name": "De\u200be", "player": players["dee"], "record": best[3]}, 422, "bad_name"),
        ("a denied word in any case", "POST", base + "/results",
         {"name": "xBadWORDx", "player": players["dee"], "record": best[3]}, 422, "denied_name"),
        ("a denied word with spaces round it in the file", "PUT", "/api/v1/player",
         {"name": "so rude", "player": players["dee"]}, 422, "denied_name"),
        ("a limit of 0", "GET", base + "/top?limit=0", None, 400, "bad_limit"),
        ("a limit over 100", "GET", base + "/top?limit=101", None, 400, "bad_limit"),
        ("a limit that is no number", "GET", base + "/top?limit=1e2", None, 400, "bad_limit"),
        ("no result for me", "POST", base + "/me", {"player": key()}, 404, "no_result"),
        ("the wrong method", "GET", base + "/results", None, 405, "method"),
        ("nothing there", "GET", "/api/v1/daily/" + day + "/other", None, 404, "not_found"),
    ]
    for what, method, path, body, want, code in cases:
        status, headers, got = call(port, method, path, body)
        check(status == want and isinstance(got, dict) and got.get("error") == code
              and isinstance(got.get("message"), str) and got["message"],
              f"{what}: {status} {got}, expected {want} {code}")
        if want == 425:
            check(headers.get("Retry-After", "").isdigit() and int(headers["Retry-After"]) > 0,
                  f"{what}: Retry-After {headers.get('Retry-After')}")
    # None of the refused posts stored anything for Dee.
    check(call(port, "POST", base + "/me", {"player": players["dee"]})[0] == 404, "refused posts store nothing")

    # Names: trimmed, 16 characters, quotes and SQL shown as typed.
    odd = ["  Dee  ", "P" * 16, "O'Brien\";--", "x'); DROP TABLE", "%s %d \\n <b>"]
    shown = ["Dee", "P" * 16, "O'Brien\";--", "x'); DROP TABLE", "%s %d \\n <b>"]
    for name in odd:
        status, _, body = call(port, "POST", base + "/results", {"name": name, "player": key(), "record": low[3]})
        check(status == 201, f"the name {name!r}: {status} {body}")
    status, _, body = call(port, "GET", base + "/top?limit=100")
    names = [r["name"] for r in body["results"]]
    check(status == 200 and names[:3] == ["Bob", "Cy", "Ann"] and names[3:] == shown,
          f"top, best first, the earlier first on a tie, names as typed: {names}")
    check([r["rank"] for r in body["results"]] == list(range(1, len(names) + 1)), "ranks count from 1")
    check(all(r["score"] == best[0] for r in body["results"][:2]), "top's scores are the server's")
    check(call(port, "GET", base + "/top?limit=2")[2]["results"] == body["results"][:2], "limit=2")
    status, _, body = call(port, "GET", "/api/v1/daily/2026-12-02/top")
    check(status == 200 and body["results"] == [], f"a past day with no results: {status} {body}")

    # The histogram: fixed 500-point bands, the last open, every band
    # shown, the counts summing to the day's results; none below 5.
    def histogram(date):
        return call(port, "GET", f"/api/v1/daily/{date}/histogram")

    status, _, body = histogram(day)
    buckets = body["buckets"] if status == 200 else []
    check(status == 200 and body["day"] == day and body["of"] == len(names)
          and sum(b["count"] for b in buckets) == body["of"]
          and [b["from"] for b in buckets] == list(range(0, 500 * len(buckets), 500))
          and all(b["to"] == b["from"] + 499 for b in buckets[:-1]) and buckets[-1]["to"] is None,
          f"today's histogram: {status} {body}")
    want = [0] * len(buckets)
    for r in call(port, "GET", base + "/top?limit=100")[2]["results"]:
        want[min(r["score"] // 500, len(buckets) - 1)] += 1
    check([b["count"] for b in buckets] == want, f"each result in its band: {buckets}, expected {want}")
    for what, date in [("an empty day", "2026-12-02"), ("a day not yet open", "2099-01-01")]:
        status, _, body = histogram(date)
        check(status == 404 and body["error"] == "too_few", f"{what}: {status} {body}")
    ENGINE.add_results(os.path.join(tmp, "api.db"), 1, [0, 499, 500, 12000, 99999])
    status, _, body = histogram(FIRST_DAY.isoformat())
    check(status == 200 and body["of"] == 5 and [b["count"] for b in body["buckets"]][:2] == [2, 1]
          and body["buckets"][-1]["count"] == 2, f"a closed day's histogram, the last band open: {status} {body}")
    check(call(port, "POST", base + "/histogram", {})[0] == 405, "the histogram is read with GET")
    of = histogram(day)[2]["of"]

    # me, a rename that leaves the posted result alone, DELETE.
    status, _, body = call(port, "POST", base + "/me", {"player": players["ann"].upper()})
    check(status == 200 and body["name"] == "Ann" and body["score"] == low[0] and body["rank"] == 3
          and body["of"] == 8 and body["record"] == low[3], f"me (the key in capitals is the same key): {status} {body}")
    status, _, body = call(port, "PUT", "/api/v1/player", {"player": players["ann"], "name": " Annie "})
    check(status == 200 and body == {"name": "Annie"}, f"rename: {status} {body}")
    check(call(port, "PUT", "/api/v1/player", {"player": players["ann"], "name": "\x7f"})[0] == 422, "rename to DEL")
    check(call(port, "POST", base + "/me", {"player": players["ann"]})[2]["name"] == "Ann",
          "a rename leaves a posted result's name")
    status, _, body = call(port, "DELETE", "/api/v1/player", {"player": players["bob"]})
    check(status == 200 and body == {"deleted": 1}, f"delete: {status} {body}")
    check(call(port, "POST", base + "/me", {"player": players["bob"]})[0] == 404, "a deleted player has no result")
    names = [r["name"] for r in call(port, "GET", base + "/top")[2]["results"]]
    check(names[:2] == ["Cy", "Ann"], f"a deleted result leaves the table: {names}")
    check(histogram(day)[2]["of"] == of - 1, "a deletion leaves the cached histogram at once")
    status, _, body = call(port, "POST", base + "/results", {"name": "Bob", "player": players["bob"], "record": low[3]})
    check(status == 201, f"a deleted player may post again: {status} {body}")
    check(histogram(day)[2]["of"] == of, "a post enters the cached histogram at once")
    # After a deletion among equal scores, every rank is still the table's.
    table = call(port, "GET", base + "/top?limit=100")[2]["results"]
    for name, k in players.items():
        status, _, mine = call(port, "POST", base + "/me", {"player": k})
        if status == 200:
            check(table[mine["rank"] - 1]["name"] == mine["name"] and mine["of"] == len(table),
                  f"{name}'s rank after a deletion: {mine['rank']} in {[r['name'] for r in table]}")
            # Ties share no rank but are not below: below counts strictly lower scores.
            lower = sum(1 for r in table if r["score"] < mine["score"])
            check(mine.get("below") == lower, f"{name}'s results below: {mine.get('below')}, expected {lower}")

    # SIGHUP reads the deny-list again; a list that does not read is ignored.
    with open(deny, "w") as f:
        f.write("other\n")
    server.proc.send_signal(signal.SIGHUP)
    for _ in range(50):
        status = call(port, "PUT", "/api/v1/player", {"player": players["dee"], "name": "Badword"})[0]
        if status == 200:
            break
        time.sleep(0.1)
    check(status == 200, "SIGHUP lifts a word taken off the list")
    check(call(port, "PUT", "/api/v1/player", {"player": players["dee"], "name": "Another"})[0] == 422,
          "SIGHUP adds a word put on the list")
    os.remove(deny)
    server.proc.send_signal(signal.SIGHUP)
    time.sleep(0.5)
    check(call(port, "PUT", "/api/v1/player", {"player": players["dee"], "name": "Another"})[0] == 422,
          "a deny-list that cannot be read leaves the list as it was")

    # The lists match a normal form of the name: case, spaces, signs and
    # digits for letters do not pass a word; an allowed word around one
    # lets the name through. SIGHUP reads the allow file again too.
    allow = os.path.join(tmp, "allow.txt")
    with open(deny, "w") as f:
        f.write("bad\nass\nhell\n")
    with open(allow, "w") as f:
        f.write("# names that only look bad\nclassic\nHello\n")
    names_server = Server(binary, os.path.join(tmp, "names.db"), "--rate", "0", "--deny", deny, "--allow", allow)

    def name_status(name):
        return call(names_server.port, "PUT", "/api/v1/player", {"player": key(), "name": name})[0]

    cases = [("b a d", 422), ("b.a.d", 422), ("B4D", 422), ("8-a-d!", 422), ("x_BAD_x", 422), ("H3|_|_", 422),
             ("he11", 422), ("Brad", 200), ("Classic", 200), ("CL@SSIC", 200), ("classic ass", 422),
             ("Hello Ann", 200), ("a s s", 422), ("Bob", 200)]
    for name, want in cases:
        got = name_status(name)
        check(got == want, f"the name {name!r} against the lists: {got}, expected {want}")
    with open(allow, "w") as f:
        f.write("hello\n")
    names_server.proc.send_signal(signal.SIGHUP)
    for _ in range(50):
        if name_status("Classic") == 422:
            break
        time.sleep(0.1)
    check(name_status("Classic") == 422 and name_status("Hello") == 200, "SIGHUP reads the allow file again")
    names_server.stop()

    status, _, body = call(port, "GET", "/api/v1/health")
    check(status == 200 and body == {"service": "quarv", "database": "ok"}, f"health: {status} {body}")
    # Another process on the same file: its cached table is at most 5 s
    # old, while this process's own posts show at once (above).
    other = Server(binary, os.path.join(tmp, "api.db"), "--rate", "0", "--daily-cap", "0")
    before = call(other.port, "GET", base + "/top?limit=3")[2]["results"]
    status, _, body = call(port, "POST", base + "/results", {"name": "Late", "player": key(), "record": best[3]})
    check(status == 201 and body["rank"] <= 3, f"a post that enters the top 3: {status} {body}")
    time.sleep(5.5)
    after = call(other.port, "GET", base + "/top?limit=3")[2]["results"]
    check("Late" in [r["name"] for r in after] and after != before,
          f"another process's table is at most 5 s old: {after}")
    other.stop()

    # An operator's tools: an online copy, then a name removed from the original.
    db = os.path.join(tmp, "api.db")
    copy = os.path.join(tmp, "copy.db")
    table = call(port, "GET", base + "/top?limit=100")[2]["results"]
    run = subprocess.run([binary, "--db", ENGINE.url(db), "--backup", copy], capture_output=True, text=True)
    if ENGINE.name == "sqlite":
        check(run.returncode == 0, f"--backup while the server runs: {run.stderr}")
        run = subprocess.run([binary, "--db", ENGINE.url(db), "--backup", copy], capture_output=True, text=True)
        check(run.returncode == 1 and "exists" in run.stderr, f"--backup never overwrites: {run.returncode}")
    else:
        check(run.returncode == 1 and "pg_dump" in run.stderr and not os.path.exists(copy),
              f"--backup of PostgreSQL points at pg_dump: {run.returncode} {run.stderr!r}")
    check(server.stop() == 0, "SIGTERM stops the server cleanly")
    run = subprocess.run([binary, "--db", ENGINE.url(db), "--remove-name", "Cy"], capture_output=True, text=True)
    check(run.returncode == 0 and run.stdout.strip() == "1 results removed", f"--remove-name: {run.stdout!r}")
    if ENGINE.name == "sqlite":
        server = Server(binary, copy)
        check(call(server.port, "GET", base + "/top?limit=100")[2]["results"] == table, "the copy holds the table")
        server.stop()
    server = Server(binary, db)
    names = [r["name"] for r in call(server.port, "GET", base + "/top?limit=100")[2]["results"]]
    check("Cy" not in names and len(names) == len(table) - 1, f"a removed name leaves the table: {names}")
    server.stop()
    log = open(os.path.join(tmp, "api.db.log"), encoding="latin-1").read()
    for k in players.values():
        check(k not in log and k.upper() not in log, "no player key in the log")
    check("POST /api/v1/daily/" in log and " 201 " in log, "one log line per request")

    # A database the server cannot use stops it at start, with a message
    # that names the database but never its password, libpq's own text
    # included, whichever way it starts (serving, --backup, --remove-name).
    cases = [
        ("nothing listening", "postgresql://quarv@127.0.0.1:1/x", "cannot use the database"),
        ("a password in the URL", "postgresql://quarv:s3cret@127.0.0.1:1/x?password=s3cret", "quarv:***@"),
        ("a URL libpq cannot read", "postgresql://quarv:s3cret@[::1/x", "cannot use the database"),
        ("a parameter libpq does not know", "postgresql://quarv:s3cret@127.0.0.1:1/x?nosuch=1", "nosuch"),
        ("a bad sslmode", "postgresql://quarv@127.0.0.1:1/x?password=s3cret&sslmode=s3cret", "sslmode"),
        ("a password with a slash", "postgresql://quarv:s3/cret@127.0.0.1:1/x", "cannot use the database"),
        ("a percent-escaped password", "postgresql://quarv:s3%63ret@127.0.0.1:1/x", "cannot use the database"),
        ("an engine it does not have", "mysql://quarv:s3cret@127.0.0.1/x", "expected sqlite:PATH or postgresql://"),
    ]
    if ENGINE.name == "postgresql":
        newer = os.path.join(tmp, "newer.db")
        Server(binary, newer).stop()
        ENGINE.sql("newer", "INSERT INTO schema_version(version) VALUES(99)")
        cases += [
            ("no such database", f"postgresql://quarv:s3cret@127.0.0.1:{ENGINE.port}/nosuch", "nosuch"),
            ("a schema newer than the server", ENGINE.url(newer), "newer than this server's"),
        ]
    for what, url, said in cases:
        for extra in ([], ["--remove-name", "x"], ["--backup", os.path.join(tmp, "never.db")]):
            try:
                run = subprocess.run([binary, "--db", url, "--listen", "127.0.0.1:0", *extra], capture_output=True,
                                     text=True, timeout=30)
                check(run.returncode == 1 and said in run.stderr and "s3cret" not in run.stderr
                      and "s3/cret" not in run.stderr and "s3%63ret" not in run.stderr and not run.stdout,
                      f"{what} {extra}: {run.returncode} {run.stdout!r} {run.stderr!r}")
            except subprocess.TimeoutExpired:
                check(False, f"{what}: the server started")
    server = Server(binary, os.path.join(tmp, "api.db"))
    check(call(server.port, "GET", "/api/v1/health")[0] == 200, "a good database after the bad ones")
    server.stop()

    # Limits: 3 requests a minute, counted in memory; 1 new result a day,
    # kept in the database. The rate counts per clock minute, so the cases
    # start early in one.
    if time.time() % 60 > 40:
        time.sleep(61 - time.time() % 60)
    server = Server(binary, os.path.join(tmp, "limits.db"), "--rate", "3", "--daily-cap", "1")
    port = server.port
    a, b = key(), key()
    check(call(port, "POST", base + "/results", {"name": "A", "player": a, "record": low[3]})[0] == 201, "cap: first")
    status, headers, body = call(port, "POST", base + "/results", {"name": "B", "player": b, "record": low[3]})
    # The cap counts by the result's day, so it lasts until that day closes.
    closes = datetime.datetime.combine(today() + datetime.timedelta(days=3), datetime.time(),
                                       datetime.timezone.utc).timestamp()
    retry = int(headers.get("Retry-After", "-1")) if headers.get("Retry-After", "").isdigit() else -1
    check(status == 429 and body["error"] == "daily_cap" and abs(retry - (closes - time.time())) < 5,
          f"a second new result from one address: {status} {body}, Retry-After {retry},"
          f" expected about {int(closes - time.time())}")
    check(call(port, "POST", base + "/me", {"player": a})[0] == 200, "the third request of the minute")
    status, headers, body = call(port, "GET", base + "/top")
    check(status == 429 and body["error"] == "too_many" and 0 < int(headers.get("Retry-After", "0")) <= 60,
          f"the fourth request of the minute: {status} {body} {headers.get('Retry-After')}")
    check(all(call(port, "GET", "/api/v1/health")[0] == 200 for _ in range(5)), "health is never limited")
    server.stop()
    # A restart keeps the cap, which is in the database.
    server = Server(binary, os.path.join(tmp, "limits.db"), "--rate", "3", "--daily-cap", "1")
    status, _, body = call(server.port, "POST", base + "/results", {"name": "C", "player": key(), "record": low[3]})
    check(status == 429 and body["error"] == "daily_cap", f"the cap holds across a restart: {status} {body}")
    server.stop()

    # Who the client is: behind a configured proxy, the rightmost
    # X-Forwarded-For address that is no proxy, IPv6 by its /64; with no
    # proxy configured the header counts for nothing. 2 requests a minute.
    def statuses(port, forwarded):
        return [call(port, "GET", base + "/top", headers={"X-Forwarded-For": f})[0] for f in forwarded]

    server = Server(binary, os.path.join(tmp, "proxy.db"), "--rate", "2", "--proxy", "127.0.0.1")
    got = statuses(server.port, ["1.2.3.4", "1.2.3.4", "1.2.3.4", "5.6.7.8, 127.0.0.1", "1.2.3.4, 9.9.9.9",
                                 "2001:db8:1:2::1", "2001:db8:1:2::ffff", "2001:db8:1:2:abcd::1", "2001:db8:1:3::1"])
    check(got == [200, 200, 429, 200, 200, 200, 200, 429, 200], f"clients behind a proxy: {got}")
    server.stop()
    server = Server(binary, os.path.join(tmp, "noproxy.db"), "--rate", "2")
    got = statuses(server.port, ["1.1.1.1", "2.2.2.2", "3.3.3.3"])
    check(got == [200, 200, 429], f"X-Forwarded-For without a configured proxy: {got}")
    server.stop()


def test_hostile(binary, tool, tmp):
    server = Server(binary, os.path.join(tmp, "hostile.db"), "--rate", "0", "--daily-cap", "0",
                    "--read-timeout", "2", "--threads", "2")
    port = server.port
    path = f"/api/v1/daily/{today().isoformat()}/results"
    big = b"x" * 100_000
    chunks = b"".join(b"1000\r\n" + b"y" * 0x1000 + b"\r\n" for _ in range(8)) + b"0\r\n\r\n"
    bad_utf8 = b'{"name": "\xff\xfe", "player": "' + b"a" * 32 + b'", "record": "QD1 1"}'
    cases = [
        ("a body over the limit", b"POST " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n" + big),
        ("a chunked body over the limit",
         b"POST " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks),
        ("a 1 MB request line", b"GET /" + b"a" * (1 << 20) + b" HTTP/1.1\r\nHost: x\r\n\r\n"),
        ("10,000 headers", b"GET /api/v1/health HTTP/1.1\r\nHost: x\r\n" +
         b"".join(b"X-H%d: v\r\n" % i for i in range(10000)) + b"\r\n"),
        ("a chunk size that overflows",
         b"POST " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n"),
        ("a negative length", b"POST " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n"),
        ("no HTTP at all", b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + b"\x00" * 64),
        ("invalid UTF-8 in the JSON", b"POST " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n"
         % len(bad_utf8) + bad_utf8),
    ]
    for what, data in cases:
        line = raw(port, data)
        code = line.split(" ")[1] if line.startswith("HTTP/1.1 ") else ""
        check(line == "" or code.startswith("4"), f"{what}: {line!r}")
        check(healthy(port), f"{what}: the server keeps serving")
    check(raw(port, cases[-1][1]).startswith("HTTP/1.1 400"), "invalid UTF-8 is malformed JSON")

    # 64 slow clients, far more than the server's 2 socket threads, each
    # sending a byte a second: every other request is answered within 10 s,
    # and each slow one gets a 4xx or is closed by the read deadline (2 s).
    # They come from 8 addresses, within the cap on connections per address.
    slow = [socket.create_connection(("127.0.0.1", port), timeout=5, source_address=(f"127.0.1.{n % 8 + 1}", 0))
            for n in range(64)]
    request = b"POST " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nContent-Length: 60\r\n\r\n" + b"{" * 60
    ends = {}
    for i in range(5):
        for n, s in enumerate(slow):
            if n in ends:
                continue
            try:
                s.sendall(request[i:i + 1])
            except OSError:
                ends[n] = ""
        start = time.monotonic()
        answered = healthy(port)
        check(answered and time.monotonic() - start < 10, f"another client is answered beside 64 slow ones ({i} s)")
        time.sleep(1)
    for n, s in enumerate(slow):
        if n not in ends:
            s.settimeout(5)
            try:
                ends[n] = s.recv(4096).split(b"\r\n", 1)[0].decode("latin-1")
            except (ConnectionResetError, socket.timeout):
                ends[n] = "" if isinstance(sys.exc_info()[1], ConnectionResetError) else "no answer"
        s.close()
    bad = {n: e for n, e in ends.items() if not (e == "" or e.startswith("HTTP/1.1 4"))}
    check(not bad, f"each slow client gets a 4xx or a close: {bad}")

    # A bounded number of connections: past it the one silent longest is
    # closed to make room, and the others are still served.
    bounded = Server(binary, os.path.join(tmp, "bounded.db"), "--max-connections", "8", "--threads", "2")
    held = []
    for _ in range(8):
        held.append(socket.create_connection(("127.0.0.1", bounded.port), timeout=5))
        time.sleep(0.05)
    time.sleep(0.3)
    extra = socket.create_connection(("127.0.0.1", bounded.port), timeout=5)
    try:
        got = held[0].recv(16)
    except ConnectionResetError:
        got = b""
    check(got == b"", f"the connection silent longest makes room: {got!r}")
    for s in (extra, held[1]):
        s.sendall(b"GET /api/v1/health HTTP/1.1\r\nHost: x\r\n\r\n")
        check(s.recv(4096).startswith(b"HTTP/1.1 200"), "the newcomer and the others are served")
    for s in held + [extra]:
        s.close()
    time.sleep(0.3)
    check(healthy(bounded.port), "closed connections free their places")
    bounded.stop()

    # The read deadline: a request that stops halfway, and a kept
    # connection that idles, are closed.
    for what, data in [("half a request", b"GET /api/v1/health HTTP/1.1\r\nHo"),
                       ("an idle connection", b"")]:
        s = socket.create_connection(("127.0.0.1", port), timeout=15)
        s.sendall(data)
        start = time.monotonic()
        try:
            got = s.recv(4096)
        except (ConnectionResetError, socket.timeout):
            got = b"?"
        s.close()
        check(got == b"" and time.monotonic() - start < 8, f"{what} is closed after the deadline: {got!r}")
    check(server.stop() == 0, "SIGTERM stops the server cleanly")


def test_crash(binary, tool, tmp):
    db = os.path.join(tmp, "crash.db")
    server = Server(binary, db, "--rate", "0", "--daily-cap", "0")
    port = server.port
    base = f"/api/v1/daily/{today().isoformat()}"
    game = records(tool, today(), 1)[0]
    acked = []
    lock = threading.Lock()
    stop = threading.Event()

    def load():
        for _ in range(500):  # bounded, whatever happens
            if stop.is_set():
                return
            k = key()
            try:
                status, _, body = call(port, "POST", base + "/results",
                                       {"name": "Load", "player": k, "record": game[3]}, timeout=5)
            except OSError:
                return
            if status == 201:
                with lock:
                    acked.append(k)

    workers = [threading.Thread(target=load) for _ in range(4)]
    for w in workers:
        w.start()
    time.sleep(1.5)
    server.stop("kill")
    stop.set()
    for w in workers:
        w.join(timeout=30)
    check(len(acked) > 0, "some results were acknowledged before the kill")

    server = Server(binary, db, "--rate", "0", "--daily-cap", "0")
    missing = [k for k in acked if call(server.port, "POST", base + "/me", {"player": k})[0] != 200]
    check(not missing, f"{len(missing)} of {len(acked)} acknowledged results lost")
    status, _, body = call(server.port, "GET", base + "/top?limit=100")
    check(status == 200 and all(r["score"] == game[0] for r in body["results"]), "the results read back")
    print(f"{len(acked)} results acknowledged before kill -9, all present after the restart")
    server.stop()


def test_site(binary, tool, tmp):
    site = os.path.join(tmp, "site")
    os.makedirs(os.path.join(site, "sub"))
    files = {
        "index.html": b"<!doctype html><html><head><title>q</title></head><body></body></html>",
        "index.js": b"var quarv = 1;\n" * 50,
        "index.wasm": b"\0asm" + bytes(100),
        "index.data.gz": b"\x1f\x8b packed by the page",
        "sub/page.txt": b"below",
        ".hidden": b"hidden",
    }
    for name, data in files.items():
        with open(os.path.join(site, name), "wb") as f:
            f.write(data)
    import gzip as gz
    with open(os.path.join(site, "index.js.gz"), "wb") as f:
        f.write(gz.compress(files["index.js"]))
    # index.wasm's copy is older than the file: stale, never sent.
    with open(os.path.join(site, "index.wasm.gz"), "wb") as f:
        f.write(gz.compress(b"stale"))
    os.utime(os.path.join(site, "index.wasm.gz"), (1, 1))
    secret = os.path.join(tmp, "secret.txt")
    with open(secret, "w") as f:
        f.write("outside")
    os.symlink(secret, os.path.join(site, "escape.txt"))
    os.symlink(tmp, os.path.join(site, "up"))

    server = Server(binary, os.path.join(tmp, "site.db"), "--site", site, "--rate", "0")

    def get(path, gzip_ok=False):
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        conn.putrequest("GET", path, skip_accept_encoding=True)
        if gzip_ok:
            conn.putheader("Accept-Encoding", "br, gzip;q=0.8")
        conn.endheaders()
        resp = conn.getresponse()
        data = resp.read()
        conn.close()
        return resp.status, {k.lower(): v for k, v in resp.getheaders()}, data

    try:
        mark = b'<meta name="quarv-score-server" content="1">'
        for path in ("/", "/index.html", "/index.html?v=2"):
            status, headers, body = get(path)
            check(status == 200 and mark in body and body.index(mark) > body.index(b"<head>")
                  and headers.get("content-type", "").startswith("text/html")
                  and headers.get("cache-control") == "no-cache", f"{path}: the marked page ({status})")
        status, headers, body = get("/index.js", gzip_ok=True)
        check(status == 200 and headers.get("content-encoding") == "gzip" and gz.decompress(body) == files["index.js"]
              and headers.get("vary") == "Accept-Encoding", "index.js gzip-compressed to a client that takes it")
        status, headers, body = get("/index.js")
        check(body == files["index.js"] and "content-encoding" not in headers, "index.js as it is otherwise")
        status, headers, body = get("/index.wasm", gzip_ok=True)
        check(body == files["index.wasm"] and "content-encoding" not in headers
              and headers.get("content-type") == "application/wasm", "a stale .gz copy is not sent")
        status, headers, body = get("/index.data.gz", gzip_ok=True)
        check(body == files["index.data.gz"] and "content-encoding" not in headers, "a package goes as it is")
        check(get("/sub/page.txt")[2] == b"below", "a file in a folder")
        for path in ("/../secret.txt", "/%2e%2e/secret.txt", "/sub/../../secret.txt", "/escape.txt",
                     "/up/secret.txt", "/.hidden", "/sub/", "/sub", "//index.html", "/index.html%00.js",
                     "/sub%5cpage.txt", "/nothing", "/%zz"):
            status, _, body = get(path)
            check(status == 404 and b"outside" not in body, f"{path} is 404 ({status})")
        status, _, _ = call(server.port, "POST", "/index.html", "{}")
        check(status == 405, f"POST to a page is 405 ({status})")
        status, _, health = call(server.port, "GET", "/api/v1/health")
        check(status == 200 and health.get("service") == "quarv", "the API beside the site")
    finally:
        server.stop()

    # Without --site nothing but the API is there.
    plain = Server(binary, os.path.join(tmp, "plain.db"))
    try:
        status, _, _ = call(plain.port, "GET", "/")
        check(status == 404, f"without --site / is 404 ({status})")
    finally:
        plain.stop()


def test_disk(binary, tool, tmp):
    mount = os.path.join(tmp, "disk")
    os.makedirs(mount)
    if os.geteuid() != 0 or subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", mount]).returncode:
        print("SKIP: a tmpfs cannot be mounted here (needs root)")
        return
    try:
        # The log beside the disk, which it would not fit on.
        server = Server(binary, os.path.join(mount, "disk.db"), "--rate", "0", "--daily-cap", "0",
                        log=os.path.join(tmp, "disk.db.log"))
        base = f"/api/v1/daily/{today().isoformat()}"
        game = records(tool, today(), 1)[0]

        def post():
            return call(server.port, "POST", base + "/results", {"name": "D", "player": key(), "record": game[3]})[0]

        def health_until(want, seconds):
            deadline = time.monotonic() + seconds
            while True:
                got = call(server.port, "GET", "/api/v1/health")
                if got[0] == want or time.monotonic() > deadline:
                    return got
                time.sleep(0.2)

        check(post() == 201 and health_until(200, 0)[0] == 200, "a post and health before the disk fills")
        filler = os.path.join(mount, "filler")
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(fd, b"\0" * 4096) > 0:
                pass
        except OSError:
            pass
        os.close(fd)
        failed = [post() for _ in range(200)]
        check(503 in failed, f"posts fail on a full disk: {sorted(set(failed))}")
        # The health write is tried at most every 5 s.
        status, _, body = health_until(503, 7)
        check(status == 503 and body == {"service": "quarv", "database": "write failing"},
              f"health on a full disk: {status} {body}")
        for _ in range(5):
            call(server.port, "GET", "/api/v1/health")
        os.remove(filler)
        status, _, body = health_until(200, 7)
        check(status == 200 and body["database"] == "ok", f"health after the disk has room again: {status} {body}")
        check(post() == 201, "a post after the disk has room again")
        server.stop()
        log = open(os.path.join(tmp, "disk.db.log"), encoding="latin-1").read()
        said = [line for line in log.splitlines() if "health:" in line]
        check(len(said) == 2 and "takes no writes" in said[0] and "full" in said[0] and "ok again" in said[1],
              f"the log names the cause once per change: {said}")
    finally:
        for server in SERVERS:
            if server.proc.poll() is None:
                server.proc.kill()
                server.proc.wait()
        subprocess.run(["umount", "-l", mount])


def test_syncs(binary, tool, tmp):
    if not shutil.which("strace"):
        print("SKIP: strace is not installed")
        return
    trace = os.path.join(tmp, "trace")
    db = os.path.join(tmp, "syncs.db")
    Server(binary, db).stop()  # the schema, made before the count starts
    server = Server(binary, db, "--rate", "100000", "--daily-cap", "100000",
                    wrapper=["strace", "-f", "-qq", "-e", "trace=fsync,fdatasync", "-o", trace])
    # strace leaves its tracee running when it is stopped itself: the
    # server is stopped by its own pid.
    child = int(subprocess.run(["pgrep", "-P", str(server.proc.pid), "quarv-server"], capture_output=True,
                               text=True).stdout.split()[0])
    try:
        run_syncs(server, trace, tool)
    finally:
        os.kill(child, signal.SIGTERM)
        server.proc.wait(timeout=20)
        server.log.close()


def run_syncs(server, trace, tool):
    base = f"/api/v1/daily/{today().isoformat()}"
    games = records(tool, today(), 2)
    players = [key() for _ in range(40)]

    def syncs():
        time.sleep(0.3)
        with open(trace) as f:
            return sum(1 for line in f if "sync(" in line and "resumed" not in line)

    def post(k):
        return call(server.port, "POST", base + "/results", {"name": "S", "player": k, "record": games[0][3]})[0]

    call(server.port, "GET", "/api/v1/health")  # its write, at most every 5 s
    check(post(players[0]) == 201, "the first post")
    # (what, requests sent, the most fsyncs they may cost)
    reads = [("GET top", lambda i: call(server.port, "GET", base + "/top?limit=10"), 0),
             ("GET histogram", lambda i: call(server.port, "GET", base + "/histogram"), 0),
             ("POST me", lambda i: call(server.port, "POST", base + "/me", {"player": players[0]}), 0),
             ("a repeated post", lambda i: post(players[0]), 0)]
    for what, send, most in reads:
        before = syncs()
        for i in range(100):
            send(i)
        got = syncs() - before
        check(got <= most, f"100 of {what}: {got} fsyncs, at most {most}")
    # Posts one after another commit one by one; at once, they share.
    before = syncs()
    for k in players[1:21]:
        post(k)
    got = syncs() - before
    check(got <= 20, f"20 posts one after another: {got} fsyncs, at most one each")
    before = syncs()
    many = [key() for _ in range(160)]
    threads = [threading.Thread(target=lambda ks: [post(k) for k in ks], args=(many[i::16],)) for i in range(16)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=60)
    got = syncs() - before
    print(f"160 posts on 16 connections: {got} fsyncs")
    check(got < 160, f"160 posts at once share commits: {got} fsyncs")


def start_together(binary, db, count, *args):
    """Servers started at the same moment on one database: their schema
    migrations meet at the advisory lock."""
    servers = [None] * count

    def start(i):
        servers[i] = Server(binary, db, *args)

    threads = [threading.Thread(target=start, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=60)
    if None in servers:
        raise SystemExit("a server of the pair did not start")
    return servers


def test_pair(binary, tool, tmp):
    a, b = start_together(binary, os.path.join(tmp, "pair.db"), 2, "--rate", "0", "--daily-cap", "0")
    base = f"/api/v1/daily/{today().isoformat()}"
    games = records(tool, today(), 4)

    # Every player posts through both servers at once, a different game on
    # each: one 201, one 409 showing the stored result, whichever won.
    players = [key() for _ in range(24)]
    answers = {}
    lock = threading.Lock()

    def post(port, k, game, barrier):
        barrier.wait(timeout=30)
        got = call(port, "POST", base + "/results", {"name": "P" + k[:6], "player": k, "record": game[3]})
        with lock:
            answers.setdefault(k, []).append(got)

    for start in range(0, len(players), 6):
        group = players[start:start + 6]
        barrier = threading.Barrier(2 * len(group))
        threads = []
        for i, k in enumerate(group):
            threads.append(threading.Thread(target=post, args=(a.port, k, games[i % 4], barrier)))
            threads.append(threading.Thread(target=post, args=(b.port, k, games[(i + 1) % 4], barrier)))
        for t in threads:
            t.start()
        for t in threads:
            t.join(timeout=60)
    for k in players:
        got = sorted(answers.get(k, []), key=lambda r: r[0])
        ok = [r[0] for r in got] == [201, 409]
        check(ok and got[1][2]["score"] == got[0][2]["score"] and got[1][2]["error"] == "already_posted",
              f"one player posting through both at once: {[(r[0], r[2]) for r in got]}")

    # Both servers see one table: the same top, the same rank for each.
    top_a = call(a.port, "GET", base + "/top?limit=100")[2]["results"]
    top_b = call(b.port, "GET", base + "/top?limit=100")[2]["results"]
    check(len(top_a) == len(players) and top_a == top_b, f"one table through both: {len(top_a)} {len(top_b)}")
    check([r["score"] for r in top_a] == sorted((r["score"] for r in top_a), reverse=True), "top is best first")
    ranks = []
    for k in players:
        mine_a, mine_b = (call(s.port, "POST", base + "/me", {"player": k})[2] for s in (a, b))
        check(mine_a == mine_b and mine_a["of"] == len(players),
              f"the player's result through either server: {mine_a} {mine_b}")
        ranks.append(mine_a["rank"])
        check(top_a[mine_a["rank"] - 1]["name"] == mine_a["name"], f"me's rank is top's: {mine_a}")
    check(sorted(ranks) == list(range(1, len(players) + 1)), f"ranks 1 to {len(players)}, each once: {sorted(ranks)}")
    # A name changed through one server is what the other stores next.
    k = players[0]
    check(call(a.port, "PUT", "/api/v1/player", {"player": k, "name": "O'Hara"})[0] == 200, "rename through a")
    check(call(b.port, "DELETE", "/api/v1/player", {"player": k})[2] == {"deleted": 1}, "delete through b")
    check(call(a.port, "POST", base + "/me", {"player": k})[0] == 404, "a deletion through b is seen through a")
    a.stop()
    b.stop()

    # The cap counts across both, the rate in each process: 3 requests a
    # minute, 1 new result a day, the requests alternating between the two.
    if time.time() % 60 > 40:
        time.sleep(61 - time.time() % 60)
    c, d = start_together(binary, os.path.join(tmp, "pairlimits.db"), 2, "--rate", "3", "--daily-cap", "1")
    low = games[0]
    check(call(c.port, "POST", base + "/results", {"name": "A", "player": key(), "record": low[3]})[0] == 201,
          "cap: the first new result, through c")
    status, _, body = call(d.port, "POST", base + "/results", {"name": "B", "player": key(), "record": low[3]})
    check(status == 429 and body["error"] == "daily_cap", f"a second new result, through d: {status} {body}")
    check(call(c.port, "GET", base + "/top")[0] == 200, "the second request through c")
    got = [call(d.port, "GET", base + "/top")[0] for _ in range(3)]
    check(got == [200, 200, 429], f"d counts its own rate: {got}")
    c.stop()
    d.stop()


def test_outage(binary, tool, tmp):
    server = Server(binary, os.path.join(tmp, "outage.db"), "--rate", "0", "--daily-cap", "0")
    port = server.port
    base = f"/api/v1/daily/{today().isoformat()}"
    game = records(tool, today(), 1)[0]
    seen = []  # (status, key, time)
    lock = threading.Lock()
    stop = threading.Event()

    def load():
        deadline = time.monotonic() + 40
        for _ in range(3000):  # bounded, whatever happens
            if stop.is_set() or time.monotonic() > deadline:
                return
            k = key()
            try:
                status = call(port, "POST", base + "/results", {"name": "Load", "player": k, "record": game[3]},
                              timeout=15)[0]
            except OSError as e:
                status = repr(e)
            with lock:
                seen.append((status, k, time.monotonic()))
            if status != 201:
                time.sleep(0.02)

    workers = [threading.Thread(target=load, daemon=True) for _ in range(4)]
    for w in workers:
        w.start()
    time.sleep(1)
    ENGINE.stop()
    stopped = time.monotonic()
    time.sleep(2)
    status, _, body = call(port, "GET", "/api/v1/health")
    check(status == 503 and body["service"] == "quarv" and body["database"] != "ok",
          f"health while the database is away: {status} {body}")
    ENGINE.start()
    started = time.monotonic()
    deadline = started + 20
    while not healthy(port) and time.monotonic() < deadline:
        time.sleep(0.2)
    check(healthy(port), "health is ok again once the database is back")
    time.sleep(1)
    stop.set()
    for w in workers:
        w.join(timeout=30)

    check(server.proc.poll() is None, "the server lives through the outage")
    statuses = {s for s, _, _ in seen}
    check(statuses <= {201, 503}, f"only 201 or 503 answers: {statuses - {201, 503}}")
    check(any(s == 503 for s, _, t in seen if stopped < t < started), "503s while the database is away")
    check(any(s == 201 for s, _, t in seen if t > started + 0.5), "results stored again after the restart")
    acked = [k for s, k, _ in seen if s == 201]
    missing = [k for k in acked if call(port, "POST", base + "/me", {"player": k})[0] != 200]
    check(not missing, f"{len(missing)} of {len(acked)} acknowledged results lost")
    print(f"{len(acked)} stored, {sum(s == 503 for s, _, _ in seen)} answered 503 during the outage")
    check(server.stop() == 0, "SIGTERM stops the server cleanly after the outage")


def main():
    global ENGINE
    part, binary, tool = sys.argv[1:4]
    engine = sys.argv[4] if len(sys.argv) > 4 else "sqlite"
    parts = {"api": test_api, "hostile": test_hostile, "crash": test_crash, "pair": test_pair,
             "outage": test_outage, "site": test_site, "disk": test_disk, "syncs": test_syncs}
    if engine not in ("sqlite", "postgresql") or (part in ("pair", "outage") and engine != "postgresql") \
            or (part in ("disk", "syncs") and engine != "sqlite"):
        raise SystemExit(f"{part} does not run on {engine}")
    # Leave through the finally below, so that servers and the cluster are
    # stopped: on SIGTERM, and on an alarm that rings before ctest's own
    # timeout (240 s), which would kill this script outright.
    def leave(signum, _frame):
        sys.exit(f"stopped by signal {signum}")

    signal.signal(signal.SIGTERM, leave)
    signal.signal(signal.SIGALRM, leave)
    signal.alarm(200)
    tmp = tempfile.mkdtemp(prefix="quarv-server-test-")
    try:
        ENGINE = Postgres() if engine == "postgresql" else Sqlite()
        parts[part](binary, tool, tmp)
    finally:
        for server in SERVERS:
            if server.proc.poll() is None:
                server.proc.kill()
                server.proc.wait()
        if FAULTS:
            for name in sorted(os.listdir(tmp)):
                if name.endswith(".log"):
                    print(f"--- {name} (last lines)")
                    print("".join(open(os.path.join(tmp, name), encoding="latin-1").readlines()[-20:]))
            if isinstance(ENGINE, Postgres):
                print("--- PostgreSQL's log (last lines)")
                print(ENGINE.log_tail())
        if isinstance(ENGINE, Postgres):
            ENGINE.remove()
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"{part} on {engine}: {len(FAULTS)} faults")
    return 1 if FAULTS else 0


if __name__ == "__main__":
    sys.exit(main())
