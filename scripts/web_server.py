#!/usr/bin/python3
"""Serves the browser build on this machine: web_server.py BUILD_DIR [PORT] (./play --web).
The browser test uses serve() on a free port."""
import functools
import http.server
import sys
import threading


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # WebAssembly compiles while it downloads only when served as application/wasm.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript"}

    def end_headers(self):
        # Each build replaces the files; a stale cached half would not start.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


class QuietPageHandler(PageHandler):
    def log_message(self, *args):
        pass


def serve(directory, port=0, quiet=True):
    """Starts a server for `directory` on 127.0.0.1 in a background thread; returns it."""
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
