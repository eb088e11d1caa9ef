#!/usr/bin/env python3
"""Desktop end-to-end tests of the bot workspace and the skill marketplace in the built program
(test deployment), with the helpers of web_ui_e2e.py: a marketplace install through the web
view's own network under the desktop content policy, a file of the bot's conversation saved
through the save dialog byte for byte, and the bot's execution view opening in the same window.

    bot_skills_e2e.py <keph-agent-ridor> <test CA path> <minisign test key> <loopback_server.py>
                      <dev-backend/cli.mjs> [test name ...]
"""
import json
import os
import ssl
import subprocess
import sys
import time
import urllib.request
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import check, x  # noqa: E402
import web_ui_e2e  # noqa: E402
from web_ui_e2e import (BACKEND, BACKEND_PORT, Backend, Desktop, poll, save_dialog,  # noqa: E402
                        signed_in_again, step)

# Fixed by the test deployment's page preset and content policy.
MARKETPLACE_PORT = 47832
STORE_PORT = 47834
MARKET_CARD = '[data-testid="market-card-keph-labs-pdf-toolkit"]'
# The desktop starts in Chinese.
INSTALLED_TEXT = "已安装"
TASKS_TEXT = "任务"
FILES_TEXT = "文件"
EXECUTION_TEXT = "查看执行过程"
BACK_TEXT = "返回对话"
BOT_ACTIONS = ".bot-workspace__header-actions button"
BOT_MAIN = "bot-main-agt-release"


class MarketBackend(Backend):
    """The loopback backend with the skill marketplace and its package store on the fixed ports."""

    def __init__(self, cli, cert, key, ca_path):  # noqa: super().__init__ starts without the market's ports
        self.proc = subprocess.Popen(["node", cli, "--port", str(BACKEND_PORT), "--tls", cert, key,
                                      "--marketplace-port", str(MARKETPLACE_PORT), "--store-port", str(STORE_PORT)],
                                     stdout=subprocess.PIPE, text=True)
        first = self.proc.stdout.readline()
        check(first.startswith("{"), f"the backend did not start: {first!r}")
        self.urls = json.loads(first)
        check(self.urls["skillPackageStoreUrl"] == f"https://127.0.0.1:{STORE_PORT}", f"services {self.urls}")
        self.context = ssl.create_default_context(cafile=ca_path)

    def market(self, service, path, method="GET", body=None):
        base = self.urls["skillMarketplaceUrl" if service == "marketplace" else "skillPackageStoreUrl"]
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(base + path, data=data, method=method)
        with urllib.request.urlopen(request, context=self.context, timeout=10) as r:
            return json.load(r)

    def fetch(self, path):
        with urllib.request.urlopen(BACKEND + path, context=self.context, timeout=30) as r:
            return r.read()

    def upload(self, path, name, data):
        boundary = uuid.uuid4().hex
        body = (f"--{boundary}\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\nfile\r\n"
                f"--{boundary}\r\nContent-Disposition: form-data; name=\"file\"; filename=\"{name}\"\r\n"
                "Content-Type: text/plain\r\n\r\n").encode() + data + f"\r\n--{boundary}--\r\n".encode()
        request = urllib.request.Request(BACKEND + path, data=body, method="POST",
                                         headers={"Content-Type": f"multipart/form-data; boundary={boundary}"})
        with urllib.request.urlopen(request, context=self.context, timeout=10) as r:
            return json.load(r)


def test_marketplace_install_keeps_the_content_policy(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    backend.market("store", "/__test/requests", "DELETE")
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-skills", "route": "/settings/skills"},
            {"name": "install", "selector": f'{MARKET_CARD} button[aria-label="安装 PDF Toolkit"]:not([disabled])',
             "click": True, "timeoutMs": 60000},
            {"name": "installed", "selector": f"{MARKET_CARD} button", "text": INSTALLED_TEXT, "timeoutMs": 60000},
            {"name": "violations", "violations": True}])
        step(app, "install", 90)
        step(app, "installed", 90)
        violations = step(app, "violations")["violations"]
        check(violations == [], f"the install broke the content policy: {violations}")
        uploads = backend.call("/__test/skills/state")["uploads"]
        check(len(uploads) == 1, f"{len(uploads)} uploads recorded")
        # The package came from the store itself, by the web view's own network, and only once.
        gets = [r for r in backend.market("store", "/__test/requests") if r["method"] == "GET"]
        check(len(gets) == 1, f"the store answered {len(gets)} package requests")
        check(not any(l.get("name") == "http.fetch" and str(STORE_PORT) in json.dumps(l.get("args", {}))
                      for l in app.lines), "the package went through the backend's HTTP facility")
        # The form crossed to the backend whole: the package under its name and size, the fields beside it.
        with urllib.request.urlopen(backend.urls["skillPackageStoreUrl"] + gets[0]["path"], context=backend.context,
                                    timeout=10) as r:
            package = r.read()
        upload = uploads[0]
        check(upload["fileName"] == os.path.basename(gets[0]["path"]) and upload["size"] == len(package),
              f"the upload carried {upload['fileName']} of {upload['size']} bytes, the store {len(package)}")
        check(upload["fields"].get("scope") == "market" and upload["fields"].get("name") == "PDF Toolkit",
              f"the upload's fields {upload['fields']}")
    finally:
        desktop.stop()


def test_bot_file_saves_through_the_dialog(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    name = "nightly-build.log"
    asset = backend.upload(f"/api/v1/sessions/{BOT_MAIN}/assets", name, b"build log\n")
    asset_uuid = (asset.get("attachment") or {}).get("asset_uuid")
    check(asset_uuid, f"the upload answered {asset}")
    expected = backend.fetch(f"/api/v1/sessions/{BOT_MAIN}/attachments/{asset_uuid}/download")
    downloads = os.path.join(root, "Downloads")
    os.makedirs(downloads, exist_ok=True)
    target = os.path.join(downloads, name)
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-bot", "route": "/agents/agt-release/workspace/bot"},
            {"name": "files", "selector": BOT_ACTIONS, "text": FILES_TEXT, "click": True, "timeoutMs": 60000},
            {"name": "download", "selector": f'button[aria-label="下载 {name}"]:not([disabled])', "click": True,
             "timeoutMs": 60000}])
        step(app, "download", 60)
        dialog = save_dialog(name)
        x("xdotool", "windowfocus", "--sync", dialog)
        x("xdotool", "key", "--clearmodifiers", "ctrl+a")
        x("xdotool", "type", "--delay", "5", target)
        x("xdotool", "key", "--clearmodifiers", "Return")
        poll(lambda: os.path.exists(target) and os.path.getsize(target) == len(expected), 30)
        check(os.path.exists(target), "nothing was saved")
        with open(target, "rb") as f:
            check(f.read() == expected, "the saved file differs from what the service sent")
        check(all(url.startswith(BACKEND + "/sso/") for url in desktop.opened()), "the download was handed to the system browser")
    finally:
        desktop.stop()


def test_bot_execution_view_opens_in_the_same_window(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-bot", "route": "/agents/agt-release/workspace/bot"},
            {"name": "tasks", "selector": BOT_ACTIONS, "text": TASKS_TEXT, "click": True, "timeoutMs": 60000},
            {"name": "task", "selector": ".bot-workspace__task-row", "text": "Clean up stale release branches",
             "click": True, "timeoutMs": 60000},
            {"name": "execution", "selector": ".bot-workspace__execution-link", "text": EXECUTION_TEXT, "click": True},
            {"name": "execution-view", "selector": ".bot-workspace__execution-title",
             "text": "Clean up stale release branches"},
            {"name": "back", "selector": ".bot-workspace__execution-bar button", "text": BACK_TEXT, "click": True},
            {"name": "conversation", "selector": BOT_ACTIONS, "text": TASKS_TEXT}])
        opened_before = desktop.opened()
        link = step(app, "execution", 60)
        check('target="_blank"' in link["element"], f"the link is not the web shell's new-tab link: {link['element']}")
        shown = step(app, "execution-view", 30)
        check("bot_view=execution" in shown["href"] and "source_type=bot_task" in shown["href"],
              f"the execution view's address is {shown['href']}")
        windows = x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.proc.pid), "--name", ".+").split()
        check(len(windows) == 1, f"the program shows {len(windows)} windows")
        back = step(app, "conversation", 30)
        check("bot_view" not in back["href"] and "source_type=bot_main" in back["href"],
              f"back in the conversation at {back['href']}")
        time.sleep(1)
        check(desktop.opened() == opened_before, "the execution view was handed to the system browser")
        check(app.proc.poll() is None, "the program ended")
    finally:
        desktop.stop()


TESTS = [test_marketplace_install_keeps_the_content_policy, test_bot_file_saves_through_the_dialog,
         test_bot_execution_view_opens_in_the_same_window]


if __name__ == "__main__":
    web_ui_e2e.main(TESTS, backend_class=MarketBackend)
