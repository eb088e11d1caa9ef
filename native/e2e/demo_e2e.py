#!/usr/bin/env python3
"""Smoke test of `bash scripts/run.sh`: the demo service started as that script starts it
(dev-backend with its demo workspace, over TLS with the certificates that script makes, handing
out a sign-in callback link of its console) and the client launched with that link. The user
confirms the sign-in, opens a demo task in an agent's workspace, asks a question and sees the
scripted answer stream in: the reply runs (the composer offers Stop), the answer arrives, and the
reply settles.

The client is the test deployment's build (its page script plays the user), so the service runs
on the test deployment's backend port here rather than the local deployment's.

    demo_e2e.py <keph-agent-ridor> <test CA path> <dev-backend/cli.mjs>
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import check  # noqa: E402
from web_ui_e2e import (AGENT_LIST, BACKEND_PORT, CONFIRM_ACCEPT, CONFIRM_DIALOG, SIGNED_IN,  # noqa: E402
                        Desktop, ensure_session, step)

DEMO_SESSION = "demo-release-notes"
DEMO_AGENT = "agt-release"
QUESTION = "Draft the notes for 4.2, please."
# The end of the demo's first scripted answer of that task (dev-backend/demo.mjs).
ANSWER = "Shall I open the pull request"


def demo_pki(cli, ca_path, folder):
    """The demo service's certificates, made as scripts/run.sh makes them; the build trusts ca_path."""
    script = os.path.join(os.path.dirname(os.path.dirname(cli)), "scripts", "demo-pki.sh")
    subprocess.run(["bash", "-c", 'source "$0" && ensure_demo_pki "$1"', script, folder], check=True)
    os.makedirs(os.path.dirname(ca_path), exist_ok=True)
    shutil.copyfile(os.path.join(folder, "ca.pem"), ca_path)
    return os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")


def start_demo_service(cli, cert, key, ca_path):
    proc = subprocess.Popen(["node", cli, "--port", str(BACKEND_PORT), "--tls", cert, key, "--demo", "--ca", ca_path],
                            stdout=subprocess.PIPE, text=True)
    first = proc.stdout.readline()
    check(first.startswith("{"), f"the demo service did not start: {first!r}")
    link = json.loads(first).get("signInLink", "")
    check(link.startswith("vorn://auth/callback?") and "idCode=" in link, f"sign-in link {link!r}")
    return proc, link


def test_demo_answer_streams(binary, root, cli, ca_path, work):
    cert, key = demo_pki(cli, ca_path, os.path.join(work, "pki"))
    service, link = start_demo_service(cli, cert, key, ca_path)
    desktop = Desktop(binary, root)
    try:
        log = ".collaboration-chat-panel__log"
        app = desktop.launch([
            {"name": "confirm", "selector": CONFIRM_DIALOG},
            {"name": "accept", "selector": CONFIRM_ACCEPT, "click": True},
            {"name": "signed-in", "selector": SIGNED_IN, "timeoutMs": 60000},
            {"name": "agent-list", "selector": AGENT_LIST, "text": "Release Steward", "timeoutMs": 60000},
            {"name": "open-task", "route": f"/agents/{DEMO_AGENT}/workspace?session_uuid={DEMO_SESSION}&entry=session-list"},
            {"name": "earlier", "selector": ".collaboration-chat-panel__log", "text": "23 pull requests", "timeoutMs": 60000},
            {"name": "ready", "selector": ".composer__reason", "gone": True, "timeoutMs": 60000},
            {"name": "type", "selector": "textarea.composer__input", "type": QUESTION},
            {"name": "send", "selector": ".composer__send[data-mode=send]:not([disabled])", "click": True},
            {"name": "streaming", "selector": ".composer__send[data-mode=stop]", "timeoutMs": 30000},
            {"name": "answered", "selector": log, "text": ANSWER, "timeoutMs": 60000},
            {"name": "settled", "selector": ".composer__send[data-mode=send]", "timeoutMs": 30000},
        ], args=[link])
        step(app, "confirm", 60)
        step(app, "signed-in", 60)
        step(app, "agent-list", 60)
        step(app, "earlier", 60)
        step(app, "type", 60)
        step(app, "streaming", 30)
        step(app, "answered", 60)
        step(app, "settled", 30)
    finally:
        desktop.stop()
        service.kill()
        service.wait()


def main():
    binary, ca_path, cli = (os.path.abspath(a) for a in sys.argv[1:4])
    ensure_session(sys.argv[1:])
    work = tempfile.mkdtemp(prefix="keph-demo-e2e-")
    began = time.monotonic()
    try:
        test_demo_answer_streams(binary, tempfile.mkdtemp(prefix="home-", dir=work), cli, ca_path, work)
        print(f"PASS test_demo_answer_streams ({time.monotonic() - began:.1f}s)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
