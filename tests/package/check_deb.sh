#!/usr/bin/env bash
# Builds the Debian package from a configured build tree into a scratch
# directory and checks what it installs and what it depends on.
#
#   tests/package/check_deb.sh BUILD_DIR
set -euo pipefail
build_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/pkt2html-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$build_dir" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/pkt2html_*.deb)

failures=0
expect() {  # expect DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
contents=$(dpkg-deb -c "$deb")
depends=$(dpkg-deb -f "$deb" Depends)
expect "installs the binary" grep -q ' ./usr/bin/pkt2html$' <<<"$contents"
expect "installs the stylesheet at its fixed path" \
  grep -q ' ./usr/local/vux/etc/schema/pdml2html.xsl$' <<<"$contents"
expect "depends on tshark" grep -qw tshark <<<"$depends"
expect "depends on xsltproc" grep -qw xsltproc <<<"$depends"
dpkg-deb -x "$deb" "$work/root"
expect "packaged binary runs" bash -c "'$work/root/usr/bin/pkt2html' -h 2>&1 | grep -q '^  -d string$'"
expect "packaged stylesheet is the assembled one" \
  cmp -s "$work/root/usr/local/vux/etc/schema/pdml2html.xsl" "$build_dir/stylesheet/pdml2html.xsl"
[ "$failures" -eq 0 ]
