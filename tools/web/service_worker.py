#!/usr/bin/env python3
"""Writes the built page's service worker: the template with the list of
files it keeps and a version made from their bytes, so that every build
that changes a file gets a cache of its own.

usage: service_worker.py TEMPLATE SITE_DIR FILE...
"""
import hashlib
import json
import os
import sys


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    template, site, files = sys.argv[1], sys.argv[2], sorted(sys.argv[3:])
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        digest.update(name.encode() + b"\0" + str(len(data)).encode() + b"\0" + data)
    with open(template) as f:
        text = f.read()
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
    out = os.path.join(site, "sw.js")
    with open(out + ".tmp", "w") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
