#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and
# runs every test: the Release suite (with the browser page built for its
# tests), a bounded fuzzing run of the editors and the picker, and the
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the Debian packages built, checked by lintian, installed and run.
# CI runs exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
tools/install-deps.sh

cmake --preset ci
cmake --build --preset ci
# Every benchmark once, briefly: they must run (their figures are for quiet runs).
build/ci/bench/ossendra-bench --quick > build/ci/bench-quick.txt
tools/build-web.sh  # the page the browser tests open

# The editors' and picker's fuzzer (clang, libFuzzer, ASan+UBSan) for a
# bounded time, from the committed seeds and every input that once failed.
cmake --preset fuzz
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus
build/fuzz/fuzz/fuzz_editors -max_total_time="${FUZZ_SECONDS:-120}" -timeout=10 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ build/fuzz/corpus fuzz/corpus fuzz/regressions

cmake --preset ci-asan
cmake --build --preset ci-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset ci-asan

ctest --preset ci

# The Debian packages: lintian, installed with apt-get, a whole session run
# by the installed program.
tools/check-deb.sh build/ci
