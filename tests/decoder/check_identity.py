#!/usr/bin/env python3
"""By hand: every row of a packet table through pkt2html-decoder and through
the tshark line, compared.

    python3 tests/decoder/check_identity.py TABLE.tsv [--binary build/pkt2html]
                                                      [--decoder build/decoder/pkt2html-decoder]

TABLE.tsv has a header line naming at least the columns iface, port and hex
(the project's tables, or a corpus of real datagrams kept outside the
project). Starts a decoder of its own on a private socket; for each row runs
pkt2html through the decoder (with a failing tshark and a failing xsltproc
first on PATH, so a run it did not serve whole shows) and then through the
two command lines with the same timestamp, and compares the PDML less its
time attribute, the frame file and the page. Prints one line per row that differs, then the count of identical
rows. Exit status: 0 all identical, 1 some differ.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import decoder_lib  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("table")
    parser.add_argument("--binary", default=decoder_lib.PKT2HTML)
    parser.add_argument("--decoder", default=decoder_lib.DECODER)
    args = parser.parse_args()
    decoder_lib.PKT2HTML = args.binary
    decoder_lib.DECODER = args.decoder
    with open(args.table, encoding="utf-8") as f:
        rows = decoder_lib.read_table(f.read())

    work = decoder_lib.Workdir()
    decoder = decoder_lib.Decoder(work).wait_ready()
    differ = 0
    try:
        for number, row in enumerate(rows, 1):
            stamp = decoder_lib.unique_timestamp()
            pages = [work.file("decoder.html"), work.file("tshark.html")]
            served = decoder_lib.run_pkt2html(row, stamp, pages[0], decoder.socket_path, home=work.home,
                                              path=work.failing_bin + ":" + decoder_lib.SYSTEM_PATH)
            first = decoder_lib.run_files(row["iface"], stamp)
            plain = decoder_lib.run_pkt2html(row, stamp, pages[1], "", home=work.home)
            second = decoder_lib.run_files(row["iface"], stamp)
            decoder_lib.remove_run_files(row["iface"], stamp)
            problems = []
            if (served.returncode, served.stdout) != (0, b""):
                problems.append("not served by the decoder: %r" % served.stdout)
            if plain.returncode != 0:
                problems.append("tshark line failed: %r" % plain.stdout)
            if decoder_lib.strip_pdml_time(first[0]) != decoder_lib.strip_pdml_time(second[0]):
                problems.append("PDML differs")
            if first[1] != second[1]:
                problems.append("frame file differs")
            with open(pages[0], "rb") as a, open(pages[1], "rb") as b:
                if a.read() != b.read():
                    problems.append("page differs")
            if problems:
                differ += 1
                print("row %d (%s %s): %s" % (number, row["iface"], row.get("summary", ""), "; ".join(problems)))
    finally:
        decoder.stop()
        work.remove()
    print("%d of %d rows identical through the decoder and the tshark line" % (len(rows) - differ, len(rows)))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
