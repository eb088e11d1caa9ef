#!/usr/bin/env python3
"""Start-up time and memory of the client against the floor (a bare WebKitGTK window that
loads one static page from a custom scheme). Runs the two alternately, each in a fresh
home, under Xvfb and a private D-Bus session.

    startup.py [--runs N] <keph_bench_floor> <keph-agent-ridor (test deployment build)> [more builds...]

Start-up: process launch to the page's first command (the client's first command line,
the floor's "ready" line). Memory: proportional set size (PSS) summed over the process
tree 1.5 s after that moment.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def tree(pid):
    """pid and all its descendants."""
    children = {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def one_run(command, is_ready, extra_env):
    home = tempfile.mkdtemp(prefix="keph-bench-")
    env = {k: v for k, v in os.environ.items() if k in ("PATH", "DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS")}
    env.update(HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CONFIG_HOME=f"{home}/config",
               XDG_CACHE_HOME=f"{home}/cache", XDG_RUNTIME_DIR=f"{home}/run", NO_AT_BRIDGE="1",
               WEBKIT_DISABLE_DMABUF_RENDERER="1", **extra_env)
    os.makedirs(f"{home}/run", mode=0o700)
    started = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        for line in proc.stdout:
            if is_ready(line):
                elapsed = time.monotonic() - started
                break
        else:
            raise RuntimeError(f"{command[0]} ended before its first command")
        time.sleep(1.5)
        memory = pss_kib(tree(proc.pid))
        return elapsed, memory
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    args = sys.argv[1:]
    runs = 10
    if args[:1] == ["--runs"]:
        runs, args = int(args[1]), args[2:]
    floor, clients = os.path.abspath(args[0]), [os.path.abspath(a) for a in args[1:]]
    if not os.environ.get("DISPLAY"):
        os.execvp("dbus-run-session", ["dbus-run-session", "--", "xvfb-run", "-a", "-s",
                                       "-screen 0 1280x800x24 -nolisten tcp", sys.executable,
                                       os.path.abspath(__file__), "--runs", str(runs), floor, *clients])

    def first_command(line):
        try:
            return json.loads(line).get("type") == "command"
        except ValueError:
            return False

    def floor_ready(line):
        return line.strip() == "ready"

    client_env = {"KEPH_TEST_EVENTS": "1", "KEPH_TEST_NO_PROBE": "1"}
    results = {floor: [], **{client: [] for client in clients}}
    one_run([floor], floor_ready, {})  # warm the file cache once
    for client in clients:
        one_run([client], first_command, client_env)
    for _ in range(runs):
        results[floor].append(one_run([floor], floor_ready, {}))
        for client in clients:
            results[client].append(one_run([client], first_command, client_env))
    medians = {name: (statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples))
               for name, samples in results.items()}
    for name, (elapsed, memory) in medians.items():
        ratio = "" if name == floor else (f"   ratio start-up {elapsed / medians[floor][0]:.2f}, "
                                          f"memory {memory / medians[floor][1]:.2f}")
        print(f"{os.path.relpath(name)}: start-up median {elapsed * 1000:.0f} ms, "
              f"PSS median {memory / 1024:.0f} MiB{ratio}")
    print(f"({runs} runs each, alternating)")


if __name__ == "__main__":
    main()
