#!/usr/bin/env bash
# Installs, upgrades, removes and purges the Debian package in a clean
# Debian 12 chroot with piuparts, which fails on anything left behind or
# overwritten. The upgrade starts from an earlier-versioned build of the same
# tree, served from a local repository. After each install of the package
# under test, piuparts.d/post_install_pkt2html checks the stylesheet link,
# renders every sample packet through the package, and compares each page
# with the direct install's.
#
#   tests/package/piuparts.sh BUILD_DIR
#
# Needs root, piuparts, debootstrap and dpkg-dev, and the Debian mirror
# (PKT2HTML_MIRROR, default http://deb.debian.org/debian). A base chroot is
# kept in PKT2HTML_PIUPARTS_BASE (default /var/cache/pkt2html/bookworm.tgz)
# and reused while it is younger than a week.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
repo_root=$(cd "$here/../.." && pwd)
mirror=${PKT2HTML_MIRROR:-http://deb.debian.org/debian}
base=${PKT2HTML_PIUPARTS_BASE:-/var/cache/pkt2html/bookworm.tgz}

# $share is bind-mounted into the chroot; piuparts' own log stays outside it,
# since piuparts fails a test that finds files open under the chroot.
work=$(mktemp -d /tmp/pkt2html-piuparts.XXXXXX)
share=$work/share
mkdir "$share"
chmod 0755 "$work" "$share"
trap 'rm -rf --one-file-system "$work"' EXIT

# The package under test, and the same tree packaged as an earlier version.
(cd "$build_dir" && cpack -G DEB -B "$work/new" >/dev/null)
deb=$(ls "$work"/new/pkt2html_*.deb)
version=$(dpkg-deb -f "$deb" Version)
mkdir "$share/repo"
(cd "$build_dir" && cpack -G DEB -B "$work/old" -R "$version~earlier" >/dev/null)
mv "$work"/old/pkt2html_*.deb "$share/repo/"
(cd "$share/repo" && dpkg-scanpackages --multiversion . 2>/dev/null >Packages)

# What the direct install puts in place, to compare pages with.
DESTDIR="$share/direct" cmake --install "$build_dir" >/dev/null

# The sample packets, read by column name: name, iface, port, hex.
awk -F'\t' 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
            { print $col["name"] "\t" $col["iface"] "\t" $col["port"] "\t" $col["hex"] }' \
  "$repo_root/samples/packets.tsv" >"$share/samples.tsv"
echo "$version" >"$share/version"
mkdir "$share/pages"

mkdir "$work/scripts"
for script in "$here"/piuparts.d/*; do
  sed "s|@SHARE@|$share|g" "$script" >"$work/scripts/${script##*/}"
  chmod 0755 "$work/scripts/${script##*/}"
done

base_args=(--save="$base")
if [ -f "$base" ] && [ -n "$(find "$base" -mtime -7)" ]; then
  base_args=(--basetgz="$base")
else
  mkdir -p "$(dirname "$base")"
fi

piuparts --distribution=bookworm --mirror="$mirror" "${base_args[@]}" \
  --extra-repo="deb [trusted=yes] file://$share/repo ./" --bindmount="$share" \
  --merged-usr --scriptsdir="$work/scripts" --install-remove-install --fail-on-broken-symlinks \
  --log-file="$work/piuparts.log" "$deb" >/dev/null || {
  status=$?
  tail -n 60 "$work/piuparts.log"
  exit $status
}
grep -E 'post_install_pkt2html: |INFO: PASS' "$work/piuparts.log" | sed -E 's/^ *([0-9.]+m[0-9.]+s )?(INFO: )?//'
