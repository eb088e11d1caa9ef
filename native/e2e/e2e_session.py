"""Runs a desktop test inside its own display and session bus when it was started without one."""
import os
import sys


def ensure_display_session(script, args):
    if os.environ.get("DISPLAY"):
        return
    os.execvp("dbus-run-session", ["dbus-run-session", "--", "xvfb-run", "-a", "-s",
                                   "-screen 0 1280x800x24 -nolisten tcp", sys.executable,
                                   os.path.abspath(script), *args])
