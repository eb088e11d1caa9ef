#!/usr/bin/env python3
"""Desktop end-to-end tests of the knowledge view in the built program (test deployment), with
the helpers and the command line of web_ui_e2e.py:

    knowledge_e2e.py <keph-agent-ridor> <test CA path> <minisign test key> <loopback_server.py>
                     <dev-backend/cli.mjs> [test name ...]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_ui_e2e  # noqa: E402
from desktop_e2e import check  # noqa: E402
from web_ui_e2e import Desktop, signed_in_again, step  # noqa: E402

KNOWLEDGE = "/agents/agt-release/workspace/knowledge"
RICH = ".workspace-knowledge__rich"


def test_note_editor_with_a_table_and_charts_keeps_the_policy(binary, root, tools):
    # The rich editor's table writes column widths and cell alignment; the desktop page's style
    # policy refuses style attributes, so every one of them must come from the stylesheet or the
    # style object instead. Charts draw on canvases under the same policy.
    backend, desktop = tools["backend"], Desktop(binary, root)
    try:
        app, _, _ = signed_in_again(desktop, backend, [
            {"name": "to-knowledge", "route": KNOWLEDGE},
            {"name": "handbook", "selector": "button", "text": "On-call handbook", "click": True, "timeoutMs": 60000},
            {"name": "table", "selector": f"{RICH} table", "text": "Primary", "timeoutMs": 60000},
            # Into the table's cell: the editor's table plugins decorate the cell the selection is in.
            {"name": "cell", "selector": f"{RICH} td", "text": "Jonas", "click": True},
            {"name": "editing", "selector": RICH, "focus": True},
            {"name": "latency", "selector": "button", "text": "Checkout API latency", "click": True},
            {"name": "chart", "selector": ".workspace-knowledge__chart canvas", "timeoutMs": 60000},
            {"name": "chart-table", "selector": ".workspace-knowledge__chart .workspace-knowledge__table", "timeoutMs": 60000},
            {"name": "violations", "violations": True}])
        step(app, "to-knowledge", 60)
        table = step(app, "table", 90)
        check("<td" in table["element"] or "<tbody" in table["element"], f"no table drawn: {table['element']!r}")
        step(app, "editing", 30)
        step(app, "chart", 90)
        step(app, "chart-table", 60)
        violations = step(app, "violations")["violations"]
        check(violations == [], f"the note editor broke the content policy: {violations}")
    finally:
        desktop.stop()


TESTS = [test_note_editor_with_a_table_and_charts_keeps_the_policy]

if __name__ == "__main__":
    # The shared runner (backend, certificates, one home per test) runs this file's tests.
    web_ui_e2e.main(TESTS)
