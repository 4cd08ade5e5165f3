#!/usr/bin/env python3
"""The route table the build writes for scripts, row by row: what
decoder_lib, the decoder benchmark and the tunables benchmark read.

    PKT2HTML_BIN=build/pkt2html routes_test.py
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import routes  # noqa: E402

BINARY = os.environ.get("PKT2HTML_BIN", os.path.join("build", "pkt2html"))


class RouteTableTest(unittest.TestCase):
    def test_each_interface_type(self):
        table = routes.table_beside(BINARY)
        for iface, protocol, prefix, takes_port in (
            ("N1", "ngap", "ng", False),
            ("N2", "ngap", "ng", False),
            ("N4", "pfcp", "pf", False),
            ("N3", "http2", "hp", True),
            ("n4", "http2", "hp", True),
            ("", "http2", "hp", True),
        ):
            with self.subTest(iface=iface):
                self.assertEqual(routes.route_of(table, iface), (protocol, prefix, takes_port))

    def test_no_other_rows(self):
        self.assertEqual(sorted(routes.table_beside(BINARY)), ["*", "N1", "N2", "N4"])


if __name__ == "__main__":
    unittest.main()
