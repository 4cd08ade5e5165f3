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
# The table's columns are found by the names in its header line.
table="$repo_root/samples/packets.tsv"
IFS=$'\t' read -r -a columns <"$table"
declare -A at
for i in "${!columns[@]}"; do at[${columns[$i]}]=$i; done
while IFS=$'\t' read -r -a cells; do
  name=${cells[${at[name]}]} iface=${cells[${at[iface]}]}
  port=${cells[${at[port]}]} hex=${cells[${at[hex]}]}
  page="$out_dir/$name.html"
  timestamp=$((timestamp + 1))
  if pkt2html -t "$timestamp" -i "$iface" -p "$port" -d "$hex" -f "$page"; then
    echo "  file://$page"
  else
    echo "  $name: conversion failed" >&2
    status=1
  fi
done < <(tail -n +2 "$table")
exit $status
