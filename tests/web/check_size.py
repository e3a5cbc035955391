#!/usr/bin/env python3
"""The page's code within its budgets, so that the page stays quick to load
on a phone: the program (ossendra.wasm and ossendra.js) in 420 KB, the
page's own code (its modules, served as the one page.js) in 64 KB, and all
of it as a server sends the Brotli copies beside each file (index.html too)
in 130 KB."""
import argparse
import os
import sys

PROGRAM = ("ossendra.wasm", "ossendra.js")
MODULES = ("page.js",)
BUDGETS = {"program": 420_000, "modules": 64_000, "brotli": 130_000}  # bytes

parser = argparse.ArgumentParser()
parser.add_argument("--web", required=True)
parser.add_argument("--require", action="store_true")
args = parser.parse_args()

everything = PROGRAM + MODULES + ("index.html",)
wanted = everything + tuple(f + ".br" for f in everything)
missing = [f for f in wanted if not os.path.exists(os.path.join(args.web, f))]
if missing:
    print(f"page not built in {args.web} (missing {', '.join(missing)})")
    sys.exit(1 if args.require else 77)
size = lambda f: os.path.getsize(os.path.join(args.web, f))
totals = {
    "program": sum(size(f) for f in PROGRAM),
    "modules": sum(size(f) for f in MODULES),
    "brotli": sum(size(f + ".br") for f in everything),
}
ok = True
for name, total in totals.items():
    print(f"{name}: {total:,} bytes of {BUDGETS[name]:,}")
    ok = ok and total <= BUDGETS[name]
print("gzip: " + f"{sum(size(f + '.gz') for f in everything):,} bytes; raw with index.html: " +
      f"{sum(size(f) for f in everything):,} bytes")
sys.exit(0 if ok else 1)
