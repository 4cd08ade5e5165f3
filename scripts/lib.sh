# Shared by the set-up, demo and test scripts: run as root directly or
# through sudo, and install Debian packages only when some are missing.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Compiler warnings fail the build under CI.
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# apt_install PACKAGE...: installs those not yet installed, without questions
# (wireshark-common asks whether non-root users may capture; we say no).
apt_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  echo "wireshark-common wireshark-common/install-setuid boolean false" | as_root debconf-set-selections
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# packet_rows TABLE: the rows of a packet table (samples/packets.tsv and its
# kind) as "name iface port hex", tab separated, its columns found by the
# names in its header line.
packet_rows() {
  awk -F'\t' -v OFS='\t' '
    NR == 1 { for (i = 1; i <= NF; i++) at[$i] = i; next }
    { print $at["name"], $at["iface"], $at["port"], $at["hex"] }' "$1"
}

# debian_mirror: the Debian mirror this machine's apt uses (its first
# non-security source), or deb.debian.org when none is found.
debian_mirror() {
  local m
  m=$(grep -hs -E '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
        /etc/apt/sources.list.d/*.list 2>/dev/null |
      grep -v security | head -1 | sed -E 's/^URIs: *//; s/^deb +(\[[^]]*\] +)?//; s/ .*//' || true)
  echo "${m:-http://deb.debian.org/debian}"
}
