#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and
# runs every test: the Release suite (with the browser page built for its
# tests), the layout of the code, a bounded run of each fuzz target, and the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Debian
# packages built, checked by lintian, installed and run.
# CI runs exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
tools/install-deps.sh

# The code follows .clang-format.
tools/check-format.sh

cmake --preset ci
cmake --build --preset ci
# Every benchmark once, briefly: they must run (their figures are for quiet runs).
build/ci/bench/ossendra-bench --quick > build/ci/bench-quick.txt
tools/build-web.sh  # the page the browser tests open

# Each fuzz target (clang, libFuzzer, ASan+UBSan) for a bounded time, from
# the committed seeds and every input that once failed.
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz -L fuzz  # every input that once failed, and the seeds, once each
for target in editors keyscript text display automaton gif; do
  tools/fuzz.sh "$target" "${FUZZ_MINUTES:-0.5}"
done

cmake --preset ci-asan
cmake --build --preset ci-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset ci-asan

ctest --preset ci

# The Debian packages: lintian, installed with apt-get, a whole session run
# by the installed program.
tools/check-deb.sh build/ci
