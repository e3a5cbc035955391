"""What the Python test scripts share: a failure that names what went
wrong, the check that raises it, and a command run with its output kept."""
import subprocess


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def run(cmd, timeout=60, **kw):
    """Runs `cmd` to its end (at most `timeout` seconds), keeping its output."""
    return subprocess.run(cmd, capture_output=True, timeout=timeout, **kw)
