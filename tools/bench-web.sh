#!/usr/bin/env bash
# Prints how long the built page (web/) takes in headless Chromium from
# navigation to the first screen waiting for a key, per adapter, and the size
# of its JavaScript and WebAssembly. Nothing is asserted.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f web/ossendra.wasm ] || tools/build-web.sh
exec node --experimental-websocket --no-warnings tests/web/drive.mjs startup --web web
