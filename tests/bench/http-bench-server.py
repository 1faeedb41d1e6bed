"""The HTTP benchmark's server: serves the files of a folder on 127.0.0.1,
each with its length; "/paced/NAME" sends NAME at a line's speed (RATE
bytes a second, in 16 KB writes), "/NAME" as fast as the client takes it.
It stops by itself after LIFETIME seconds.
    http-bench-server.py FOLDER PORT_FILE RATE LIFETIME"""
import http.server
import os
import socketserver
import sys
import threading
import time

FOLDER, PORT_FILE, RATE, LIFETIME = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
CHUNK = 16384


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        paced = self.path.startswith("/paced/")
        name = os.path.basename(self.path[len("/paced/"):] if paced else self.path)
        path = os.path.join(FOLDER, name)
        if not name or not os.path.isfile(path):
            self.send_error(404)
            return
        size = os.path.getsize(path)
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.send_header("Connection", "close")
        self.end_headers()
        start = time.monotonic()
        sent = 0
        with open(path, "rb") as source:
            while True:
                chunk = source.read(CHUNK if paced else 1 << 20)
                if not chunk:
                    break
                try:
                    self.wfile.write(chunk)
                except OSError:
                    return
                sent += len(chunk)
                if paced:
                    ahead = sent / RATE - (time.monotonic() - start)
                    if ahead > 0:
                        time.sleep(ahead)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
with open(PORT_FILE + ".part", "w") as out:
    out.write(str(server.server_address[1]))
os.replace(PORT_FILE + ".part", PORT_FILE)
threading.Timer(LIFETIME, server.shutdown).start()
server.serve_forever()
