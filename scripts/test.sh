#!/usr/bin/env bash
# Sets everything up, then runs every test in three build trees:
#
#   build        unit, end-to-end (real tshark and xsltproc with this tree's
#                stylesheet), faults, a short load run, valgrind memcheck,
#                sample checks, the Debian package (lintian), stylesheet and
#                browser tests; then the package in a clean Debian 12 chroot
#                with piuparts, beside the two trees below (6 to 9 minutes,
#                about 7 more the first time, when it makes the chroot;
#                PKT2HTML_SKIP_PIUPARTS=1 leaves it out)
#   build-asan   the unit and end-to-end tests again, with AddressSanitizer
#                and UBSan in both the tests and the pkt2html they run
#   build-fuzz   each libFuzzer target (clang++): its seed corpus, then 20 s
#                of mutation
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$repo_root/scripts/setup.sh" --test
cd "$repo_root"

build_dir=${PKT2HTML_BUILD_DIR:-build}
jobs=$(nproc)

# Each stage's heading says when it started, counted from the script's start.
stage() { printf '\n== %s (at %d s) ==\n' "$*" "$SECONDS"; }

stage "$build_dir: all tests"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

# piuparts spends most of its time on the Debian mirror and in dpkg, so it
# runs beside the sanitizer and fuzz builds, in a process group of its own
# that goes if this script stops early; its report follows theirs.
piuparts_pid=
piuparts_log=$(mktemp)
stop_piuparts() {
  [ -z "$piuparts_pid" ] || kill -TERM -- "-$piuparts_pid" 2>/dev/null || kill -TERM "$piuparts_pid" 2>/dev/null || true
  rm -f "$piuparts_log"
}
trap stop_piuparts EXIT
if [ "${PKT2HTML_SKIP_PIUPARTS:-0}" != 1 ]; then
  stage "$build_dir: piuparts started beside the next stages"
  as_root setsid bash tests/package/piuparts.sh "$build_dir" >"$piuparts_log" 2>&1 </dev/null &
  piuparts_pid=$!
fi

stage "build-asan: unit and end-to-end tests under ASan and UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPKT2HTML_SANITIZE=ON -DPKT2HTML_BUILD_TESTS=ON \
  -DPKT2HTML_WERROR="$werror" >/dev/null
cmake --build build-asan -j "$jobs"
# A sanitizer report makes the process exit 86, a status no test expects, so
# a finding in pkt2html fails the end-to-end test that ran it even where the
# test only looks at the exit status and standard output.
ASAN_OPTIONS=exitcode=86:detect_stack_use_after_return=1:strict_string_checks=1 \
UBSAN_OPTIONS=exitcode=86:halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan -R '^(unit|e2e)\.' --output-on-failure -j "$jobs"

stage "build-fuzz: libFuzzer targets, seed corpus then ${PKT2HTML_FUZZ_SECONDS:-20} s each"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPKT2HTML_FUZZ=ON -DPKT2HTML_FUZZ_SECONDS="${PKT2HTML_FUZZ_SECONDS:-20}" \
  -DPKT2HTML_BUILD_TESTS=OFF -DPKT2HTML_WERROR="$werror" >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"

if [ -n "$piuparts_pid" ]; then
  stage "$build_dir: install, upgrade, remove and purge the Debian package with piuparts"
  piuparts_status=0
  wait "$piuparts_pid" || piuparts_status=$?
  piuparts_pid=
  cat "$piuparts_log"
  [ "$piuparts_status" -eq 0 ] || { echo "piuparts failed with exit status $piuparts_status"; exit "$piuparts_status"; }
fi
echo
echo "== every stage passed, in $SECONDS s =="
