#!/usr/bin/env python3
"""Desktop end-to-end tests of sending in the chat of the built program (test deployment),
against the loopback backend: Enter and Shift+Enter as real key presses, the queue, Stop before
the send is answered, failed sends, a refused plan decision and a refused task completion.

    chat_send_e2e.py <keph-agent-ridor> <test CA path> <minisign test key> <loopback_server.py>
                     <dev-backend/cli.mjs> [test name ...]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chat_turn_e2e import STOP, real_double_click, sent_messages  # noqa: E402
from desktop_e2e import check, x  # noqa: E402
from web_ui_e2e import (CHAT_AGENT, COMPOSER, Desktop, chat_plan, click_at, main, main_window, poll,  # noqa: E402
                        prepare_chat, signed_in_again, step, type_and_send)

SEND = '.composer__send[data-mode="send"]'


def refuse_once(backend, method, path, status, error_code):
    backend.call("/__test/replies", "DELETE")
    backend.call("/__test/replies", "PUT", {"method": method, "path": path, "status": status, "times": 1,
                                            "envelope": {"success": False, "code": status, "message": "refused",
                                                         "errorCode": error_code}})


def test_enter_sends_and_shift_enter_breaks_the_line(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    # About five seconds of answer: the thinking is opened and read while it still streams.
    answer = ("The disk holds 40 GB of rotated logs from the last nine days. Compress them, keep the last seven, "
              "and the alert on db-2 clears within the hour.")
    thinking = "Looking at the disk usage first."
    prepare_chat(backend, "desk-keys", {"text": answer, "thinking": thinking, "sender_id": f"agent:{CHAT_AGENT}",
                                        "chunk_size": 6, "batch": 1, "interval_ms": 200})
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            "desk-keys",
            {"name": "two-lines", "selector": COMPOSER, "value": "line one\nline two", "timeoutMs": 60000},
            {"name": "thinking-toggle", "visible": True, "selector": ".collaboration-chat-panel__thinking-toggle",
             "timeoutMs": 60000},
            {"name": "thinking", "selector": ".collaboration-chat-panel__thinking-viewport", "text": thinking,
             "timeoutMs": 30000},
            {"name": "still-streaming", "selector": STOP},
            {"name": "answered", "selector": "[data-message-id]", "text": answer, "timeoutMs": 60000},
            {"name": "counted", "selector": "[data-message-id]", "text": answer, "count": True}))
        window = main_window(app)
        step(app, "input", 60)
        x("xdotool", "windowfocus", "--sync", window)
        x("xdotool", "type", "--delay", "15", "line one")
        x("xdotool", "key", "--clearmodifiers", "shift+Return")
        x("xdotool", "type", "--delay", "15", "line two")
        step(app, "two-lines", 30)
        check(sent_messages(backend, "desk-keys") == [], "Shift+Enter sent the message")
        time.sleep(0.6)
        x("xdotool", "key", "--clearmodifiers", "Return")
        # The thinking folds once the answer starts; opened, it reads in full while the answer goes on.
        click_at(window, step(app, "thinking-toggle", 60)["rect"])
        step(app, "thinking", 30)
        step(app, "still-streaming", 10)
        step(app, "answered", 60)
        check(step(app, "counted")["count"] == 1, "the answer shows more than once")
        sent = sent_messages(backend, "desk-keys")
        check([m["content"] for m in sent] == ["line one\nline two"], f"the turn sent {sent}")
    finally:
        desktop.stop()


def test_a_message_sent_while_the_answer_streams_waits_and_starts_by_itself(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    prepare_chat(backend, "desk-queue", {"text": "x" * 400, "sender_id": f"agent:{CHAT_AGENT}", "chunk_size": 4,
                                         "batch": 1, "interval_ms": 40})
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            "desk-queue",
            {"name": "running", "selector": STOP, "timeoutMs": 60000},
            {"name": "queued", "selector": "body", "text": "1 个排队中", "timeoutMs": 30000},
            {"name": "started", "selector": "body", "text": "1 个排队中", "gone": True, "timeoutMs": 60000}))
        window = main_window(app)
        type_and_send(app, window, "first question")
        step(app, "running", 60)
        x("xdotool", "type", "--delay", "15", "second question")
        time.sleep(0.6)
        x("xdotool", "key", "--clearmodifiers", "Return")
        step(app, "queued", 30)
        check([m["content"] for m in sent_messages(backend, "desk-queue")] == ["first question"],
              "the queued message was sent while the answer ran")
        step(app, "started", 60)
        poll(lambda: len(sent_messages(backend, "desk-queue")) == 2, 20)
        contents = [m["content"] for m in sent_messages(backend, "desk-queue")]
        check(contents == ["first question", "second question"], f"the turn sent {contents}")
    finally:
        desktop.stop()


def test_stop_before_the_send_is_answered_sends_one_cancel(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    prepare_chat(backend, "desk-early-stop", {"text": "y" * 200, "sender_id": f"agent:{CHAT_AGENT}", "chunk_size": 4,
                                              "batch": 1, "interval_ms": 50})
    # The service answers the send 3 s late: Stop, pressed as soon as it shows, comes before that.
    backend.call("/__test/sessions/desk-early-stop/config", "PUT", {"send_delay_ms": 3000})
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            "desk-early-stop",
            {"name": "stop", "visible": True, "selector": STOP, "timeoutMs": 60000},
            {"name": "send-again", "selector": SEND, "timeoutMs": 30000}))
        window = main_window(app)
        type_and_send(app, window, "stop me")
        stop = step(app, "stop", 30)
        real_double_click(window, stop["rect"])
        step(app, "send-again", 30)
        poll(lambda: backend.call("/__test/sessions/desk-early-stop")["cancels"], 10)
        time.sleep(1)
        state = backend.call("/__test/sessions/desk-early-stop")
        check(len(state["cancels"]) == 1, f"cancels sent: {state['cancels']}")
        check(len(backend.requests(f"/api/v1/sessions/desk-early-stop/messages/{state['cancels'][0]}/cancel")) == 1,
              "more than one cancel request reached the service")
        check("y" * 200 not in str(state["events"]), "the answer ran to its end although it was stopped")
    finally:
        desktop.stop()


# A failed send loses nothing: in an ordinary session the message stays with Retry, which sends the same
# body; in a shared session the draft stays in the composer and goes again with the same request id.
FAILED_SENDS = [
    {"session": "desk-fail", "record": {},
     "after": [{"name": "retry", "visible": True, "selector": ".message-list__actions button", "text": "重试",
                "timeoutMs": 30000}]},
    {"session": "desk-fail-shared",
     "record": {"source_type": "scheduled_job",
                "shared_session": {"enabled": True, "writable": True, "waiting_runs": 0}},
     "after": [{"name": "toast", "selector": "body", "text": "消息未被确认，草稿已保留，请重试。",
                "timeoutMs": 30000},
               {"name": "kept", "selector": COMPOSER, "value": "please answer", "timeoutMs": 10000}]},
]


def test_a_failed_send_keeps_the_message_and_sends_the_same_body_again(binary, root, tools):
    backend = tools["backend"]
    for case in FAILED_SENDS:
        session = case["session"]
        home = os.path.join(root, session)
        os.makedirs(home)
        desktop = Desktop(binary, home)
        prepare_chat(backend, session, {"text": "Recovered.", "sender_id": f"agent:{CHAT_AGENT}"}, case["record"])
        backend.call(f"/__test/sessions/{session}/config", "PUT", {"send_failures": 1})
        try:
            app, _, _ = signed_in_again(desktop, backend, chat_plan(
                session, *case["after"],
                {"name": "answered", "selector": "[data-message-id]", "text": "Recovered.", "timeoutMs": 60000}))
            window = main_window(app)
            type_and_send(app, window, "please answer")
            if "retry" in [s["name"] for s in case["after"]]:
                click_at(window, step(app, "retry", 30)["rect"])
            else:
                step(app, "toast", 30)
                step(app, "kept", 10)
                x("xdotool", "windowfocus", "--sync", window)
                time.sleep(0.6)
                x("xdotool", "key", "--clearmodifiers", "Return")
            step(app, "answered", 60)
            bodies = sent_messages(backend, session)
            check(len(bodies) == 2, f"{session}: sent {bodies}")
            check(bodies[0] == bodies[1], f"{session}: the second send differs: {bodies}")
            check(bodies[0]["content"] == "please answer", f"{session}: sent {bodies[0]}")
        finally:
            desktop.stop()


def test_a_refused_plan_decision_reads_the_plan_again_then_says_so(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    session = "desk-plan-stale"
    answer = "Compressed the rotated logs."
    prepare_chat(backend, session, {"text": answer, "sender_id": f"agent:{CHAT_AGENT}", "chunk_size": 8,
                                    "interval_ms": 20,
                                    "plan": {"plan_id": "plan-stale",
                                             "steps": [{"item_id": "only", "title": "Only step"}]}})
    approve = {"selector": ".chat-plan-dock button", "text": "批准计划", "visible": True, "timeoutMs": 60000}
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            session,
            {"name": "approve", **approve},
            {"name": "changed", "selector": "body", "text": "计划状态已变化，请查看当前计划后再提交",
             "timeoutMs": 30000},
            {"name": "approve-again", **approve},
            {"name": "step", "selector": ".chat-plan-step", "text": "Only step", "timeoutMs": 60000}))
        window = main_window(app)
        type_and_send(app, window, "free some space")
        first = step(app, "approve", 60)
        refuse_once(backend, "POST", f"/api/v1/sessions/{session}/messages", 409, "plan_conflict")
        reads = lambda: (len(backend.requests(f"/api/v1/sessions/{session}")),  # noqa: E731
                         len(backend.requests(f"/api/v1/sessions/{session}/bootstrap")))
        before = reads()
        click_at(window, first["rect"])
        step(app, "changed", 30)
        after = reads()
        check(after[0] > before[0] and after[1] > before[1], f"the plan was not read again: {before} -> {after}")
        check(len(backend.call("/__test/replies/log")) == 1, "the refused decision was sent more than once")
        click_at(window, step(app, "approve-again", 30)["rect"])
        step(app, "step", 60)
    finally:
        backend.call("/__test/replies", "DELETE")
        desktop.stop()


def test_a_refused_task_completion_takes_its_divider_away(binary, root, tools):
    backend, desktop = tools["backend"], Desktop(binary, root)
    session = "desk-close-fail"
    divider = ".collaboration-chat-panel__message-divider--task-close"
    prepare_chat(backend, session, None)
    refuse_once(backend, "PUT", f"/api/v1/sessions/{session}/status", 500, "server_error")
    try:
        app, _, _ = signed_in_again(desktop, backend, chat_plan(
            session,
            # Seen however briefly it shows: the service's refusal may come back within a frame.
            {"name": "divider-shown", "selector": divider, "watch": "aria-label"},
            {"name": "complete", "selector": "button", "text": "完成任务",
             "click": True},
            {"name": "confirm", "selector": "[role=alertdialog] button", "text": "完成并生成报告", "click": True},
            {"name": "refused", "selector": "body", "text": "无法更新会话状态，请重试", "timeoutMs": 30000},
            {"name": "divider-gone", "selector": divider, "gone": True, "timeoutMs": 10000},
            {"name": "complete-again", "selector": "button", "text": "完成任务",
             "timeoutMs": 10000}))
        step(app, "refused", 60)
        check(app.observed("divider-shown", 5).get("value") == "任务已完成", "the divider did not show at once")
        step(app, "divider-gone", 10)
        step(app, "complete-again", 10)
        log = [e for e in backend.call("/__test/replies/log") if e["path"] == f"/api/v1/sessions/{session}/status"]
        check(len(log) == 1, f"status requests answered: {log}")
    finally:
        backend.call("/__test/replies", "DELETE")
        desktop.stop()


TESTS = [test_enter_sends_and_shift_enter_breaks_the_line,
         test_a_message_sent_while_the_answer_streams_waits_and_starts_by_itself,
         test_stop_before_the_send_is_answered_sends_one_cancel,
         test_a_failed_send_keeps_the_message_and_sends_the_same_body_again,
         test_a_refused_plan_decision_reads_the_plan_again_then_says_so,
         test_a_refused_task_completion_takes_its_divider_away]


if __name__ == "__main__":
    main(TESTS)
