#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test.
#   ./scripts/test.sh             the plain build, in build/, then the Windows builds (build-win64/,
#                                 build-win32/) with their tests under Wine, then the web page
#                                 (build-web/) with its tests under node and in headless Chromium;
#                                 it ends on the skipped tests with their reasons, the failed ones,
#                                 and one line over all three: "N passed, N failed, N skipped (...)"
#   ./scripts/test.sh --sanitize  everything built with AddressSanitizer and UndefinedBehaviorSanitizer,
#                                 in build-sanitize/, and the whole suite run under them, ending on
#                                 the same summary of that one run
#   ./scripts/test.sh --fuzz      the libFuzzer harnesses of tests/fuzz built with clang in build-fuzz/,
#                                 each run for FUZZ_SECONDS (60) over a copy of its corpus;
#                                 any crash or broken promise fails the run
set -euo pipefail
cd "$(dirname "$0")/.."

SANITIZE=0
FUZZ=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) SANITIZE=1 ;;
    --fuzz) FUZZ=1 ;;
    *) echo "usage: $0 [--sanitize | --fuzz]" >&2; exit 2 ;;
  esac
done

./scripts/deps.sh
if [ "$FUZZ" -eq 1 ]; then
  # From scratch but in place: build-fuzz/ may also hold a fuzzing campaign's corpora and findings
  # (scripts/fuzz-campaign.sh, which runs copies of the fuzzers), and they stay.
  cmake --fresh --preset fuzz
  cmake --build --preset fuzz --clean-first -j 2
  . scripts/sanitize-env.sh
  rm -rf build-fuzz/corpus
  failed=()
  for source in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    seeds=tests/fuzz/corpus/$name
    if [ ! -d "$seeds" ]; then
      echo "== $name: no seed inputs in $seeds" >&2
      failed+=("$name")
      continue
    fi
    # The fuzzer adds what it finds to its corpus: a copy, so that the seeds in the tree stay as they are.
    mkdir -p "build-fuzz/corpus/$name" "build-fuzz/findings/$name"
    cp "$seeds"/* "build-fuzz/corpus/$name/"
    # The harness's own flags, if any (tests/fuzz/<harness>.flags, # for comments).
    flags=()
    [ ! -f "tests/fuzz/$name.flags" ] || read -r -a flags <<<"$(grep -v '^[[:space:]]*#' "tests/fuzz/$name.flags" | tr '\n' ' ')"
    echo "== $name: ${FUZZ_SECONDS:-60} s"
    if ! "build-fuzz/bin/$name" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=30 -print_final_stats=1 \
         -artifact_prefix="build-fuzz/findings/$name/" ${flags[@]+"${flags[@]}"} "build-fuzz/corpus/$name" \
         2>"build-fuzz/findings/$name.log"; then
      tail -n 60 "build-fuzz/findings/$name.log"
      failed+=("$name")
    fi
    grep -E '^(Done|stat::number_of_executed_units)' "build-fuzz/findings/$name.log" || true
  done
  if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)" >&2
    exit 1
  fi
elif [ "$SANITIZE" -eq 0 ]; then
  rm -rf build build-win64 build-win32 build-web
  ./scripts/build.sh
  # A failing Linux test does not keep the Windows or web tests from running: all are reported,
  # and the run fails at the end.
  failed=()
  ctest --test-dir build --output-on-failure --output-junit "$PWD/build/Testing/junit.xml" || failed+=("Linux")
  # The same code base cross-built for Windows, its tests under Wine.
  ./scripts/build-windows.sh
  ./scripts/test-windows.sh || failed+=("Windows")
  # The same code base as a web page.
  ./scripts/build-web.sh
  ./scripts/test-web.sh || failed+=("Web")
  [ ${#failed[@]} -eq 0 ] || echo "Ended with an error: ${failed[*]}"
  # The skipped tests with their reasons, the failed ones, and last one line over all the runs,
  # read from the results each ctest run wrote.
  scripts/test-summary.py Linux=build/Testing/junit.xml \
    Windows=build-win64/Testing/junit.xml,build-wine/readings/junit.xml \
    page=build-web/Testing/junit.xml || failed+=("summary")
  [ ${#failed[@]} -eq 0 ] || exit 1
else
  rm -rf build-sanitize
  cmake --preset sanitize
  cmake --build --preset sanitize
  . scripts/sanitize-env.sh
  status=0
  ctest --test-dir build-sanitize --output-on-failure --output-junit "$PWD/build-sanitize/Testing/junit.xml" ||
    status=1
  scripts/test-summary.py Linux=build-sanitize/Testing/junit.xml || status=1
  exit $status
fi
