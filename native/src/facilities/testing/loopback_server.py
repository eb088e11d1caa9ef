#!/usr/bin/env python3
"""Loopback HTTPS server for the facility tests and benchmarks.

Prints {"url": ..., "port": ...} on its first line, then serves until killed.
Routes (all under https://127.0.0.1:PORT or https://localhost:PORT):
  /hello                      200 "hello"
  /echo                       the request as JSON {method, path, headers, body}
  /stream?pieces=N&size=B&delay_ms=D   chunked body of N pieces of B bytes, one every D ms
  /bytes?size=N               N bytes with a Content-Length
  /redirect?to=URL&status=S   redirect to URL
  /set-cookie?name=N&value=V  sets a persistent cookie
  /files/NAME[?truncate=N]    a file of --root; with truncate, announces the full length but sends N bytes
  /gated?name=G               chunked: one piece "first", then waits for /__test/release?name=G, then "second"
  /ticks?count=N&interval_ms=M   chunked: N pieces, each the wall-clock time it was sent (ns) and a newline
  /sink?name=S                reads the request body block by block (never whole) and answers
                              {name, bytes, sha256, crc32, contentType}; recorded with whether it was complete
  /gzip?text=T&repeat=N       T repeated N times, gzip-compressed, with the compressed Content-Length
  any other path              the file at that path under --root, when there is one (release-host layout)
  /__test/requests            the recorded request paths (GET) or clears them (DELETE)
  /__test/sinks               the recorded /sink bodies (GET) or clears them (DELETE)
"""
import argparse
import base64
import gzip
import hashlib
import json
import os
import socket
import ssl
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

RECORDED = []
RECORD_LOCK = threading.Lock()
GATES = {}
SINKS = []


def gate(name):
    with RECORD_LOCK:
        return GATES.setdefault(name, threading.Event())


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, fmt, *args):  # keep test output quiet
        pass

    def setup(self):
        super().setup()
        # Headers and body go out as separate writes; without this, Nagle's algorithm and the
        # client's delayed acknowledgement add 40 ms to every small answer.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def _query(self):
        return {k: v[-1] for k, v in parse_qs(urlparse(self.path).query).items()}

    def _body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _send(self, status, body=b"", content_type="text/plain", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _sink(self, name):
        """Counts and hashes the body as it arrives, so a large upload costs only one block."""
        length = int(self.headers.get("Content-Length") or 0)
        digest, crc, count = hashlib.sha256(), 0, 0
        try:
            while count < length:
                block = self.rfile.read(min(1 << 16, length - count))
                if not block:
                    break
                digest.update(block)
                crc = zlib.crc32(block, crc)
                count += len(block)
        except (ConnectionResetError, ssl.SSLError, OSError):
            pass
        doc = {"name": name, "bytes": count, "declared": length, "complete": count == length,
               "sha256": digest.hexdigest(), "crc32": crc, "contentType": self.headers.get("Content-Type")}
        with RECORD_LOCK:
            SINKS.append(doc)
        if count < length:
            self.close_connection = True
            return None
        return self._send(200, json.dumps(doc).encode(), "application/json")

    def _handle(self):
        path = urlparse(self.path).path
        if path == "/sink":
            return self._sink(self._query().get("name", ""))
        body = self._body()
        if not path.startswith("/__test/"):
            with RECORD_LOCK:
                RECORDED.append({"method": self.command, "path": self.path,
                                 "host": self.headers.get("Host")})
        q = self._query()
        if path == "/hello":
            return self._send(200, b"hello")
        if path == "/echo":
            doc = {"method": self.command, "path": self.path,
                   "headers": [[k.lower(), v] for k, v in self.headers.items()],
                   "body": base64.b64encode(body).decode()}
            return self._send(200, json.dumps(doc).encode(), "application/json")
        if path == "/stream":
            pieces, size = int(q.get("pieces", 3)), int(q.get("size", 16))
            delay = int(q.get("delay_ms", 0)) / 1000.0
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            try:
                for i in range(pieces):
                    chunk = bytes([65 + i % 26]) * size
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                    self.wfile.flush()
                    if delay:
                        time.sleep(delay)
                self.wfile.write(b"0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                self.close_connection = True
            return None
        if path == "/gated":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            try:
                self.wfile.write(b"5\r\nfirst\r\n")
                self.wfile.flush()
                gate(q.get("name", "")).wait(30)
                self.wfile.write(b"6\r\nsecond\r\n0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                self.close_connection = True
            return None
        if path == "/ticks":
            count, interval = int(q.get("count", 10)), int(q.get("interval_ms", 10)) / 1000.0
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            try:
                for _ in range(count):
                    time.sleep(interval)
                    chunk = b"%d\n" % time.time_ns()
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                    self.wfile.flush()
                self.wfile.write(b"0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                self.close_connection = True
            return None
        if path == "/gzip":
            data = gzip.compress((q.get("text", "") * int(q.get("repeat", 1))).encode())
            return self._send(200, data, "text/plain", extra=[("Content-Encoding", "gzip")])
        if path == "/__test/sinks":
            with RECORD_LOCK:
                if self.command == "DELETE":
                    SINKS.clear()
                return self._send(200, json.dumps(SINKS).encode(), "application/json")
        if path == "/__test/release":
            gate(q.get("name", "")).set()
            return self._send(200, b"released")
        if path == "/bytes":
            size = int(q.get("size", 0))
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            block = b"x" * 65536
            try:
                while size > 0:
                    n = min(size, len(block))
                    self.wfile.write(block[:n])
                    size -= n
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                self.close_connection = True
            return None
        if path == "/redirect":
            status = int(q.get("status", 302))
            return self._send(status, b"", extra=[("Location", q["to"])])
        if path == "/set-cookie":
            cookie = "%s=%s; Max-Age=3600; Path=/; Secure" % (q["name"], q["value"])
            return self._send(200, b"ok", extra=[("Set-Cookie", cookie)])
        if path.startswith("/files/"):
            name = os.path.basename(path[len("/files/"):])
            try:
                with open(os.path.join(self.root, name), "rb") as f:
                    data = f.read()
            except OSError:
                return self._send(404, b"not found")
            if "truncate" in q:
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[: int(q["truncate"])])
                self.wfile.flush()
                self.close_connection = True
                return None
            ctype = "application/json" if name.endswith(".json") else "application/octet-stream"
            return self._send(200, data, ctype)
        if path == "/__test/requests":
            with RECORD_LOCK:
                if self.command == "DELETE":
                    RECORDED.clear()
                    return self._send(200, b"[]", "application/json")
                return self._send(200, json.dumps(RECORDED).encode(), "application/json")
        if self.command in ("GET", "HEAD"):
            root = os.path.realpath(self.root)
            local = os.path.realpath(os.path.join(root, path.lstrip("/")))
            if local.startswith(root + os.sep) and os.path.isfile(local):
                with open(local, "rb") as f:
                    data = f.read()
                ctype = "application/json" if local.endswith(".json") else "application/octet-stream"
                return self._send(200, data, ctype)
        return self._send(404, b"not found")

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = _handle


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--root", default=".")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    Handler.root = args.root
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.request_queue_size = 128
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(args.cert, args.key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    print(json.dumps({"url": "https://127.0.0.1:%d" % port, "port": port}), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
