#!/usr/bin/env bash
# Check the catalogued packets by converting each with the built pkt2html and
# asking the real tshark about the capture it wrote.
#
#   samples/check_samples.sh [TSV...]
#
# Without arguments it checks samples/packets.tsv, tests/fixtures/hostile.tsv,
# samples/procedures.tsv and the packets no table lists (make_samples.py
# --tsv), after confirming that make_samples.py still produces exactly the
# three tables (twice, so a nondeterministic build shows). TSV files are read
# by column name: name, iface, port, expect, message, hex; other columns
# (the procedures' order and time) are not checked here.
#
# For every row pkt2html converts the datagram (-t T -i IFACE -p PORT -d HEX),
# with a timestamp T of this run's own; its capture is the one
# /tmp/<letters>T.pcap it leaves, its PDML that file's .pdml. A row passes
# when:
#   - the hex is lower-case, whole octets, and its length equals the IPv4
#     Total Length (at most 65,535);
#   - pkt2html exits 0 and prints nothing;
#   - the PDML holds one <packet>, or none when expect is "no-match";
#   - the Info column equals message; for expect "malformed" it is message
#     followed by tshark's "[Malformed Packet]" mark;
#   - no Malformed mark and no expert item of severity warning or error,
#     except that a "malformed" row must have both;
#   - the IPv4 and the SCTP (CRC32c) / UDP / TCP checksums are verified Good;
#   - rows whose message names JSON carry a json proto in the PDML; for
#     http2-large-json it holds more than 3,000 fields, for
#     http2-large-json-one-frame more than 2,500, and lies in the frame.
# The Info column, checksums and expert items come from tshark reading
# pkt2html's capture unfiltered, with the row's port decoded as HTTP/2.
#
# PKT2HTML_BIN names the pkt2html to run (default: build/pkt2html in the
# source tree); TSHARK= and PYTHON= override the other programs.
# Exit status: 0 all good, 1 some check failed, 2 could not run.

set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
pkt2html=${PKT2HTML_BIN:-$root/build/pkt2html}
tshark=${TSHARK:-tshark}
python=${PYTHON:-python3}
min_large_json_fields=3000
min_one_frame_json_fields=2500

[[ -x $pkt2html ]] || { echo "check_samples: no pkt2html at $pkt2html (build it, or set PKT2HTML_BIN)" >&2; exit 2; }
command -v "$tshark" >/dev/null 2>&1 || { echo "check_samples: $tshark not found" >&2; exit 2; }
command -v "$python" >/dev/null 2>&1 || { echo "check_samples: $python not found" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/check_samples.XXXXXX") || exit 2
# Timestamps of this process's own (other test tools use other ranges), so
# that the /tmp files of parallel runs never meet.
next_ts=$((40000000000000 + $$ * 1000000))
made=()   # /tmp files of our timestamps, removed at the end
trap 'rm -rf "$work"; rm -f "${made[@]}"' EXIT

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

# Prints "error: ..." if the hex is not a sane IPv4 datagram, else its
# length and the transport's name as tshark's fields know it.
datagram_facts() {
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
transport = {6: "tcp", 17: "udp", 132: "sctp"}.get(d[9])
if transport is None:
    print("error: IP protocol %d is not TCP, UDP or SCTP" % d[9]); sys.exit()
print(len(d), transport)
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

# "yes" when every json proto of a PDML file lies in the captured frame:
# decoded from the datagram itself, not from a reassembled buffer.
json_in_frame() {
    "$python" - "$1" <<'EOF'
import sys
import xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
caplen = int(next(f.get("show") for f in tree.iter("field") if f.get("name") == "caplen"))
jsons = [p for p in tree.iter("proto") if p.get("name") == "json"]
print("yes" if jsons and all(int(p.get("pos")) + int(p.get("size")) <= caplen for p in jsons) else "no")
EOF
}

# The capture a run with timestamp $1 left: the one /tmp/<letters>T.pcap.
capture_of() {
    local f found=()
    for f in /tmp/*"$1".pcap; do
        [[ $f =~ ^/tmp/[a-z]+$1\.pcap$ ]] && found+=("$f")
    done
    ((${#found[@]} == 1)) && echo "${found[0]}"
}

check_row() {
    local name=$1 iface=$2 port=$3 expect=$4 message=$5 hex=$6
    local expect_packets=1 problems=0
    case $expect in
        match|malformed) ;;
        no-match) expect_packets=0 ;;
        *) fail "$name: expect is '$expect', not match, no-match or malformed"; return ;;
    esac

    local facts len l4
    facts=$(datagram_facts "$hex")
    if [[ $facts == error* ]]; then
        fail "$name: $facts"
        return
    fi
    read -r len l4 <<<"$facts"

    local ts=$((next_ts += 1)) out f
    # Files of this timestamp are an earlier run's of ours (same pid).
    for f in /tmp/*"$ts".pcap*; do
        [[ $f =~ ^/tmp/[a-z]+$ts\.pcap ]] && rm -f "$f"
    done
    out=$("$pkt2html" -t "$ts" -i "$iface" -p "$port" -d "$hex" -f "$work/$name.html" 2>&1)
    local status=$?
    local pcap
    pcap=$(capture_of "$ts")
    [[ -n $pcap ]] && made+=("$pcap" "$pcap".*)
    if ((status != 0)) || [[ -n $out ]]; then
        fail "$name: pkt2html exited $status: $out"
        return
    fi
    if [[ -z $pcap ]]; then
        fail "$name: pkt2html left no single /tmp/<letters>$ts.pcap"
        return
    fi
    local pdml=$pcap.pdml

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
    if ! run_tshark "$work/fields" -r "$pcap" "${prefs[@]}" -d "tcp.port==$port,http2" -T fields \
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
    local want=$message
    if [[ $expect == malformed ]]; then
        want="$message[Malformed Packet]"
        if ((!has_malformed || !has_errors)); then
            fail "$name: expected a Malformed Packet error, found none"
            problems=1
        fi
    elif ((has_errors || has_warns || has_malformed)); then
        fail "$name: unexpected expert items or Malformed mark:"
        sed -n '/^Errors (\|^Warns (/,/^$/p' "$work/fields"
        problems=1
    fi
    if [[ $info != "$want" ]]; then
        fail "$name: Info is '$info', expected '$want'"
        problems=1
    fi

    local extra=""
    if [[ $message == *"JavaScript Object Notation"* ]] && ((expect_packets)); then
        local fields
        fields=$(json_field_count "$pdml")
        if ! grep -q '<proto name="json"' "$pdml"; then
            fail "$name: no json proto in the PDML"
            problems=1
        elif [[ $name == http2-large-json ]] && ((fields <= min_large_json_fields)); then
            fail "$name: json proto has $fields fields, expected more than $min_large_json_fields"
            problems=1
        elif [[ $name == http2-large-json-one-frame ]] && ((fields <= min_one_frame_json_fields)); then
            fail "$name: json proto has $fields fields, expected more than $min_one_frame_json_fields"
            problems=1
        elif [[ $name == http2-large-json-one-frame && $(json_in_frame "$pdml") != yes ]]; then
            fail "$name: the json proto is not decoded in the frame"
            problems=1
        fi
        extra=" json-fields=$fields"
    fi

    ((problems)) || echo "ok   $name ($iface port $port, $len bytes, $packets packet(s)$extra)"
}

columns=(name iface port expect message hex)

check_tsv() {
    local tsv=$1 header
    if [[ ! -r $tsv ]]; then
        fail "$tsv: cannot read"
        return
    fi
    # Column positions by name, so the order of the columns is free.
    IFS= read -r header <"$tsv"
    local -a head cells
    local -A at=()
    IFS=$'\t' read -r -a head <<<"$header"
    local i c
    for i in "${!head[@]}"; do at[${head[$i]}]=$i; done
    for c in "${columns[@]}"; do
        if [[ -z ${at[$c]:-} ]]; then
            fail "$tsv: no '$c' column in the header line"
            return
        fi
    done
    echo "# $tsv"
    local line
    while IFS= read -r line; do
        [[ -n $line ]] || continue
        IFS=$'\t' read -r -a cells <<<"$line"
        if ((${#cells[@]} != ${#head[@]})); then
            fail "$tsv: row '${cells[0]}' has ${#cells[@]} cells, the header ${#head[@]}"
            continue
        fi
        local values=()
        for c in "${columns[@]}"; do values+=("${cells[${at[$c]}]}"); done
        check_row "${values[@]}"
    done < <(tail -n +2 "$tsv")
}

if (($# == 0)); then
    packets="$root/samples/packets.tsv"
    hostile="$root/tests/fixtures/hostile.tsv"
    procedures="$root/samples/procedures.tsv"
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
        cmp -s "$work/gen$run/procedures.tsv" "$procedures" ||
            fail "run $run of make_samples.py differs from $procedures (regenerate it)"
    done
    # Packets no table lists (the largest datagram, e.g.).
    mapfile -t untabled < <("$python" "$here/make_samples.py" --list | awk '$NF == "-" { print $1 }')
    set -- "$packets" "$hostile" "$procedures"
    if ((${#untabled[@]})); then
        "$python" "$here/make_samples.py" --tsv "${untabled[@]}" >"$work/untabled.tsv" ||
            fail "make_samples.py --tsv failed"
        set -- "$@" "$work/untabled.tsv"
    fi
fi

for tsv in "$@"; do
    check_tsv "$tsv"
done

if ((failures)); then
    echo "$failures problem(s)"
    exit 1
fi
echo "all rows good"
