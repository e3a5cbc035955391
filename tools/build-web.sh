#!/usr/bin/env bash
# Builds the browser page (index.html, page.js, ossendra.js, ossendra.wasm)
# into web/ of this checkout with Debian's emscripten. Serve it with
#   python3 -m http.server 8000 --bind 127.0.0.1 --directory web
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten runs its JavaScript tools with the node on PATH, which
# may not be Debian's: point it at Debian's modules (acorn and friends).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web "$@"
cmake --build --preset web
ls -l web/ossendra.js web/ossendra.wasm
