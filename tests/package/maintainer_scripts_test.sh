#!/usr/bin/env bash
# Runs the package's configured postinst and postrm against a scratch root,
# with their two paths moved under it: what configure, remove and purge do
# to the stylesheet link at the fixed path, to the directories above it, and
# to whatever an administrator put there instead. The decoder's set-up runs
# against stand-ins for the group and systemd tools, which record their
# calls, so that the test changes nothing on the machine.
#
#   tests/package/maintainer_scripts_test.sh BUILD_DIR
set -euo pipefail
build_dir=$1
link=/usr/local/vux/etc/schema/pdml2html.xsl
target=/usr/share/pkt2html/pdml2html.xsl

work=$(mktemp -d "${TMPDIR:-/tmp}/pkt2html-mscripts.XXXXXX")
trap 'rm -rf "$work"' EXIT
for script in postinst postrm; do
  sed -e "s|^link=$link\$|link=$work/root$link|" -e "s|^target=$target\$|target=$work/root$target|" \
    -e "s|^systemd_run=.*|systemd_run=$work/systemd-running|" \
    "$build_dir/packaging/control/$script" >"$work/$script"
  grep -q "^link=$work/root" "$work/$script"
done
sed -e "s|^systemd_run=.*|systemd_run=$work/systemd-running|" "$build_dir/packaging/control/prerm" >"$work/prerm"
mkdir "$work/bin"
for tool in getent systemd-sysusers addgroup deb-systemd-helper deb-systemd-invoke systemctl; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n%s\n' "$tool" "$work/calls" \
    "$([ "$tool" = getent ] && echo 'exit 2' || echo 'exit 0')" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
export PATH="$work/bin:$PATH"
with_decoder=no
grep -q '^decoder_socket=pkt2html-decoder.socket$' "$work/postinst" && with_decoder=yes

failures=0
expect() {  # expect DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
fresh_root() {
  rm -rf "$work/root"
  mkdir -p "$work/root/usr/local" "$work/root${target%/*}"
  echo packaged >"$work/root$target"
}
# run SCRIPT ARG...: runs a maintainer script as dpkg would; its standard
# error is kept in $work/err.
run() {
  local script=$1
  shift
  sh "$work/$script" "$@" 2>"$work/err"
}
L=$work/root$link
T=$work/root$target
state() {  # state: what is at the fixed path, and which directories exist
  local what
  if [ -L "$L" ]; then what="link to $(readlink "$L")"
  elif [ -f "$L" ]; then what="file: $(cat "$L")"
  else what=absent; fi
  echo "$what; dirs: $(cd "$work/root/usr/local" && find . -mindepth 1 -type d | sort | tr '\n' ' ')"
}

# Fresh install, configure again (upgrade), remove, purge.
fresh_root
run postinst configure
expect "configure links the stylesheet and makes its directories" \
  test "$(state)" = "link to $T; dirs: ./vux ./vux/etc ./vux/etc/schema "
expect "configure reads through the link" test "$(cat "$L")" = packaged
expect "configure is quiet" test ! -s "$work/err"
run postinst configure 1.0.0
expect "configure from an earlier version keeps the link, quietly" \
  test "$(state)-$(cat "$work/err")" = "link to $T; dirs: ./vux ./vux/etc ./vux/etc/schema -"
run postrm upgrade 1.2.0
expect "postrm upgrade leaves the link" test "$(state)" = "link to $T; dirs: ./vux ./vux/etc ./vux/etc/schema "
rm "$T"
run postrm remove
expect "remove takes the link, now dangling, and the empty directories" test "$(state)" = "absent; dirs: "
run postrm purge
expect "purge after remove is quiet and finds nothing to do" \
  test "$(state)-$(cat "$work/err")" = "absent; dirs: -"

# Whatever an administrator put at the fixed path stays, through every step.
for planted in "file" "link elsewhere" "dangling link"; do
  fresh_root
  mkdir -p "${L%/*}"
  case $planted in
    file) echo admin >"$L" ;;
    "link elsewhere") echo admin >"$work/admin.xsl"; ln -s "$work/admin.xsl" "$L" ;;
    "dangling link") ln -s "$work/nowhere.xsl" "$L" ;;
  esac
  before=$(state)
  run postinst configure
  expect "configure keeps an administrator's $planted" test "$(state)" = "$before"
  expect "configure says it kept the $planted" grep -q "keeping $L" "$work/err"
  run postrm remove
  expect "remove keeps an administrator's $planted" test "$(state)" = "$before"
  expect "remove says it left the $planted" grep -q "leaving $L in place" "$work/err"
  run postrm purge
  expect "purge keeps an administrator's $planted" test "$(state)" = "$before"
done

# Other files beside the link keep its directory.
fresh_root
run postinst configure
echo other >"${L%/*}/other.xsl"
run postrm purge
expect "purge keeps a directory that holds other files" \
  test "$(state)" = "absent; dirs: ./vux ./vux/etc ./vux/etc/schema "

# The decoder: its group and socket on install, a restart on upgrade while
# systemd runs, the units stopped on remove and forgotten on purge.
if [ "$with_decoder" = yes ]; then
  calls() { cat "$work/calls" 2>/dev/null; rm -f "$work/calls"; }
  fresh_root
  calls >/dev/null
  run postinst configure
  expect "configure makes the group and enables the socket" test "$(calls)" = "getent group pkt2html
systemd-sysusers pkt2html.conf
deb-systemd-helper unmask pkt2html-decoder.socket
deb-systemd-helper --quiet was-enabled pkt2html-decoder.socket
deb-systemd-helper enable pkt2html-decoder.socket"
  mkdir "$work/systemd-running"
  run postinst configure 1.0.0
  expect "an upgrade under systemd restarts a running decoder and starts the socket" \
    test "$(calls | grep -v -e '^getent' -e '^systemd-sysusers' -e '^deb-systemd-helper')" = "systemctl --system daemon-reload
deb-systemd-invoke try-restart pkt2html-decoder.service
deb-systemd-invoke start pkt2html-decoder.socket"
  sh "$work/prerm" remove
  expect "prerm remove stops the socket and the decoder" \
    test "$(calls)" = "deb-systemd-invoke stop pkt2html-decoder.socket pkt2html-decoder.service"
  run postrm remove
  expect "remove masks the socket" test "$(calls)" = "systemctl --system daemon-reload
deb-systemd-helper mask pkt2html-decoder.socket"
  run postrm purge
  expect "purge forgets the socket" test "$(calls)" = "deb-systemd-helper purge pkt2html-decoder.socket
deb-systemd-helper unmask pkt2html-decoder.socket"
fi

[ "$failures" -eq 0 ]
