#!/usr/bin/env bash
# Sets everything up, then runs every test: unit, end-to-end (real tshark and
# xsltproc with the installed stylesheet), sample checks, stylesheet and
# browser tests.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$repo_root/scripts/setup.sh" --test
cd "$repo_root"

build_dir=${PKT2HTML_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
