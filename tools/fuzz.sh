#!/usr/bin/env bash
# Runs libFuzzer targets for a while:
#   tools/fuzz.sh TARGET MINUTES   one target (CI runs each so, briefly)
#   tools/fuzz.sh all MINUTES      every target in turn, MINUTES each, then
#                                  keeps the corpora and measures coverage
# MINUTES may be a fraction: 0.5 is thirty seconds. TARGET is the name after
# fuzz_ of a target in fuzz/ (editors, keyscript, text, ...).
#
# Builds the `fuzz` preset first (clang, ASan+UBSan). The corpus grows in
# build/fuzz/corpus-TARGET, from the committed corpus fuzz/corpus/TARGET/
# and every input that once failed, fuzz/regressions/TARGET/, with the
# tokens of fuzz/TARGET.dict when there is one; a new failing input is
# written to build/fuzz/ (crash-*, timeout-*, oom-*). Each run ends with a
# line of its figures: executions and executions a second.
#
# With `all`, each target's grown corpus is then merged into
# fuzz/corpus/TARGET/ (libFuzzer's -merge=1: only the inputs that reach
# something the committed ones do not, so the corpus stays minimised; commit
# what it adds), and the committed corpora and regressions are replayed in
# the `fuzz-coverage` preset's build (clang's source coverage), which gives
# the lines of hangul/ they reach (llvm-profdata, llvm-cov). Status non-zero
# on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "ossendra: usage: tools/fuzz.sh TARGET|all MINUTES" >&2
  exit 2
fi
seconds=$(awk -v m="$2" 'BEGIN { s = int(m * 60); if (m !~ /^[0-9]*\.?[0-9]+$/ || s < 1) exit 1; print s }') || {
  echo "ossendra: MINUTES must be a positive number, not '$2'" >&2
  exit 2
}
all_targets=()
for f in fuzz/fuzz_*.cpp; do
  t=${f#fuzz/fuzz_}
  all_targets+=("${t%.cpp}")
done
if [ "$1" = all ]; then
  targets=("${all_targets[@]}")
elif [ -f "fuzz/fuzz_$1.cpp" ]; then
  targets=("$1")
else
  echo "ossendra: no fuzz target '$1' (fuzz/fuzz_$1.cpp)" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

# Longest input each target reads; libFuzzer's own default (4096) makes
# mostly bytes that are never looked at.
max_len_of() {
  case "$1" in
    editors) echo 800 ;;    # header, default text, 128 keys of three bytes
    display) echo 1200 ;;   # 24 calls, the longest with a text of 64 bytes
    automaton) echo 256 ;;  # a layout byte, then keys: two fields' worth of syllables
    gif) echo 516 ;;        # header, 64 steps of eight bytes
    *) echo 4096 ;;
  esac
}

# The committed corpus and regressions of a target, those that exist.
inputs_of() {
  for d in "fuzz/corpus/$1" "fuzz/regressions/$1"; do
    [ -d "$d" ] && echo "$d"
  done
  return 0
}

# The display and editors targets allocate and free blocks all the time
# (saved regions, bitmaps, the picker's save): short allocation stacks and a
# small quarantine keep the sanitizer's bookkeeping of them from costing a
# third of the display target's speed and from growing the editors' memory
# to half a gigabyte.
asan_options_of() {
  case "$1" in
    display | editors) echo "${ASAN_OPTIONS:-malloc_context_size=2:quarantine_size_mb=16}" ;;
    *) echo "${ASAN_OPTIONS:-}" ;;
  esac
}

summary=()
for target in "${targets[@]}"; do
  corpus="build/fuzz/corpus-$target"
  mkdir -p "$corpus"
  mapfile -t committed < <(inputs_of "$target")
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  log="build/fuzz/fuzz-$target.log"
  # A feature seen 16 times counts as abundant for the entropic schedule: its
  # bookkeeping of rare features otherwise takes about 40 % of an editors run.
  # One process owns the corpus: no rereading it for other workers' inputs
  # (-reload=0).
  status=0
  ASAN_OPTIONS=$(asan_options_of "$target") "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" \
    -max_len="$(max_len_of "$target")" -timeout=10 -entropic_feature_frequency_threshold=16 -reload=0 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/ "${dict[@]}" "$corpus" "${committed[@]}" >"$log" 2>&1 ||
    status=$?
  # What is not a progress line: the start, a failure's report, the figures.
  grep -v '^#' "$log" | tail -n 40
  runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
  rate=$(awk '/stat::average_exec_per_sec/ { print $2 }' "$log")
  line="fuzz_$target: ${runs:-?} executions in ${seconds} s, ${rate:-?} exec/s"
  echo "$line"
  summary+=("$line")
  [ "$status" -eq 0 ] || exit 1
done

[ "$1" = all ] || exit 0

# Keep what the runs found, minimised against what is committed.
for target in "${targets[@]}"; do
  mkdir -p "fuzz/corpus/$target"
  before=$(find "fuzz/corpus/$target" -type f | wc -l)
  ASAN_OPTIONS=$(asan_options_of "$target") "build/fuzz/fuzz/fuzz_$target" -merge=1 \
    -max_len="$(max_len_of "$target")" "fuzz/corpus/$target" "build/fuzz/corpus-$target" >/dev/null 2>&1
  after=$(find "fuzz/corpus/$target" -type f | wc -l)
  summary+=("fuzz/corpus/$target: $after inputs ($((after - before)) new)")
done

# Lines of hangul/ that the committed corpora reach.
cmake --preset fuzz-coverage >/dev/null
cmake --build build/fuzz-coverage --target "${targets[@]/#/fuzz_}"
profiles=build/fuzz-coverage/profiles
rm -rf "$profiles"
mkdir -p "$profiles"
objects=()
for target in "${targets[@]}"; do
  mapfile -t committed < <(inputs_of "$target")
  LLVM_PROFILE_FILE="$profiles/$target.%p.profraw" ASAN_OPTIONS=$(asan_options_of "$target") \
    "build/fuzz-coverage/fuzz/fuzz_$target" -runs=0 -timeout=30 "${committed[@]}" >/dev/null 2>&1
  objects+=(-object "build/fuzz-coverage/fuzz/fuzz_$target")
done
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
mapfile -t sources < <(find hangul -name '*.cpp' -o -name '*.h' | sort)
total=$(llvm-cov report "${objects[@]:1}" -instr-profile="$profiles/all.profdata" "${sources[@]}" | awk '/^TOTAL/')
# TOTAL regions missed cover% functions missed executed% lines missed cover% ...
lines=$(echo "$total" | awk '{ print $8 }')
missed=$(echo "$total" | awk '{ print $9 }')
cover=$(echo "$total" | awk '{ print $10 }')
summary+=("coverage of hangul/ by the committed corpora: $((lines - missed)) of $lines lines ($cover)")
printf '%s\n' "${summary[@]}"
