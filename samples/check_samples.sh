#!/usr/bin/env bash
# Check the sample and hostile packets against the real tshark.
#
#   samples/check_samples.sh [TSV...]
#
# Without arguments it checks samples/packets.tsv and
# tests/fixtures/hostile.tsv, after confirming that make_samples.py still
# produces exactly those files (twice, so a nondeterministic build shows).
#
# For every row it wraps the datagram in a one-record pcap (Linux SLL,
# link type 113), the way pkt2html does, and runs tshark with the same
# decode-as rule and display filter.  A row passes when:
#   - the hex is lower-case, whole octets, and its length equals the IPv4
#     Total Length (at most 65,535);
#   - the PDML holds one <packet>, or none when message is "(no match)";
#   - the Info column equals message; for a message "X [Malformed]" it is X
#     followed by tshark's "[Malformed Packet]" mark;
#   - no Malformed mark and no expert item of severity warning or error,
#     except that a "[Malformed]" row must have both;
#   - the IPv4 and the SCTP (CRC32c) / UDP / TCP checksums are verified Good;
#   - HTTP/2 rows that match carry a json proto; for http2-large-json it
#     holds more than 3,000 fields.
# Exit status: 0 all good, 1 some check failed, 2 could not run.

set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tshark=${TSHARK:-tshark}
python=${PYTHON:-python3}
min_large_json_fields=3000

command -v "$tshark" >/dev/null 2>&1 || { echo "check_samples: $tshark not found" >&2; exit 2; }
command -v "$python" >/dev/null 2>&1 || { echo "check_samples: $python not found" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/check_samples.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# tshark chatters on stderr (e.g. about running as root); keep it out of the
# way but show it when tshark itself fails.
run_tshark() {
    local out=$1
    shift
    if ! "$tshark" "$@" >"$out" 2>"$work/tshark.err"; then
        grep -v '^Running as user' "$work/tshark.err" >&2
        return 1
    fi
}

# One-record pcap: global header (magic written little-endian, v2.4,
# snaplen 262144, link type 113), record header (ts 0, both lengths
# len+16), Linux cooked header (unicast to us, ARPHRD 772, address length 6,
# zero address, EtherType IPv4), then the datagram.
write_pcap() {
    "$python" - "$1" "$2" <<'EOF'
import struct, sys
datagram = bytes.fromhex(sys.argv[1])
frame = bytes.fromhex("0000" "0304" "0006" "0000000000000000" "0800") + datagram
with open(sys.argv[2], "wb") as out:
    out.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 262144, 113))
    out.write(struct.pack("<IIII", 0, 0, len(frame), len(frame)))
    out.write(frame)
EOF
}

# Prints "error" if the hex is not a sane IPv4 datagram, else its length.
datagram_length() {
    "$python" - "$1" <<'EOF'
import re, struct, sys
h = sys.argv[1]
if not re.fullmatch(r"(?:[0-9a-f]{2})+", h):
    print("error: not lower-case hex in whole octets"); sys.exit()
d = bytes.fromhex(h)
if len(d) < 20 or d[0] >> 4 != 4:
    print("error: not an IPv4 header"); sys.exit()
total = struct.unpack("!H", d[2:4])[0]
if total != len(d):
    print("error: IPv4 Total Length %d, datagram %d bytes" % (total, len(d))); sys.exit()
print(len(d))
EOF
}

# Number of <field> elements inside the json proto of a PDML file.
json_field_count() {
    "$python" - "$1" <<'EOF'
import sys
import xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
print(sum(len(list(p.iter("field"))) for p in tree.iter("proto")
          if p.get("name") == "json"))
EOF
}

check_row() {
    local name=$1 iface=$2 port=$3 message=$4 hex=$5
    local pcap="$work/$name.pcap" pdml="$work/$name.pdml"
    local proto l4 decode=() expect_packets=1 malformed=0 problems=0

    case $iface in
        N1|N2) proto=ngap; l4=sctp ;;
        N4) proto=pfcp; l4=udp ;;
        *) proto=http2; l4=tcp; decode=(-d "tcp.port==$port,http2") ;;
    esac
    [[ $message == "(no match)" ]] && expect_packets=0
    [[ $message == *" [Malformed]" ]] && malformed=1

    local len
    len=$(datagram_length "$hex")
    if [[ $len == error* ]]; then
        fail "$name: $len"
        return
    fi
    write_pcap "$hex" "$pcap" || { fail "$name: cannot write pcap"; return; }

    if ! run_tshark "$pdml" -r "$pcap" -T pdml "${decode[@]}" -Y "$proto"; then
        fail "$name: tshark -T pdml failed"
        return
    fi
    local packets
    packets=$(grep -c '<packet>' "$pdml")
    if [[ $packets != "$expect_packets" ]]; then
        fail "$name: $packets <packet> in PDML, expected $expect_packets"
        problems=1
    fi

    # Checksum status, Info column and expert summary come from one run on
    # the unfiltered frame (one frame: the filter does not change them, and
    # the no-match row's checksums get checked too).  Line 1 holds the fields,
    # the expert summary follows.
    local prefs=(-o sctp.checksum:CRC-32c -o ip.check_checksum:TRUE
                 -o udp.check_checksum:TRUE -o tcp.check_checksum:TRUE)
    if ! run_tshark "$work/fields" -r "$pcap" "${prefs[@]}" "${decode[@]}" -T fields \
            -e ip.checksum.status -e "$l4.checksum.status" -e _ws.col.Info \
            -z expert,warn; then
        fail "$name: tshark -T fields failed"
        return
    fi
    local ip_sum l4_sum info
    IFS=$'\t' read -r ip_sum l4_sum info <"$work/fields"
    if [[ $ip_sum != 1 || $l4_sum != 1 ]]; then
        fail "$name: checksum status ip '$ip_sum', $l4 '$l4_sum'; expected Good (1) for both"
        problems=1
    fi

    local has_errors=0 has_warns=0 has_malformed=0
    grep -q '^Errors (' "$work/fields" && has_errors=1
    grep -q '^Warns (' "$work/fields" && has_warns=1
    grep -q '_ws.malformed' "$pdml" && has_malformed=1
    if ((malformed)); then
        if ((!has_malformed || !has_errors)); then
            fail "$name: expected a Malformed Packet error, found none"
            problems=1
        fi
    elif ((has_errors || has_warns || has_malformed)); then
        fail "$name: unexpected expert items or Malformed mark:"
        sed -n '/^Errors (\|^Warns (/,/^$/p' "$work/fields"
        problems=1
    fi

    if ((expect_packets)); then
        local want=$message
        ((malformed)) && want="${message% \[Malformed\]}[Malformed Packet]"
        if [[ $info != "$want" ]]; then
            fail "$name: Info is '$info', expected '$want'"
            problems=1
        fi
    fi

    local extra=""
    if [[ $proto == http2 ]] && ((expect_packets)); then
        local fields
        fields=$(json_field_count "$pdml")
        if ! grep -q '<proto name="json"' "$pdml"; then
            fail "$name: no json proto in the PDML"
            problems=1
        elif [[ $name == http2-large-json ]] && ((fields <= min_large_json_fields)); then
            fail "$name: json proto has $fields fields, expected more than $min_large_json_fields"
            problems=1
        fi
        extra=" json-fields=$fields"
    fi

    ((problems)) || echo "ok   $name ($iface port $port, $len bytes, $packets packet(s)$extra)"
}

check_tsv() {
    local tsv=$1 header name iface port message hex rest
    if [[ ! -r $tsv ]]; then
        fail "$tsv: cannot read"
        return
    fi
    IFS= read -r header <"$tsv"
    if [[ $header != $'name\tiface\tport\tmessage\thex' ]]; then
        fail "$tsv: unexpected header line"
        return
    fi
    echo "# $tsv"
    while IFS=$'\t' read -r name iface port message hex rest; do
        [[ -n $name ]] || continue
        if [[ -z $hex || -n $rest ]]; then
            fail "$tsv: row '$name' does not have exactly five columns"
            continue
        fi
        check_row "$name" "$iface" "$port" "$message" "$hex"
    done < <(tail -n +2 "$tsv")
}

if (($# == 0)); then
    packets="$root/samples/packets.tsv"
    hostile="$root/tests/fixtures/hostile.tsv"
    # The committed TSVs must be what the generator makes, every time.
    for run in 1 2; do
        mkdir -p "$work/gen$run"
        if ! "$python" "$here/make_samples.py" --out-dir "$work/gen$run" >/dev/null; then
            fail "make_samples.py failed"
            continue
        fi
        cmp -s "$work/gen$run/packets.tsv" "$packets" ||
            fail "run $run of make_samples.py differs from $packets (regenerate it)"
        cmp -s "$work/gen$run/hostile.tsv" "$hostile" ||
            fail "run $run of make_samples.py differs from $hostile (regenerate it)"
    done
    set -- "$packets" "$hostile"
fi

for tsv in "$@"; do
    check_tsv "$tsv"
done

if ((failures)); then
    echo "$failures problem(s)"
    exit 1
fi
echo "all rows good"
