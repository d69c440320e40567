"""The page server without a display: headers, quiet by default, clear refusals, quiet stop."""
import os
import select
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

SERVE = os.path.join(os.path.dirname(__file__), "..", "serve.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Served:
    """serve.py running on a free port until the block ends."""

    def __init__(self, folder, *extra):
        self.port = free_port()
        self.proc = subprocess.Popen([sys.executable, SERVE, folder, str(self.port), *extra],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        ready, _, _ = select.select([self.proc.stdout], [], [], 10)
        self.banner = self.proc.stdout.readline() if ready else ""

    def get(self, path):
        return urllib.request.urlopen(f"http://127.0.0.1:{self.port}{path}", timeout=5)

    def stop(self, sig=signal.SIGINT):
        self.proc.send_signal(sig)
        out, err = self.proc.communicate(timeout=10)
        return self.proc.returncode, out, err


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        with open(os.path.join(self.dir.name, "index.html"), "w") as f:
            f.write("<!doctype html><title>page</title>")
        with open(os.path.join(self.dir.name, "m.wasm"), "wb") as f:
            f.write(b"\0asm")

    def test_serves_with_the_isolation_headers_and_stops_quietly_on_ctrl_c_and_sigterm(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                served = Served(self.dir.name)
                self.assertEqual(served.banner.strip(),
                                 f"serving the editor page at http://127.0.0.1:{served.port}/ (Ctrl+C stops it)")
                for path, kind in (("/", "text/html"), ("/m.wasm", "application/wasm")):
                    answer = served.get(path)
                    self.assertEqual(answer.headers["Cross-Origin-Embedder-Policy"], "require-corp")
                    self.assertEqual(answer.headers["Cross-Origin-Opener-Policy"], "same-origin")
                    self.assertEqual(answer.headers["Content-Type"], kind)
                code, out, err = served.stop(sig)
                self.assertEqual(code, 0)
                self.assertEqual(out, "stopped\n")
                self.assertEqual(err, "")  # no request lines, no traceback

    def test_requests_are_logged_only_when_asked(self):
        served = Served(self.dir.name, "--log-requests")
        served.get("/m.wasm").read()
        _, _, err = served.stop()
        self.assertIn('"GET /m.wasm HTTP/1.1" 200', err)

    def test_a_start_that_cannot_serve_says_why_in_one_line(self):
        holder = socket.socket()
        holder.bind(("127.0.0.1", 0))
        holder.listen()
        self.addCleanup(holder.close)
        taken = holder.getsockname()[1]
        empty = tempfile.TemporaryDirectory()
        self.addCleanup(empty.cleanup)
        cases = [
            ("taken port", [self.dir.name, str(taken)], 1, f"serve: port {taken} is already in use"),
            ("no page", [empty.name, str(free_port())], 1, f"serve: {empty.name} has no index.html"),
            ("bad port", [self.dir.name, "80x"], 2, "serve.py: error: argument port: not a port number"),
        ]
        for name, args, code, start in cases:
            with self.subTest(name):
                run = subprocess.run([sys.executable, SERVE, *args], capture_output=True, text=True, timeout=10)
                self.assertEqual(run.returncode, code)
                self.assertEqual(run.stdout, "")
                last = run.stderr.strip().splitlines()[-1]
                self.assertTrue(last.startswith(start), run.stderr)
                self.assertNotIn("Traceback", run.stderr)
                if name != "bad port":
                    self.assertEqual(len(run.stderr.strip().splitlines()), 1, run.stderr)


if __name__ == "__main__":
    unittest.main()
