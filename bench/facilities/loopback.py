"""The loopback HTTPS server of the facility tests, for the benchmarks that drive the real program."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "..", "native", "e2e")
sys.path.insert(0, E2E)
from recovery_e2e import make_pki  # noqa: E402

PORT = 47831  # the port the test deployment's HTTP scope allows


def start_loopback(ca_path, work):
    """A test certificate authority at the build's path and the server on PORT: (process, base URL)."""
    cert, key = make_pki(ca_path, work)
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "..", "..", "native", "src", "facilities",
                                                            "testing", "loopback_server.py"),
                               "--cert", cert, "--key", key, "--root", work, "--port", str(PORT)],
                              stdout=subprocess.PIPE, text=True)
    server.stdout.readline()
    return server, f"https://127.0.0.1:{PORT}"
