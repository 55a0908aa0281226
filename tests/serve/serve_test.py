#!/usr/bin/env python3
"""quorvane-pack serve, asked by a real HTTP client and, once, by a real browser.

Usage: serve_test.py PACK [--runner PROGRAM] [--browser CHROMIUM]

PACK is the quorvane-pack to test; --runner runs it (wine, for quorvane-pack.exe); --browser
loads a served page in headless Chromium and reads what it rendered. Every server it starts
listens on 127.0.0.1 only and is stopped by the test, or by itself after a while if the test
dies; every wait is bounded.
"""

import argparse
import http.client
import os
import queue
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

failures = []


def check(condition, what, details=""):
    print(("PASS: " if condition else "FAIL: ") + what, flush=True)
    if not condition:
        failures.append(what)
        if details:
            print("    " + str(details).replace("\n", "\n    "), flush=True)


def png(width, height):
    """A real PNG of width x height grey pixels."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\x00" + b"\x80" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


INDEX = b"""<!DOCTYPE html>
<html><head><link rel="stylesheet" href="style.css"></head>
<body><img id="logo" src="logo.png"><p id="out">not loaded</p>
<script>
window.addEventListener('load', function () {
  document.getElementById('out').textContent = 'color=' +
      getComputedStyle(document.body).color + ' width=' +
      document.getElementById('logo').naturalWidth;
});
</script></body></html>
"""

# Each entry, its bytes and the Content-Type it must be served with.
ENTRIES = [
    ("index.htm", INDEX, "text/html"),
    ("style.css", b"body { color: rgb(1, 2, 3) }\n", "text/css"),
    ("logo.png", png(7, 3), "image/png"),
    ("app.js", b"var a = 1;\n", "text/javascript"),
    ("data.json", b'{"a": 1}', "application/json"),
    ("read.txt", b"plain\n", "text/plain"),
    ("pic.gif", b"GIF89a\x01\x00", "image/gif"),
    ("PHOTO.JPG", b"\xff\xd8\xff\xe0", "image/jpeg"),
    ("pic.jpeg", b"\xff\xd8\xff\xe1", "image/jpeg"),
    ("icon.ico", b"\x00\x00\x01\x00", "image/x-icon"),
    ("draw.svg", b"<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml"),
    ("font.woff", b"wOFF", "font/woff"),
    ("font.woff2", b"wOF2", "font/woff2"),
    ("blob.bin", bytes(range(256)), "application/octet-stream"),
    ("empty.htm", b"", "text/html"),
]


class Server:
    """quorvane-pack serve IMAGE --port 0, its output read line by line."""

    # However this test ends, the server stops itself: timeout interrupts it after this long
    # (and kills it 10 s later), and passes on the test's own Ctrl+C. In the foreground it is
    # one signal, as from a terminal; otherwise timeout sends it to its child and again to the
    # whole group, and the second, like a user's second Ctrl+C, may end the server as it stops.
    # Under wine the group is what a console's Ctrl+C reaches on Windows: the packer and the
    # server it started, which wine runs as processes of their own.
    LIFETIME_S = 240

    def __init__(self, command, image, whole_console):
        watchdog = ["timeout"] + ([] if whole_console else ["--foreground"]) + [
            "--signal=INT", "--kill-after=10", str(self.LIFETIME_S)]
        self.process = subprocess.Popen(watchdog + command + ["serve", image, "--port", "0"],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.lines = queue.Queue()
        self.errors = []
        threading.Thread(target=self._read, args=(self.process.stdout, self.lines.put),
                         daemon=True).start()
        threading.Thread(target=self._read, args=(self.process.stderr, self.errors.append),
                         daemon=True).start()
        first = self.next_line(60)
        self.port = None
        if first and " at http://127.0.0.1:" in first and first.endswith("/ (Ctrl+C stops)"):
            self.port = int(first.split("127.0.0.1:")[1].split("/")[0])
        self.first_line = first

    @staticmethod
    def _read(stream, put):
        for line in stream:
            put(line.decode("utf-8", "replace").rstrip("\n"))

    def next_line(self, timeout):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            return None

    def wait_for_line(self, text, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            line = self.next_line(max(0.0, deadline - time.monotonic()))
            if line is not None and text in line:
                return True
        return False

    def get(self, path, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20)
        try:
            connection.putrequest(method, path, skip_accept_encoding=True)
            connection.endheaders()
            response = connection.getresponse()
            return response.status, response.getheader("Content-Type"), response.read(), response
        finally:
            connection.close()

    def interrupt(self, timeout=20):
        """Ctrl+C; returns the exit status, or None when it did not end in time."""
        self.process.send_signal(signal.SIGINT)
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(20)


def pack(command, output, files, cwd):
    run = subprocess.run(command + ["create", "-o", output] + files, cwd=cwd,
                         capture_output=True, timeout=60)
    if run.returncode != 0:
        raise RuntimeError("create failed: " + run.stderr.decode())


def replace_image(command, work, files):
    """Packs `files` into a new image put in place of a.bin at once, as create does."""
    pack(command, "new.bin", files, work)
    os.replace(os.path.join(work, "new.bin"), os.path.join(work, "a.bin"))


def write(work, name, data):
    with open(os.path.join(work, name), "wb") as file:
        file.write(data)


def refusals(server, command, work):
    cases = [
        (["serve"], 2, "quorvane-pack: no image given\n"),
        (["serve", "a.bin", "--port", "70000"], 2, "quorvane-pack: invalid port '70000'\n"),
        (["serve", "a.bin", "--port", "x1"], 2, "quorvane-pack: invalid port 'x1'\n"),
        (["serve", "a.bin", "--port"], 2, "quorvane-pack: option --port needs a port number\n"),
        (["serve", "a.bin", "--port", str(server.port)], 3,
         f"quorvane-pack: cannot listen on 127.0.0.1:{server.port}\n"),
    ]
    for arguments, status, message in cases:
        what = f"{' '.join(arguments)}: exit {status}, {message.strip()}"
        try:
            run = subprocess.run(command + arguments, cwd=work, capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            check(False, what, "still running after 30 s")
            continue
        check(run.returncode == status and run.stderr.decode().startswith(message), what,
              f"exit {run.returncode}: {run.stderr!r}")


def served_like_the_device(server, command, work):
    refusals(server, command, work)
    for name, data, content_type in ENTRIES:
        status, served_type, body, _ = server.get("/" + name)
        check(status == 200 and served_type == content_type and body == data,
              f"/{name}: 200, {content_type}, its {len(data)} bytes",
              f"got {status} {served_type} {len(body)} bytes")

    status, served_type, body, _ = server.get("/")
    check(status == 200 and served_type == "text/html" and body == INDEX, "/ is index.htm",
          f"got {status} {served_type}")

    status, _, body, response = server.get("/style.css", "HEAD")
    check(status == 200 and body == b"" and response.getheader("Content-Length") == "29",
          "HEAD /style.css: 200, its length and no body", f"got {status} {body!r}")

    for path in ["/missing.htm", "/Style.css", "/../a.bin", "/..%2Fa.bin", "/%2E%2E/a.bin",
                 "/x/..%2F..%2Fa.bin", "/logo.png/", "/style.css%2F", "/%2Fetc%2Fpasswd",
                 "/index.htm%00", "//a.bin"]:
        status, _, body, _ = server.get(path)
        check(status == 404 and b"SERVE-LEAK" not in body, f"{path}: 404", f"got {status}")

    status, _, _, response = server.get("/index.htm", "POST")
    check(status == 405 and response.getheader("Allow") == "GET, HEAD", "POST: 405, GET and HEAD")

    # A new image in place of the old: the next request gets it, and the server says so.
    write(work, "index.htm", b"<p>second</p>")
    replace_image(command, work, ["index.htm", "logo.png"])
    status, _, body, _ = server.get("/")
    check(status == 200 and body == b"<p>second</p>", "a new image in its place: / is its page",
          f"got {status} {body[:40]!r}")
    check(server.wait_for_line("a.bin changed: serving its 2 entries"),
          "the server says that the image changed")
    status, _, _, _ = server.get("/style.css")
    check(status == 404, "an entry the new image lacks: 404")

    write(work, "index.html", b"<p>html</p>")
    replace_image(command, work, ["index.html", "logo.png"])
    status, _, body, _ = server.get("/")
    check(status == 200 and body == b"<p>html</p>", "/ is index.html when no index.htm is packed")
    replace_image(command, work, ["logo.png"])
    status, _, _, _ = server.get("/")
    check(status == 404, "/ is 404 when neither page is packed")

    # An image that is no longer valid: 503 with verify's reason, until a valid one is back.
    write(work, "a.bin", b"\x00\x00\x00\x01\x00")
    verify = subprocess.run(command + ["verify", "a.bin"], cwd=work, capture_output=True,
                            timeout=60)
    reason = verify.stderr.decode().strip().removeprefix("quorvane-pack: ")
    status, served_type, body, _ = server.get("/logo.png")
    check(status == 503 and served_type == "text/plain" and body.decode().strip() == reason,
          "an image that is not valid: 503 with verify's reason", f"got {status} {body!r}")
    replace_image(command, work, ["logo.png"])
    status, _, body, _ = server.get("/logo.png")
    check(status == 200 and body == png(7, 3), "a valid image again: served")


def in_browser(server, browser, work):
    """Headless Chromium renders /; the page's script writes what loaded into the DOM."""
    profile = tempfile.mkdtemp(prefix="chromium-", dir=work)
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + profile, "--virtual-time-budget=10000", "--dump-dom"]
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")
    try:
        run = subprocess.run([browser] + flags + [f"http://127.0.0.1:{server.port}/"],
                             capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        check(False, "Chromium renders / in 120 s")
        return
    dom = run.stdout.decode("utf-8", "replace")
    check('<p id="out">color=rgb(1, 2, 3) width=7</p>' in dom,
          "Chromium: the packed stylesheet applied (rgb(1, 2, 3)) and the picture loaded (7 px)",
          f"exit {run.returncode}\n{dom[-600:]}\n{run.stderr.decode('utf-8', 'replace')[-600:]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pack")
    parser.add_argument("--runner")
    parser.add_argument("--browser")
    arguments = parser.parse_args()
    # Run from a folder of their own, so relative paths are taken from here first.
    command = ([os.path.abspath(arguments.runner)] if arguments.runner else []) + [
        os.path.abspath(arguments.pack)]

    work = tempfile.mkdtemp(prefix="quorvane-serve-")
    try:
        for name, data, _ in ENTRIES:
            write(work, name, data)
        # Beside the image, never to be served: only the image's bytes are.
        write(work, "secret.htm", b"SERVE-LEAK")
        pack(command, "a.bin", [name for name, _, _ in ENTRIES], work)

        write(work, "bad.bin", b"\x00\x00\x01\x40" + b" " * 20)
        refused = subprocess.run(command + ["serve", "bad.bin", "--port", "0"], cwd=work,
                                 capture_output=True, timeout=60)
        verify = subprocess.run(command + ["verify", "bad.bin"], cwd=work, capture_output=True,
                                timeout=60)
        check(refused.returncode == 1 and refused.stderr == verify.stderr and
              refused.stderr.startswith(b"quorvane-pack: bad.bin: "),
              "an invalid image is refused with verify's message",
              f"exit {refused.returncode}: {refused.stderr!r}, verify: {verify.stderr!r}")

        os.chdir(work)
        server = Server(command, "a.bin", whole_console=bool(arguments.runner))
        try:
            check(server.port is not None, "serve prints the URL to open",
                  f"{server.first_line!r} {server.errors}")
            if server.port is not None:
                if arguments.browser:
                    in_browser(server, arguments.browser, work)
                else:
                    served_like_the_device(server, command, work)
            status = server.interrupt()
            check(status == 0 and server.wait_for_line("Stopped.", 5),
                  "Ctrl+C ends it cleanly", f"exit {status}, stderr {server.errors}")
        finally:
            server.kill()
    finally:
        os.chdir("/")
        shutil.rmtree(work, ignore_errors=True)

    print("all passed" if not failures else f"{len(failures)} failed: " + "; ".join(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
