#!/usr/bin/env python3
"""Desktop end-to-end test of large request bodies: the real binary (test deployment) runs a page
script that uploads a 64 MiB body through the web UI's own desktop transport to the loopback
backend's sink, cancels a second upload midway and sends hostile pieces through the bridge. The
test checks the body byte for byte (SHA-256), and that the shell's resident memory stayed well
below the body's size while it passed through.

    upload_e2e.py <keph-agent-ridor> <test CA path of the build> <loopback_server.py> <built web UI folder>
"""
import glob
import hashlib
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_session import ensure_display_session  # noqa: E402
from desktop_e2e import Instance, check, fresh_env  # noqa: E402
from recovery_e2e import make_pki  # noqa: E402

BACKEND_PORT = 47831  # fixed by the test deployment's HTTP scope
SIZE = 64 * 1024 * 1024
BLOCK = 1_000_003


def expected_sha256(size):
    """The probe's body: xorshift32 bytes in a block, the block repeated."""
    x, block = 2463534242, bytearray(BLOCK)
    for i in range(BLOCK):
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        block[i] = x & 255
    digest, left = hashlib.sha256(), size
    while left > 0:
        digest.update(block[:min(left, BLOCK)])
        left -= BLOCK
    return digest.hexdigest()


def memory(pid):
    """Resident and peak resident memory of the process, in bytes."""
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                fields[name] = int(value.split()[0]) * 1024
    return fields["VmRSS"], fields["VmHWM"]


def main():
    binary, ca_path, server_script, web_dist = (os.path.abspath(a) for a in sys.argv[1:5])
    ensure_display_session(__file__, sys.argv[1:5])
    chunks = glob.glob(os.path.join(web_dist, "assets", "desktopTransport-*.js"))
    check(len(chunks) == 1, f"the desktop transport chunk of {web_dist}: {chunks}")
    work = tempfile.mkdtemp(prefix="keph-upload-e2e-")
    server, app = None, None
    try:
        cert, key = make_pki(ca_path, work)
        server = subprocess.Popen([sys.executable, server_script, "--cert", cert, "--key", key,
                                   "--root", work, "--port", str(BACKEND_PORT)], stdout=subprocess.PIPE, text=True)
        server.stdout.readline()
        backend = f"https://127.0.0.1:{BACKEND_PORT}"
        context = ssl.create_default_context(cafile=ca_path)

        def call(path):
            with urllib.request.urlopen(backend + path, context=context, timeout=30) as r:
                return json.load(r) if r.headers.get("Content-Type") == "application/json" else r.read()

        root = os.path.join(work, "home")
        os.makedirs(root)
        env = fresh_env(root)
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "upload_probe.js")) as f:
            script = (f.read().replace("__BACKEND__", backend).replace("__SIZE__", str(SIZE))
                      .replace("__BLOCK__", str(BLOCK))
                      .replace("__TRANSPORT__", "/assets/" + os.path.basename(chunks[0])))
        script_file = os.path.join(work, "probe.js")
        with open(script_file, "w") as f:
            f.write(script)
        env.update(KEPH_TEST_SCRIPT_FILE=script_file)
        expected = expected_sha256(SIZE)

        app = Instance(binary, env)
        app.observed("upload-ready", 60)
        time.sleep(1.0)  # let the page's own start-up settle before the baseline
        baseline, _ = memory(app.proc.pid)
        with open(f"/proc/{app.proc.pid}/clear_refs", "w") as f:
            f.write("5")  # restart the peak from here
        call("/__test/release?name=upload-go")
        done = app.observed("upload-done", 120)
        _, peak = memory(app.proc.pid)
        results = app.observed("upload-probe", 120)
        for r in results:
            print(("PASS " if r["ok"] else "FAIL ") + r["name"] + ("" if r["ok"] else f": {r['detail']}"))
        print(f"64 MiB upload through the transport: {done['ms']:.0f} ms; shell RSS {baseline >> 20} MiB before, "
              f"peak {peak >> 20} MiB during (+{(peak - baseline) / 2**20:.1f} MiB)")
        check(len(results) >= 16, f"only {len(results)} results: {results}")
        check(all(r["ok"] for r in results), "upload checks failed")
        check(done["sha256"] == expected, f"the body arrived changed: {done['sha256']} != {expected}")
        check(peak - baseline < SIZE // 4, f"the shell's memory rose by {(peak - baseline) >> 20} MiB for a 64 MiB body")

        sinks = call("/__test/sinks")
        whole = [s for s in sinks if s["name"] == "whole"]
        check(len(whole) == 1 and whole[0]["complete"] and whole[0]["sha256"] == expected, f"sinks: {whole}")
        for _ in range(50):
            cancelled = [s for s in call("/__test/sinks") if s["name"] == "cancelled"]
            if cancelled:
                break
            time.sleep(0.1)
        check(len(cancelled) == 1 and not cancelled[0]["complete"] and cancelled[0]["bytes"] < SIZE // 2,
              f"the cancelled upload: {cancelled}")
        check(not any(s["name"] == "hostile" and s["complete"] and s["bytes"] for s in sinks), f"hostile: {sinks}")
        print("PASS upload_e2e")
    except AssertionError:
        if app:
            for line in app.lines:
                print("LINE", json.dumps(line)[:300])
        raise
    finally:
        if app:
            app.stop()
        if server:
            server.kill()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
