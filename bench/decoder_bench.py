#!/usr/bin/env python3
"""pkt2html with pkt2html-decoder, against pkt2html without it and against
the two commands typed into a shell.

    python3 bench/decoder_bench.py [--rounds 20] [--throughput 200]
                                   [--binary build/pkt2html]
                                   [--decoder build/decoder/pkt2html-decoder]

Starts a decoder of its own on a private socket, then:

  1. per sample, ROUNDS rounds of three arms, interleaved and in an order
     that rotates from round to round, so drift in the machine's load falls
     on all arms alike: the whole pkt2html run through the decoder, the
     whole run without it (PKT2HTML_DECODER_SOCKET empty: the tshark line),
     and the bare two commands (sh -c "tshark ... > PDML", then sh -c
     "xsltproc ... > PAGE"). Prints the median of each arm and the median of
     the paired ratios decoder / bare, against the goals: at most 0.10 on
     the small NGAP and PFCP samples, at most 0.20 on the largest;
  2. throughput: THROUGHPUT conversions of the samples in turn, 1, 2 and 16
     at a time, through the decoder, in conversions per second with p50 and
     p99 latency;
  3. memory: the zygote's RSS at start and after all of the above, a waiting
     child's private memory, and the most private memory seen in a child
     while it decodes the largest sample (sampled from /proc).

Every run through the decoder has a failing tshark first on PATH, so a run
it did not serve stops the benchmark. Figures only: no goal fails a run.
"""

import argparse
import concurrent.futures
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "decoder"))
import decoder_lib  # noqa: E402
import routes  # noqa: E402  (tests/support, on the path through decoder_lib)

STYLESHEET = "/usr/local/vux/etc/schema/pdml2html.xsl"
GOALS = {"ngap-ng-setup-request": 0.10, "pfcp-session-establishment-request": 0.10}
LARGEST_GOAL = 0.20


def bare_commands(table, row, stamp, page):
    """The two command lines pkt2html runs, typed into sh, on the capture a
    pkt2html run left."""
    route = routes.route_of(table, row["iface"])
    cap = "/tmp/%s%s.pcap" % (route.prefix, stamp)
    decode_as = " -d tcp.port==%s,%s " % (row["port"], route.protocol) if route.takes_port else " "
    first = "tshark -r %s -T pdml%s-Y \"%s\" > %s.pdml" % (cap, decode_as, route.protocol, cap)
    second = "xsltproc %s %s.pdml > '%s'" % (STYLESHEET, cap, page)
    start = time.perf_counter()
    for line in (first, second):
        done = subprocess.run(["sh", "-c", line], capture_output=True)
        if done.returncode != 0:
            sys.exit("bare commands failed: %r" % line)
    return time.perf_counter() - start


def run(args, row, stamp, page, socket_path, path):
    start = time.perf_counter()
    done = subprocess.run([args.binary, "-t", stamp, "-i", row["iface"], "-p", row["port"],
                           "-d", row["hex"], "-f", page],
                          env={"PATH": path, "HOME": "/nonexistent", "PKT2HTML_DECODER_SOCKET": socket_path},
                          capture_output=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0 or done.stdout:
        sys.exit("%s: pkt2html failed: %r" % (row["name"], done.stdout))
    return elapsed


def private_kib(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            fields = dict(line.split(":", 1) for line in f if ":" in line)
        return sum(int(fields[k].split()[0]) for k in ("Private_Clean", "Private_Dirty"))
    except (FileNotFoundError, KeyError, ProcessLookupError):
        return None


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--throughput", type=int, default=200)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "pkt2html"))
    parser.add_argument("--decoder", default=os.path.join(ROOT, "build", "decoder", "pkt2html-decoder"))
    args = parser.parse_args()
    decoder_lib.DECODER = args.decoder

    work = decoder_lib.Workdir()
    decoder = decoder_lib.Decoder(work).wait_ready()
    served_path = work.failing_bin + ":" + decoder_lib.SYSTEM_PATH
    plain_path = decoder_lib.SYSTEM_PATH
    try:
        zygote_rss_start = rss_kib(decoder.process.pid)
        rows = decoder_lib.sample_rows()
        table = routes.table_beside(args.binary)
        largest = max(rows, key=lambda r: len(r["hex"]))
        page = work.file("page.html")
        print("== whole runs: median of %d interleaved rounds (ms), ratio = median of paired decoder/bare ==" % args.rounds)
        print("%-38s %9s %9s %9s %8s %8s  %s" % ("sample", "decoder", "tshark", "bare", "dec/bare", "goal", "met"))
        for row in rows:
            arms = {"decoder": [], "tshark": [], "bare": []}
            ratios = []
            stamp = decoder_lib.unique_timestamp()
            for i in range(args.rounds):
                order = ["decoder", "tshark", "bare"]
                order = order[i % 3:] + order[:i % 3]
                got = {}
                for arm in order:
                    if arm == "decoder":
                        got[arm] = run(args, row, stamp, page, decoder.socket_path, served_path)
                    elif arm == "tshark":
                        got[arm] = run(args, row, stamp, page, "", plain_path)
                    else:
                        got[arm] = bare_commands(table, row, stamp, page)
                for arm, value in got.items():
                    arms[arm].append(value)
                ratios.append(got["decoder"] / got["bare"])
            decoder_lib.remove_run_files(row["iface"], stamp)
            goal = GOALS.get(row["name"], LARGEST_GOAL if row is largest else None)
            ratio = statistics.median(ratios)
            print("%-38s %9.1f %9.1f %9.1f %8.3f %8s  %s" % (
                row["name"], *(statistics.median(arms[a]) * 1000 for a in ("decoder", "tshark", "bare")),
                ratio, "%.2f" % goal if goal else "-", ("yes" if ratio <= goal else "NO") if goal else ""))

        print("\n== throughput through the decoder: %d conversions ==" % args.throughput)
        for level in (1, 2, 16):
            jobs = [(rows[i % len(rows)], decoder_lib.unique_timestamp()) for i in range(args.throughput)]
            latencies = []

            def one(job):
                row, stamp = job
                latency = run(args, row, stamp, work.file("t-%s.html" % stamp), decoder.socket_path, served_path)
                decoder_lib.remove_run_files(row["iface"], stamp)
                os.unlink(work.file("t-%s.html" % stamp))
                return latency
            start = time.perf_counter()
            with concurrent.futures.ThreadPoolExecutor(level) as pool:
                latencies = list(pool.map(one, jobs))
            elapsed = time.perf_counter() - start
            print("%2d at a time: %6.1f conversions/s  p50 %6.1f ms  p99 %6.1f ms" % (
                level, len(jobs) / elapsed, percentile(latencies, 50) * 1000, percentile(latencies, 99) * 1000))

        print("\n== memory ==")
        waiting = [private_kib(p) for p in decoder.children()]
        peak = [0]
        stop = threading.Event()

        def sample_children():
            while not stop.is_set():
                for pid in decoder.children():
                    value = private_kib(pid)
                    if value:
                        peak[0] = max(peak[0], value)
                time.sleep(0.001)
        sampler = threading.Thread(target=sample_children)
        sampler.start()
        for _ in range(20):
            stamp = decoder_lib.unique_timestamp()
            run(args, largest, stamp, page, decoder.socket_path, served_path)
            decoder_lib.remove_run_files(largest["iface"], stamp)
        stop.set()
        sampler.join()
        print("zygote RSS: %.1f MB at start, %.1f MB after every run above" % (
            zygote_rss_start / 1024, rss_kib(decoder.process.pid) / 1024))
        print("a waiting child's private memory: %s" % ", ".join("%.2f MB" % (w / 1024) for w in waiting if w))
        print("most private memory seen in a child decoding %s: %.2f MB" % (largest["name"], peak[0] / 1024))
    finally:
        decoder.stop()
        work.remove()


if __name__ == "__main__":
    main()
