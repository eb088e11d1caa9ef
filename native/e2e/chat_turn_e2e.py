#!/usr/bin/env python3
"""Desktop end-to-end tests of a chat turn's controls in the built program (test deployment),
against the loopback backend: a file attached through the system's file chooser and sent, a plan
approved and its step confirmed, a running answer stopped. Real clicks and key presses (xdotool);
the page script of web_ui_e2e.py plays the rest of the user and reports what the page shows.

    chat_turn_e2e.py <keph-agent-ridor> <test CA path> <minisign test key> <loopback_server.py>
                     <dev-backend/cli.mjs> [test name ...]
"""
import hashlib
import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import check, x  # noqa: E402
from web_ui_e2e import (CHAT_AGENT, COMPOSER, Desktop, chat_plan, click_at, main, main_window, poll,  # noqa: E402
                        prepare_chat, save_dialog, signed_in_again, step, type_and_send)

STOP = '.composer__send[data-mode="stop"]'
# WebKit's own chooser for a file field that takes several files (GTK's dialog: no portal here).
FILE_CHOOSER = "^(Select Files|选择文件)$"


def sent_messages(backend, session):
    return backend.call(f"/__test/sessions/{session}")["messages"]


def real_double_click(window, rect):
    """Two real clicks on one spot, as a hurried user gives them."""
    click_at(window, rect)
    x("xdotool", "click", "1")


def choose_file(chooser, path):
    """Answers the chooser as a user does: the path typed into its location field, then Enter."""
    x("xdotool", "windowfocus", "--sync", chooser)
    x("xdotool", "key", "--clearmodifiers", "ctrl+l")
    x("xdotool", "type", "--delay", "5", path)
    # The field's completion may still be busy with the last keys and take the first Enter for itself:
    # Enter again while the dialog stays.
    for _ in range(5):
        x("xdotool", "key", "--clearmodifiers", "Return")
        poll(lambda: not x("xdotool", "search", "--onlyvisible", "--name", FILE_CHOOSER).split(), 2)
        if not x("xdotool", "search", "--onlyvisible", "--name", FILE_CHOOSER).split():
            return
    raise AssertionError("the file chooser did not take the typed path")


def test_a_file_chosen_in_the_system_dialog_reaches_the_service_byte_for_byte(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    reply = "Read the capture."
    prepare_chat(backend, "desk-attach", {"text": reply, "sender_id": f"agent:{CHAT_AGENT}"})
    # Binary bytes of every value (a text-only path would hide a transcoding) in a name with a space,
    # which the dialog and the form both carry. The name stays ASCII: xdotool types a letter outside the
    # keyboard map by remapping a key for a moment, which a loaded X server can race into another letter.
    body = bytes(range(256)) * 700 + os.urandom(4099)
    folder = os.path.join(root, "captures")
    os.makedirs(folder)
    path = os.path.join(folder, "tcp dump-1.pcap")
    with open(path, "wb") as f:
        f.write(body)
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            "desk-attach",
            {"name": "plus", "visible": True, "selector": ".composer__plus"},
            {"name": "local-files", "visible": True, "selector": ".ui-action-menu__item", "text": "本地文件",
             "timeoutMs": 30000},
            {"name": "uploaded", "selector": '.composer-attachment[data-status="uploaded"]', "text": "tcp dump-1.pcap",
             "timeoutMs": 60000},
            {"name": "input-again", "selector": COMPOSER, "focus": True},
            {"name": "answered", "selector": "[data-message-id]", "text": reply, "timeoutMs": 60000}))
        window = main_window(app)
        step(app, "input", 60)
        # The chooser opens only from the user's own gesture: real clicks on the menu and its item.
        click_at(window, step(app, "plus", 30)["rect"])
        click_at(window, step(app, "local-files", 30)["rect"])
        choose_file(save_dialog(FILE_CHOOSER, 30), path)
        step(app, "uploaded", 60)
        uploads = backend.call("/__test/sessions/desk-attach")["uploads"]
        check(len(uploads) == 1, f"uploads received: {uploads}")
        check(uploads[0]["name"] == "tcp dump-1.pcap", f"the file arrived as {uploads[0]['name']!r}")
        check(uploads[0]["size"] == len(body) and uploads[0]["sha256"] == hashlib.sha256(body).hexdigest(),
              f"the file arrived with {uploads[0]['size']} bytes, not the {len(body)} chosen, or other bytes")
        type_and_send(app, window, "what does the capture show?")
        step(app, "answered", 60)
        sent = sent_messages(backend, "desk-attach")
        check(len(sent) == 1 and sent[0]["content"] == "what does the capture show?", f"the turn sent {sent}")
        check(uploads[0]["asset_uuid"] in json.dumps(sent[0]), f"the message does not carry the upload: {sent[0]}")
    finally:
        desktop.stop()


def test_a_plan_approved_and_its_step_confirmed_send_one_decision_each(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    answer = "Compressed 38 GB of old logs; db-2 is at 61 percent now."
    prepare_chat(backend, "desk-plan", {"text": answer, "sender_id": f"agent:{CHAT_AGENT}", "chunk_size": 8,
                                        "interval_ms": 20,
                                        "plan": {"plan_id": "plan-disk",
                                                 "steps": [{"section_id": "fix", "item_id": "rotate",
                                                            "title": "Compress rotated logs"}]}})
    waiting_step = ".chat-plan-step--awaiting_confirmation button"
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            "desk-plan",
            {"name": "approve", "visible": True, "selector": ".chat-plan-dock button", "text": "批准计划",
             "timeoutMs": 60000},
            {"name": "continue", "visible": True, "selector": waiting_step, "text": "继续", "timeoutMs": 60000},
            {"name": "answered", "selector": "[data-message-id]", "text": answer, "timeoutMs": 60000},
            {"name": "step-done", "selector": waiting_step, "gone": True, "timeoutMs": 30000},
            {"name": "counted", "selector": "[data-message-id]", "text": answer, "count": True}))
        window = main_window(app)
        step(app, "ready", 60)
        type_and_send(app, window, "free some space on db-2")
        real_double_click(window, step(app, "approve", 60)["rect"])
        real_double_click(window, step(app, "continue", 60)["rect"])
        step(app, "answered", 60)
        step(app, "step-done", 30)
        check(step(app, "counted")["count"] == 1, "the answer shows more than once")
        sent = sent_messages(backend, "desk-plan")
        decisions = [m["metadata"].get("plan_action") or m["metadata"].get("event_type") or m["content"] for m in sent]
        check(decisions == ["free some space on db-2", "approve", "plan_step_action"], f"the turn sent {decisions}")
        check(sent[2]["metadata"].get("action") == "continue" and sent[2]["metadata"].get("item_id") == "rotate",
              f"the step's decision: {sent[2]['metadata']}")
    finally:
        desktop.stop()


def shown_words(traces):
    """The numbered words of the answer that the page's markup shows, as a set of their numbers."""
    return {int(n) for n in re.findall(r"\bw(\d+)\b", json.loads(traces)["html"])}


def test_stop_ends_a_running_answer_with_one_cancel(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    words = " ".join(f"w{i}" for i in range(400))
    # About 24 s of answer: Stop lands well inside it.
    prepare_chat(backend, "desk-stop", {"text": words, "sender_id": f"agent:{CHAT_AGENT}", "chunk_size": 5, "batch": 1,
                                        "interval_ms": 60})
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            "desk-stop",
            {"name": "stop", "visible": True, "selector": STOP, "timeoutMs": 60000},
            {"name": "streaming", "selector": ".collaboration-chat-panel__output-preview", "text": "w12",
             "timeoutMs": 60000},
            {"name": "stopped", "selector": STOP, "gone": True, "timeoutMs": 30000},
            {"name": "shown", "traces": True},
            {"name": "composer-again", "selector": COMPOSER},
            # A while later (the test types into the composer once it has waited): the same answer.
            {"name": "later", "selector": COMPOSER, "value": "later", "timeoutMs": 60000},
            {"name": "shown-later", "traces": True}))
        window = main_window(app)
        step(app, "ready", 60)
        type_and_send(app, window, "count slowly")
        stop = step(app, "stop", 60)
        step(app, "streaming", 60)
        real_double_click(window, stop["rect"])
        step(app, "stopped", 30)
        traces = step(app, "shown")["traces"]
        shown = shown_words(traces)
        check(399 not in shown, "the whole answer shows although it was stopped")
        # What streamed before Stop stays on screen, as a stopped answer, not a failed run.
        check(12 in shown, f"the text streamed before Stop is gone: {sorted(shown)[:10]}")
        markup = json.loads(traces)["html"]
        check("当前智能体运行已中断" not in markup and "was interrupted" not in markup, "a stopped answer shows as a failed run")
        poll(lambda: backend.call("/__test/sessions/desk-stop")["cancels"], 10)
        logged = len(backend.call("/__test/sessions/desk-stop")["events"])
        composer = step(app, "composer-again", 30)
        time.sleep(2)
        click_at(window, composer["rect"])
        x("xdotool", "type", "--delay", "15", "later")
        later = shown_words(step(app, "shown-later", 30)["traces"])
        check(later == shown, f"the answer went on after Stop: {sorted(later - shown)[:10]}")
        state = backend.call("/__test/sessions/desk-stop")
        check(len(state["events"]) == logged, f"the run went on after the cancel: {state['events'][logged:][:3]}")
        check(words not in json.dumps(state["events"]), "the whole answer was produced: Stop came too late")
        check(len(state["cancels"]) == 1, f"cancels sent: {state['cancels']}")
        check(len(backend.requests(f"/api/v1/sessions/desk-stop/messages/{state['cancels'][0]}/cancel")) == 1,
              "more than one cancel request reached the service")
        check([m["content"] for m in state["messages"]] == ["count slowly"], f"the turn sent {state['messages']}")
    finally:
        desktop.stop()


TESTS = [test_a_file_chosen_in_the_system_dialog_reaches_the_service_byte_for_byte,
         test_a_plan_approved_and_its_step_confirmed_send_one_decision_each,
         test_stop_ends_a_running_answer_with_one_cancel]


if __name__ == "__main__":
    main(TESTS)
