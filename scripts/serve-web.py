#!/usr/bin/python3
"""Serves the web page's folder over http on 127.0.0.1, as the page needs (a browser will not
load WebAssembly from file://). Standard library only.
    serve-web.py [FOLDER] [PORT]        or        serve-web.py [--port PORT] [FOLDER]
FOLDER defaults to build-web/site under the repository; PORT 0 (the default) lets the system
choose a free one. The first line printed says where it serves, and is flushed at once so that
a script reading it can start: "Serving FOLDER at http://127.0.0.1:PORT/". Requests are logged
only when they fail. SIGTERM and Ctrl-C end it cleanly."""
import argparse
import functools
import http.server
import os
import signal
import sys

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FOLDER = os.path.join(REPOSITORY, "build-web", "site")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # The browser compiles WebAssembly while it downloads only when it comes as application/wasm.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        # Every load is a fresh one, so that a rebuilt page is never mixed with a cached part.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_request(self, code="-", size="-"):
        if isinstance(code, int) and code >= 400:
            super().log_request(code, size)


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that goes away in the middle of a download is no error of the server's.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description="Serves the Whirlix web page on 127.0.0.1.")
    parser.add_argument("folder", nargs="?", default=DEFAULT_FOLDER,
                        help="the folder to serve (default: build-web/site)")
    parser.add_argument("port", nargs="?", type=int, default=None,
                        help="the port to listen on; 0 lets the system choose (default)")
    parser.add_argument("--port", dest="port_option", type=int, default=None, metavar="PORT",
                        help="the same as the port after the folder")
    args = parser.parse_args()
    if args.port is not None and args.port_option is not None and args.port != args.port_option:
        parser.error("two different ports given")
    port = args.port if args.port is not None else (args.port_option or 0)

    folder = os.path.abspath(args.folder)
    if not os.path.isdir(folder):
        print(f"serve-web.py: {folder} is no folder (build the page first: scripts/build-web.sh)",
              file=sys.stderr)
        return 2
    if not 0 <= port <= 65535:
        print(f"serve-web.py: {port} is no port number", file=sys.stderr)
        return 2

    handler = functools.partial(SiteHandler, directory=folder)
    try:
        server = QuietServer(("127.0.0.1", port), handler)
    except OSError as error:
        print(f"serve-web.py: cannot listen on 127.0.0.1:{port}: {error.strerror}",
              file=sys.stderr)
        return 1

    # SIGTERM and SIGINT end it alike, out of serve_forever and then the socket closed; SIGINT is
    # caught even when a shell started it in the background with SIGINT ignored.
    def stop(signum, frame):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    # A signal may come as soon as the line is out: the line is inside the try.
    try:
        print(f"Serving {folder} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
