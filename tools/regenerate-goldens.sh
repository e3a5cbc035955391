#!/usr/bin/env bash
# Rewrites every golden image under tests/golden/ from the current build.
# Run it only on purpose, then look at each changed image (git diff --stat,
# and open them) before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --build --preset "$preset"
OSSENDRA_REGENERATE_GOLDENS=1 ctest --preset "$preset" -R 'Golden' --output-on-failure
git status --short tests/golden
