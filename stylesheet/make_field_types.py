#!/usr/bin/env python3
"""Write stylesheet/field_types.xml: how the page writes a display filter
for each field of the protocols it shows, from libwireshark's own field
registrations.

PDML gives a field's name and its value as text but not its type, and the
form a display filter takes depends on the type: `ngap.x == 2` for an
integer, `nas_5gs.y == "2"` for a string, `pfcp.z == 02` for bytes. The
stylesheet looks every field up in this table and the page script writes
the filter from the class found there.

Classes:
  i  integers, frame numbers and booleans: the number, bare
  s  strings: the text, quoted
  b  byte strings: colon-separated hex
  a  addresses, object ids, GUIDs, relative times, doubles: the value, bare
  n  everything else (protocols, absolute times, floats, chars): the bare
     name, which tests only that the field is there
Fields without a value (FT_NONE) are left out: PDML shows them with an empty
value, and the page offers their bare name. Integers are left out too: a
field under a covered name prefix (p entries) with no entry is an integer.
A type can change between tshark versions (e212.mcc became a string in
4.4), so an entry holds one class per version read when they differ.
A name can also be registered more than once in one version, with types of
different classes (nr-rrc.scs_30kHz: an integer in some messages, a BIT
STRING in others). A filter on it compares the value with the fields of
every registration, so none would match all: such a name gets n. The
registrations come from stylesheet/field_registrations.py, as `tshark -G
fields` lists each name once only.

Usage:
  python3 stylesheet/make_field_types.py [--root DIR]... [--out FILE] [--check]
    --root DIR  also read the registrations of the libwireshark installed in
                the Debian tree DIR (run through chroot, so as root, with the
                tree's python3); repeatable. The host's is always read.
    --check     exit 1 when FILE differs from what would be written from
                the same tshark versions.
The committed table was made with the host's tshark 4.0 (Debian 12) and
--root for Debian 13 (4.4) and unstable (4.6) chroots, as made by
tests/fixtures/pdml/make_fixtures.sh's instructions, with python3
added to --include.
"""

import argparse
import os
import re
import subprocess
import sys

# Protocols whose fields the page meets: the capture's layers, the three
# applications, what they carry (NAS in NGAP, RRC containers, JSON and
# multipart bodies in HTTP/2) and tshark's own expert and error items. The
# table is read on every conversion, so rarer protocols are left out: their
# fields get the bare name.
PROTOCOLS = re.compile(r"""^(
    frame | sll | ip | udp | tcp | tcp\..* | sctp | data
  | ngap | nas-5gs | nas-eps | nr-rrc | lte_rrc | per | ber
  | s1ap | x2ap | xnap | ranap | f1ap | e1ap | nrppa | lppa | lpp | lcsap
  | pfcp
  | http2 | http | json | json\..* | mime_multipart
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
    if ftype == "FT_NONE":
        return "z"
    for c, pattern in CLASSES.items():
        if re.fullmatch(pattern, ftype):
            return c
    return "n"  # also FT_CONFLICT: one name registered with two types


def glossary(root):
    """(version, [(abbrev, ftype, protocol)]) of the tshark in root: every
    registration of a field, a name registered twice listed twice."""
    prefix = [] if root == "/" else ["chroot", root]
    env = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
           "HOME": "/nonexistent", "LC_ALL": "C.UTF-8"}
    version = subprocess.run(prefix + ["tshark", "--version"], env=env, check=True,
                             capture_output=True, text=True).stdout.split("\n", 1)[0]
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "field_registrations.py"),
              "rb") as script:
        out = subprocess.run(prefix + ["python3", "-"], env=env, check=True, stdin=script,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    fields = [tuple(line.split("\t")) for line in out.split("\n") if line.count("\t") == 2]
    return re.sub(r"^TShark \(Wireshark\) (\S+?)\.?( .*)?$", r"\1", version), fields


def version_key(version):
    """"4.4.19 (Git ...)" -> 404: what the stylesheet compares."""
    m = re.match(r"(\d+)\.(\d+)", version)
    return int(m.group(1)) * 100 + int(m.group(2))


INT_WIDTH = re.compile(r"FT_U?INT(\d+)")


def int_width(ftype):
    """The bits of an integer type, 0 for any other (booleans too)."""
    m = INT_WIDTH.fullmatch(ftype or "")
    return int(m.group(1)) if m else 0


def kind_of(ftype):
    """What two registrations of one name must share for one filter to
    match both: the class, and for integers also the sign."""
    return ("-" if ftype.startswith("FT_INT") else "") + class_of(ftype)


def table(roots):
    """Versions read (oldest first), the field-name prefixes the table
    covers, and {name: [class per version]} of the fields under them that
    are not integers in every version."""
    read = sorted((glossary(root) for root in roots), key=lambda g: version_key(g[0]))
    versions = [v for v, _ in read]
    # A prefix (what comes before the first dot of a name) is covered when
    # one of the protocols above registers a name under it; every field
    # under it, whatever protocol registers it, is then in the table or
    # known to be an integer.
    prefixes = {name.split(".")[0] for _, fields in read for name, _, proto in fields
                if PROTOCOLS.match(proto)}
    types = {}
    for col, (_, fields) in enumerate(read):
        for name, ftype, _ in fields:
            if name.split(".")[0] not in prefixes:
                continue
            cell = types.setdefault(name, [None] * len(read))
            if cell[col] is None or cell[col] == ftype:
                cell[col] = ftype
            elif kind_of(cell[col]) != kind_of(ftype):
                # Registered twice with types of two classes: only the bare
                # name matches whichever the packet holds.
                cell[col] = "FT_CONFLICT"
            elif int_width(ftype) > int_width(cell[col]):
                # Integers of two widths: tshark takes a value as wide as
                # the widest.
                cell[col] = ftype
    out = {}
    for name, cells in types.items():
        widest = max(int_width(t) for t in cells)
        classes = []
        for ftype in cells:
            c = None if ftype is None else class_of(ftype)
            # An integer narrower in this version than in another: some
            # dissector stored values too wide for it (PFCP's length in
            # 4.0), which tshark then refuses to compare.
            if 0 < int_width(ftype) < widest:
                c = "n"
            classes.append(c)
        known = [c for c in classes if c]
        # A version without the field never shows it; give it the class of
        # the others so that one letter does for all (on a tie the bare
        # name, which suits any, and one table for the same input).
        classes = [c or max(set(known), key=lambda k: (known.count(k), k == "n", k)) for c in classes]
        if set(classes) != {"i"}:
            out[name] = classes
    return versions, prefixes, out


def render(versions, prefixes, classes):
    lines = ['<?xml version="1.0" encoding="US-ASCII"?>',
             "<!-- Written by stylesheet/make_field_types.py from the field registrations of",
             "     tshark " + "; ".join(versions) + ". Do not edit.",
             "     v: the versions read (k = major * 100 + minor).",
             "     p: one name prefix (name: the part of a field name before its first dot);",
             "     c lists the rest of each name under it with its class (s b a n) as",
             "     rest:letter, or as rest:letters, one letter per version, when the",
             "     class changed between versions; a page made by tshark version K reads",
             "     letter number count(v[@k <= K]). A name under a prefix that c does",
             "     not list is an integer. -->",
             '<types xmlns="urn:pkt2html:field-types">']
    lines += [f'<v k="{version_key(v)}"/>' for v in versions]
    by_prefix = {p: [] for p in prefixes}
    for name in sorted(classes):
        c = classes[name]
        # FT_NONE fields have no value (show=""), so the page never looks
        # them up.
        if set(c) == {"z"}:
            continue
        c = ["n" if x == "z" else x for x in c]
        if not re.fullmatch(r"[A-Za-z0-9_.\-]+", name):
            raise SystemExit(f"make_field_types.py: unexpected field name {name!r}")
        prefix, dot, rest = name.partition(".")
        # A protocol's own name (no dot) is shown as a protocol, not looked up.
        if not dot:
            continue
        by_prefix[prefix].append(rest + ":" + (c[0] if len(set(c)) == 1 else "".join(c)))
    # One attribute a prefix: the stylesheet finds a name with a single
    # search for " rest:" in it.
    for prefix in sorted(by_prefix):
        names = by_prefix[prefix]
        listed = f' c=" {" ".join(names)} "' if names else ""
        lines.append(f'<p name="{prefix}"{listed}/>')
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
