#!/usr/bin/env bash
# Runs the package's configured postinst and postrm against a scratch root,
# with their two paths moved under it: what configure, remove and purge do
# to the stylesheet link at the fixed path, to the directories above it, and
# to whatever an administrator put there instead.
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
    "$build_dir/packaging/control/$script" >"$work/$script"
  grep -q "^link=$work/root" "$work/$script"
done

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
# run SCRIPT ARG: runs a maintainer script as dpkg would; its standard error
# is kept in $work/err.
run() { sh "$work/$1" "$2" 2>"$work/err"; }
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

[ "$failures" -eq 0 ]
