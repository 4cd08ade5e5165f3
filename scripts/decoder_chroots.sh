#!/usr/bin/env bash
# Builds pkt2html and pkt2html-decoder in Debian 13 (trixie, tshark 4.4) and
# unstable (sid, tshark 4.6) chroots, where libwireshark's API differs from
# Debian 12's, and runs the decoder identity tests there (every sample and
# fixture packet through the decoder and through the tshark line, PDML and
# page compared). As root; needs debootstrap and the Debian mirror.
#
#   scripts/decoder_chroots.sh [SUITE...]      (default: trixie sid)
#
# Each chroot is made once with debootstrap --variant=minbase and kept in
# /var/cache/pkt2html/decoder-SUITE for a week. The tree is copied in
# (working tree as it is, without build directories) and built in the
# chroot; the decoder runs from /usr/bin, where the package puts it, as the
# documentation directory the PDML names follows the program's place (docs/decoder.md);
# /tmp is bind-mounted, as pkt2html writes its files there. Prints
# one verdict line per suite and exits non-zero if any failed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$repo_root"

[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 2; }
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(trixie sid)

mirror=$(debian_mirror)
cache=/var/cache/pkt2html
packages=tshark,xsltproc,tzdata,libwireshark-dev,libwiretap-dev,libwsutil-dev,libglib2.0-dev,libsqlite3-dev,pkg-config,g++,cmake,make,python3,ca-certificates

mounted=()
cleanup() {
  local m
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

status=0
for suite in "${suites[@]}"; do
  root=$cache/decoder-$suite
  if [ -d "$root" ] && [ -z "$(find "$root/.made" -mtime +7 2>/dev/null)" ] && [ -e "$root/.made" ]; then
    echo "== $suite: reusing $root"
  else
    echo "== $suite: debootstrap from $mirror (several minutes)"
    rm -rf "$root"
    mkdir -p "$cache"
    # The packages come from apt inside the chroot: debootstrap's own
    # resolver stumbles over unstable's library transitions. A mirror
    # snapshot may be older than its Release file's validity.
    if ! debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$cache/debootstrap-$suite.log" 2>&1 ||
       ! chroot "$root" sh -c 'echo "wireshark-common wireshark-common/install-setuid boolean false" | debconf-set-selections &&
           apt-get -o Acquire::Check-Valid-Until=false update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends '"${packages//,/ }" \
           >>"$cache/debootstrap-$suite.log" 2>&1; then
      echo "RESULT $suite: could not make the chroot, see $cache/debootstrap-$suite.log"
      status=1
      continue
    fi
    touch "$root/.made"
  fi

  rm -rf "$root/src"
  mkdir -p "$root/src"
  tar -C "$repo_root" --exclude='./build*' --exclude=./node_modules --exclude=./.git -cf - . | tar -C "$root/src" -xf -
  # The chroot's root is made a mount point of its own: the tests run
  # pkt2html in private mount namespaces (unshare -m), which set the
  # propagation of /, and a / that is no mount point refuses that.
  mount --bind "$root" "$root"
  mounted+=("$root")
  for m in proc tmp; do
    if [ "$m" = proc ]; then mount -t proc proc "$root/proc"; else mount --bind /tmp "$root/tmp"; fi
    mounted+=("$root/$m")
  done

  version=$(chroot "$root" dpkg-query -W -f='${Version}' tshark)
  echo "== $suite: tshark $version; building"
  if ! chroot "$root" sh -c 'cd /src && cmake -S . -B build -DPKT2HTML_DECODER=ON -DPKT2HTML_WERROR=ON >/dev/null &&
         cmake --build build -j2 --target pkt2html pkt2html-decoder stylesheet 2>&1 | grep -E "error|warning" ;
         test -x build/decoder/pkt2html-decoder && cp build/decoder/pkt2html-decoder /usr/bin/ &&
         mkdir -p /usr/local/vux/etc/schema && cp build/stylesheet/pdml2html.xsl /usr/local/vux/etc/schema/'; then
    echo "RESULT $suite (tshark $version): build failed"
    status=1
  elif chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/nonexistent \
         PKT2HTML_BIN=/src/build/pkt2html PKT2HTML_DECODER_BIN=/usr/bin/pkt2html-decoder \
         PKT2HTML_STYLESHEET=/src/build/stylesheet/pdml2html.xsl \
         python3 /src/tests/decoder/decoder_test.py -v IdentityTest DecoderProcessTest 2>&1 | tee "$cache/identity-$suite.log" | tail -3 |
       grep -q '^OK'; then
    echo "RESULT $suite (tshark $version): identity tests passed"
  else
    echo "RESULT $suite (tshark $version): identity tests FAILED, see $cache/identity-$suite.log"
    status=1
  fi
  umount -l "$root/tmp" "$root/proc" "$root"
  mounted=()
done
exit $status
