#!/usr/bin/env bash
# Sets everything up, then converts each bundled sample packet into a page,
# the procedure samples into a trace of pages, indexes them all, and prints
# where the pages and the index are.
#
#   scripts/demo.sh [OUTPUT_DIR]     (default: ./out)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$repo_root/scripts/setup.sh"

out_dir=$(mkdir -p "${1:-$repo_root/out}" && cd "${1:-$repo_root/out}" && pwd)
timestamp=$(date +%s)
echo
echo "Pages:"
status=0
while IFS=$'\t' read -r name iface port hex; do
  page="$out_dir/$name.html"
  timestamp=$((timestamp + 1))
  if pkt2html -t "$timestamp" -i "$iface" -p "$port" -d "$hex" -f "$page"; then
    echo "  file://$page"
  else
    echo "  $name: conversion failed" >&2
    status=1
  fi
done < <(packet_rows "$repo_root/samples/packets.tsv")

# The procedure samples as a tracing tool would write them, and an index of
# every page.
"$repo_root/samples/make_procedure_pages.sh" "$out_dir/trace" >/dev/null || status=1
if pkt2html-index "$out_dir"; then
  echo
  echo "Index: file://$out_dir/index.html (data: $out_dir/index.json)"
else
  status=1
fi
exit $status
