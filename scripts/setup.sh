#!/usr/bin/env bash
# Installs what pkt2html needs on Debian 12, builds it, and installs the
# binary (/usr/local/bin/pkt2html) and the stylesheet at the fixed path
# /usr/local/vux/etc/schema/pdml2html.xsl.
#
#   scripts/setup.sh           run-time packages and the build tools
#   scripts/setup.sh --test    also what the tests need (GoogleTest, Node.js,
#                              Chromium, playwright-core, valgrind, clang,
#                              lintian, piuparts; tzdata and systemd's
#                              systemd-socket-activate for the decoder tests)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$repo_root"

with_tests=no
[ "${1:-}" = "--test" ] && with_tests=yes

# dpkg-dev: the Debian package's dependencies on shared libraries.
# libwireshark-dev and the rest: pkt2html-decoder, which links libwireshark
# and, to render pages as xsltproc does, libxslt.
# terser minifies the page's script at build time (without it the page is
# the same, about twice as heavy). libsqlite3-dev: pkt2html-index's cache.
packages=(tshark xsltproc cmake make g++ ca-certificates dpkg-dev pkg-config
          libwireshark-dev libwiretap-dev libwsutil-dev libglib2.0-dev libxslt1-dev terser libsqlite3-dev)
if [ "$with_tests" = yes ]; then
  packages+=(libgtest-dev libgmock-dev python3 chromium valgrind clang libclang-rt-14-dev
             fonts-dejavu-core lintian piuparts debootstrap man-db
             tzdata systemd)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
apt_install "${packages[@]}"

build_dir=${PKT2HTML_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPKT2HTML_WERROR="$werror" \
  -DPKT2HTML_BUILD_TESTS="$([ "$with_tests" = yes ] && echo ON || echo OFF)" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
as_root cmake --install "$build_dir" >/dev/null
echo "Installed $(command -v pkt2html || echo /usr/local/bin/pkt2html) and /usr/local/vux/etc/schema/pdml2html.xsl"

if [ "$with_tests" = yes ]; then
  # Browser tests drive Debian's Chromium through playwright-core; npm ci
  # installs exactly the locked versions and downloads no browser.
  npm ci --no-audit --no-fund --loglevel=error
fi
