#!/usr/bin/env python3
"""--help and the manual page name the same options:

  help_and_manual.py OSSENDRA MANPAGE_SOURCE

Every --option in the output of --help appears in the manual page (its
roff source, with its escaped hyphens) and every one the page names is in
--help; --help also gives the key-script syntax with an example, the exit
statuses and where the manual is.
"""
import re
import subprocess
import sys


def options(text):
    return set(re.findall(r"(?<![\w-])--[a-z][a-z-]*[a-z]", text))


def main():
    binary, page = sys.argv[1], sys.argv[2]
    r = subprocess.run([binary, "--help"], capture_output=True, timeout=30)
    if r.returncode != 0:
        print(f"FAILED: --help: status {r.returncode}")
        return 1
    help_text = r.stdout.decode("utf-8")
    man = open(page, encoding="utf-8").read().replace("\\-", "-")
    in_help, in_man = options(help_text), options(man)
    failures = []
    if in_help - in_man:
        failures.append(f"in --help but not in the manual page: {sorted(in_help - in_man)}")
    if in_man - in_help:
        failures.append(f"in the manual page but not in --help: {sorted(in_man - in_help)}")
    for what, pattern in [("the key-script syntax", r"<Name>"), ("an example", r"ossendra --headless --keys-text="),
                          ("exit status 0", r"0 the program ended"), ("exit status 3", r"3 the key script ended"),
                          ("the manual", r"man ossendra")]:
        if not re.search(re.escape(pattern), help_text):
            failures.append(f"--help does not give {what}")
    if failures:
        print("FAILED: " + "; ".join(failures))
        return 1
    print(f"passed: {len(in_help)} options in both")
    return 0


if __name__ == "__main__":
    sys.exit(main())
