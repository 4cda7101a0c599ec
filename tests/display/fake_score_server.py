#!/usr/bin/env python3
"""A score server that misbehaves on purpose, on 127.0.0.1, for the game's
daily table tests. Prints "listening on 127.0.0.1:PORT" and logs one line
"METHOD PATH" per request it read to LOG.

  fake_score_server.py LOG refuse     422 bad_record to every result, an empty table
  fake_score_server.py LOG tls CERT KEY   the same over https with that certificate
  fake_score_server.py LOG silent     takes connections and never answers
"""
import http.server
import json
import socket
import ssl
import sys
import threading
import time


def main():
    log_path, mode = sys.argv[1], sys.argv[2]
    log = open(log_path, "a", buffering=1)

    if mode == "silent":
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(64)
        print(f"listening on 127.0.0.1:{listener.getsockname()[1]}", flush=True)
        held = []
        while True:
            connection, _ = listener.accept()
            held.append(connection)  # open, read from by nobody, never answered
            log.write("accepted\n")

    class Handler(http.server.BaseHTTPRequestHandler):
        def answer(self, status, body):
            data = json.dumps(body).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            log.write(f"GET {self.path}\n")
            self.answer(200, {"day": "", "results": []})

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            self.rfile.read(length)
            log.write(f"POST {self.path}\n")
            self.answer(422, {"error": "bad_record", "message": "The record does not replay."})

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if mode == "tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"listening on 127.0.0.1:{server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
