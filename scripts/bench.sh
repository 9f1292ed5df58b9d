#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in a Release tree (build-bench) and runs every
# one of them, printing one table: benchmark, wall and CPU time per iteration, iterations.
# Arguments are passed to every benchmark (for example --benchmark_filter=Metar); JOBS sets the
# build's parallel jobs (all cores by default).
set -euo pipefail
# The tests' helpers stay configured: bench_map writes its layer with their shape-file writer. Only
# the benchmarks and what they link are built.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
bash "$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBRAVA_BUILD_TESTS=ON \
  -DNIMBRAVA_BUILD_BENCH=ON >/dev/null
benches=()
for source in "$root"/bench/bench_*.cpp; do
  benches+=("$(basename "$source" .cpp)")
done
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${benches[@]}"
results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results"
for bench in "${benches[@]}"; do
  echo "running $bench" >&2
  "$build/bench/$bench" --benchmark_out="$results/$bench.json" --benchmark_out_format=json "$@" >/dev/null
done
python3 - "$results" "${benches[@]}" <<'PY'
import json
import sys

folder, benches = sys.argv[1], sys.argv[2:]
rows = [("benchmark", "time", "CPU", "iterations")]
for bench in benches:
    with open(f"{folder}/{bench}.json", encoding="utf-8") as f:
        text = f.read()
    # A filter that matches none of a program's benchmarks leaves its report empty.
    if not text.strip():
        continue
    report = json.loads(text)
    for run in report.get("benchmarks", []):
        if run.get("run_type") == "aggregate":
            continue
        name = f"{bench}: {run['name']}"
        if run.get("error_occurred"):
            rows.append((name, "skipped", run.get("error_message", ""), ""))
            continue
        unit = run.get("time_unit", "ns")
        rows.append((name, f"{run['real_time']:.3f} {unit}", f"{run['cpu_time']:.3f} {unit}", str(run["iterations"])))
widths = [max(len(row[i]) for row in rows) for i in range(4)]
for n, row in enumerate(rows):
    print(f"{row[0]:<{widths[0]}}  {row[1]:>{widths[1]}}  {row[2]:>{widths[2]}}  {row[3]:>{widths[3]}}")
    if n == 0:
        print("  ".join("-" * w for w in widths))
PY
