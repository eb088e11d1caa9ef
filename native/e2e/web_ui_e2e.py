#!/usr/bin/env python3
"""Desktop end-to-end tests of the real web UI in the built program (test deployment): the
page talks to the loopback backend (dev-backend over HTTPS with the build's test CA) through
the native facilities, a small page script plays the user (web_ui_driver.js), the system's
https handler is a recorder registered in the test's own XDG folders, and the test follows
from outside: the program's command lines, the backend's recorded requests, the keyring and
the files on disk.

    web_ui_e2e.py <keph-agent-ridor> <test CA path> <minisign test key> <loopback_server.py>
                  <dev-backend/cli.mjs> [test name ...]
"""
import base64
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.error
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import Instance, check, fresh_env, x  # noqa: E402
from recovery_e2e import RELEASE_PORT, install_copy, make_pki, publish, sha256  # noqa: E402
from x11_close import request_close  # noqa: E402

BACKEND_PORT = 47831  # fixed by the test deployment's page preset and HTTP scope
BACKEND = f"https://127.0.0.1:{BACKEND_PORT}"
HAND_OFF = f"{BACKEND}/sso/handoff"
PICKER_SUBMIT = "form.login-page__form button[type=submit]:not([disabled])"
SIGNED_IN = ".app-shell"
# The default route sends a signed-in user on to the agent list, a page of its own that loads on
# demand, so the address settles a moment after the shell appears.
AGENT_LIST = ".agents-page"
CONFIRM_DIALOG = ".ui-alert-dialog"
CONFIRM_ACCEPT = ".ui-alert-dialog__footer .ui-button--primary"
CONFIRM_DECLINE = ".ui-alert-dialog__footer .ui-button--cancel"
UPDATE_DIALOG = ".desktop-update-modal"
UPDATE_INSTALL = ".desktop-update-modal .ui-button--primary:not([disabled])"
SETTINGS_NAV = ".settings-center-nav"
CLIENTS_NAV_ITEM = ".settings-clients-nav-icon"
USAGE_CHART = ".usage-trend canvas"
CHECK_FOR_UPDATES = ".settings-desktop-actions button"
# The desktop starts in Chinese.
INSTALLED_TAB_TEXT = "已安装"
# The shell's own question follows the system's language, not the page's.
CLOSE_QUESTION = "^(关闭窗口|Close window)$"
DOWNLOAD_ITEM_TEXT = "下载"


def ensure_session(args, script=None):
    """Runs the test script in its own display, session bus and unlocked keyring when started without."""
    if os.environ.get("DISPLAY"):
        return
    # A fresh keyring folder: a keyring left by another run may not unlock with this password.
    keyring_home = tempfile.mkdtemp(prefix="keph-web-ui-keyring-")
    os.environ.update(XDG_DATA_HOME=keyring_home, XDG_CONFIG_HOME=keyring_home, XDG_CACHE_HOME=keyring_home)
    shell = ('printf "%s" e2e-pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null && '
             'exec "$0" "$@"')
    os.execvp("dbus-run-session", ["dbus-run-session", "--", "xvfb-run", "-a", "-s",
                                   "-screen 0 1280x800x24 -nolisten tcp", "sh", "-c", shell,
                                   sys.executable, os.path.abspath(script or sys.argv[0]), *args])


class Backend:
    """The loopback backend (dev-backend) over HTTPS, and its test routes."""

    def __init__(self, cli, cert, key, ca_path):
        self.proc = subprocess.Popen(["node", cli, "--port", str(BACKEND_PORT), "--tls", cert, key],
                                     stdout=subprocess.PIPE, text=True)
        first = self.proc.stdout.readline()
        check(first.startswith("{"), f"the backend did not start: {first!r}")
        self.context = ssl.create_default_context(cafile=ca_path)

    def call(self, path, method="GET", body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(BACKEND + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, context=self.context, timeout=10) as r:
            return json.load(r)

    def requests(self, path):
        return [r for r in self.call("/__test/requests") if r["path"] == path]

    def follow_hand_off(self, url):
        """What the browser does with the hand-off page: the console's redirect, not followed."""
        class NoRedirect(urllib.request.HTTPRedirectHandler):
            def redirect_request(self, *args):
                return None
        opener = urllib.request.build_opener(NoRedirect, urllib.request.HTTPSHandler(context=self.context))
        try:
            opener.open(url, timeout=10)
        except urllib.error.HTTPError as answer:
            check(answer.code == 302, f"hand-off answered {answer.code}")
            return answer.headers["Location"]
        raise AssertionError("the hand-off page did not redirect")

    def stop(self):
        self.proc.kill()
        self.proc.wait()


class Desktop:
    """A test home with the recording https handler, and launches of the program in it."""

    def __init__(self, binary, root):
        self.binary, self.root = binary, root
        self.env = fresh_env(root)
        self.opened_file = os.path.join(root, "opened-urls.txt")
        recorder = os.path.join(root, "record-url")
        with open(recorder, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.opened_file}"\n')
        os.chmod(recorder, 0o755)
        apps = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps)
        with open(os.path.join(apps, "keph-e2e-browser.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=e2e browser\n"
                    f"Exec={recorder} %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n")
        os.makedirs(self.env["XDG_CONFIG_HOME"])
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/https=keph-e2e-browser.desktop\n"
                    "x-scheme-handler/http=keph-e2e-browser.desktop\n")
        self.instances = []

    def launch(self, plan, args=(), program=None):
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_ui_driver.js")) as f:
            script = f.read().replace("__PLAN__", json.dumps(plan))
        path = os.path.join(self.root, f"driver-{len(self.instances)}.js")
        with open(path, "w") as f:
            f.write(script)
        env = dict(self.env, KEPH_TEST_SCRIPT_FILE=path, KEPH_TEST_NO_PROBE="1")
        app = Instance(program or self.binary, env, args)
        self.instances.append(app)
        # On a loaded machine the shared X server now and then refuses one connection: the
        # program then ends at once, before its first line, saying so. That launch is repeated
        # once; any other early end is the test's to see.
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline and app.proc.poll() is None and not app.lines:
            time.sleep(0.05)
        if app.proc.poll() == 101 and "the toolkit could not start" in app.stderr():
            print("note: the display refused the program once; launching it again")
            app = Instance(program or self.binary, env, args)
            self.instances.append(app)
        return app

    def forward(self, link):
        """A second launch with a link: it hands the link to the running program and ends."""
        second = subprocess.run([self.binary, link], env=self.env, cwd=self.root,
                                capture_output=True, text=True, timeout=30)
        check(second.returncode == 0, f"second launch ended {second.returncode}: {second.stderr[-1000:]}")

    def opened(self, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.opened_file):
                with open(self.opened_file) as f:
                    urls = f.read().split()
                if urls:
                    return urls
            time.sleep(0.1)
        raise AssertionError("nothing was handed to the system browser")

    def stop(self):
        for app in self.instances:
            app.stop()


def step(app, name, timeout=30):
    seen = app.observed(name, timeout)
    check(seen.get("found") is not False, f"step {name}: not found on {seen.get('href')}: {seen.get('text')!r}")
    return seen


def files_holding(root, needle):
    """Files below root holding the text, as UTF-8 or as UTF-16 (the web view's local storage)."""
    forms = (needle.encode(), needle.encode("utf-16-le"))
    hits = []
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            try:
                with open(path, "rb") as f:
                    data = f.read()
                    if any(form in data for form in forms):
                        hits.append(os.path.relpath(path, root))
            except OSError:
                continue
    return hits


def stored_token(app, backend):
    """The scope the page stored a token for, and that token as the page then sent it."""
    line = app.wait_for(lambda l: l.get("name") == "token_store_set" and l.get("ok"), 30, "token_store_set")
    check(line["args"]["token"] == "[redacted]", "the command log shows the token")
    poll(lambda: any("x-ai-auth-token" in r["headers"] for r in backend.requests("/api/v1/current")), 15)
    sent = [r["headers"]["x-ai-auth-token"] for r in backend.requests("/api/v1/current")
            if "x-ai-auth-token" in r["headers"]]
    check(sent, "no request carried the session token")
    token = sent[0]
    check(not any(token in json.dumps(l) for l in app.lines), "the token reached the command log")
    return line["args"]["scope"], token


def sign_in_through_picker(desktop, backend):
    """Picker → hand-off in the system browser → console → callback link → signed in."""
    app = desktop.launch([{"name": "picker", "selector": PICKER_SUBMIT, "click": True},
                          {"name": "signed-in", "selector": SIGNED_IN, "timeoutMs": 60000},
                          {"name": "agent-list", "selector": AGENT_LIST, "timeoutMs": 60000}])
    step(app, "picker")
    hand_off = desktop.opened()[0]
    check(hand_off.startswith(HAND_OFF + "?"), f"hand-off address {hand_off}")
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(hand_off).query)
    check(query.get("client") == ["vorn"] and query["returnUrl"][0].startswith("vorn://auth/callback"),
          f"hand-off query {query}")
    callback = backend.follow_hand_off(hand_off)
    check(callback.startswith("vorn://auth/callback") and "idCode=" in callback, f"callback {callback}")
    desktop.forward(callback)
    step(app, "signed-in", 60)
    return app, step(app, "agent-list", 60)


def signed_in_again(desktop, backend, steps=()):
    """Signs in through the picker, then starts the program again, signed in, with more steps."""
    app, _ = sign_in_through_picker(desktop, backend)
    scope, token = stored_token(app, backend)
    app.stop()
    again = desktop.launch([{"name": "signed-in", "selector": SIGNED_IN, "timeoutMs": 60000}, *steps])
    step(again, "signed-in", 60)
    return again, scope, token


def poll(predicate, timeout=10):
    deadline = time.monotonic() + timeout
    while not predicate() and time.monotonic() < deadline:
        time.sleep(0.1)


def test_sign_in_round_trip(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    try:
        app, signed_in = sign_in_through_picker(desktop, backend)
        check("/agents" in signed_in["href"], f"signed in on {signed_in['href']}")
        scope, token = stored_token(app, backend)

        exchanges = backend.requests("/api/v1/auth/token")
        check(len(exchanges) == 1 and "id_code=lb-code-" in exchanges[0]["query"], f"exchanges {exchanges}")
        current = backend.requests("/api/v1/current")
        check(current and all(r["headers"].get("x-ai-auth-token") == token for r in current),
              f"GET /api/v1/current headers {[r['headers'] for r in current]}")
        check(all(r["headers"].get("host") == f"127.0.0.1:{BACKEND_PORT}" for r in exchanges + current),
              "requests went to another host")
        check("x-ai-auth-token" not in exchanges[0]["headers"], "the exchange carried a session token")
        check(all(r["headers"].get("accept") == "application/json" and r["headers"].get("accept-language") == "zh"
                  for r in exchanges + current), f"request headers {[r['headers'] for r in exchanges + current]}")

        found = subprocess.run(["secret-tool", "search", "--all", "account", scope], env=desktop.env,
                               capture_output=True, text=True, timeout=30)
        check(f"secret = {token}" in found.stdout + found.stderr, f"keyring search for {scope}: {found.stdout}")
        # The scope record reaches the web view's storage on disk (written a moment later); its token does not.
        poll(lambda: files_holding(root, "ws-loopback-1"), 15)
        app.stop()
        check(files_holding(root, "ws-loopback-1"), "the web view's storage is not below the test home")
        check(files_holding(root, token) == [], f"the token is in {files_holding(root, token)}")

        # A new start finds the session in the keyring: signed in without another exchange.
        again = desktop.launch([{"name": "signed-in", "selector": SIGNED_IN, "timeoutMs": 60000}])
        step(again, "signed-in", 60)
        check(len(backend.requests("/api/v1/auth/token")) == 1, "the restart exchanged another id code")
        check(len(backend.requests("/api/v1/current")) > len(current), "the restart did not load the user")
    finally:
        desktop.stop()


def test_unsolicited_callback_asks_first(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    try:
        app = desktop.launch([{"name": "picker", "selector": PICKER_SUBMIT},
                              {"name": "confirm", "selector": CONFIRM_DIALOG},
                              {"name": "accept", "selector": CONFIRM_ACCEPT, "click": True},
                              {"name": "signed-in", "selector": SIGNED_IN, "timeoutMs": 60000}])
        step(app, "picker")
        # A link this program did not ask for (the console answered someone else's hand-off).
        callback = backend.follow_hand_off(HAND_OFF + "?client=vorn&reason=missing_session&returnUrl="
                                           + urllib.parse.quote("vorn://auth/callback"))
        desktop.forward(callback)
        step(app, "confirm")
        check(backend.requests("/api/v1/auth/token") == [], "the id code was exchanged before the user agreed")
        step(app, "signed-in", 60)
        check(len(backend.requests("/api/v1/auth/token")) == 1, "no exchange after the user agreed")
    finally:
        desktop.stop()


def test_callback_of_another_hand_off_asks_first(binary, root, tools):
    """Our hand-off is open, but the link that arrives belongs to another: it waits for the user."""
    backend, desktop = tools["backend"], Desktop(binary, root)
    try:
        app = desktop.launch([{"name": "picker", "selector": PICKER_SUBMIT, "click": True},
                              {"name": "confirm", "selector": CONFIRM_DIALOG},
                              {"name": "decline", "selector": CONFIRM_DECLINE, "click": True},
                              {"name": "dismissed", "selector": CONFIRM_DIALOG, "gone": True},
                              {"name": "signed-in", "selector": SIGNED_IN, "timeoutMs": 60000}])
        step(app, "picker")
        ours = desktop.opened()[0]
        return_url = urllib.parse.parse_qs(urllib.parse.urlsplit(ours).query)["returnUrl"][0]
        value = urllib.parse.parse_qs(urllib.parse.urlsplit(return_url).query).get("handOff", [""])[0]
        check(len(value) == 32, f"the hand-off's return address carries no one-time value: {return_url}")

        foreign = backend.follow_hand_off(HAND_OFF + "?client=vorn&reason=missing_session&returnUrl="
                                          + urllib.parse.quote("vorn://auth/callback"))
        desktop.forward(foreign)
        step(app, "confirm")
        step(app, "dismissed")
        check(backend.requests("/api/v1/auth/token") == [], "the other hand-off's id code was exchanged")

        desktop.forward(backend.follow_hand_off(ours))
        step(app, "signed-in", 60)
        exchanges = backend.requests("/api/v1/auth/token")
        check(len(exchanges) == 1, f"exchanges {exchanges}")
    finally:
        desktop.stop()


def test_declined_callback_keeps_the_session(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    try:
        app, scope, token = signed_in_again(desktop, backend, [
            {"name": "confirm", "selector": CONFIRM_DIALOG},
            {"name": "decline", "selector": CONFIRM_DECLINE, "click": True},
            {"name": "dismissed", "selector": CONFIRM_DIALOG, "gone": True},
            {"name": "still-signed-in", "selector": SIGNED_IN}])
        callback = backend.follow_hand_off(HAND_OFF + "?client=vorn&reason=missing_session&returnUrl="
                                           + urllib.parse.quote("vorn://auth/callback"))
        desktop.forward(callback)
        step(app, "confirm")
        step(app, "dismissed")
        check("/agents" in step(app, "still-signed-in")["href"], "the declined link moved the page")
        check(len(backend.requests("/api/v1/auth/token")) == 1, "the declined link's id code was exchanged")
        check(not any(l.get("name") == "token_store_delete" for l in app.lines), "the declined link dropped the session")
        check(app.wait_for(lambda l: l.get("name") == "token_store_get" and l.get("ok"), 5)["value"] == "[redacted]",
              f"no stored session of {scope} was read")
        last = backend.requests("/api/v1/current")[-1]
        check(last["headers"].get("x-ai-auth-token") == token, f"the session of {scope} is not the stored one")
    finally:
        desktop.stop()


def test_stream_pieces_and_cancel_through_native_http(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    try:
        backend.call("/__test/me-stream", "DELETE")
        # The scope is the one the first sign-in stores; the loopback account fixes it.
        app, scope, token = signed_in_again(desktop, backend, [
            {"name": "events", "stream": {"url": f"{BACKEND}/api/v1/me/stream", "scope": "loopback:ws-loopback-1",
                                          "workspace": "ws-loopback-1", "lines": 2}}])
        check(scope == "loopback:ws-loopback-1", f"stored scope {scope}")
        check(app.observed("events:head")["status"] == 200, "the stream did not open")
        # Each event is written only after the one before reached the page: pieces, not one body.
        for n in (1, 2):
            backend.call("/__test/me-stream/events", "POST", {"events": [{"type": "e2e", "n": n}]})
            app.wait_for(lambda l, n=n: l.get("name") == "event.emit"
                         and l["args"]["payload"].get("event") == "events:line"
                         and l["args"]["payload"]["payload"].get("n") == n, 15, f"line {n}")
        check(step(app, "events")["lines"] == [{"type": "e2e", "n": 1}, {"type": "e2e", "n": 2}], "lines")
        poll(lambda: backend.call("/__test/me-stream")["open"] == 0)
        state = backend.call("/__test/me-stream")
        mine = [c for c in state["connections"] if c["token"] == token]
        check(state["open"] == 0 and mine and mine[-1]["closedAt"] is not None,
              f"the cancelled transfer still holds the connection: {state}")
        check(mine[-1]["workspace"] == "ws-loopback-1", f"workspace header {mine[-1]['workspace']}")
    finally:
        desktop.stop()


def test_external_link_goes_to_the_opener(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    try:
        before = 1  # the hand-off page of the sign-in
        app, _, _ = signed_in_again(desktop, backend, [{"name": "outside", "link": "https://example.org/docs?from=e2e"}])
        stayed = step(app, "outside")
        check(stayed["href"].startswith("keph://app/"), f"the window left the app: {stayed['href']}")
        poll(lambda: len(desktop.opened()) > before)
        check(desktop.opened()[before:] == ["https://example.org/docs?from=e2e"],
              f"handed to the browser: {desktop.opened()[before:]}")
    finally:
        desktop.stop()


def test_update_dialog_installs_and_relaunches(binary, root, tools):
    www = os.path.join(root, "www")
    os.makedirs(www)
    package_hash = publish(www, binary, tools["secret_key"])
    release = subprocess.Popen([sys.executable, tools["server_script"], "--cert", tools["cert"], "--key", tools["key"],
                                "--root", www, "--port", str(RELEASE_PORT)], stdout=subprocess.PIPE, text=True)
    release.stdout.readline()
    desktop = Desktop(binary, root)
    try:
        program = install_copy(binary, root)
        app = desktop.launch([{"name": "progress", "selector": "[role=progressbar]", "watch": "aria-valuenow"},
                              {"name": "update-dialog", "selector": UPDATE_DIALOG, "text": "Recovery test"},
                              {"name": "install", "selector": UPDATE_INSTALL, "click": True, "once": True}], program=program)
        dialog = step(app, "update-dialog", 60)
        check("0.1.85" in dialog["text"], f"the dialog does not name the version: {dialog['text']!r}")
        step(app, "install")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and not (
                os.path.exists(program) and sha256(program) == package_hash
                and os.readlink(f"/proc/{app.proc.pid}/exe") == program
                and sum(1 for l in app.lines if l.get("type") == "page-ready") >= 2):
            time.sleep(0.2)
        check(sha256(program) == package_hash, "the program was not replaced by the package")
        check(sum(1 for l in app.lines if l.get("type") == "page-ready") >= 2, "the updated program did not start")
        first_life = app.lines[:[i for i, l in enumerate(app.lines) if l.get("type") == "page-ready"][1]]
        values = [float(l["args"]["payload"]["payload"]["value"]) for l in first_life
                  if l.get("name") == "event.emit" and l["args"]["payload"].get("event") == "progress"]
        check(values and values[-1] == 100 and values == sorted(values), f"progress values {values}")
        print(f"progress: {len(values)} values up to {values[-1]}")
    finally:
        desktop.stop()
        release.kill()
        release.wait()


def test_settings_have_no_clients_page_and_the_usage_chart_keeps_the_policy(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-clients", "route": "/settings/clients"},
            {"name": "settings", "selector": SETTINGS_NAV},
            {"name": "no-clients-item", "selector": CLIENTS_NAV_ITEM, "gone": True, "timeoutMs": 3000},
            {"name": "to-usage", "route": "/settings/token-stats"},
            {"name": "usage-chart", "selector": USAGE_CHART, "timeoutMs": 60000},
            {"name": "violations", "violations": True}])
        step(app, "to-clients", 60)
        settings = step(app, "settings", 60)
        # The desktop downloads no installers: its clients page sends the user on (replacing the address).
        check("/settings/clients" not in settings["href"] and "/settings/" in settings["href"],
              f"the clients page stayed: {settings['href']}")
        check(step(app, "no-clients-item")["found"], "the navigation offers the clients page")
        step(app, "usage-chart", 60)
        violations = step(app, "violations")["violations"]
        check(violations == [], f"the usage page broke the content policy: {violations}")
    finally:
        desktop.stop()


def test_check_for_updates_reaches_the_update_flow(binary, root, tools):
    www = os.path.join(root, "www")
    os.makedirs(www)
    desktop = Desktop(binary, root)
    release = None
    try:
        # No release host yet: the start-up check and the first press find nothing, so only a press
        # made once a release is published can open the dialog.
        app, _, _ = signed_in_again(desktop, tools["backend"], [
            {"name": "to-settings", "route": "/settings/general"},
            {"name": "check", "selector": CHECK_FOR_UPDATES, "click": True, "until": UPDATE_DIALOG,
             "everyMs": 2000, "timeoutMs": 120000}])
        poll(lambda: sum(1 for l in app.lines if l.get("name") == "updater.check") >= 2, 60)
        check(not any(l.get("name") == "event.emit" and l["args"]["payload"].get("event") == "check"
                      for l in app.lines), "a dialog opened before a release was published")
        publish(www, binary, tools["secret_key"])
        release = subprocess.Popen([sys.executable, tools["server_script"], "--cert", tools["cert"], "--key",
                                    tools["key"], "--root", www, "--port", str(RELEASE_PORT)],
                                   stdout=subprocess.PIPE, text=True)
        release.stdout.readline()
        dialog = step(app, "check", 120)
        check("0.1.85" in dialog["element"], f"the dialog does not name the version: {dialog['element']!r}")
        check(sum(1 for l in app.lines if l.get("name") == "updater.check") >= 3, "the button asked the updater nothing")
    finally:
        desktop.stop()
        if release:
            release.kill()
            release.wait()


def save_dialog(title, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ids = x("xdotool", "search", "--onlyvisible", "--name", title if title.startswith("^") else f"^{title}$").split()
        if ids:
            return ids[0]
        time.sleep(0.2)
    raise AssertionError(f"no save dialog {title!r} within {timeout}s")


def test_skill_download_saves_through_the_dialog_byte_for_byte(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    name = "bulk-archive"
    # Random text compresses little, so the archive stays above 20 MiB and crosses in many pieces.
    payload = base64.b64encode(os.urandom(21 * 1024 * 1024)).decode()
    skill = backend.call("/__test/skills/seed", "POST", {"name": name, "files": {
        "SKILL.md": f"---\nname: {name}\ndescription: large package\n---\n# {name}\n", "data.txt": payload}})
    with urllib.request.urlopen(f"{BACKEND}/api/v1/skills/{skill['uuid']}/package/download",
                                context=backend.context, timeout=60) as r:
        archive = r.read()
    check(len(archive) > 20 * 1024 * 1024, f"the sample archive is only {len(archive)} bytes")
    card = f'[data-testid="skill-card-{skill["uuid"]}"]'
    plan = [{"name": "to-skills", "route": "/settings/skills"},
            {"name": "installed", "selector": "[role=tab]", "text": INSTALLED_TAB_TEXT, "click": True, "pointer": True,
             "timeoutMs": 60000},
            {"name": "menu", "selector": f"{card} button.skill-card-menu:not([disabled])", "click": True,
             "pointer": True, "timeoutMs": 60000},
            {"name": "download", "selector": "[role=menuitem]", "text": DOWNLOAD_ITEM_TEXT, "click": True}]
    downloads = os.path.join(root, "Downloads")
    os.makedirs(downloads, exist_ok=True)
    target = os.path.join(downloads, f"{name}.zip")
    try:
        app, _, _ = signed_in_again(desktop, backend, plan)
        step(app, "download", 60)
        dialog = save_dialog(f"{name}.zip")
        x("xdotool", "windowfocus", "--sync", dialog)
        x("xdotool", "key", "--clearmodifiers", "ctrl+a")
        x("xdotool", "type", "--delay", "5", target)
        x("xdotool", "key", "--clearmodifiers", "Return")
        poll(lambda: os.path.exists(target) and os.path.getsize(target) == len(archive), 90)
        check(os.path.exists(target), "nothing was saved")
        with open(target, "rb") as f:
            check(f.read() == archive, f"the saved file differs ({os.path.getsize(target)} of {len(archive)} bytes)")
        writes = [l for l in app.lines if l.get("name") == "fs.write_file"]
        check(len(writes) >= 20, f"the file crossed in {len(writes)} pieces")
        app.stop()

        # A cancelled dialog writes nothing and hands nothing to a download.
        os.remove(target)
        before = sorted(os.listdir(downloads))
        again = desktop.launch([{"name": "signed-in", "selector": SIGNED_IN, "timeoutMs": 60000}, *plan])
        step(again, "download", 60)
        dialog = save_dialog(f"{name}.zip")
        x("xdotool", "windowfocus", "--sync", dialog)
        x("xdotool", "key", "--clearmodifiers", "Escape")
        again.wait_for(lambda l: l.get("name") == "dialog.save", 30, "the dialog's answer")
        time.sleep(2)
        check(not any(l.get("name") == "fs.write_file" for l in again.lines), "a cancelled save wrote a file")
        check(sorted(os.listdir(downloads)) == before, f"the cancelled save left {os.listdir(downloads)}")
    finally:
        desktop.stop()


def test_copied_intake_address_reaches_the_system_clipboard(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    name = "Jira fault triage"
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-intake", "route": "/agents/agt-release/workspace/task-intake"},
            {"name": "menu", "selector": f'button[aria-label="{name} 的更多操作"]', "click": True, "pointer": True,
             "timeoutMs": 60000},
            {"name": "view-url", "selector": "[role=menuitem]", "text": "查看 Webhook URL", "click": True},
            {"name": "copy", "selector": "[role=dialog] button", "text": "复制 Webhook URL"}])
        copy = step(app, "copy", 60)
        stored = [h for h in backend.call("/__test/webhooks/state")["hooks"] if h["name"] == name]
        check(stored and stored[0].get("url"), f"the loopback holds no address for {name}")
        # A real click: the page may copy only inside a user's own gesture.
        window = x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.proc.pid),
                   "--name", "^Keph Agent Ridor$").split()[0]
        box = copy["rect"]
        x("xdotool", "mousemove", "--window", window, str(int(box["x"] + box["width"] / 2)),
          str(int(box["y"] + box["height"] / 2)), "click", "1")
        pasted = ""
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and pasted != stored[0]["url"]:
            pasted = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                                    timeout=10).stdout
            time.sleep(0.2)
        check(pasted == stored[0]["url"], f"the clipboard holds {pasted!r}")
    finally:
        desktop.stop()


def test_channel_attachment_saves_through_the_dialog(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    downloads = os.path.join(root, "Downloads")
    os.makedirs(downloads, exist_ok=True)
    target = os.path.join(downloads, "latency-report.csv")
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-channels", "route": "/agents/agt-release/workspace/message-channels"},
            {"name": "account", "selector": 'a[aria-label="打开 Ops Assistant 的渠道详情"]', "click": True,
             "timeoutMs": 60000},
            {"name": "conversation", "selector": 'a[aria-label^="查看详情 · Checkout on-call"]', "click": True,
             "timeoutMs": 60000},
            # The service's name was "../report<BEL>.csv": it arrives without its separator and control character.
            {"name": "attachment", "selector": "button", "text": "report.csv", "click": True, "timeoutMs": 60000}])
        attachment = step(app, "attachment", 60)
        label = attachment["element"].split(">", 1)[1].rsplit("<", 1)[0]
        check(label == "..report.csv", f"the attachment is shown as {label!r}")
        dialog = save_dialog(r"\.*report\.csv")
        x("xdotool", "windowfocus", "--sync", dialog)
        x("xdotool", "key", "--clearmodifiers", "ctrl+a")
        x("xdotool", "type", "--delay", "5", target)
        x("xdotool", "key", "--clearmodifiers", "Return")
        poll(lambda: os.path.exists(target) and os.path.getsize(target) > 0, 30)
        with open(target, "rb") as f:
            check(f.read() == b"minute,p95_ms\n09:00,182\n09:01,179\n", "the saved attachment differs")
    finally:
        desktop.stop()


def main_window(app):
    return x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.proc.pid),
             "--name", "^Keph Agent Ridor$").split()[0]


def click_at(window, rect):
    # Without a window manager a closed dialog leaves the keyboard nowhere: focus explicitly.
    x("xdotool", "windowfocus", "--sync", window)
    x("xdotool", "mousemove", "--window", window, str(int(rect["x"] + rect["width"] / 2)),
      str(int(rect["y"] + rect["height"] / 2)), "click", "1")


def test_closing_with_an_unsaved_note_asks_first(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    source = 'textarea[aria-label="Markdown 源码"]'
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-knowledge", "route": "/agents/agt-release/workspace/knowledge"},
            {"name": "note", "selector": "button", "text": "On-call handbook", "click": True, "timeoutMs": 60000},
            # The note shown first has tabs of its own: the press must reach the handbook's.
            {"name": "handbook", "selector": ".workspace-knowledge__rich", "text": "Welcome to the rotation"},
            {"name": "edit", "selector": "[role=tab]", "text": "编辑", "click": True, "pointer": True},
            # Focused by the page script: a click at a measured spot may land before the layout settles.
            {"name": "source", "selector": source, "focus": True},
            {"name": "typed", "selector": source, "value": "KEPH-UNSAVED", "timeoutMs": 60000},
            {"name": "kept", "selector": source, "value": "KEPH-UNSAVED-AFTER", "timeoutMs": 90000}])
        window = main_window(app)
        step(app, "source", 60)
        x("xdotool", "windowfocus", "--sync", window)
        x("xdotool", "key", "--clearmodifiers", "ctrl+End")
        x("xdotool", "type", "--delay", "20", "KEPH-UNSAVED")
        step(app, "typed", 30)

        request_close(int(window))
        question = save_dialog(CLOSE_QUESTION, 30)
        x("xdotool", "windowfocus", "--sync", question)
        x("xdotool", "key", "--clearmodifiers", "Escape")  # dismissing the question keeps the window
        poll(lambda: not x("xdotool", "search", "--onlyvisible", "--name", CLOSE_QUESTION).split(), 10)
        check(app.proc.poll() is None, "the window closed although the user said no")
        # The field keeps the page's focus while the question is up; the window gets the keyboard back.
        x("xdotool", "windowfocus", "--sync", window)
        x("xdotool", "key", "--clearmodifiers", "ctrl+End")
        x("xdotool", "type", "--delay", "20", "--", "-AFTER")
        step(app, "kept", 30)

        request_close(int(window))
        question = save_dialog(CLOSE_QUESTION, 30)
        x("xdotool", "windowfocus", "--sync", question)
        x("xdotool", "key", "--clearmodifiers", "alt+y")
        app.proc.wait(timeout=30)
        check(app.proc.returncode == 0, f"the program ended with {app.proc.returncode}")
    finally:
        desktop.stop()


CHAT_AGENT = "a-ops"
COMPOSER = ".composer__input"


def prepare_chat(backend, session, auto_answer, record=None):
    backend.call(f"/__test/sessions/{session}/record", "PUT", {
        **(record or {}),
        "name": "Disk pressure on db-2",
        "participants": [{"participant_id": f"agent:{CHAT_AGENT}"}],
        "participant_info": [{"participant_id": f"agent:{CHAT_AGENT}", "kind": "agent", "name": "Ops Agent",
                              "status": "online"}]})
    backend.call(f"/__test/sessions/{session}/config", "PUT", {"auto_answer": auto_answer})


def chat_plan(session, *steps):
    return [{"name": "to-chat", "route": f"/playground/chat?session_uuid={session}"},
            {"name": "composer", "selector": COMPOSER, "timeoutMs": 60000},
            {"name": "ready", "selector": ".composer__reason", "gone": True, "timeoutMs": 60000},
            # Measured once the page has settled: the composer moves while the conversation loads.
            {"name": "input", "selector": COMPOSER, "focus": True},
            *steps]


def type_and_send(app, window, text):
    step(app, "input", 60)
    x("xdotool", "windowfocus", "--sync", window)
    x("xdotool", "type", "--delay", "15", "--", text)
    # Apart from the typing: a Return right behind a typed key counts as typing, not as sending.
    time.sleep(0.6)
    x("xdotool", "key", "--clearmodifiers", "Return")


def test_chat_turn_with_an_approval(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    answer = "Logs rotated. The disk is at 41 percent."
    prepare_chat(backend, "desk-turn", {"text": answer, "thinking": "The rotation needs a shell.",
                                        "sender_id": f"agent:{CHAT_AGENT}", "chunk_size": 6, "interval_ms": 30,
                                        "approval": {"tool_name": "run_command",
                                                     "command": "logrotate -f /etc/logrotate.conf"}})
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            "desk-turn",
            {"name": "approve", "selector": "button", "text": "批准", "visible": True, "timeoutMs": 60000},
            {"name": "answered", "selector": "[data-message-id]", "text": answer, "timeoutMs": 60000},
            {"name": "counted", "selector": "[data-message-id]", "text": answer, "count": True}))
        window = main_window(app)
        step(app, "ready", 60)
        type_and_send(app, window, "rotate the logs on db-2")
        approve = step(app, "approve", 60)
        # Two real clicks in a row: one approval reaches the service.
        click_at(window, approve["rect"])
        x("xdotool", "click", "1")
        # Now and then both clicks land while the card is still being drawn and neither reaches its
        # button (nothing is sent); the user then clicks once more.
        approvals_sent = lambda: [m for m in backend.call("/__test/sessions/desk-turn")["messages"]  # noqa: E731
                                  if (m.get("metadata") or {}).get("approval_id")]
        poll(approvals_sent, 3)
        if not approvals_sent():
            click_at(window, approve["rect"])
        step(app, "answered", 60)
        check(step(app, "counted")["count"] == 1, "the answer shows more than once")
        sent = backend.call("/__test/sessions/desk-turn")["messages"]
        check(sent and sent[0]["content"] == "rotate the logs on db-2", f"the turn sent {sent}")
        approvals = [m for m in sent if (m.get("metadata") or {}).get("approval_id")]
        check(len(approvals) == 1 and approvals[0]["metadata"].get("tool_approval_action") == "approve",
              f"approvals sent: {approvals}")
    finally:
        desktop.stop()


def test_restart_mid_answer_resumes_it_once(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    # About ten seconds of answer, one piece at a time: the program goes while it streams.
    words = " ".join(f"w{i}" for i in range(200))
    prepare_chat(backend, "desk-resume", {"text": words, "thinking": "Reading the logs.", "sender_id": f"agent:{CHAT_AGENT}",
                                          "chunk_size": 5, "batch": 1, "interval_ms": 60})
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            # The live answer is drawn by the output projection until its message arrives.
            "desk-resume", {"name": "streaming", "selector": ".collaboration-chat-panel__output-preview", "text": "w3",
                            "timeoutMs": 60000}))
        window = main_window(app)
        step(app, "ready", 60)
        type_and_send(app, window, "count for me")
        step(app, "streaming", 60)
        app.stop()
        check(words not in json.dumps(backend.call("/__test/sessions/desk-resume")["events"]),
              "the answer had ended before the program went")
        again = desktop.launch([{"name": "signed-in", "selector": SIGNED_IN, "timeoutMs": 60000}, *chat_plan(
            "desk-resume", {"name": "whole", "selector": "[data-message-id]", "text": words, "timeoutMs": 60000},
            {"name": "settled", "selector": ".composer__send[data-mode=\"stop\"]", "gone": True, "timeoutMs": 60000},
            {"name": "counted", "selector": "[data-message-id]", "text": "w0 w1", "count": True})])
        step(again, "whole", 90)
        step(again, "settled", 60)
        counted = step(again, "counted")
        check(counted["count"] == 1, f"the answer shows {counted['count']} times")
        questions = [m for m in backend.call("/__test/sessions/desk-resume")["messages"] if m["content"] == "count for me"]
        check(len(questions) == 1, f"the question was sent {len(questions)} times")
    finally:
        desktop.stop()


def test_a_secret_leaves_no_trace(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    marker = "MARKER-7f3a9c-secret"
    name = "MARKER_SECRET"
    value_field = 'input[name="credential-value"]'
    prepare_chat(backend, "desk-secrets", {"text": "Seen it.", "sender_id": f"agent:{CHAT_AGENT}"})
    # The plan names no value: the driver's script file lives in the test home that is searched.
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            "desk-secrets",
            {"name": "secrets", "selector": "button", "text": "密钥", "click": True, "timeoutMs": 60000},
            {"name": "empty", "selector": ".session-credentials-modal__empty", "timeoutMs": 30000},
            {"name": "add", "selector": "button", "text": "添加变量", "click": True},
            {"name": "name", "selector": 'input[maxlength="128"]', "focus": True},
            {"name": "name-typed", "selector": 'input[maxlength="128"]', "valueLength": len(name), "timeoutMs": 60000},
            {"name": "value", "selector": value_field, "focus": True},
            {"name": "value-typed", "selector": value_field, "valueLength": len(marker), "timeoutMs": 60000},
            {"name": "submit", "selector": "button", "text": "添加变量", "click": True},
            {"name": "added", "selector": "body", "text": "变量已添加", "timeoutMs": 30000},
            {"name": "edit", "selector": f'button[aria-label="编辑 {name}"]', "click": True},
            {"name": "value-again", "selector": value_field, "focus": True},
            {"name": "replaced-typed", "selector": value_field, "valueLength": len(marker) + 2, "timeoutMs": 60000},
            {"name": "save", "selector": "button", "text": "保存", "click": True},
            {"name": "replaced", "selector": "body", "text": "变量已替换", "timeoutMs": 30000},
            {"name": "delete", "selector": f'button[aria-label="删除 {name}"]', "click": True},
            {"name": "confirm", "selector": "[role=alertdialog] button", "text": "删除", "click": True},
            {"name": "deleted", "selector": "body", "text": "密钥已删除", "timeoutMs": 30000},
            {"name": "traces", "traces": True}))
        window = main_window(app)
        for field, text in (("name", name), ("value", marker)):
            step(app, field, 60)
            x("xdotool", "windowfocus", "--sync", window)
            x("xdotool", "type", "--delay", "10", "--", text)
        step(app, "added", 30)
        probe = lambda value: backend.call("/__test/credentials/desk-secrets/probe", "POST", {"name": name, "value": value})
        check(probe(marker)["matches"], "the service did not receive the secret")
        step(app, "value-again", 30)
        x("xdotool", "windowfocus", "--sync", window)
        x("xdotool", "type", "--delay", "10", "--", marker + "-2")
        step(app, "replaced", 30)
        check(probe(marker + "-2")["matches"], "the service did not receive the replacement")
        step(app, "deleted", 30)
        check(probe(marker + "-2")["listed"] == [], "the secret was not deleted")
        traces = step(app, "traces")["traces"]
        check(marker not in traces, "the page keeps the secret in its markup, fields or storage")
        app.stop()
        check(marker not in app.stderr(), "the secret reached the program's error output")
        leaked = [line for line in app.lines if marker in json.dumps(line, ensure_ascii=False)]
        check(leaked == [], f"the secret reached the command log: {leaked[:2]}")
        check(files_holding(root, marker) == [], f"the secret is on disk in {files_holding(root, marker)}")
    finally:
        desktop.stop()


TESTS = [test_sign_in_round_trip, test_unsolicited_callback_asks_first, test_callback_of_another_hand_off_asks_first,
         test_declined_callback_keeps_the_session,
         test_stream_pieces_and_cancel_through_native_http, test_external_link_goes_to_the_opener,
         test_update_dialog_installs_and_relaunches,
         test_settings_have_no_clients_page_and_the_usage_chart_keeps_the_policy,
         test_check_for_updates_reaches_the_update_flow,
         test_skill_download_saves_through_the_dialog_byte_for_byte,
         test_copied_intake_address_reaches_the_system_clipboard,
         test_channel_attachment_saves_through_the_dialog,
         test_closing_with_an_unsaved_note_asks_first, test_chat_turn_with_an_approval,
         test_restart_mid_answer_resumes_it_once, test_a_secret_leaves_no_trace]


def main(tests=None, backend_class=None):
    """Runs `tests` (this file's by default) against one loopback backend, each test in a fresh home."""
    tests = TESTS if tests is None else tests
    backend_class = backend_class or Backend
    binary, ca_path, secret_key, server_script, cli = (os.path.abspath(a) for a in sys.argv[1:6])
    names = sys.argv[6:]
    unknown = set(names) - {test.__name__ for test in tests}
    if unknown:
        sys.exit(f"no such test: {', '.join(sorted(unknown))}")
    ensure_session(sys.argv[1:])
    work = tempfile.mkdtemp(prefix="keph-web-ui-e2e-")
    backend = None
    failures = 0
    try:
        cert, key = make_pki(ca_path, work)
        backend = backend_class(cli, cert, key, ca_path)
        tools = {"backend": backend, "cert": cert, "key": key, "secret_key": secret_key, "server_script": server_script}
        for test in tests:
            if names and test.__name__ not in names:
                continue
            root = tempfile.mkdtemp(prefix="home-", dir=work)
            backend.call("/__test/requests", "DELETE")
            began = time.monotonic()
            try:
                test(binary, root, tools)
                print(f"PASS {test.__name__} ({time.monotonic() - began:.1f}s)")
            except Exception:  # noqa: BLE001 - report every failure and go on
                failures += 1
                print(f"FAIL {test.__name__}\n{traceback.format_exc()}")
    finally:
        if backend:
            backend.stop()
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
