#!/usr/bin/env python3
"""A stand-in for the maker's update server, for the update-check tests.

    update-server.py FOLDER

Listens on 127.0.0.1 (a free port, written to FOLDER/port). A request for
/guestbook/versions.php waits FOLDER/delay seconds when that file exists,
is logged to FOLDER/requests.log as one line (the raw path, then the
decoded q_app, q_from and q_adddata, separated by " | ") and answered with
the text of FOLDER/reply.txt; when FOLDER/announce exists, with the length
it holds instead, and as many bytes as the client takes for 30 seconds at
most. Anything else gets 404.
"""
import os
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FOLDER = sys.argv[1]


def read(name, default=""):
    try:
        with open(os.path.join(FOLDER, name), encoding="latin-1") as f:
            return f.read()
    except OSError:
        return default


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/guestbook/versions.php":
            self.send_error(404)
            return
        delay = read("delay").strip()
        if delay:
            time.sleep(float(delay))
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        fields = [query.get(k, [""])[0] for k in ("q_app", "q_from", "q_adddata")]
        with open(os.path.join(FOLDER, "requests.log"), "a", encoding="latin-1") as log:
            log.write(" | ".join([self.path] + fields) + "\n")
        announce = read("announce").strip()
        if announce:
            self.flood(int(announce))
            return
        body = read("reply.txt").encode("latin-1")
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def flood(self, length):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(length))
        self.end_headers()
        chunk = b"a" * 65536
        end = time.monotonic() + 30
        try:
            while time.monotonic() < end:
                self.wfile.write(chunk)
        except OSError:
            pass

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(FOLDER, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(FOLDER, "port.tmp"), os.path.join(FOLDER, "port"))
server.serve_forever()
