"""The route table for scripts: generated/routes/routes.tsv, which the build
writes from routes/routes.tsv beside the pkt2html it builds.

    route_of(table, iface) -> Route(protocol, prefix, takes_port)
"""

import collections
import os

Route = collections.namedtuple("Route", "protocol prefix takes_port")


def table_beside(binary):
    """The route table of the build tree that holds `binary` (build/pkt2html)."""
    path = os.path.join(os.path.dirname(os.path.abspath(binary)), "generated", "routes", "routes.tsv")
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if lines[0] != "interface\tprotocol\tprefix\tport":
        raise ValueError("%s: not a route table" % path)
    table = {}
    for line in lines[1:]:
        iface, protocol, prefix, port = line.split("\t")
        table[iface] = Route(protocol, prefix, port == "yes")
    return table


def route_of(table, iface):
    """The route of interface type `iface`: its own row, else the "*" row."""
    return table.get(iface, table["*"])
