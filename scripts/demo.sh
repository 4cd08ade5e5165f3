#!/usr/bin/env bash
# Sets everything up, then converts each bundled sample packet into a page
# and prints where the pages are.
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
exit $status
