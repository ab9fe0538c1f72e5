#!/usr/bin/env bash
# The snapshot path beside a bare giflib encoding of the same pixels (medians of twenty runs each,
# interleaved, and their ratios), then the size of the snapshot file beside what gifsicle -O3 makes of it.
# Run from the top folder after building: bench/snapshot_compare.sh [build folder]
set -euo pipefail
build=${1:-build}
bench="$build/bin/Snapshot_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$bench" --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=json > "$out/runs.json"
/usr/bin/python3 - "$out/runs.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
for name, t in sorted(median.items()):
    print(f"{name:<36} median {t:9.1f} us")
bare = median["BM_BareGiflib"]
print(f"ratio snapshot path / bare giflib: {median['BM_SnapshotPath/kept_loaded:0'] / bare:.2f}")
print(f"ratio with the library held loaded: {median['BM_SnapshotPath/kept_loaded:1'] / bare:.2f}")
PY

"$bench" --write-gif="$out/test.gif"
if command -v gifsicle > /dev/null; then
  gifsicle -O3 "$out/test.gif" -o "$out/test-O3.gif"
  echo "snapshot file: $(stat -c %s "$out/test.gif") bytes; gifsicle -O3 of it: $(stat -c %s "$out/test-O3.gif") bytes"
else
  echo "snapshot file: $(stat -c %s "$out/test.gif") bytes (gifsicle not installed)"
fi
