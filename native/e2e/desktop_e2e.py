#!/usr/bin/env python3
"""Desktop end-to-end tests: the real binary (test deployment) under Xvfb and a private
D-Bus session, observed from outside: its JSON event lines, X11 window properties, exit
codes and the files it writes.

    desktop_e2e.py <path to keph-agent-ridor> [test name ...]
"""
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_close import request_close  # noqa: E402

TITLE = "Keph Agent Ridor"
IDENTIFIER = "com.hollin.keph-team"
CALLBACK = "vorn://auth/callback?code=one-time-code&state=s%20t"


class Instance:
    """One run of the program with its event lines collected."""

    def __init__(self, binary, env, args=()):
        self.lines = []
        self._queue = queue.Queue()
        self.stderr_path = os.path.join(env["HOME"], f"stderr-{time.monotonic_ns()}.log")
        self._stderr = open(self.stderr_path, "w")
        self.proc = subprocess.Popen([binary, *args], env=env, stdout=subprocess.PIPE,
                                     stderr=self._stderr, text=True, cwd=env["HOME"])
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            try:
                line = json.loads(raw)
            except ValueError:
                continue
            self.lines.append(line)
            self._queue.put(line)

    def wait_for(self, predicate, timeout=30, what="event"):
        for line in list(self.lines):
            if predicate(line):
                return line
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                line = self._queue.get(timeout=0.2)
            except queue.Empty:
                if self.proc.poll() is not None and self._queue.empty():
                    break
                continue
            if predicate(line):
                return line
        raise AssertionError(f"no {what} within {timeout}s; exit={self.proc.poll()}; "
                             f"lines={self.lines[-8:]}; stderr={self.stderr()[-2000:]}")

    def observed(self, event, timeout=15):
        line = self.wait_for(lambda l: l.get("name") == "event.emit"
                             and l["args"].get("event") == "keph-test://observed"
                             and l["args"]["payload"].get("event") == event,
                             timeout, f"observation {event}")
        return line["args"]["payload"]["payload"]

    def command(self, name, timeout=15):
        return self.wait_for(lambda l: l.get("name") == name, timeout, f"command {name}")

    def stderr(self):
        with open(self.stderr_path) as f:
            return f.read()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        self._stderr.close()


def fresh_env(root):
    env = {k: v for k, v in os.environ.items()
           if k in ("PATH", "DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "LANG")}
    env.update(HOME=root, XDG_DATA_HOME=f"{root}/data", XDG_CONFIG_HOME=f"{root}/config",
               XDG_CACHE_HOME=f"{root}/cache", XDG_RUNTIME_DIR=f"{root}/run",
               NO_AT_BRIDGE="1", WEBKIT_DISABLE_DMABUF_RENDERER="1", KEPH_TEST_EVENTS="1")
    os.makedirs(f"{root}/run", mode=0o700)
    return env


def x(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=30).stdout


def windows_named(title, pid):
    # Other desktop tests may share the display: count only this process's windows.
    return x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", f"^{title}$").split()


def running_copies(binary, env):
    """Processes of this binary that belong to this test's runtime folder."""
    count = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.path.realpath(f"/proc/{pid}/exe") != os.path.realpath(binary):
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = f.read().split(b"\0")
            with open(f"/proc/{pid}/stat") as f:
                if f.read().split(")")[-1].split()[0] == "Z":
                    continue
        except OSError:
            continue
        if f"XDG_RUNTIME_DIR={env['XDG_RUNTIME_DIR']}".encode() in environ:
            count += 1
    return count


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def test_window_page_second_launch_and_close(binary, root):
    env = fresh_env(root)
    app = Instance(binary, env)
    try:
        ready = app.wait_for(lambda l: l.get("type") == "page-ready", 30, "page-ready")
        check(ready["value"] is True, f"report_frontend_ready answered {ready}")

        load = app.observed("load")
        check(load == {"origin": "keph://app", "secure": True, "styleApplied": "fixed"},
              f"page loaded as {load} (the nonce-carrying style must apply)")
        check(app.command("app.version")["value"] == "0.1.84", "app.version")
        check(app.command("deep_link.get_current")["value"] is None, "no start link expected")

        answers = app.observed("hostile")
        check(len(answers) == 6, f"hostile answers: {answers}")
        for answer in answers:
            parsed = json.loads(answer)
            check(parsed["ok"] is False and parsed["error"], f"hostile message answered {answer}")

        policy = app.observed("policy")
        check(policy == {"inlineScriptBlocked": True, "evalBlocked": True}, f"policy not enforced: {policy}")
        bridge = app.observed("bridge")
        check(bridge == {"kept": True, "frozen": True}, f"the bridge could be replaced: {bridge}")
        location = app.observed("still-here")
        check(location.startswith("keph://app/"), f"the page navigated away to {location}")

        x("xdotool", "search", "--all", "--sync", "--onlyvisible", "--pid", str(app.proc.pid), "--name", f"^{TITLE}$")
        ids = windows_named(TITLE, app.proc.pid)
        check(len(ids) == 1, f"expected one window named {TITLE!r}, found {ids}")
        window = int(ids[0])
        hints = x("xprop", "-id", str(window), "WM_NORMAL_HINTS")
        check("program specified minimum size: 1024 by 720" in hints, f"size hints: {hints}")
        info = x("xwininfo", "-id", str(window))
        check("Width: 1280" in info and "Height: 800" in info, f"window geometry: {info}")

        entry = f"{env['XDG_DATA_HOME']}/applications/{IDENTIFIER}.desktop"
        with open(entry) as f:
            text = f.read()
        check("MimeType=x-scheme-handler/vorn;" in text and os.path.realpath(binary) in text,
              f"desktop entry: {text}")
        with open(f"{env['XDG_CONFIG_HOME']}/mimeapps.list") as f:
            check(f"x-scheme-handler/vorn={IDENTIFIER}.desktop;" in f.read(), "mimeapps.list line")

        time.sleep(0.5)
        # The page's own scripts and styles must pass the served policy. (Network requests the
        # web UI makes to hosts outside this deployment are the policy working, not a fault.)
        violations = [l["args"]["payload"]["payload"] for l in app.lines if l.get("name") == "event.emit"
                      and l["args"]["payload"].get("event") == "csp-violation"]
        own = [v for v in violations if v["directive"].startswith(("script-src", "style-src", "default-src"))]
        check(not own, f"policy violations by the page's own files: {own}")

        second = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=30,
                                cwd=root)
        check(second.returncode == 0, f"second launch exited {second.returncode}: {second.stderr}")
        check("page-ready" not in second.stdout, "second launch opened a page")
        check(app.proc.poll() is None, "the running copy ended")
        check(running_copies(binary, env) == 1, "more than one copy is running")
        check(len(windows_named(TITLE, app.proc.pid)) == 1, "a second window appeared")

        linked = subprocess.run([binary, CALLBACK], env=env, capture_output=True, text=True,
                                timeout=30, cwd=root)
        check(linked.returncode == 0, f"linked launch exited {linked.returncode}: {linked.stderr}")
        delivered = app.observed("deep-link://new-url")
        check(delivered == [CALLBACK], f"page got {delivered}")
        check(running_copies(binary, env) == 1, "more than one copy after the linked launch")

        request_close(window)
        code = app.proc.wait(timeout=15)
        check(code == 0, f"closing the window exited {code}: {app.stderr()[-2000:]}")
        check(not os.path.exists(f"{env['XDG_RUNTIME_DIR']}/{IDENTIFIER}.sock"),
              "single-instance socket left behind")
    finally:
        app.stop()


def test_start_link_and_scheme_rewritten_on_start(binary, root):
    env = fresh_env(root)
    apps = f"{env['XDG_DATA_HOME']}/applications"
    os.makedirs(apps)
    os.makedirs(env["XDG_CONFIG_HOME"])
    with open(f"{apps}/{IDENTIFIER}.desktop", "w") as f:
        f.write("[Desktop Entry]\nExec=/moved/away %u\n")
    with open(f"{env['XDG_CONFIG_HOME']}/mimeapps.list", "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/vorn=other.desktop;\ntext/html=b.desktop;\n")

    app = Instance(binary, env, [CALLBACK])
    try:
        current = app.command("deep_link.get_current", 30)
        check(current["value"] == [CALLBACK], f"get_current answered {current}")
        with open(f"{apps}/{IDENTIFIER}.desktop") as f:
            text = f.read()
        check("/moved/away" not in text and os.path.realpath(binary) in text, f"entry not rewritten: {text}")
        with open(f"{env['XDG_CONFIG_HOME']}/mimeapps.list") as f:
            mimeapps = f.read()
        check(f"x-scheme-handler/vorn={IDENTIFIER}.desktop;" in mimeapps and "other.desktop" not in mimeapps
              and "text/html=b.desktop;" in mimeapps, f"mimeapps.list: {mimeapps}")
    finally:
        app.stop()

    # A crashed copy leaves its socket behind; the next start must take it over.
    app = Instance(binary, {**env, "KEPH_TEST_EXIT_AFTER_READY": "1"})
    try:
        app.wait_for(lambda l: l.get("type") == "page-ready", 30, "page-ready after a crash")
        check(app.proc.wait(timeout=15) == 0, "exit after ready")
    finally:
        app.stop()


def test_watchdog_starts_recovery_fifteen_seconds_after_setup(binary, root):
    env = fresh_env(root)
    started = time.monotonic()
    app = Instance(binary, {**env, "KEPH_TEST_IGNORE_READY": "1"})
    try:
        app.wait_for(lambda l: l.get("type") == "page-ready", 30, "the ignored ready report")
        line = None
        while time.monotonic() - started < 40 and line is None:
            line = next((l for l in app.stderr().splitlines() if l.startswith("[desktop-recovery] ")), None)
            time.sleep(0.2)
        elapsed = time.monotonic() - started
        check(line is not None, f"no recovery line within 40s: {app.stderr()[-2000:]}")
        check(15 <= elapsed < 30, f"recovery began {elapsed:.1f}s after launch")
        check(app.proc.poll() is None, "the program ended after recovery")
    finally:
        app.stop()


def test_hostile_page_writes_nothing_and_the_program_answers(binary, root):
    env = fresh_env(root)
    downloads = os.path.join(root, "Downloads")
    for folder in (downloads, os.path.join(root, ".config", "autostart"),
                   os.path.join(downloads, ".config", "autostart"), env["XDG_CONFIG_HOME"]):
        os.makedirs(folder, exist_ok=True)
    # xdg-user-dirs disables a folder by pointing it at the home folder.
    with open(os.path.join(env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
        f.write('XDG_DESKTOP_DIR="$HOME/"\nXDG_DOCUMENTS_DIR="$HOME"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "hostile_page_probe.js")) as f:
        script = f.read().replace("__HOME__", root).replace("__DOWNLOADS__", downloads)
    script_file = os.path.join(root, "hostile.js")
    with open(script_file, "w") as f:
        f.write(script)
    app = Instance(binary, {**env, "KEPH_TEST_SCRIPT_FILE": script_file, "KEPH_TEST_NO_PROBE": "1"})
    try:
        results = app.observed("hostile-first", 60) + app.observed("hostile-second", 60)
        for r in results:
            print(("PASS " if r["ok"] else "FAIL ") + r["name"] + ("" if r["ok"] else f": {r['detail']}"))
        check(len(results) == 16, f"{len(results)} results: {results}")
        check(all(r["ok"] for r in results), "hostile page checks failed")
        for written in (".bashrc", ".profile", "notes.txt", ".config/autostart/evil.desktop",
                        "Downloads/.hidden", "Downloads/.config/autostart/evil.desktop"):
            check(not os.path.exists(os.path.join(root, written)), f"{written} was written")
        check(not os.path.exists("/tmp/keph-hostile-root.txt"), "a file was written at the root")
        check(app.proc.poll() is None, f"the program ended: {app.stderr()[-2000:]}")
    finally:
        app.stop()


def test_fatal_start_failures_exit_101(binary, root):
    # Setup cannot register the "vorn" scheme: its data folder is a file.
    env = fresh_env(root)
    with open(env["XDG_DATA_HOME"], "w") as f:
        f.write("not a folder")
    run = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=60, cwd=root)
    check(run.returncode == 101, f"setup failure exited {run.returncode}")
    check("Failed to setup app: " in run.stderr, f"stderr: {run.stderr[-2000:]}")

    # The single-instance facility refuses a fallback folder that others can enter.
    env = fresh_env(os.path.join(root, "second"))
    del env["XDG_RUNTIME_DIR"]
    env["TMPDIR"] = os.path.join(root, "second")
    os.makedirs(os.path.join(env["TMPDIR"], f"{IDENTIFIER}-{os.getuid()}"), mode=0o755)
    os.chmod(os.path.join(env["TMPDIR"], f"{IDENTIFIER}-{os.getuid()}"), 0o755)
    run = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=60, cwd=root)
    check(run.returncode == 101, f"facility failure exited {run.returncode}")
    check("error while running application: refusing the single-instance folder" in run.stderr,
          f"stderr: {run.stderr[-2000:]}")
    check("page-ready" not in run.stdout, "a window opened despite the failure")


def main():
    binary = os.path.abspath(sys.argv[1])
    sys.argv[1] = binary
    if not os.environ.get("DISPLAY"):
        # Outside the test command's Xvfb: bring our own display and session bus.
        os.execvp("dbus-run-session", ["dbus-run-session", "--", "xvfb-run", "-a", "-s",
                                       "-screen 0 1280x800x24 -nolisten tcp", sys.executable,
                                       os.path.abspath(__file__), *sys.argv[1:]])
    failures = 0
    tests = (test_window_page_second_launch_and_close, test_start_link_and_scheme_rewritten_on_start,
             test_watchdog_starts_recovery_fifteen_seconds_after_setup, test_fatal_start_failures_exit_101,
             test_hostile_page_writes_nothing_and_the_program_answers)
    chosen = sys.argv[2:]
    unknown = set(chosen) - {t.__name__ for t in tests}
    if unknown:
        sys.exit(f"unknown tests: {sorted(unknown)}")
    for test in tests:
        if chosen and test.__name__ not in chosen:
            continue
        root = tempfile.mkdtemp(prefix="keph-e2e-")
        started = time.monotonic()
        try:
            test(binary, root)
            print(f"PASS {test.__name__} ({time.monotonic() - started:.1f}s)")
        except Exception:  # noqa: BLE001 - report every failure and go on
            failures += 1
            print(f"FAIL {test.__name__}\n{traceback.format_exc()}")
        finally:
            shutil.rmtree(root, ignore_errors=True)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
