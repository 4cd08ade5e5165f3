#!/usr/bin/env bash
# Boots Debian 12 (bookworm) with systemd as PID 1 in a systemd-nspawn
# container, installs the Debian package there and checks pkt2html-decoder
# under a live systemd, started on its socket by the package's own units:
# the socket listening after install and the decoder not yet running, the
# first pkt2html run starting it and served by it (a failing tshark stands
# first on PATH, so a run the decoder did not serve fails), the page the
# tshark line makes, the dynamic unprivileged user without capabilities,
# who may use the socket, stop, restart, socket stop and start, a reinstall
# restarting a running decoder, a journal without complaints that names
# the serving libwireshark, a restart after the decoder is killed, and
# removal and purge. As root; installs systemd-container and debootstrap
# when missing, needs the Debian mirror.
#
#   scripts/decoder_systemd.sh [BUILD_DIR | FILE.deb]      (default: build)
#
# The package is built from the configured BUILD_DIR with cpack into a
# scratch directory (the build tree is only read), or FILE.deb is taken as
# it is. The container tree is made once with debootstrap --variant=minbase
# and kept in /var/cache/pkt2html/decoder-systemd-bookworm for a week; it
# boots with --volatile=overlay, so every run starts from the same tree and
# nothing a run installs is written to it. The container has a network of
# its own (no interface but loopback) and sees the package and the failing
# tshark read-only under /mnt/pkt2html. Prints one verdict line per check,
# shuts the container down on exit, and exits non-zero if any check failed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$repo_root"

[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 2; }
given=${1:-build}
apt_install systemd-container debootstrap

mirror=$(debian_mirror)
cache=/var/cache/pkt2html
machine=decoder-systemd-bookworm
root=$cache/$machine
# What the package depends on comes with tshark and xsltproc, so the
# container needs no network to install it; procps for pgrep and ps.
packages=systemd,systemd-sysv,dbus,tshark,xsltproc,procps
sample=pfcp-session-establishment-request

work=$(mktemp -d "${TMPDIR:-/tmp}/pkt2html-systemd.XXXXXX")
# Traversable: the container's other users run the failing tshark from here.
chmod 0755 "$work"
mkdir "$work/share" "$work/share/bin"
nspawn_pid=
leader=
cleanup() {
  if [ -n "$nspawn_pid" ] && kill -0 "$nspawn_pid" 2>/dev/null; then
    # SIGRTMIN+4 asks systemd for a power-off; systemd-nspawn exits once
    # the container is down, and is made to if it is not within 30 s.
    [ -n "$leader" ] && kill -s SIGRTMIN+4 "$leader" 2>/dev/null || true
    for _ in $(seq 60); do kill -0 "$nspawn_pid" 2>/dev/null || break; sleep 0.5; done
    kill -0 "$nspawn_pid" 2>/dev/null && { kill -TERM "$nspawn_pid"; sleep 2; kill -KILL "$nspawn_pid" 2>/dev/null; }
    wait "$nspawn_pid" 2>/dev/null || true
  fi
  # With no systemd on the host, /run is no tmpfs, and systemd-nspawn
  # leaves the directory it would propagate mounts through.
  rm -rf "/run/systemd/nspawn/propagate/$machine"
  # The container's mounts live in its own namespace; anything left under
  # the tree on the host goes too.
  findmnt -rn -o TARGET | { grep -F "$root" || true; } | sort -r | while read -r m; do umount -l "$m" || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The package: one given, or one built from the build tree.
case "$given" in
  *.deb)
    cp "$given" "$work/share/pkt2html.deb"
    ;;
  *)
    [ -x "$given/decoder/pkt2html-decoder" ] ||
      { echo "$given has built no pkt2html-decoder; the package would have no units" >&2; exit 2; }
    (cd "$given" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
      { cat "$work/cpack.log" >&2; exit 1; }
    cp "$work"/cpack/pkt2html_*.deb "$work/share/pkt2html.deb"
    ;;
esac
chmod 0644 "$work/share/pkt2html.deb"
cp tests/e2e/fakes/tshark-exit-3 "$work/share/bin/tshark"
chmod 0755 "$work/share/bin/tshark"
IFS=$'\t' read -r _ iface port hex < <(packet_rows samples/packets.tsv | awk -F'\t' -v n="$sample" '$1 == n')
[ -n "$hex" ] || { echo "no $sample in samples/packets.tsv" >&2; exit 1; }

if [ -e "$root/.made" ] && [ -z "$(find "$root/.made" -mtime +7)" ]; then
  echo "== reusing $root"
else
  echo "== debootstrap bookworm from $mirror (a minute or two)"
  rm -rf "$root"
  mkdir -p "$cache"
  if ! debootstrap --variant=minbase --include="$packages" bookworm "$root" "$mirror" \
         >"$cache/debootstrap-$machine.log" 2>&1; then
    echo "RESULT: could not make the container tree, see $cache/debootstrap-$machine.log"
    exit 1
  fi
  touch "$root/.made"
fi

# No systemd runs on the host, so there is no bus to ask for a scope or to
# register the machine with: the container stays in this script's cgroup.
# Its console goes to a log, read for the boot's errors when it fails.
log=$cache/boot-$machine.log
systemd-nspawn --quiet --register=no --keep-unit --private-network --volatile=overlay \
  --machine="$machine" --bind-ro="$work/share:/mnt/pkt2html" --console=read-only \
  --boot --directory="$root" </dev/null >"$log" 2>&1 &
nspawn_pid=$!

failures=0
# check DESCRIPTION FUNCTION: one verdict line, with what FUNCTION printed.
check() {
  local what=$1 out
  if out=$("$2" 2>&1); then
    echo "ok   $what${out:+: $out}"
  else
    echo "FAIL $what${out:+: $out}"
    failures=$((failures + 1))
  fi
}
# ct COMMAND...: in the container, with a clean environment.
ct() {
  timeout 120 nsenter --target="$leader" --all \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 SYSTEMD_COLORS=0 SYSTEMD_PAGER= "$@"
}
prop() { ct systemctl show --value -p "$2" "$1"; }
decoder_pids() { ct pgrep -f '^/usr/bin/pkt2html-decoder' | paste -sd ' ' || true; }
# convert STAMP PAGE [USER [VAR=VALUE...]]: pkt2html on the sample in the
# container, as root or USER, with the failing tshark first on PATH; prints
# what pkt2html printed.
convert() {
  local stamp=$1 page=$2 user=${3:-root}
  shift $(($# < 3 ? $# : 3))
  local as=()
  [ "$user" = root ] || as=(setpriv --reuid="$user" --regid="$user" --init-groups)
  ct "${as[@]}" env PATH=/mnt/pkt2html/bin:/usr/bin:/bin HOME=/nonexistent "$@" \
    pkt2html -t "$stamp" -i "$iface" -p "$port" -d "$hex" -f "$page" 2>&1
}
# wait_until SECONDS COMMAND...: true once COMMAND is, false after SECONDS.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}
active() { [ "$(prop "$1" ActiveState)" = active ]; }
inactive() { [ "$(prop "$1" ActiveState)" = inactive ] && [ -z "$(decoder_pids)" ]; }
# Down, whether it stopped or failed.
down() { [[ $(prop "$1" ActiveState) = @(inactive|failed) ]] && [ -z "$(decoder_pids)" ]; }

booted() {
  local state
  state=$(ct systemctl is-system-running --wait) || true
  echo "$(ct systemctl --version | head -1 | cut -d' ' -f1-3) is PID 1, system $state"
  [ "$state" = running ] || { ct systemctl --failed --no-legend --plain | paste -sd ' '; return 1; }
}
installed() {
  local out
  out=$(ct dpkg -i /mnt/pkt2html/pkt2html.deb 2>&1) || { tail -5 <<<"$out"; return 1; }
  echo "pkt2html $(ct dpkg-query -W -f='${Version}' pkt2html) with tshark $(ct dpkg-query -W -f='${Version}' tshark)," \
    "socket unit $(ct systemctl is-enabled pkt2html-decoder.socket)"
  [ "$(ct systemctl is-enabled pkt2html-decoder.socket)" = enabled ]
}
listening() {
  local listen state node
  listen=$(prop pkt2html-decoder.socket Listen)
  state=$(prop pkt2html-decoder.socket ActiveState)/$(prop pkt2html-decoder.socket SubState)
  node=$(ct stat -c '%F %a %U:%G' /run/pkt2html/decoder.sock 2>&1)
  echo "$state on $listen, $node"
  # "running" while the decoder it started runs.
  [[ $state = active/@(listening|running) ]] && [ "$listen" = "/run/pkt2html/decoder.sock (SequentialPacket)" ] &&
    [ "$node" = "socket 660 root:pkt2html" ]
}
idle() {
  echo "service $(prop pkt2html-decoder.service ActiveState), decoder processes: [$(decoder_pids)]"
  inactive pkt2html-decoder.service
}
# served STAMP PAGE [USER]: a run that only the decoder can have served.
served() {
  local out start=$EPOCHREALTIME
  out=$(convert "$@") || { echo "pkt2html failed: $out"; return 1; }
  printf '%s ms, page %s bytes, service %s, main PID %s' \
    "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", (b - a) * 1000 }')" \
    "$(ct stat -c %s "$2")" "$(prop pkt2html-decoder.service ActiveState)" "$(prop pkt2html-decoder.service MainPID)"
  [ -z "$out" ] && ct test -s "$2" && active pkt2html-decoder.service
}
first_request() { served 1 /tmp/first.html; }
# running STAMP: a decoder runs, started by a request if none did.
running() {
  local out
  [ "$(prop pkt2html-decoder.service MainPID)" != 0 ] && return 0
  out=$(served "$1" "/tmp/start-$1.html") || { echo "could not start a decoder: $out"; return 1; }
}
same_page() {
  local out
  out=$(ct env PKT2HTML_DECODER_SOCKET= HOME=/nonexistent \
          pkt2html -t 1 -i "$iface" -p "$port" -d "$hex" -f /tmp/tshark-line.html 2>&1) ||
    { echo "the tshark line failed: $out"; return 1; }
  ct cmp /tmp/first.html /tmp/tshark-line.html && echo "byte for byte"
}
unprivileged() {
  local pid user dynamic uids caps nnp
  pid=$(prop pkt2html-decoder.service MainPID)
  [ "$pid" != 0 ] || { echo "no decoder runs"; return 1; }
  user=$(prop pkt2html-decoder.service User)
  dynamic=$(prop pkt2html-decoder.service DynamicUser)
  uids=$(ct ps -o uid= -p "$(decoder_pids | tr ' ' ,)" | sort -u | paste -sd ' ')
  caps=$(ct awk '/^CapEff:/ { print $2 }' "/proc/$pid/status")
  nnp=$(ct awk '/^NoNewPrivs:/ { print $2 }' "/proc/$pid/status")
  echo "User=$user DynamicUser=$dynamic, uid of every decoder process: $uids, CapEff $caps, NoNewPrivs $nnp"
  [ "$user" = pkt2html-decoder ] && [ "$dynamic" = yes ] && [ "$caps" = 0000000000000000 ] && [ "$nnp" = 1 ] &&
    [ -n "$uids" ] || return 1
  # systemd's dynamic users are 61184 to 65519.
  local uid
  for uid in $uids; do [ "$uid" -ge 61184 ] && [ "$uid" -le 65519 ] || return 1; done
}
who_may() {
  local member other
  ct useradd --no-create-home --groups pkt2html p2hmember
  ct useradd --no-create-home p2hother
  member=$(served 2 /tmp/member.html p2hmember) || { echo "member of pkt2html not served: $member"; return 1; }
  other=$(convert 3 /tmp/other.html p2hother) && { echo "a user outside pkt2html was served"; return 1; }
  echo "member of pkt2html served; other user: ${other}"
  [ "$other" = "tshark failed with exit status 3" ]
}
stop_start() {
  local old new
  running 10 || return 1
  old=$(prop pkt2html-decoder.service MainPID)
  # systemctl warns that the socket can start it again, as it is meant to.
  ct systemctl stop pkt2html-decoder.service 2>/dev/null
  inactive pkt2html-decoder.service || { echo "still running after stop: [$(decoder_pids)]"; return 1; }
  [ "$(prop pkt2html-decoder.service Result)" = success ] || { echo "stop ended in $(prop pkt2html-decoder.service Result)"; return 1; }
  [ "$(prop pkt2html-decoder.socket SubState)" = listening ] || { echo "the socket stopped with the service"; return 1; }
  served 4 /tmp/after-stop.html >/dev/null || { echo "not served after the stop"; return 1; }
  new=$(prop pkt2html-decoder.service MainPID)
  echo "stopped cleanly (PID $old), socket kept listening, next request started PID $new"
  [ "$new" != "$old" ]
}
restart() {
  local old new
  old=$(prop pkt2html-decoder.service MainPID)
  ct systemctl restart pkt2html-decoder.service
  new=$(prop pkt2html-decoder.service MainPID)
  served 5 /tmp/after-restart.html >/dev/null || { echo "not served after the restart"; return 1; }
  echo "PID $old, then $new, serving"
  [ "$new" != "$old" ] && [ "$new" = "$(prop pkt2html-decoder.service MainPID)" ]
}
# The socket is started again whatever the check found, so that the
# checks after it still have one.
socket_stop_start() {
  local status=0
  socket_cycle || status=$?
  ct systemctl start pkt2html-decoder.socket
  return $status
}
socket_cycle() {
  local out
  ct systemctl stop pkt2html-decoder.socket
  inactive pkt2html-decoder.service || { echo "decoder still running without its socket: [$(decoder_pids)]"; return 1; }
  ct test ! -e /run/pkt2html/decoder.sock || { echo "socket file left after the stop"; return 1; }
  out=$(convert 6 /tmp/no-socket.html) && { echo "served with the socket stopped"; return 1; }
  [ "$out" = "tshark failed with exit status 3" ] || { echo "without the socket: $out"; return 1; }
  ct systemctl start pkt2html-decoder.socket
  listening >/dev/null || { echo "not listening after start: $(listening)"; return 1; }
  idle >/dev/null || { echo "the socket's start started the decoder"; return 1; }
  served 7 /tmp/after-socket.html >/dev/null || { echo "not served after the socket's start"; return 1; }
  echo "stop took the decoder and the socket file down, runs fell back to tshark; start listened again and served"
}
reinstall() {
  local old new out
  running 11 || return 1
  old=$(prop pkt2html-decoder.service MainPID)
  out=$(ct dpkg -i /mnt/pkt2html/pkt2html.deb 2>&1) || { tail -5 <<<"$out"; return 1; }
  new=$(prop pkt2html-decoder.service MainPID)
  [ "$new" != "$old" ] && [ "$new" != 0 ] || { echo "running PID $old, after the reinstall PID $new"; return 1; }
  listening >/dev/null || { echo "after the reinstall: $(listening)"; return 1; }
  out=$(served 8 /tmp/after-reinstall.html) || { echo "after the reinstall: $out"; return 1; }
  echo "running PID $old, after the reinstall PID $new, serving"
}
quiet_journal() {
  local complaints own said others
  # systemd's own notices about the units (a failed start, an unclean exit)
  # are at notice and above. The decoder writes to its standard error, which
  # the journal takes at info: one line for each start, saying where it
  # serves with which libwireshark, and otherwise only when something is
  # wrong.
  complaints=$(ct journalctl -b -q --no-pager -p notice -u pkt2html-decoder.socket -u pkt2html-decoder.service)
  own=$(ct journalctl -b -q --no-pager -o cat _SYSTEMD_UNIT=pkt2html-decoder.service)
  said=$(grep -E '^pkt2html-decoder: serving /run/pkt2html/decoder.sock with libwireshark [0-9.]+, up to [0-9]+ children at once$' <<<"$own" || true)
  others=$(grep -v -x -F -e "$said" <<<"$own" | sed '/^$/d' || true)
  [ -n "$said" ] || others+=$'\n(no start-up line from the decoder)'
  echo "$(ct journalctl -b -q --no-pager -u pkt2html-decoder.socket -u pkt2html-decoder.service | wc -l) lines about the units; the decoder said $(grep -c . <<<"$said") times: $(head -1 <<<"$said")"
  [ -z "$complaints$others" ] || { printf '%s\n' "$complaints" "$others" | sed '/^$/d; s/^/     /'; return 1; }
}
# replaced PID: another decoder than PID runs.
replaced() {
  local pid
  pid=$(prop pkt2html-decoder.service MainPID)
  [ "$pid" != "$1" ] && [ "$pid" != 0 ] && active pkt2html-decoder.service
}
killed() {
  local old new
  running 12 || return 1
  old=$(prop pkt2html-decoder.service MainPID)
  ct systemctl kill --signal=KILL --kill-whom=main pkt2html-decoder.service
  if ! wait_until 10 replaced "$old"; then
    echo "no new decoder within 10 s of killing PID $old: $(prop pkt2html-decoder.service ActiveState)"
    return 1
  fi
  new=$(prop pkt2html-decoder.service MainPID)
  served 9 /tmp/after-kill.html >/dev/null || { echo "not served after the kill"; return 1; }
  echo "killed PID $old, systemd started PID $new (NRestarts=$(prop pkt2html-decoder.service NRestarts)), serving"
}
removed() {
  local out left
  out=$(ct dpkg -r pkt2html 2>&1) || { tail -5 <<<"$out"; return 1; }
  if ! down pkt2html-decoder.service || ! down pkt2html-decoder.socket || ct test -e /run/pkt2html/decoder.sock; then
    echo "remove left the decoder or its socket: socket $(prop pkt2html-decoder.socket ActiveState), [$(decoder_pids)]"
    return 1
  fi
  out=$(ct dpkg --purge pkt2html 2>&1) || { tail -5 <<<"$out"; return 1; }
  left=$(ct find /etc/systemd /lib/systemd/system -name 'pkt2html*' | paste -sd ' ')
  echo "remove stopped both units; purge left: [${left}], socket unit $(prop pkt2html-decoder.socket LoadState)"
  [ -z "$left" ] && [ "$(prop pkt2html-decoder.socket LoadState)" = not-found ]
}

# The container's PID 1 is systemd-nspawn's child once that has become systemd.
end=$((SECONDS + 30))
until leader=$(pgrep -P "$nspawn_pid" -x systemd); do
  if ! kill -0 "$nspawn_pid" 2>/dev/null || [ $SECONDS -ge $end ]; then
    echo "FAIL boots Debian 12 with systemd as PID 1: systemd-nspawn started no systemd"
    sed 's/^/     /' "$log"
    echo "RESULT: no boot"
    exit 1
  fi
  sleep 0.2
done
# Nothing else can be checked without these two.
check "boots Debian 12 with systemd as PID 1" booted
[ "$failures" -eq 0 ] || { echo "RESULT: no boot, see $log"; exit 1; }
check "the package installs and enables its socket" installed
[ "$failures" -eq 0 ] || { echo "RESULT: not installed"; exit 1; }
check "socket listens on /run/pkt2html/decoder.sock, 0660 root:pkt2html" listening
check "decoder not running before the first request" idle
check "the first pkt2html run starts the decoder and is served by it" first_request
check "its page is the tshark line's" same_page
check "decoder runs as the dynamic unprivileged user, no capabilities" unprivileged
check "a member of group pkt2html is served, another user is not" who_may
check "systemctl stop: clean exit, socket stays, next request restarts it" stop_start
check "systemctl restart" restart
check "socket stop and start" socket_stop_start
check "a reinstall restarts the running decoder" reinstall
# Before the kill below, whose notices are expected.
check "journal: no complaint about the units, the decoder says where and with what it serves" quiet_journal
check "systemd restarts a killed decoder" killed
check "remove stops both units, purge leaves no unit" removed

if [ "$failures" -eq 0 ]; then
  echo "RESULT: all checks passed"
else
  echo "RESULT: $failures checks FAILED; the boot's console is in $log"
fi
[ "$failures" -eq 0 ]
