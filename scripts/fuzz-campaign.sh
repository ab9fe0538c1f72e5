#!/usr/bin/env bash
# A long fuzzing campaign over the harnesses of tests/fuzz, beyond CI's minute each.
#   scripts/fuzz-campaign.sh HOURS              builds the fuzzers, runs each harness for HOURS hours
#                                               (0.5 is half an hour) over a working copy of its corpus,
#                                               then merges what it grew into tests/fuzz/corpus/<harness>/
#   scripts/fuzz-campaign.sh --no-merge HOURS   the runs alone, for a campaign left running unattended
#   scripts/fuzz-campaign.sh --merge-only       the merge alone, of what the runs so far have grown
# Environment:
#   HARNESSES="a b"       only these harnesses, in this order (default: every tests/fuzz/*_fuzz.cpp)
#   FUZZ_JOBS=N           worker processes of libFuzzer's -fork mode (default: every core)
#   FUZZ_MERGE_MAX_BYTES  inputs larger than this stay out of the tree (default 65536)
#   FUZZ_CORPUS_MAX_MB    the merge warns when the tree's corpora grow past this (default 4)
# Everything is kept in build-fuzz/: campaign/bin/ (the fuzzers as built when the runs started, so
# a rebuild meanwhile changes nothing under them), campaign/corpus/<harness>/ (the working copies,
# kept from one campaign to the next), campaign/logs/, findings/<harness>/ (crashes, timeouts and
# out-of-memory inputs) and the summary in campaign-summary.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 [--no-merge] HOURS | $0 --merge-only" >&2
  exit 2
}

RUN=1
MERGE=1
HOURS=""
for arg in "$@"; do
  case "$arg" in
    --no-merge) MERGE=0 ;;
    --merge-only) RUN=0 ;;
    -*) usage ;;
    *) [ -z "$HOURS" ] || usage; HOURS="$arg" ;;
  esac
done
if [ "$RUN" -eq 1 ]; then
  [[ "$HOURS" =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)$ ]] || usage
  SECONDS_EACH=$(awk -v h="$HOURS" 'BEGIN { printf "%d", h * 3600 + 0.5 }')
  [ "$SECONDS_EACH" -ge 1 ] || usage
else
  [ -z "$HOURS" ] || usage
fi

BUILD=build-fuzz
CAMPAIGN=$BUILD/campaign
SUMMARY=$BUILD/campaign-summary.txt
JOBS=${FUZZ_JOBS:-$(nproc)}
MERGE_MAX_BYTES=${FUZZ_MERGE_MAX_BYTES:-65536}
CORPUS_MAX_MB=${FUZZ_CORPUS_MAX_MB:-4}
if [ -n "${HARNESSES:-}" ]; then
  read -r -a NAMES <<<"$HARNESSES"
else
  NAMES=()
  for source in tests/fuzz/*_fuzz.cpp; do NAMES+=("$(basename "$source" .cpp)"); done
fi
for name in "${NAMES[@]}"; do
  [ -f "tests/fuzz/$name.cpp" ] || { echo "no harness tests/fuzz/$name.cpp" >&2; exit 2; }
done

# One campaign at a time: the runs and the merge share the working copies.
mkdir -p "$CAMPAIGN/logs"
LOCK=$CAMPAIGN/pid
if [ -f "$LOCK" ] && kill -0 "$(cat "$LOCK")" 2>/dev/null; then
  echo "a campaign is running (process $(cat "$LOCK"), $SUMMARY); wait for it to end" >&2
  exit 1
fi
echo $$ >"$LOCK"
trap 'rm -f "$LOCK"' EXIT

. scripts/sanitize-env.sh

# The harness's own flags (tests/fuzz/<harness>.flags, # for comments), if it has any.
flags_of() {
  local file="tests/fuzz/$1.flags"
  [ -f "$file" ] && grep -v '^[[:space:]]*#' "$file" | tr '\n' ' '
  return 0
}

# Configured as test.sh --fuzz configures it, and only when it is not configured yet: a campaign's
# build folder is never wiped.
build() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake --preset fuzz
  fi
  cmake --build "$BUILD" --target fuzzers -j2
}

files_in() { find "$1" -maxdepth 1 -type f | wc -l; }

run_one() {
  local name=$1
  local corpus="$CAMPAIGN/corpus/$name" findings="$BUILD/findings/$name"
  local log
  log="$CAMPAIGN/logs/$name-$(date +%Y%m%d-%H%M%S).log"
  mkdir -p "$corpus" "$findings"
  # The tree's inputs join whatever earlier campaigns grew.
  cp -n "tests/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
  local found_before
  found_before=$(files_in "$findings")
  echo "== $name: $HOURS h with $JOBS job(s), log $log"
  local status=0
  # shellcheck disable=SC2046  # the flags are words
  LD_LIBRARY_PATH="$CAMPAIGN/bin" "$CAMPAIGN/bin/$name" -fork="$JOBS" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -timeout=30 -max_total_time="$SECONDS_EACH" -artifact_prefix="$findings/" \
    $(flags_of "$name") "$corpus" >"$log" 2>&1 || status=$?
  # The fork mode's last report: "#<executions>: cov: C ft: F corp: N exec/s E oom/timeout/crash: a/b/c ..."
  local last
  last=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1 || true)
  local line
  if [ -n "$last" ]; then
    line=$(echo "$last" | awk -v n="$name" -v h="$HOURS" '{
      sub(/^#/, "", $1); sub(/:$/, "", $1)
      printf "%s: %s h, %s executions, cov: %s ft: %s, corpus %s inputs, oom/timeout/crash %s", n, h, $1, $3, $5, $7, $11 }')
  else
    line="$name: no report from the fuzzer (exit status $status), see $log"
  fi
  line="$line; $(($(files_in "$findings") - found_before)) new file(s) in $findings/"
  echo "$line"
  echo "$line" >>"$SUMMARY"
}

merge_one() {
  local name=$1
  local grown="$CAMPAIGN/corpus/$name" tree="tests/fuzz/corpus/$name" staging="$CAMPAIGN/merge/$name"
  if [ ! -d "$grown" ]; then
    echo "$name: nothing grown to merge" | tee -a "$SUMMARY"
    return
  fi
  rm -rf "$staging"
  mkdir -p "$staging" "$tree"
  # Inputs above the cap would bloat the tree; what they reach, smaller ones mostly reach too.
  find "$grown" -maxdepth 1 -type f -size -"$((MERGE_MAX_BYTES + 1))"c -exec cp {} "$staging/" \;
  local before after log
  log="$CAMPAIGN/logs/$name-merge-$(date +%Y%m%d-%H%M%S).log"
  before=$(files_in "$tree")
  local status=0
  # shellcheck disable=SC2046
  "$BUILD/bin/$name" -merge=1 -timeout=30 $(flags_of "$name") "$tree" "$staging" >"$log" 2>&1 || status=$?
  after=$(files_in "$tree")
  local line
  line="$name: merge kept $((after - before)) new input(s) of $(files_in "$staging") grown; the tree holds $after"
  [ "$status" -eq 0 ] || line="$line (the merge ended with status $status, see $log)"
  echo "$line" | tee -a "$SUMMARY"
}

# Others' half-done edits may break the build for a while: the fuzzers built last serve then.
if ! build; then
  echo "the build failed; going on with the fuzzers built before" >&2
fi
for name in "${NAMES[@]}"; do
  [ -x "$BUILD/bin/$name" ] || { echo "no fuzzer $BUILD/bin/$name" >&2; exit 1; }
done

if [ "$RUN" -eq 1 ]; then
  # The fuzzers as they are now, for the whole campaign.
  rm -rf "${CAMPAIGN:?}/bin"
  mkdir -p "$CAMPAIGN/bin"
  cp "$BUILD"/bin/* "$CAMPAIGN/bin/"
  [ ! -f "$SUMMARY" ] || mv "$SUMMARY" "$SUMMARY.previous"
  {
    echo "Fuzzing campaign started $(date '+%Y-%m-%d %H:%M:%S'): $HOURS h each, $JOBS job(s), commit $(git rev-parse --short HEAD)"
    echo "harnesses: ${NAMES[*]}"
  } >"$SUMMARY"
  for name in "${NAMES[@]}"; do run_one "$name"; done
  echo "Runs ended $(date '+%Y-%m-%d %H:%M:%S')" >>"$SUMMARY"
fi

if [ "$MERGE" -eq 1 ]; then
  echo "Merge into tests/fuzz/corpus/ $(date '+%Y-%m-%d %H:%M:%S'), inputs up to $MERGE_MAX_BYTES bytes" >>"$SUMMARY"
  for name in "${NAMES[@]}"; do merge_one "$name"; done
  total_kb=$(($(du -sb tests/fuzz/corpus | cut -f1) / 1024))
  line="tests/fuzz/corpus holds $total_kb KiB of inputs"
  [ "$total_kb" -le $((CORPUS_MAX_MB * 1024)) ] || line="$line: more than $CORPUS_MAX_MB MiB, prune before committing"
  echo "$line" | tee -a "$SUMMARY"
fi
