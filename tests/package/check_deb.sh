#!/usr/bin/env bash
# Builds the Debian package from a configured build tree into a scratch
# directory, checks what it installs and depends on, and has lintian check it:
# any error or warning fails (an accepted one goes in the package's lintian
# overrides with its reason).
#
#   tests/package/check_deb.sh BUILD_DIR
set -euo pipefail
build_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/pkt2html-deb.XXXXXX")
chmod 0755 "$work"
trap 'rm -rf "$work"' EXIT

(cd "$build_dir" && cpack -G DEB -B "$work" >/dev/null 2>&1)
deb=$(ls "$work"/pkt2html_*.deb)
chmod 0644 "$deb"

failures=0
expect() {  # expect DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
depends=$(dpkg-deb -f "$deb" Depends)
for path in ./usr/bin/pkt2html ./usr/share/pkt2html/pdml2html.xsl ./usr/share/man/man1/pkt2html.1.gz \
            ./usr/bin/pkt2html-index ./usr/share/man/man1/pkt2html-index.1.gz \
            ./usr/share/doc/pkt2html/copyright ./usr/share/doc/pkt2html/changelog.gz; do
  expect "installs $path" grep -qx "$path" <<<"$contents"
done
# The decoder and its units, when the tree builds it.
if [ -x "$build_dir/decoder/pkt2html-decoder" ]; then
  for path in ./usr/bin/pkt2html-decoder ./lib/systemd/system/pkt2html-decoder.socket \
              ./lib/systemd/system/pkt2html-decoder.service ./usr/lib/sysusers.d/pkt2html.conf; do
    expect "installs $path" grep -qx "$path" <<<"$contents"
  done
  expect "depends on libwireshark" grep -q 'libwireshark[0-9]' <<<"$depends"
  expect "the copyright file states the decoder's GPL-2.0-or-later terms" \
    bash -c "dpkg-deb --fsys-tarfile '$deb' | tar -xO ./usr/share/doc/pkt2html/copyright | grep -q '^License: GPL-2.0-or-later'"
fi
expect "ships nothing under /usr/local" bash -c "! grep -q '^./usr/local' <<<'$contents'"
expect "has a postinst and a postrm" bash -c "dpkg-deb -I '$deb' postinst >/dev/null && dpkg-deb -I '$deb' postrm >/dev/null"
expect "depends on tshark" grep -qw tshark <<<"$depends"
expect "depends on xsltproc" grep -qw xsltproc <<<"$depends"
expect "depends on the C++ runtime it links to" grep -qw libstdc++6 <<<"$depends"
expect "depends on the SQLite library pkt2html-index links to" grep -qw 'libsqlite3-0' <<<"$depends"

dpkg-deb -x "$deb" "$work/root"
expect "packaged binary runs" bash -c "'$work/root/usr/bin/pkt2html' -h 2>&1 | grep -q '^  -d string$'"
DESTDIR="$work/direct" cmake --install "$build_dir" >/dev/null
expect "packaged stylesheet is the one the build assembles" \
  cmp -s "$work/root/usr/share/pkt2html/pdml2html.xsl" "$build_dir/stylesheet/pdml2html.xsl"
expect "packaged stylesheet is the one the direct install copies to the fixed path" \
  cmp -s "$work/root/usr/share/pkt2html/pdml2html.xsl" "$work/direct/usr/local/vux/etc/schema/pdml2html.xsl"
expect "packaged pkt2html-index runs" bash -c "'$work/root/usr/bin/pkt2html-index' --help | grep -q '^usage: pkt2html-index'"
expect "manual page names the options" \
  bash -c "MANWIDTH=80 man -l '$work/root/usr/share/man/man1/pkt2html.1.gz' 2>/dev/null | grep -q '^ *-d string'"

# lintian advises against running as root, so a root caller hands it over.
lintian=(lintian --fail-on error,warning --display-info)
[ "$(id -u)" -eq 0 ] && lintian=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work" "${lintian[@]}")
if lintian_out=$("${lintian[@]}" "$deb" 2>&1); then
  echo "ok   lintian: no errors or warnings"
else
  echo "FAIL lintian"
  failures=$((failures + 1))
fi
[ -n "$lintian_out" ] && sed 's/^/     /' <<<"$lintian_out"
[ "$failures" -eq 0 ]
