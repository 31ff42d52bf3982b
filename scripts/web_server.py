#!/usr/bin/python3
"""Serves the browser build's site on this machine: web_server.py SITE_DIR [PORT] (./play --web).
The browser test uses serve() on a free port."""
import functools
import http.server
import os
import re
import sys
import threading


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # WebAssembly compiles while it downloads only when served as application/wasm.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".webmanifest": "application/manifest+json"}
    # The site has a brotli and a gzip copy beside each file that shrinks (scripts/web-package.py);
    # they are sent as that file with its encoding, brotli where the browser takes it.
    encodings = (("br", ".br"), ("gzip", ".gz"))
    # A name with a hash in it never changes; the page and the service worker do.
    hashed = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")

    def end_headers(self):
        if self.hashed.search(self.path.split("?")[0]):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        accepted = [e.strip().split(";")[0] for e in self.headers.get("Accept-Encoding", "").split(",")]
        if os.path.isfile(path):
            for encoding, suffix in self.encodings:
                if encoding in accepted and os.path.isfile(path + suffix):
                    body = open(path + suffix, "rb")
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(path))
                    self.send_header("Content-Encoding", encoding)
                    self.send_header("Content-Length", str(os.fstat(body.fileno()).st_size))
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return body
        return super().send_head()


class QuietPageHandler(PageHandler):
    def log_message(self, *args):
        pass


def serve(directory, port=0, quiet=True):
    """Starts a server for `directory` on 127.0.0.1 in a background thread; returns it."""
    directory = os.path.abspath(directory)
    handler = functools.partial(QuietPageHandler if quiet else PageHandler, directory=directory)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: web_server.py SITE_DIR [PORT]", file=sys.stderr)
        return 2
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8023
    try:
        server = serve(sys.argv[1], port, quiet=False)
    except OSError as e:
        print(f"play: cannot serve on port {port}: {e.strerror} (LATHER_WEB_PORT chooses another)", file=sys.stderr)
        return 1
    print(f"play: the game is at http://127.0.0.1:{server.server_address[1]}/lather.html (Ctrl+C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
