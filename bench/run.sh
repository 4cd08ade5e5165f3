#!/usr/bin/env bash
# Measures pkt2html and writes docs/benchmarks.md with docs/benchmarks.svg:
# whole runs against the same commands in a shell, the program's own work and
# peak memory, the two steps of the largest decode, the page in Chromium
# (bench/page_bench.mjs) and the load run (tests/load/load_test.py, 500
# conversions at 1, 2 and 16 at a time). Takes about 25 minutes on 2 cores.
#
#   bash bench/run.sh              set up and build first (scripts/setup.sh --test)
#   bash bench/run.sh --no-setup   measure what is already built and installed
#   bash bench/run.sh --quick      few rounds, 60 conversions per load level:
#                                  a trial of the script, not figures to keep
#
# Prints every figure with its goal and whether it is met; exits non-zero only
# when a run fails or a load check fails, never for a goal not met.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$repo_root"

setup=yes
bench_args=()
for arg in "$@"; do
  case "$arg" in
    --no-setup) setup=no ;;
    --quick) bench_args+=(--quick) ;;
    *) echo "usage: bash bench/run.sh [--no-setup] [--quick]" >&2; exit 2 ;;
  esac
done

[ "$setup" = yes ] && scripts/setup.sh --test
build_dir=${PKT2HTML_BUILD_DIR:-build}
cmake --build "$build_dir" -j "$(nproc)" --target pkt2html >/dev/null

exec python3 bench/bench.py --binary "$build_dir/pkt2html" \
  --command "bash bench/run.sh${*:+ $*}" "${bench_args[@]}"
