#!/usr/bin/env bash
# Write and read of the save file's default graph: our codec (bench_nrbf, Release build) beside the
# standard writer and reader of the format (BinaryFormatter under mono, driven by tools/nrbf/SaveTool.cs).
# Both sides report the best and the median of five rounds, in nanoseconds per operation. The goal is ours
# at least 50 times faster (on the medians); the script says whether it holds but does not fail on it
# (timings vary with the machine). With OAK_BENCH_SUMMARY set, its rows are also appended to that file, as
# the benchmark programs do for `./oak bench`.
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

ours="$(OAK_BENCH_SUMMARY= "$build/bench/nrbf/bench_nrbf" --benchmark_filter='^BM_(Write|Read)Default$' \
  --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null)"
# Rounds are the rows named exactly so; best is the smallest of them.
best() { awk -F, -v name="\"$1\"" '$1 == name { if (min == "" || $3 < min) min = $3 } END { printf "%.0f", min }' <<<"$ours"; }
median() { awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.0f", $3 }' <<<"$ours"; }
ours_write="$(median BM_WriteDefault)"
ours_read="$(median BM_ReadDefault)"
ours_write_best="$(best BM_WriteDefault)"
ours_read_best="$(best BM_ReadDefault)"

theirs="$(mono "$work/SaveTool.exe" bench "$iterations")"
mono_write="$(awk '$2 == "write_default_ns" { print $3 }' <<<"$theirs")"
mono_read="$(awk '$2 == "read_default_ns" { print $3 }' <<<"$theirs")"
mono_write_best="$(awk '$2 == "write_default_best_ns" { print $3 }' <<<"$theirs")"
mono_read_best="$(awk '$2 == "read_default_best_ns" { print $3 }' <<<"$theirs")"
mono_write_best="${mono_write_best:-$mono_write}"
mono_read_best="${mono_read_best:-$mono_read}"

if [[ -z "$ours_write" || -z "$ours_read" || -z "$mono_write" || -z "$mono_read" ]]; then
  echo "bench_vs_mono.sh: could not read the timings" >&2
  printf '%s\n%s\n' "$ours" "$theirs" >&2
  exit 1
fi
awk -v ow="$ours_write" -v orr="$ours_read" -v mw="$mono_write" -v mr="$mono_read" \
    -v owb="$ours_write_best" -v orb="$ours_read_best" -v mwb="$mono_write_best" -v mrb="$mono_read_best" \
    -v summary="${OAK_BENCH_SUMMARY:-}" 'BEGIN {
  printf "%-26s %16s %16s %14s\n", "default graph, ns per op", "ours (best/med)", "mono (best/med)", "ratio"
  printf "%-26s %7d/%-8d %7d/%-8d %6.1f/%5.1fx\n", "write (records to bytes)", owb, ow, mwb, mw, mwb / owb, mw / ow
  printf "%-26s %7d/%-8d %7d/%-8d %6.1f/%5.1fx\n", "read (bytes to records)", orb, orr, mrb, mr, mrb / orb, mr / orr
  goal = (mw / ow >= 50 && mr / orr >= 50) ? "met" : "not met"
  printf "goal of 50 times faster: %s\n", goal
  if (summary != "") {
    printf "save write vs the standard writer (mono)\t%d / %d ns\t%d / %d ns\t%.1f / %.1f x\t>= 50x\t%s\n", \
      owb, ow, mwb, mw, mwb / owb, mw / ow, (mw / ow >= 50 ? "yes" : "no") >> summary
    printf "save read vs the standard reader (mono)\t%d / %d ns\t%d / %d ns\t%.1f / %.1f x\t>= 50x\t%s\n", \
      orb, orr, mrb, mr, mrb / orb, mr / orr, (mr / orr >= 50 ? "yes" : "no") >> summary
  }
}'
