"""Loopback HTTP server for the updater tests.

Serves the files of a directory. Prints its port on the first line of standard output, then appends one
JSON line per request (path and headers, in the order sent) to the request log.

  /<name>           the file, with Content-Length
  /slow/<name>      announces the file's length, sends its first 1024 bytes and then stalls (so do
                    files whose name starts with "slow-")
  /unsized/<name>   the file without Content-Length, the end marked by closing the connection
  /silent/<name>    reads the request and never answers
  /headers/<name>   sends the headers, announcing the file's length, and then stalls
  /redirect/<path>  302 to /<path>
  anything missing  404
"""

import http.server
import json
import os
import sys
import threading
import urllib.parse
import time

root = sys.argv[1]
request_log = sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client aborted the download

    def do_GET(self):
        with open(request_log, "a") as log:
            log.write(json.dumps({"path": self.path, "headers": list(self.headers.items())}) + "\n")
        mode, _, name = urllib.parse.unquote(self.path).lstrip("/").rpartition("/")
        if mode == "redirect" or mode.startswith("redirect/"):
            self.send_response(302)
            self.send_header("Location", self.path[len("/redirect"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        file = os.path.join(root, name)
        if "/" in name or not os.path.isfile(file):
            self.send_error(404)
            return
        if mode == "silent":
            time.sleep(60)
            return
        with open(file, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if mode == "unsized":
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            for offset in range(0, len(body), 65536):
                self.wfile.write(body[offset:offset + 65536])
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if mode == "headers":
            self.wfile.flush()
            time.sleep(60)
            return
        if mode == "slow" or name.startswith("slow-"):
            self.wfile.write(body[:1024])
            self.wfile.flush()
            time.sleep(60)
            return
        self.wfile.write(body)


def exit_with_parent():
    # The test that started the server holds our standard input; when it goes, so do we.
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=exit_with_parent, daemon=True).start()

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
