#!/usr/bin/env python3
"""pkt2html with pkt2html-decoder, against pkt2html without it and against
the two commands typed into a shell.

    python3 bench/decoder_bench.py [--rounds 20] [--throughput 400] [--line-throughput 64]
                                   [--zygotes N] [--compare-zygotes 1,2,4,8]
                                   [--binary build/pkt2html]
                                   [--decoder build/decoder/pkt2html-decoder]

Starts a decoder of its own on a private socket, then:

  1. per sample, ROUNDS rounds of three arms, interleaved and in an order
     that rotates from round to round, so drift in the machine's load falls
     on all arms alike: the whole pkt2html run through the decoder, the
     whole run without it (PKT2HTML_DECODER_SOCKET empty: the tshark line),
     and the bare two commands (sh -c "tshark ... > PDML", then sh -c
     "xsltproc ... > PAGE"). Prints the median of each arm and the median of
     the paired ratios decoder / bare, against the goals: at most 0.04 on
     the small NGAP, PFCP and HTTP/2 samples, at most 0.15 on the largest;
  2. throughput: THROUGHPUT conversions of the samples in turn, 1, 2 and 16
     at a time, through the decoder, and LINE_THROUGHPUT by the command
     lines (no decoder), in the same run, in conversions per second with
     p50 and p99 latency, and the decoder's rate over the lines' at each
     level, against the goal of at least 20 at 16;
  3. with --compare-zygotes, the same 16-at-a-time figure for a decoder of
     each zygote count, started one after another;
  4. memory: the zygotes' RSS at start and after all of the above, a
     waiting child's private memory, and the most private memory seen in a
     child while it decodes and renders the largest sample (sampled from
     /proc).

Every run through the decoder has a failing tshark and a failing xsltproc
first on PATH, so a run it did not serve whole stops the benchmark. pkt2html
and the decoder both render with the installed stylesheet. Figures only: no
goal fails a run.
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
GOALS = {"ngap-ng-setup-request": 0.04, "pfcp-association-setup-request": 0.04, "http2-created": 0.04}
LARGEST_GOAL = 0.15
THROUGHPUT_GOAL = 20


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


def pss_kib(pid):
    """The process's proportional share of the memory it shares."""
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            fields = dict(line.split(":", 1) for line in f if ":" in line)
        return int(fields["Pss"].split()[0])
    except (FileNotFoundError, KeyError, ProcessLookupError):
        return 0


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def throughput(args, rows, work, count, level, socket_path, path):
    """`count` conversions of `rows` in turn, `level` at a time: (conversions
    per second, p50 latency, p99 latency), seconds."""
    jobs = [(rows[i % len(rows)], decoder_lib.unique_timestamp()) for i in range(count)]

    def one(job):
        row, stamp = job
        page = work.file("t-%s.html" % stamp)
        latency = run(args, row, stamp, page, socket_path, path)
        decoder_lib.remove_run_files(row["iface"], stamp)
        os.unlink(page)
        return latency
    start = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(level) as pool:
        latencies = list(pool.map(one, jobs))
    elapsed = time.perf_counter() - start
    return len(jobs) / elapsed, percentile(latencies, 50), percentile(latencies, 99)


def start_decoder(args, work, zygotes=None):
    extra = ("--zygotes", str(zygotes)) if zygotes else ()
    return decoder_lib.Decoder(work, extra, socket_name="decoder-%s.sock" % (zygotes or "default"),
                               isolated=False).wait_ready()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--throughput", type=int, default=400)
    parser.add_argument("--line-throughput", type=int, default=64)
    parser.add_argument("--zygotes", type=int, default=None, help="the decoder's zygote count (default: its own)")
    parser.add_argument("--compare-zygotes", default="", help="comma-separated zygote counts to compare at 16")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "pkt2html"))
    parser.add_argument("--decoder", default=os.path.join(ROOT, "build", "decoder", "pkt2html-decoder"))
    args = parser.parse_args()
    decoder_lib.DECODER = args.decoder

    work = decoder_lib.Workdir()
    decoder = start_decoder(args, work, args.zygotes)
    served_path = work.failing_bin + ":" + decoder_lib.SYSTEM_PATH
    plain_path = decoder_lib.SYSTEM_PATH
    try:
        zygote_rss_start = {pid: rss_kib(pid) for pid in [decoder.process.pid] + decoder.zygotes()}
        rows = decoder_lib.sample_rows()
        table = routes.table_beside(args.binary)
        largest = max(rows, key=lambda r: len(r["hex"]))
        page = work.file("page.html")
        print("decoder: %d zygote(s), %d children at once, on %d CPUs" % (
            len(decoder.zygotes()), len(decoder.children()), len(os.sched_getaffinity(0))))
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

        print("\n== throughput: %d conversions through the decoder, %d by the lines, at each level in turn =="
              % (args.throughput, args.line_throughput))
        print("%-14s %12s %9s %9s %12s %9s %9s %8s" % ("at a time", "decoder/s", "p50 ms", "p99 ms",
                                                      "lines/s", "p50 ms", "p99 ms", "ratio"))
        for level in (1, 2, 16):
            served = throughput(args, rows, work, args.throughput, level, decoder.socket_path, served_path)
            lines = throughput(args, rows, work, args.line_throughput, level, "", plain_path)
            ratio = served[0] / lines[0]
            goal = " (goal >= %d: %s)" % (THROUGHPUT_GOAL, "yes" if ratio >= THROUGHPUT_GOAL else "NO") if level == 16 else ""
            print("%-14d %12.1f %9.1f %9.1f %12.1f %9.1f %9.1f %8.1f%s" % (
                level, served[0], served[1] * 1000, served[2] * 1000, lines[0], lines[1] * 1000, lines[2] * 1000,
                ratio, goal))

        if args.compare_zygotes:
            print("\n== 16 at a time by zygote count: %d conversions each ==" % args.throughput)
            for count in (int(c) for c in args.compare_zygotes.split(",")):
                other = start_decoder(args, work, count)
                try:
                    rate, p50, p99 = throughput(args, rows, work, args.throughput, 16, other.socket_path, served_path)
                    pss = sum(pss_kib(pid) for pid in set([other.process.pid] + other.zygotes())) / 1024
                    print("%2d zygote(s): %7.1f conversions/s  p50 %6.1f ms  p99 %6.1f ms  PSS of the zygotes and pool %.0f MB"
                          % (count, rate, p50 * 1000, p99 * 1000, pss))
                finally:
                    other.stop()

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
        for pid, start_kib in zygote_rss_start.items():
            role = "pool" if pid == decoder.process.pid and len(zygote_rss_start) > 1 else "zygote"
            print("%s %d RSS: %.1f MB at start, %.1f MB after every run above; PSS %.1f MB, %.1f MB private" % (
                role, pid, start_kib / 1024, rss_kib(pid) / 1024, pss_kib(pid) / 1024, (private_kib(pid) or 0) / 1024))
        print("a waiting child's private memory: %s" % ", ".join("%.2f MB" % (w / 1024) for w in waiting if w))
        print("most private memory seen in a child decoding and rendering %s: %.2f MB" % (largest["name"], peak[0] / 1024))
    finally:
        decoder.stop()
        work.remove()


if __name__ == "__main__":
    main()
