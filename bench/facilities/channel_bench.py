#!/usr/bin/env python3
"""The HTTP facility through the command channel (a page script in the real program, test
deployment) against libcurl alone (http_bench --curl-only), on the same loopback server in one
run. Prints a Markdown table.

    channel_bench.py <keph-agent-ridor (test deployment)> <test CA path of that build> <http_bench>
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "..", "native", "e2e")
sys.path.insert(0, E2E)
from e2e_session import ensure_display_session  # noqa: E402
from desktop_e2e import Instance, fresh_env  # noqa: E402
from loopback import start_loopback  # noqa: E402


def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p * len(values)))]


def main():
    binary, ca_path, http_bench = (os.path.abspath(a) for a in sys.argv[1:4])
    ensure_display_session(__file__, sys.argv[1:4])
    work = tempfile.mkdtemp(prefix="keph-channel-bench-")
    server, base = start_loopback(ca_path, work)
    try:
        root = os.path.join(work, "home")
        os.makedirs(root)
        env = fresh_env(root)
        with open(os.path.join(HERE, "channel_bench.js")) as f:
            script = f.read().replace("__BACKEND__", base)
        with open(os.path.join(work, "bench.js"), "w") as f:
            f.write(script)
        env["KEPH_TEST_SCRIPT_FILE"] = os.path.join(work, "bench.js")
        env["KEPH_TEST_NO_PROBE"] = "0"
        app = Instance(binary, env)
        try:
            page = app.observed("bench", 600)
        finally:
            app.stop()
        curl = json.loads(subprocess.run([http_bench, "--curl-only", base, ca_path], capture_output=True,
                                         text=True, check=True).stdout)
    finally:
        server.kill()
        server.wait()
    rows = [
        ("small GET round trip, mean of 300", statistics.mean(page["rt"]), statistics.mean(curl["rt"])),
        ("10 MiB streamed body, median of 7", statistics.median(page["stream"]), statistics.median(curl["stream"])),
        ("piece latency server to reader, median of 200 (page clock: 1 ms steps)", pct(page["lat"], 0.5),
         pct(curl["lat"], 0.5)),
        ("piece latency server to reader, p99", pct(page["lat"], 0.99), pct(curl["lat"], 0.99)),
    ]
    split = page["streamSplit"]
    print("| measure | through the command channel (page) | libcurl alone | ratio |\n|---|---|---|---|")
    for name, a, b in rows:
        print(f"| {name} | {a:.2f} ms | {b:.2f} ms | {a / b:.2f} |")
    print(f"\nLast 10 MiB run in the page: {split['channel']:.0f} ms waiting for read-body answers, "
          f"{split['decode']:.0f} ms decoding Base64.")


if __name__ == "__main__":
    main()
