#!/usr/bin/env python3
"""Desktop end-to-end tests of the agent creation wizard in the built program (test deployment),
with the loopback backend, the page driver and the helpers of web_ui_e2e.py: the copilot's
candidates reach the screen while its stream, carried by the native HTTP facility, is still open,
and the install step's "Copy" puts the exact command on the X clipboard.

    agents_e2e.py <keph-agent-ridor> <test CA path> <minisign test key> <loopback_server.py>
                  <dev-backend/cli.mjs> [test name ...]
"""
import html
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import check, x  # noqa: E402
import web_ui_e2e  # noqa: E402
from web_ui_e2e import Desktop, poll, signed_in_again, step  # noqa: E402

COPILOT_STREAM = "/api/v1/agent/copilot/stream"
CANDIDATE = ".agent-create-candidate"
INSTALL_CODE = ".agent-install-guide__command code"
# The desktop starts in Chinese.
PROMPT = "每天早上检查看板并总结"
RECOMMENDED_TITLE = "为你推荐的智能体"
BLANK_AGENT = "创建空白智能体"
NEXT = "下一步"
CONFIRM_AND_CREATE = "确认并创建"
CONFIRM = "确认"
COPY = "复制"
COPIED = "安装命令已复制"
SHOW_KEY = "显示 API 密钥"
MASK = "••••••••"



def native_requests_to(app, path):
    """The page's requests to a backend path that went out through the native HTTP facility."""
    return [line for line in app.lines
            if line.get("name") == "http.fetch" and path in json.dumps(line.get("args"))]


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                          timeout=10).stdout


def real_click(app, rect):
    """A click by the X server: the page may write the clipboard only inside a user's own gesture."""
    window = x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.proc.pid),
               "--name", "^Keph Agent Ridor$").split()[0]
    x("xdotool", "mousemove", "--window", window, str(int(rect["x"] + rect["width"] / 2)),
      str(int(rect["y"] + rect["height"] / 2)), "click", "1")


def test_copilot_candidates_show_before_the_stream_ends(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    backend.call("/__test/agent-wizard", "DELETE")
    # Small pieces, and the reply held open after its last piece until the test lets it end.
    backend.call("/__test/agent-wizard/copilot", "POST", {"script": "deltas", "delayMs": 20, "chunk": 12, "hold": True})
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-create", "route": "/agents/create"},
            {"name": "prompt", "selector": "form.agent-create-discovery__prompt textarea", "type": PROMPT,
             "timeoutMs": 60000},
            {"name": "generate", "selector": "form.agent-create-discovery__prompt button[type=submit]:not([disabled])",
             "click": True},
            {"name": "first-candidate", "selector": CANDIDATE, "timeoutMs": 60000},
            {"name": "recommended", "selector": "h2, h3", "text": RECOMMENDED_TITLE, "timeoutMs": 60000},
            {"name": "candidates", "selector": CANDIDATE, "count": True}])
        step(app, "first-candidate", 90)
        check(backend.call("/__test/agent-wizard/copilot")["open"] == 1,
              "the copilot's stream had ended before its first candidate showed")
        streams = backend.requests(COPILOT_STREAM)
        check(len(streams) == 1 and streams[0]["method"] == "POST", f"copilot requests {streams}")
        check(native_requests_to(app, COPILOT_STREAM), "the copilot's stream did not go through the native facility")

        backend.call("/__test/agent-wizard/copilot/release", "POST", {})
        step(app, "recommended", 30)
        # The loopback answers a Chinese prompt with two candidates.
        check(step(app, "candidates")["count"] == 2, "not every candidate was shown")
        poll(lambda: backend.call("/__test/agent-wizard/copilot")["open"] == 0)
        check(backend.call("/__test/agent-wizard/copilot")["open"] == 0, "the copilot's stream stayed open")
    finally:
        backend.call("/__test/agent-wizard", "DELETE")
        desktop.stop()


def test_install_command_copy_reaches_the_x_clipboard(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    backend.call("/__test/agent-wizard", "DELETE")
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-create", "route": "/agents/create"},
            {"name": "blank", "selector": "button", "text": BLANK_AGENT, "click": True, "timeoutMs": 60000},
            {"name": "name", "selector": ".agent-profile-step__name input", "type": "Desk Copy Check"},
            {"name": "next", "selector": "button", "text": NEXT, "click": True},
            {"name": "create", "selector": "button:not([disabled])", "text": CONFIRM_AND_CREATE, "click": True,
             "timeoutMs": 30000},
            {"name": "confirm", "selector": "[role=dialog] button", "text": CONFIRM, "click": True},
            {"name": "masked", "selector": INSTALL_CODE, "text": MASK, "timeoutMs": 60000},
            {"name": "copy", "selector": ".agent-install-guide__command-actions button:not([disabled])", "text": COPY},
            # Waits for the test's own click on "Copy", then shows the key to read the command.
            {"name": "copied", "selector": "body", "text": COPIED, "timeoutMs": 60000},
            {"name": "reveal", "selector": ".agent-install-guide__command button", "text": SHOW_KEY, "click": True},
            {"name": "revealed", "selector": INSTALL_CODE, "text": "kak_"},
            {"name": "page", "traces": True}])
        step(app, "masked", 120)
        copy = step(app, "copy")
        before = clipboard()
        real_click(app, copy["rect"])
        pasted = before
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and pasted == before:
            pasted = clipboard()
            time.sleep(0.2)
        step(app, "copied")
        step(app, "revealed")
        markup = json.loads(step(app, "page")["traces"])["html"]
        shown = re.search(r'class="agent-install-guide__command"[^>]*>\s*<pre>\s*<code>(.*?)</code>', markup, re.S)
        check(shown, "the install command is not on the page")
        command = html.unescape(shown.group(1))
        check(MASK not in pasted and "kak_" in pasted, f"the clipboard holds no full command: {pasted!r}")
        check(pasted == command, f"the clipboard holds {pasted!r}, the page shows {command!r}")
    finally:
        desktop.stop()


TESTS = [test_copilot_candidates_show_before_the_stream_ends, test_install_command_copy_reaches_the_x_clipboard]


if __name__ == "__main__":
    web_ui_e2e.main(TESTS)
