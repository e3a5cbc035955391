#!/usr/bin/env python3
"""The page's code (ossendra.wasm, ossendra.js and page.js) within its budget
of 400 KB, so that the page stays quick to load on a phone."""
import argparse
import os
import sys

BUDGET = 400_000  # bytes
CODE = ("ossendra.wasm", "ossendra.js", "page.js")

parser = argparse.ArgumentParser()
parser.add_argument("--web", required=True)
parser.add_argument("--require", action="store_true")
args = parser.parse_args()

missing = [f for f in CODE if not os.path.exists(os.path.join(args.web, f))]
if missing:
    print(f"page not built in {args.web} (missing {', '.join(missing)})")
    sys.exit(1 if args.require else 77)
sizes = {f: os.path.getsize(os.path.join(args.web, f)) for f in CODE}
total = sum(sizes.values())
print(", ".join(f"{f} {n:,}" for f, n in sizes.items()) + f": {total:,} bytes of {BUDGET:,}")
sys.exit(0 if total <= BUDGET else 1)
