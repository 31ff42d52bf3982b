#!/usr/bin/python3
"""Serves the browser build on this machine: web_server.py BUILD_DIR [PORT] (./play --web).
The browser test uses serve() on a free port."""
import functools
import gzip
import http.server
import io
import os
import sys
import threading


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # WebAssembly compiles while it downloads only when served as application/wasm.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript"}

    # Sent gzipped to a browser that takes it, as a web host would: the packed assets and the
    # WebAssembly shrink by a third. Each file is compressed once per version.
    compressed_types = (".html", ".js", ".wasm", ".data")
    compressed = {}
    compressed_lock = threading.Lock()

    def end_headers(self):
        # Each build replaces the files; a stale cached half would not start.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    @classmethod
    def compressed_body(cls, path):
        stat = os.stat(path)
        version = (stat.st_mtime_ns, stat.st_size)
        with cls.compressed_lock:
            known = cls.compressed.get(path)
            if known is None or known[0] != version:
                with open(path, "rb") as f:
                    known = (version, gzip.compress(f.read(), 6))
                cls.compressed[path] = known
            return known[1]

    def send_head(self):
        path = self.translate_path(self.path)
        if (not path.endswith(self.compressed_types) or not os.path.isfile(path)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        body = self.compressed_body(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)


class QuietPageHandler(PageHandler):
    def log_message(self, *args):
        pass


def serve(directory, port=0, quiet=True):
    """Starts a server for `directory` on 127.0.0.1 in a background thread; returns it."""
    directory = os.path.abspath(directory)
    # Compressed before the first visitor asks, so that no page load waits for it.
    for name in os.listdir(directory):
        if name.endswith(PageHandler.compressed_types) and os.path.isfile(os.path.join(directory, name)):
            PageHandler.compressed_body(os.path.join(directory, name))
    handler = functools.partial(QuietPageHandler if quiet else PageHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: web_server.py BUILD_DIR [PORT]", file=sys.stderr)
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
