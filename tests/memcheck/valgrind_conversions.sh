#!/usr/bin/env bash
# Runs pkt2html under valgrind's memcheck for a real conversion of every
# bundled packet (the real sh, tshark and xsltproc; only pkt2html itself is
# checked, --trace-children=no), then for the failure paths that end early:
# an option error, bad hex and a failed rendering.
# Passes when no run has a memory error or a definite or indirect leak and
# each ends with its own exit status.
#
#   tests/memcheck/valgrind_conversions.sh PKT2HTML_BINARY
set -u

binary=${1:?usage: $0 PKT2HTML_BINARY}
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib.sh"
command -v valgrind >/dev/null 2>&1 || { echo "valgrind not found" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pkt2html-memcheck.XXXXXX") || exit 2
# Timestamps of our own, apart from the e2e (pid*1000+n) and load ranges.
first_ts=$((20000000000000 + $$ * 1000))
ts=$first_ts
cleanup() {
  rm -rf "$work"
  # pkt2html leaves /tmp/<letters>T.pcap and files named after it.
  local t f
  for ((t = first_ts + 1; t <= ts; t++)); do
    for f in /tmp/*"$t".pcap*; do
      [[ $f =~ ^/tmp/[a-z]+$t\.pcap ]] && rm -f "$f"
    done
  done
}
trap cleanup EXIT

failures=0
# memcheck EXPECTED_EXIT ERROR_EXIT NAME ARGS...: one run under valgrind.
# For runs that should succeed a memcheck error gives exit 1, as usual; runs
# that fail on purpose exit 1 or 2 themselves, so there errors give 99.
memcheck() {
  local expected=$1 error_exit=$2 name=$3
  shift 3
  local log="$work/$name.log" status
  valgrind --error-exitcode="$error_exit" --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --trace-children=no \
    --log-file="$log" "$binary" "$@" >"$work/$name.out" 2>&1
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL $name: exit status $status, expected $expected"
    cat "$work/$name.out" "$log"
    failures=$((failures + 1))
    return 1
  fi
  echo "ok   $name: exit status $status, $(grep -E 'ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== //')"
}

while IFS=$'\t' read -r name iface port hex; do
  ts=$((ts + 1))
  if memcheck 0 1 "$name" -t "$ts" -i "$iface" -p "$port" -d "$hex" -f "$work/$name.html"; then
    grep -q '<html' "$work/$name.html" || { echo "FAIL $name: no page"; failures=$((failures + 1)); }
  fi
done < <(packet_rows "$root/samples/packets.tsv")

ts=$((ts + 1))
memcheck 2 99 option-error -t "$ts" -x
memcheck 2 99 bad-hex -t "$ts" -i N4 -d 45zz -f "$work/bad.html"
memcheck 1 99 rendering-failed -t "$ts" -i N4 -d 4500 -f "$work/missing/p.html"

[ "$failures" -eq 0 ] || { echo "$failures memcheck run(s) failed"; exit 1; }
echo "memcheck: no error and no leak in any run"
