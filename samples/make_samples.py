#!/usr/bin/env python3
"""Writes the tables of test packets, or prints one packet's hex.

Every packet comes from the catalogue (catalogue.py), built byte by byte
with the encoders in encoders/. The tables, one row per packet, tab
separated, with a header row naming the columns:

    name  iface  port  expect  message  hex

  samples/packets.tsv         the bundled samples
  tests/fixtures/hostile.tsv  the tests' own packets: text hostile to HTML,
                              no match, malformed, a body without headers
  samples/procedures.tsv      whole procedures in arrival order, with two
                              more columns first: order and time

The output is deterministic: no clock, no randomness, fixed field values,
so running the script twice gives the same bytes.

Usage:
  python3 samples/make_samples.py [--out-dir DIR]
      Write the three tables to their places in the repository, or into DIR
      (the check script uses this to confirm the committed files are current).
  python3 samples/make_samples.py --hex NAME
      Print the hex of the catalogued packet NAME, listed in a table or not
      (max-datagram, the 65,535-byte datagram, is in none).
  python3 samples/make_samples.py --tsv NAME...
      Print a table of the named packets, header row first.
  python3 samples/make_samples.py --list
      Print every catalogued packet: name, iface, port, bytes, table.
"""

import argparse
import os
import sys

# Tests run this script; it leaves no byte-code cache in the source tree.
sys.dont_write_bytecode = True
import catalogue  # noqa: E402
import procedures  # noqa: E402,F401  (adds the procedure samples to the catalogue)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COLUMNS = ("name", "iface", "port", "expect", "message", "hex")
# The procedures' table also gives each packet's place in arrival order
# (from 1) and its capture time, pkt2html's -t.
PROCEDURE_COLUMNS = ("order", "time") + COLUMNS


def tsv_text(packets, with_order=False):
    lines = ["\t".join(PROCEDURE_COLUMNS if with_order else COLUMNS)]
    for order, p in enumerate(packets, 1):
        cells = [p.name, p.iface, str(p.port), p.expect, p.message, p.hex]
        if with_order:
            cells = [str(order), str(p.time)] + cells
        for cell in cells:
            if "\t" in cell or "\n" in cell:
                raise ValueError("TSV cell of %s holds a tab or newline: %r" % (p.name, cell))
        lines.append("\t".join(cells))
    return "\n".join(lines) + "\n"


def write_tables(out_dir):
    for table in catalogue.TABLES:
        path = os.path.join(out_dir, os.path.basename(table)) if out_dir \
            else os.path.join(ROOT, table)
        packets = catalogue.table_rows(table)
        with open(path, "w", encoding="utf-8", newline="\n") as out:
            out.write(tsv_text(packets, with_order=table == catalogue.PROCEDURES))
        for p in packets:
            print("%-36s %6d bytes  -> %s" % (p.name, len(p.datagram), path))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    what = parser.add_mutually_exclusive_group()
    what.add_argument("--out-dir", help="write the tables into this directory")
    what.add_argument("--hex", metavar="NAME", help="print this packet's hex")
    what.add_argument("--tsv", metavar="NAME", nargs="+", help="print a table of these packets")
    what.add_argument("--list", action="store_true", help="list the catalogue")
    args = parser.parse_args(argv)
    unknown = [n for n in [args.hex] + (args.tsv or []) if n and n not in catalogue.names()]
    if unknown:
        print("make_samples: no packet %r in the catalogue (--list shows them)" % unknown[0],
              file=sys.stderr)
        return 2
    if args.hex is not None:
        print(catalogue.packet(args.hex).hex)
    elif args.tsv:
        sys.stdout.write(tsv_text([catalogue.packet(n) for n in args.tsv]))
    elif args.list:
        for name in catalogue.names():
            p = catalogue.packet(name)
            print("%-36s %-4s %5d %6d bytes  %s" % (p.name, p.iface, p.port, len(p.datagram),
                                                   p.table or "-"))
    else:
        write_tables(args.out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
