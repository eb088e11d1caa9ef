#!/usr/bin/env python3
"""Desktop end-to-end test of the page facilities: the real binary (test deployment) runs a page
script that calls HTTP, opener, file-system and token-store commands through the command bridge
against a loopback backend with the build's test certificate authority; the test checks the
answers and what reached the disk and the backend.

    facility_e2e.py <keph-agent-ridor> <test CA path of the build> <minisign test key> <loopback_server.py>
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.request
import ssl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_session import ensure_display_session  # noqa: E402
from desktop_e2e import Instance, check, fresh_env  # noqa: E402
from recovery_e2e import RELEASE_PORT, install_copy, make_pki, publish, sha256  # noqa: E402

BACKEND_PORT = 47831


def main():
    binary, ca_path, secret_key, server_script = (os.path.abspath(a) for a in sys.argv[1:5])
    ensure_display_session(__file__, sys.argv[1:5])
    work = tempfile.mkdtemp(prefix="keph-facility-e2e-")
    servers, app = [], None
    try:
        cert, key = make_pki(ca_path, work)
        www = os.path.join(work, "www")
        os.makedirs(www)
        package_hash = publish(www, binary, secret_key)
        for port, folder in ((BACKEND_PORT, work), (RELEASE_PORT, www)):
            servers.append(subprocess.Popen([sys.executable, server_script, "--cert", cert, "--key", key,
                                             "--root", folder, "--port", str(port)],
                                            stdout=subprocess.PIPE, text=True))
            servers[-1].stdout.readline()

        root = os.path.join(work, "home")
        os.makedirs(root)
        env = fresh_env(root)
        downloads = os.path.join(root, "Downloads")
        os.makedirs(os.path.join(downloads, "probe"))
        os.makedirs(os.path.join(root, "outside"))
        os.symlink(os.path.join(root, "outside"), os.path.join(downloads, "link-out"))
        os.makedirs(env["XDG_CONFIG_HOME"])
        with open(os.path.join(env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "facility_probe.js")) as f:
            script = (f.read().replace("__BACKEND__", f"https://127.0.0.1:{BACKEND_PORT}")
                      .replace("__DOWNLOADS__", downloads).replace("__HOME__", root))
        script_file = os.path.join(work, "probe.js")
        with open(script_file, "w") as f:
            f.write(script)
        env.update(KEPH_TEST_SCRIPT_FILE=script_file)

        program = install_copy(binary, work)  # the page's update replaces this copy
        app = Instance(program, env)
        results = app.observed("facility-probe", 90)
        failed = [r for r in results if not r["ok"]]
        for r in results:
            print(("PASS " if r["ok"] else "FAIL ") + r["name"] + ("" if r["ok"] else f": {r['detail']}"))
        check(len(results) >= 15, f"only {len(results)} results: {results}")
        check(not failed, f"{len(failed)} facility checks failed")

        with open(os.path.join(downloads, "probe", "report.txt")) as f:
            check(f.read() == "saved", "the file below Downloads")
        with open(os.path.join(downloads, "probe", "stream.txt")) as f:
            check(f.read() == "one,two", "writes through an open file")
        for refused in ("escape.txt", "dotdot.txt", os.path.join("outside", "x.txt")):
            check(not os.path.exists(os.path.join(root, refused)), f"{refused} was written")
        context = ssl.create_default_context(cafile=ca_path)
        with urllib.request.urlopen(f"https://127.0.0.1:{BACKEND_PORT}/__test/requests", context=context) as r:
            seen = json.load(r)
        check(all(req["host"] in (f"127.0.0.1:{BACKEND_PORT}", f"localhost:{BACKEND_PORT}") for req in seen),
              f"requests: {seen}")
        check("tok-probe-1" not in app.stderr(), "the token reached the standard error stream")
        check(not any("tok-probe-1" in json.dumps(l) for l in app.lines), "the token reached the command log")
        check(sha256(program) == package_hash, "the page's update did not replace the program")
        print("PASS facility_e2e")
    finally:
        if app:
            app.stop()
        for server in servers:
            server.kill()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
