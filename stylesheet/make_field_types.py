#!/usr/bin/env python3
"""Write stylesheet/field_types.xml: how the page writes a display filter
for each field of the protocols it shows, from tshark's own field glossary.

PDML gives a field's name and its value as text but not its type, and the
form a display filter takes depends on the type: `ngap.x == 2` for an
integer, `nas_5gs.y == "2"` for a string, `pfcp.z == 02` for bytes. The
stylesheet looks every field up in this table and the page script writes
the filter from the class found there.

Classes (attribute c; no attribute means "n"):
  i  integers, frame numbers and booleans: the number, bare
  s  strings: the text, quoted
  b  byte strings: colon-separated hex
  a  addresses, object ids, GUIDs, relative times, doubles: the value, bare
  n  everything else (no value, protocols, absolute times, floats, chars):
     the bare name, which tests only that the field is there
A field missing from the table is treated as "n". A field whose class
differs between the tshark versions read is written as "n" too.

Usage:
  python3 stylesheet/make_field_types.py [--root DIR]... [--out FILE] [--check]
    --root DIR  also read the glossary of the tshark installed in the Debian
                tree DIR (run through chroot, so as root); repeatable. The
                host's tshark is always read.
    --check     exit 1 when FILE differs from what would be written (the
                host's tshark alone, unless --root is given).
"""

import argparse
import os
import re
import subprocess
import sys

# Protocols whose fields the page meets: the capture's layers, the three
# applications, what they carry (NAS in NGAP, RRC containers, JSON and
# multipart bodies in HTTP/2) and tshark's own expert and error items.
PROTOCOLS = re.compile(r"""^(
    frame | sll | eth | ethertype | ip | udp | tcp | tcp\..* | sctp | data | media
  | ngap | nas-5gs | nas-eps | nr-rrc | lte-rrc | per | nrppa | lpp | lppa | s1ap | x2ap | xnap
  | pfcp | gtp | gtpv2
  | http2 | http | json | json\..* | mime_multipart | imf
  | e212 | e164 | 3gpp | gsm_a | gsm_a\..* | gsm_map | gsm_sms
  | _ws\..*
)$""", re.X)

CLASSES = {
    "i": r"FT_U?INT(8|16|24|32|40|48|56|64)|FT_FRAMENUM|FT_BOOLEAN",
    "s": r"FT_STRING|FT_STRINGZ|FT_UINT_STRING|FT_STRINGZPAD|FT_STRINGZTRUNC",
    "b": r"FT_BYTES|FT_UINT_BYTES",
    "a": r"FT_IPv4|FT_IPv6|FT_ETHER|FT_EUI64|FT_FCWWN|FT_GUID|FT_OID|FT_REL_OID|FT_RELATIVE_TIME|FT_DOUBLE",
}


def class_of(ftype):
    for c, pattern in CLASSES.items():
        if re.fullmatch(pattern, ftype):
            return c
    return "n"


def glossary(root):
    """(version, [(abbrev, ftype, protocol)]) of the tshark in root."""
    prefix = [] if root == "/" else ["chroot", root]
    env = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
           "HOME": "/nonexistent", "LC_ALL": "C.UTF-8"}
    version = subprocess.run(prefix + ["tshark", "--version"], env=env, check=True,
                             capture_output=True, text=True).stdout.split("\n", 1)[0]
    out = subprocess.run(prefix + ["tshark", "-G", "fields"], env=env, check=True,
                         capture_output=True, text=True).stdout
    fields = []
    for line in out.split("\n"):
        cols = line.split("\t")
        if cols[0] == "F" and len(cols) >= 5:
            fields.append((cols[2], cols[3], cols[4]))
        elif cols[0] == "P" and len(cols) >= 3:
            fields.append((cols[2], "FT_PROTOCOL", cols[2]))
    return re.sub(r"^TShark \(Wireshark\) ", "", version), fields


def table(roots):
    versions, seen = [], {}
    for root in roots:
        version, fields = glossary(root)
        versions.append(version)
        for name, ftype, proto in fields:
            if not PROTOCOLS.match(proto):
                continue
            c = class_of(ftype)
            # A name registered twice with different types (or typed
            # differently by two versions) gets the bare name only.
            seen[name] = c if seen.get(name, c) == c else "n"
    return versions, seen


def render(versions, seen):
    lines = ['<?xml version="1.0" encoding="US-ASCII"?>',
             "<!-- Written by stylesheet/make_field_types.py from the field glossary of tshark",
             "     " + "; ".join(versions) + ". Do not edit. -->",
             '<types xmlns="urn:pkt2html:field-types">']
    for name in sorted(seen):
        c = seen[name]
        # Fields with no value to write need no entry: a missing entry
        # means the bare name.
        if c == "n":
            continue
        if not re.fullmatch(r"[A-Za-z0-9_.\-]+", name):
            raise SystemExit(f"make_field_types.py: unexpected field name {name!r}")
        lines.append(f'<f n="{name}"/>' if c == "i" else f'<f n="{name}" c="{c}"/>')
    lines.append("</types>")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--root", action="append", default=[])
    ap.add_argument("--out", default=os.path.join(here, "field_types.xml"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    text = render(*table(["/"] + args.root))
    if args.check:
        try:
            with open(args.out, encoding="ascii") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            print(f"{args.out} is not current: run python3 stylesheet/make_field_types.py", file=sys.stderr)
            return 1
        return 0
    with open(args.out + ".tmp", "w", encoding="ascii") as f:
        f.write(text)
    os.replace(args.out + ".tmp", args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
