#!/usr/bin/env bash
# Write and read of the save file's default graph: our codec (bench_nrbf, Release build) beside the
# standard writer and reader of the format (BinaryFormatter under mono, driven by tools/nrbf/SaveTool.cs).
# Both sides report the median of five rounds, in nanoseconds per operation. The goal is ours at least 20
# times faster; the script says whether it holds but does not fail on it (timings vary with the machine).
#   tools/nrbf/bench_vs_mono.sh [MONO-ITERATIONS]     default 5000 per round
# Build folder: build/release, or $NRBF_BENCH_BUILD.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${NRBF_BENCH_BUILD:-$root/build/release}"
iterations="${1:-5000}"
for tool in cmake mcs mono; do
  command -v "$tool" >/dev/null || { echo "bench_vs_mono.sh: $tool not found (./oak install)" >&2; exit 1; }
done

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$build" --target bench_nrbf >&2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mcs -nologo -out:"$work/SaveTool.exe" "$root/tools/nrbf/SaveTool.cs"

ours="$("$build/bench/nrbf/bench_nrbf" --benchmark_filter='^BM_(Write|Read)Default$' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)"
median() { awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.0f", $3 }' <<<"$ours"; }
ours_write="$(median BM_WriteDefault)"
ours_read="$(median BM_ReadDefault)"

theirs="$(mono "$work/SaveTool.exe" bench "$iterations")"
mono_write="$(awk '$2 == "write_default_ns" { print $3 }' <<<"$theirs")"
mono_read="$(awk '$2 == "read_default_ns" { print $3 }' <<<"$theirs")"

if [[ -z "$ours_write" || -z "$ours_read" || -z "$mono_write" || -z "$mono_read" ]]; then
  echo "bench_vs_mono.sh: could not read the timings" >&2
  printf '%s\n%s\n' "$ours" "$theirs" >&2
  exit 1
fi
awk -v ow="$ours_write" -v orr="$ours_read" -v mw="$mono_write" -v mr="$mono_read" 'BEGIN {
  printf "%-26s %12s %12s %8s\n", "default graph, ns per op", "ours", "mono", "ratio"
  printf "%-26s %12d %12d %7.1fx\n", "write (records to bytes)", ow, mw, mw / ow
  printf "%-26s %12d %12d %7.1fx\n", "read (bytes to records)", orr, mr, mr / orr
  goal = (mw / ow >= 20 && mr / orr >= 20) ? "met" : "not met"
  printf "goal of 20 times faster: %s\n", goal
}'
