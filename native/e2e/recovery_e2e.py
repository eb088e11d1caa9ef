#!/usr/bin/env python3
"""Desktop end-to-end test of start-up recovery: a copy of the real binary (test deployment)
whose page never counts as started, a loopback release host that publishes a newer version
signed with the test deployment's key, and the recovery prompt answered from outside with
xdotool.

    recovery_e2e.py <keph-agent-ridor> <test CA path of the build> <minisign test key> <loopback_server.py> [test name ...]
"""
import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_session import ensure_display_session  # noqa: E402
from desktop_e2e import Instance, check, fresh_env, x  # noqa: E402

PROMPT_TITLE = "Startup recovery update"
RELEASE_PORT = 47833
MANIFEST_PATH = "vorn-app/desktop/keph/stable/windows/latest.json"
NEW_VERSION = "0.1.85"


def run(*args, **kwargs):
    subprocess.run(list(args), check=True, capture_output=True, timeout=60, **kwargs)


def make_pki(ca_path, folder):
    """A certificate authority at the path the build trusts, and a server certificate for 127.0.0.1."""
    ca_dir = os.path.dirname(ca_path)
    os.makedirs(ca_dir, exist_ok=True)
    ca_key = os.path.join(folder, "ca.key")
    key, csr, cert, ext = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem", "server.ext"))
    with open(ext, "w") as f:
        f.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("openssl", "req", "-x509", *ec, "-keyout", ca_key, "-out", ca_path, "-days", "2", "-subj", "/CN=Keph e2e CA")
    run("openssl", "req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    run("openssl", "x509", "-req", "-in", csr, "-CA", ca_path, "-CAkey", ca_key, "-CAcreateserial",
        "-out", cert, "-days", "2", "-extfile", ext)
    return cert, key


def publish(www, binary, secret_key):
    """A newer version: the program with a marker appended (it still runs), signed by the tool."""
    package = os.path.join(www, "keph-agent-ridor-" + NEW_VERSION)
    with open(binary, "rb") as f:
        data = f.read() + b"\n#keph-e2e-package\n"
    with open(package, "wb") as f:
        f.write(data)
    run("minisign", "-S", "-s", secret_key, "-m", package, "-x", package + ".minisig")
    with open(package + ".minisig", "rb") as f:
        signature = base64.b64encode(f.read()).decode()
    manifest = os.path.join(www, MANIFEST_PATH)
    os.makedirs(os.path.dirname(manifest), exist_ok=True)
    with open(manifest, "w") as f:
        json.dump({"version": NEW_VERSION, "notes": "Recovery test", "pub_date": "2026-12-01T10:00:00Z",
                   "platforms": {"linux-x86_64": {
                       "url": f"https://127.0.0.1:{RELEASE_PORT}/keph-agent-ridor-{NEW_VERSION}",
                       "signature": signature}}}, f)
    return hashlib.sha256(data).hexdigest()


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def install_copy(binary, root):
    """The program under test is a copy: installing an update replaces it, not the build's binary."""
    folder = os.path.join(root, "app")
    os.makedirs(folder, exist_ok=True)
    program = os.path.join(folder, "keph-agent-ridor")
    shutil.copy2(binary, program)
    return program


def wait_for_prompt(started, timeout=40):
    deadline = started + timeout
    while time.monotonic() < deadline:
        ids = x("xdotool", "search", "--onlyvisible", "--name", f"^{PROMPT_TITLE}$").split()
        if ids:
            return int(ids[0]), time.monotonic()
        time.sleep(0.2)
    raise AssertionError(f"no {PROMPT_TITLE!r} dialog within {timeout}s")


def answer(window, keys):
    x("xdotool", "windowfocus", "--sync", str(window))
    x("xdotool", "key", "--clearmodifiers", keys)


def recovery_lines(app):
    return [line for line in app.stderr().splitlines() if line.startswith("[desktop-recovery]")]


# Asks for recovery once more, well after the prompt was answered, and reports the answer.
RETRIGGER_SCRIPT = """
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  setTimeout(() => {
    ipc.invoke('request_desktop_recovery_update').then(
      (answer) => ipc.emit('keph-test://observed', { event: 'recovery-retrigger', payload: answer }),
      (error) => ipc.emit('keph-test://observed', { event: 'recovery-retrigger', payload: String(error) }));
  }, 24000);
})();
"""


# Reports every mouse button and key that reaches the page in the main window.
INPUT_SCRIPT = """
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  const report = (payload) => ipc.emit('keph-test://observed', { event: 'main-window-input', payload }).catch(() => {});
  window.addEventListener('mousedown', (e) => report({ type: 'mousedown', button: e.button }), true);
  window.addEventListener('keydown', (e) => report({ type: 'keydown', key: e.key }), true);
})();
"""


def start(program, root, page_script=RETRIGGER_SCRIPT):
    env = fresh_env(root)
    script = os.path.join(root, "page-script.js")
    with open(script, "w") as f:
        f.write(page_script)
    env.update(LANG="en_US.UTF-8", KEPH_TEST_IGNORE_READY="1", KEPH_TEST_SCRIPT_FILE=script)
    launched = time.monotonic()
    app = Instance(program, env)
    app.observed("load", 30)
    return app, launched, time.monotonic()


def test_yes_installs_and_restarts(binary, root, package_hash):
    program = install_copy(binary, root)
    app, launched, loaded = start(program, root)
    try:
        window, shown = wait_for_prompt(launched)
        # The clock starts at setup (the window exists, the page is loading), not at launch.
        check(shown - launched >= 15.0, f"prompt after {shown - launched:.1f}s from launch")
        check(shown - loaded <= 20.0, f"prompt {shown - loaded:.1f}s after the page loaded")
        answer(window, "Return")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if os.path.exists(program) and sha256(program) == package_hash \
                    and os.readlink(f"/proc/{app.proc.pid}/exe") == program:
                break
            time.sleep(0.2)
        check(sha256(program) == package_hash, "the program was not replaced by the package")
        check(os.readlink(f"/proc/{app.proc.pid}/exe") == program,
              f"the process did not restart into the new program: {os.readlink(f'/proc/{app.proc.pid}/exe')}")
        loads = lambda: [l for l in app.lines if l.get("name") == "event.emit"  # noqa: E731
                         and l["args"]["payload"].get("event") == "load"]
        app.wait_for(lambda l: len(loads()) >= 2, 30, "the restarted program's page")
        check(recovery_lines(app) == [], f"unexpected messages: {recovery_lines(app)}")
        leftovers = [n for n in os.listdir(os.path.dirname(program)) if n != "keph-agent-ridor"]
        check(leftovers == [], f"files left beside the program: {leftovers}")
    finally:
        app.stop()


def test_no_logs_nothing_and_never_asks_again(binary, root, original_hash):
    program = install_copy(binary, root)
    app, launched, _ = start(program, root)
    try:
        window, _ = wait_for_prompt(launched)
        answer(window, "alt+n")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and x("xdotool", "search", "--onlyvisible", "--name",
                                                  f"^{PROMPT_TITLE}$").split():
            time.sleep(0.2)
        check(not x("xdotool", "search", "--onlyvisible", "--name", f"^{PROMPT_TITLE}$").split(),
              "the prompt stayed open after No")
        retrigger = app.observed("recovery-retrigger", 30)
        check(retrigger is False, f"a later trigger answered {retrigger}")
        time.sleep(3)
        check(not x("xdotool", "search", "--onlyvisible", "--name", f"^{PROMPT_TITLE}$").split(),
              "the prompt came back")
        check(app.proc.poll() is None, "the program ended")
        check(sha256(program) == original_hash, "the program changed after No")
        check(recovery_lines(app) == [], f"unexpected messages: {recovery_lines(app)}")
    finally:
        app.stop()


def test_main_window_takes_input_while_the_prompt_is_up(binary, root, original_hash):
    program = install_copy(binary, root)
    app, launched, _ = start(program, root, INPUT_SCRIPT)
    try:
        prompt, _ = wait_for_prompt(launched)
        main = x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.proc.pid), "--name", "^Keph Agent Ridor$").split()
        check(len(main) == 1, f"main window: {main}")
        inputs = lambda kind: [l for l in app.lines if l.get("name") == "event.emit"  # noqa: E731
                               and l["args"]["payload"].get("event") == "main-window-input"
                               and l["args"]["payload"]["payload"].get("type") == kind]
        x("xdotool", "mousemove", "--window", main[0], "640", "400", "click", "1")
        app.wait_for(lambda l: inputs("mousedown"), 10, "a click on the main window")
        x("xdotool", "windowfocus", "--sync", main[0])
        x("xdotool", "key", "--clearmodifiers", "k")
        app.wait_for(lambda l: any(i["args"]["payload"]["payload"]["key"] == "k" for i in inputs("keydown")), 10,
                     "a key in the main window")
        check(x("xdotool", "search", "--onlyvisible", "--name", f"^{PROMPT_TITLE}$").split() == [str(prompt)],
              "the prompt went away")
        answer(prompt, "alt+n")
        check(app.proc.poll() is None, "the program ended")
        check(sha256(program) == original_hash, "the program changed")
        check(recovery_lines(app) == [], f"unexpected messages: {recovery_lines(app)}")
    finally:
        app.stop()


def main():
    binary, ca_path, secret_key, server_script = (os.path.abspath(a) for a in sys.argv[1:5])
    ensure_display_session(__file__, sys.argv[1:])
    chosen = sys.argv[5:]
    work = tempfile.mkdtemp(prefix="keph-recovery-e2e-")
    server = None
    failures = 0
    try:
        cert, key = make_pki(ca_path, work)
        www = os.path.join(work, "www")
        os.makedirs(www)
        package_hash = publish(www, binary, secret_key)
        server = subprocess.Popen([sys.executable, server_script, "--cert", cert, "--key", key, "--root", www,
                                   "--port", str(RELEASE_PORT)], stdout=subprocess.PIPE, text=True)
        server.stdout.readline()
        tests = ((test_yes_installs_and_restarts, package_hash),
                 (test_no_logs_nothing_and_never_asks_again, sha256(binary)),
                 (test_main_window_takes_input_while_the_prompt_is_up, sha256(binary)))
        for test, expected in tests:
            if chosen and test.__name__ not in chosen:
                continue
            root = tempfile.mkdtemp(prefix="keph-e2e-", dir=work)
            began = time.monotonic()
            try:
                test(binary, root, expected)
                print(f"PASS {test.__name__} ({time.monotonic() - began:.1f}s)")
            except Exception:  # noqa: BLE001 - report every failure and go on
                failures += 1
                print(f"FAIL {test.__name__}\n{traceback.format_exc()}")
    finally:
        if server:
            server.kill()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
