#!/usr/bin/env python3
"""Serves the editor page on 127.0.0.1 with the cross-origin isolation headers the engine module needs.

A path without an extension that names no file (a route of the page) is answered with index.html,
so that every route can be loaded directly; a missing file is a 404. Port 0 takes a free port; the
address is printed once the port is bound.
Usage: serve.py FOLDER [PORT] [--log-requests]. Ctrl+C (or SIGTERM) stops it.
"""
import argparse
import errno
import functools
import http.server
import os
import signal
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".mjs": "text/javascript", ".wasm": "application/wasm",
                      ".json": "application/json", ".svg": "image/svg+xml"}
    log_requests = False

    def send_head(self):
        path = self.translate_path(self.path)
        if not os.path.exists(path) and not os.path.splitext(self.path.split("?")[0])[1]:
            self.path = "/index.html"
        return super().send_head()

    def end_headers(self):
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_request(self, code="-", size="-"):
        if self.log_requests:
            super().log_request(code, size)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that drops a connection mid-answer is not worth a traceback.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def stop(signum, frame):
    raise KeyboardInterrupt


def fail(message, code=1):
    print(f"serve: {message}", file=sys.stderr)
    return code


def port_number(text):
    try:
        port = int(text)
    except ValueError:
        port = -1
    if not 0 <= port <= 65535:
        raise argparse.ArgumentTypeError(f"not a port number: {text!r} (0 to 65535, 0 for any free port)")
    return port


def main(argv=None):
    parser = argparse.ArgumentParser(prog="serve.py", description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=port_number, default=8517)
    parser.add_argument("--log-requests", action="store_true", help="print a line for every request")
    args = parser.parse_args(argv)

    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        return fail(f"{args.folder} has no index.html: build the page first (make run builds it)")
    handler = functools.partial(type("PageHandler", (Handler,), {"log_requests": args.log_requests}),
                                directory=args.folder)
    try:
        server = Server(("127.0.0.1", args.port), handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            return fail(f"port {args.port} is already in use (another server, or the editor already running?); "
                        f"choose another port, as in: make run PORT={args.port + 1}")
        return fail(f"cannot listen on 127.0.0.1:{args.port}: {e.strerror or e}")

    signal.signal(signal.SIGTERM, stop)  # as Ctrl+C
    port = server.server_address[1]
    print(f"serving the editor page at http://127.0.0.1:{port}/ (Ctrl+C stops it)", flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    print("stopped", flush=True)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:  # Ctrl+C before the server was up
        sys.exit(130)
