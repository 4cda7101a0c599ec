#!/usr/bin/env python3
"""The score server's memory at its connection cap, on loopback, SQLite:

    bench/server_memory.py QUARV_SERVER [CONNECTIONS]

Starts the server with its defaults (CONNECTIONS is --max-connections,
default 512) and fills every place, from 16 or more loopback addresses so
that the cap per address (32) holds none back, three ways: idle
connections; requests stopped just short of the header limit; and, with
--site, readers of a 4.5 MB file that never read. Prints the resident set
(VmRSS) of each and the peak (VmHWM): the unit's MemoryMax= is set from
these figures. Standard library only; stops by itself.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time


def status(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def start(binary, tmp, name, *args):
    log = open(os.path.join(tmp, name + ".log"), "ab")
    proc = subprocess.Popen([binary, "--db", "sqlite:" + os.path.join(tmp, name + ".db"), "--listen",
                             "127.0.0.1:0", *args], stdout=subprocess.PIPE, stderr=log)
    port = int(proc.stdout.readline().decode().rsplit(":", 1)[1])
    return proc, port


def fill(port, count, first_bytes, slow_reader=False):
    held = []
    for n in range(count):
        s = socket.socket()
        if slow_reader:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.bind((f"127.0.5.{n // 32 + 1}", 0))
        s.settimeout(10)
        s.connect(("127.0.0.1", port))
        if first_bytes:
            s.sendall(first_bytes)
        held.append(s)
    time.sleep(2)
    return held


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 512
    tmp = tempfile.mkdtemp(prefix="quarv-memory-")
    site = os.path.join(tmp, "site")
    os.makedirs(site)
    with open(os.path.join(site, "help.data"), "wb") as f:
        f.write(os.urandom(4_500_000))
    # A request line and headers stopped 100 bytes short of the 8 KiB bound.
    partial = b"GET /api/v1/health HTTP/1.1\r\nHost: x\r\nX-Pad: " + b"p" * (8 * 1024 - 150)
    rows = []
    try:
        for name, args, first, slow in (
                ("idle", [], b"", False),
                ("headers", [], partial, False),
                ("site readers", ["--site", site], b"GET /help.data HTTP/1.1\r\nHost: x\r\n\r\n", True)):
            proc, port = start(binary, tmp, name.replace(" ", "_"), "--max-connections", str(count),
                               "--read-timeout", "60", *args)
            try:
                started = status(proc.pid, "VmRSS")
                held = fill(port, count, first, slow)
                full = status(proc.pid, "VmRSS")
                for s in held:
                    s.close()
                time.sleep(1)
                rows.append((name, started, full, status(proc.pid, "VmRSS"), status(proc.pid, "VmHWM")))
            finally:
                proc.terminate()
                proc.wait(timeout=20)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"quarv-server at {count} connections, load {os.getloadavg()[0]:.2f} (KiB)")
    print(f"{'connections':<14}{'started':>9}{'full':>9}{'after':>9}{'peak':>9}")
    for name, started, full, after, peak in rows:
        print(f"{name:<14}{started:>9}{full:>9}{after:>9}{peak:>9}")


if __name__ == "__main__":
    main()
