#!/usr/bin/env python3
"""Request bodies from the page to a loopback sink: through the web UI's desktop transport and
through the bare bridge with several piece sizes (a page script in the real program, test
deployment), against the curl program alone on the same server in the same run. Prints a
Markdown table of medians and the shell's peak memory above its baseline.

    upload_bench.py <keph-agent-ridor (test deployment)> <test CA path of that build> <built web UI folder> [MiB] [runs]
"""
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "..", "native", "e2e")
sys.path.insert(0, E2E)
from e2e_session import ensure_display_session  # noqa: E402
from desktop_e2e import Instance, fresh_env  # noqa: E402
from loopback import start_loopback  # noqa: E402
from upload_e2e import memory  # noqa: E402


def main():
    binary, ca_path, web_dist = (os.path.abspath(a) for a in sys.argv[1:4])
    mib = int(sys.argv[4]) if len(sys.argv) > 4 else 64
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    ensure_display_session(__file__, sys.argv[1:])
    size = mib * 1024 * 1024
    chunk = glob.glob(os.path.join(web_dist, "assets", "desktopTransport-*.js"))[0]
    work = tempfile.mkdtemp(prefix="keph-upload-bench-")
    server, base = start_loopback(ca_path, work)
    try:
        root = os.path.join(work, "home")
        os.makedirs(root)
        env = fresh_env(root)
        with open(os.path.join(HERE, "upload_bench.js")) as f:
            script = (f.read().replace("__BACKEND__", base).replace("__SIZE__", str(size))
                      .replace("__RUNS__", str(runs)).replace("__TRANSPORT__", "/assets/" + os.path.basename(chunk)))
        with open(os.path.join(work, "bench.js"), "w") as f:
            f.write(script)
        env["KEPH_TEST_SCRIPT_FILE"] = os.path.join(work, "bench.js")
        app = Instance(binary, env)
        try:
            app.wait_for(lambda l: l.get("type") == "page-ready", 60, "page ready")
            baseline, _ = memory(app.proc.pid)
            with open(f"/proc/{app.proc.pid}/clear_refs", "w") as f:
                f.write("5")
            page = app.observed("bench", 1200)
            _, peak = memory(app.proc.pid)
        finally:
            app.stop()
        body = os.path.join(work, "body.bin")
        with open(body, "wb") as f:
            f.write(os.urandom(size))
        curl = []
        for _ in range(runs):
            t0 = time.perf_counter()
            subprocess.run(["curl", "-sS", "-o", "/dev/null", "--cacert", ca_path, "-H", "Expect:",
                            "--data-binary", "@" + body, base + "/sink"], check=True)
            curl.append((time.perf_counter() - t0) * 1000)
    finally:
        server.kill()
        server.wait()
    reference = statistics.median(curl)
    print(f"| {mib} MiB body, median of {runs} | time | throughput | ratio to curl |\n|---|---|---|---|")
    for name, times in [*page.items(), ("curl program alone", curl)]:
        median = statistics.median(times)
        print(f"| {name} | {median:.0f} ms | {size / median / 1000:.0f} MB/s | {median / reference:.1f} |")
    print(f"\nShell resident memory: {baseline >> 20} MiB before, peak {peak >> 20} MiB over all runs "
          f"(+{(peak - baseline) / 2**20:.1f} MiB).")


if __name__ == "__main__":
    main()
