#!/usr/bin/env python3
"""Whole conversions with and without glibc.malloc.hugetlb=1 for the children.

Runs pkt2html over each bundled sample in pairs, the two arms interleaved and
their order alternated from pair to pair, so drift in the machine's load falls
on both arms alike. The arms differ only in the GLIBC_TUNABLES the caller
passes: "glibc.malloc.hugetlb=0" (the C library's default) and
"glibc.malloc.hugetlb=1". pkt2html keeps a caller's own value for a tunable,
so the figures hold whether or not pkt2html adds the tunable itself.

Prints, per sample, the median wall time of each arm, the median of the
paired ratios (hugetlb=1 / hugetlb=0) and the gain, checks that both arms
wrote byte-identical PDML and pages, and ends with the verdict against the
5% goal (a gain of at least 5% on every sample).
"""

import argparse
import csv
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import routes  # noqa: E402
ARMS = ("glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=1")
GOAL = 0.05


def samples():
    with open(os.path.join(ROOT, "samples", "packets.tsv"), newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def convert(binary, sample, tunables, stamp, page):
    env = dict(os.environ, GLIBC_TUNABLES=tunables)
    args = [binary, "-t", str(stamp), "-i", sample["iface"], "-p", sample["port"],
            "-d", sample["hex"], "-f", page]
    start = time.perf_counter()
    done = subprocess.run(args, env=env, capture_output=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{sample['name']}: pkt2html failed: {done.stdout!r} {done.stderr!r}")
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "pkt2html"))
    parser.add_argument("--pairs", type=int, default=30, help="paired runs per sample")
    args = parser.parse_args()

    table = routes.table_beside(args.binary)
    stamp = os.getpid() * 100000
    verdicts = []
    print(f"{'sample':40} {'hugetlb=0':>10} {'hugetlb=1':>10} {'ratio':>7} {'gain':>7}  outputs")
    with tempfile.TemporaryDirectory() as out:
        for sample in samples():
            times = {arm: [] for arm in ARMS}
            ratios = []
            outputs = {}
            for pair in range(args.pairs):
                order = ARMS if pair % 2 == 0 else ARMS[::-1]
                took = {}
                # Both arms of a pair use the same timestamp, so their outputs
                # can be compared byte for byte.
                stamp += 1
                for arm in order:
                    page = os.path.join(out, "page.html")
                    took[arm] = convert(args.binary, sample, arm, stamp, page)
                    capture = f"/tmp/{routes.route_of(table, sample['iface']).prefix}{stamp}.pcap"
                    files = [capture + ".pdml", page]
                    if pair == 0:
                        outputs[arm] = []
                        for name in files:
                            with open(name, "rb") as f:
                                # tshark stamps the PDML with the wall-clock time.
                                outputs[arm].append(re.sub(rb' time="[^"]*"', b"", f.read(), count=1))
                    for name in (capture, capture + ".pdml", capture + ".frame.xml", page):
                        if os.path.exists(name):
                            os.remove(name)
                for arm in ARMS:
                    times[arm].append(took[arm])
                ratios.append(took[ARMS[1]] / took[ARMS[0]])
            ratio = statistics.median(ratios)
            gain = 1 - ratio
            same = "identical" if outputs[ARMS[0]] == outputs[ARMS[1]] else "DIFFERENT"
            verdicts.append(gain >= GOAL)
            print(f"{sample['name']:40} {statistics.median(times[ARMS[0]]) * 1000:8.1f}ms "
                  f"{statistics.median(times[ARMS[1]]) * 1000:8.1f}ms {ratio:7.3f} {gain:7.1%}  {same}")
    print(f"goal: a gain of at least {GOAL:.0%} on every sample: "
          f"{'met' if all(verdicts) else 'not met'}")


if __name__ == "__main__":
    main()
