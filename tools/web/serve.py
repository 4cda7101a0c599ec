#!/usr/bin/env python3
"""Serves a built web folder on 127.0.0.1 and prints its address. A file
with a gzip-compressed copy beside it (index.js.gz, index.wasm.gz) goes out
as that copy, with Content-Encoding: gzip, to a browser that accepts it, as
a static host that compresses would send it; the packages the page unpacks
itself (*.data.gz) go out as they are.

Usage: serve.py DIRECTORY [PORT]   (port 0 picks a free one)
"""
import functools
import http.server
import os
import sys

# What goes out compressed when a fresh .gz copy lies beside it.
PRECOMPRESSED = (".js", ".wasm")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def translate_path(self, path):
        real = super().translate_path(path)
        self.gzipped = False
        packed = real + ".gz"
        accepts = any(part.split(";")[0].strip() == "gzip"
                      for part in self.headers.get("Accept-Encoding", "").split(","))
        if (real.endswith(PRECOMPRESSED) and accepts and os.path.isfile(real) and os.path.isfile(packed)
                and os.path.getmtime(packed) >= os.path.getmtime(real)):
            self.gzipped = True
            return packed
        return real

    def guess_type(self, path):
        # The type of what the copy holds, not of gzip.
        return super().guess_type(path[:-3] if getattr(self, "gzipped", False) else path)

    def end_headers(self):
        # A rebuilt game must not meet a cached half of the old one.
        self.send_header("Cache-Control", "no-cache")
        if getattr(self, "gzipped", False):
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        pass


def make_server(directory, port=0):
    handler = functools.partial(Handler, directory=directory)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    server = make_server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 8080)
    print(f"Quarv is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
