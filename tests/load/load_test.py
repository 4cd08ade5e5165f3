#!/usr/bin/env python3
"""Many pkt2html conversions of the bundled packets, some at a time.

    tests/load/load_test.py --binary build/pkt2html [--count 500]
                            [--concurrency 1,2,16] [--time-limit 1800]
                            [--json FILE]
                            [--decoder build/decoder/pkt2html-decoder [--faults]]

For each concurrency level it runs COUNT conversions, the bundled packets in
turn, each with a timestamp of its own, at most LEVEL at once, and checks:

  - every run exits 0 and prints nothing;
  - every page is HTML, names its own packet's message and no other packet's;
  - every PDML holds one packet, of its own packet's length, stamped with its
    own run's timestamp (so no run read or wrote another run's files);
  - afterwards this process has exactly the descriptors it had before and no
    child process at all. It makes itself the child subreaper, so a child
    that pkt2html started and did not wait for would be handed to it and
    show up here.

With --decoder the runs go through a pkt2html-decoder of the test's own, on
a private socket; with --faults as well, while each level runs, the test
holds 60 connections to it open that send nothing (opened again whenever
the decoder closes one), kills one of its children every 0.3 s, and kills
the zygote outright twice (a third and two thirds of the way through),
starting a new decoder half a second later as a service manager would. The
checks are the same: a fault may only send a run to the tshark line.

Then it prints conversions per second and the median (p50) and p99 latency of
one conversion. The pages, captures and PDML files are removed as soon as
they are checked. Each level stops early, and counts as failed, once
TIME_LIMIT seconds have passed overall. Exit status: 0 all good, 1 some check
failed, 2 could not run.
"""

import argparse
import html as html_text
import concurrent.futures
import ctypes
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "decoder"))
import decoder_lib  # noqa: E402

# Text each bundled packet's page must show: the message's own name.
MARKERS = {
    "ngap-ng-setup-request": "NGSetupRequest",
    "pfcp-session-establishment-request": "Session Establishment Request",
    "http2-post-json": "/security-information/generate-auth-data",
    "http2-large-json": "/nnrf-nfm/v1/nf-instances/",
    "ngap-uplink-nas-identity-response": "UplinkNASTransport",
    "ngap-downlink-nas-registration-accept": "Registration accept",
    "ngap-downlink-nas-pdu-session-reject": "PDU session establishment reject",
    "ngap-ue-context-release-request": "UEContextReleaseRequest",
    "http2-problem-json": "404 Not Found",
    "http2-created": "201 Created",
    "pfcp-session-establishment-response": "Request accepted",
    "pfcp-session-establishment-rule-failure": "Rule creation / modification Failure",
    "ngap-initial-ue-message": "InitialUEMessage",
    "ngap-downlink-nas-registration-reject": "Registration reject",
    "http2-service-unavailable": "503 Service Unavailable",
}

PR_SET_CHILD_SUBREAPER = 36
RUN_TIMEOUT = 120  # seconds for one conversion before it counts as hung


def read_packets(path=os.path.join(ROOT, "samples", "packets.tsv")):
    """The rows of a packet table, its cells found by the header's column names."""
    packets = []
    with open(path, encoding="utf-8") as f:
        columns = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(columns, line.rstrip("\n").split("\t")))
            name, iface, port, message, hexdata = (row["name"], row["iface"], row["port"],
                                                   row["message"], row["hex"])
            marker = MARKERS.get(name)
            if marker is None:
                # A sample added later: its path for HTTP/2, else the first
                # part of its message.
                m = re.search(r"HEADERS\[\d+\]: \S+ (\S+?)(?:,|$)", message)
                marker = m.group(1) if m else message.split(", ")[0]
            packets.append({"name": name, "iface": iface, "port": port,
                            "hex": hexdata, "length": len(hexdata) // 2,
                            "marker": marker})
    return packets


def run_files(ts):
    """The files in /tmp of the run with timestamp ts. pkt2html names them
    after the route and the timestamp: /tmp/<letters>T.pcap (the capture)
    and names that start with it (the PDML is the capture's name + .pdml)."""
    own = re.compile(r"[a-z]+%d\.pcap(\..*)?\Z" % ts)
    return sorted(os.path.join("/tmp", f) for f in os.listdir("/tmp") if own.match(f))


def capture_of(ts):
    """The capture the run with timestamp ts left, or None."""
    captures = [f for f in run_files(ts) if f.endswith(".pcap")]
    return captures[0] if len(captures) == 1 else None


def epoch_shown(ts):
    """How tshark shows the record time of timestamp ts: pkt2html stores the
    64-bit value across the seconds (low half) and microseconds (high half)."""
    return "%d.%06d000" % (ts & 0xFFFFFFFF, ts >> 32)


def field_show(pdml, name):
    m = re.search(r'name="%s"[^>]* show="([^"]*)"' % re.escape(name), pdml)
    return m.group(1) if m else None


def own_children():
    """Processes whose parent is this process, zombies included."""
    me = os.getpid()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat.rsplit(")", 1)[1].split()
        if int(fields[1]) == me:
            found.append("%s %s" % (entry, stat[stat.index("(") + 1:stat.rindex(")")]))
    return found


def open_descriptors():
    names = {}
    for fd in os.listdir("/proc/self/fd"):
        try:
            names[int(fd)] = os.readlink("/proc/self/fd/" + fd)
        except OSError:
            pass  # the listing's own descriptor, closed by now
    return names


def shown_alone(binary, packets, first_ts):
    """For each packet, the other packets whose markers its own page shows
    when converted alone (several samples share a message name): those are
    no sign of a mix-up under load."""
    out_dir = tempfile.mkdtemp(prefix="pkt2html-load-alone-")
    shown = {}
    try:
        for i, packet in enumerate(packets):
            ts = first_ts + i
            page = os.path.join(out_dir, "%d.html" % ts)
            subprocess.run([binary, "-t", str(ts), "-i", packet["iface"], "-p", packet["port"],
                            "-d", packet["hex"], "-f", page],
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=RUN_TIMEOUT)
            try:
                with open(page, encoding="utf-8", errors="replace") as f:
                    text = html_text.unescape(re.sub(r"<script\b.*?</script>", "", f.read(), flags=re.S))
            except OSError:
                text = ""
            shown[packet["name"]] = {o["name"] for o in packets
                                     if o["name"] != packet["name"] and o["marker"] in text}
            for path in [page] + run_files(ts):
                try:
                    os.remove(path)
                except OSError:
                    pass
    finally:
        shutil.rmtree(out_dir, ignore_errors=True)
    return shown


class PrivateDecoder:
    """pkt2html-decoder on a socket of its own, which can be killed and
    started again, and the faults --faults makes."""

    def __init__(self, binary, work):
        self.binary, self.work = binary, work
        self.socket_path = os.path.join(work, "run", "decoder.sock")
        self.process = None
        self.zygote_kills = self.child_kills = 0
        self.stop = threading.Event()

    def start(self):
        log = open(os.path.join(self.work, "decoder.log"), "ab")
        self.process = subprocess.Popen([self.binary, "--socket", self.socket_path, "--tshark", "/usr/bin/tshark",
                                         "--xsltproc", "/usr/bin/xsltproc"],
                                        stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        log.close()
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline and self.process.poll() is None:
            if self.children():
                return
            time.sleep(0.05)
        raise RuntimeError("pkt2html-decoder did not start")

    def children(self):
        """The children that serve, whichever of the decoder's zygotes
        forked them (not the tshark -v it runs at start)."""
        decoder = decoder_lib.Decoder.adopt(self.process, self.socket_path, None)
        return [pid for pid in decoder.children() if decoder_lib.process_name(pid).startswith("pkt2html-")]

    def kill_zygote(self):
        """Kills the decoder outright: its zygote, or with several, the
        process whose zygotes stop with it."""
        self.process.kill()
        self.process.wait()
        self.zygote_kills += 1
        time.sleep(0.5)
        self.start()

    def close(self):
        self.stop.set()
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=30)

    def hold_idle_connections(self):
        decoder_lib.hold_idle_connections(self.socket_path, self.stop)

    def kill_children(self):
        while not self.stop.wait(0.3):
            children = self.children()
            if children:
                try:
                    os.kill(random.choice(children), signal.SIGKILL)
                    self.child_kills += 1
                except ProcessLookupError:
                    pass

    def reap(self):
        """Waits for the decoder's processes that came to this process (the
        child subreaper) when their zygote was killed; any other child is
        left for the checks to see."""
        for entry in own_children():
            pid, name = entry.split(" ", 1)
            if name.startswith("pkt2html-"):
                try:
                    os.waitpid(int(pid), os.WNOHANG)
                except ChildProcessError:
                    pass


def convert(binary, packet, others, ts, out_dir):
    """One conversion and its checks: (latency in seconds, list of faults)."""
    page = os.path.join(out_dir, "%d.html" % ts)
    argv = [binary, "-t", str(ts), "-i", packet["iface"], "-p", packet["port"],
            "-d", packet["hex"], "-f", page]
    faults = []
    start = time.monotonic()
    try:
        r = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        return RUN_TIMEOUT, ["%s t=%d: hung for %d s" % (packet["name"], ts, RUN_TIMEOUT)]
    latency = time.monotonic() - start
    where = "%s t=%d" % (packet["name"], ts)
    try:
        if r.returncode != 0 or r.stdout or r.stderr:
            faults.append("%s: exit %d, stdout %r, stderr %r"
                          % (where, r.returncode, r.stdout[:200], r.stderr[:200]))
            return latency, faults
        with open(page, encoding="utf-8", errors="replace") as f:
            html = f.read()
        if "<html" not in html:
            faults.append("%s: page is not HTML" % where)
        capture = capture_of(ts)
        if capture is None:
            faults.append("%s: no single capture /tmp/<letters>%d.pcap" % (where, ts))
            return latency, faults
        # The inline script holds message names of its own (for naming
        # multipart parts), so the markers are looked for outside it.
        shown = html_text.unescape(re.sub(r"<script\b.*?</script>", "", html, flags=re.S))
        if packet["marker"] not in shown:
            faults.append("%s: page does not name %r" % (where, packet["marker"]))
        for other in others:
            if other["marker"] in shown:
                faults.append("%s: page names %r of %s" % (where, other["marker"], other["name"]))
        with open(capture + ".pdml", encoding="utf-8", errors="replace") as f:
            pdml = f.read()
        if pdml.count("<packet>") != 1:
            faults.append("%s: PDML holds %d packets" % (where, pdml.count("<packet>")))
        if field_show(pdml, "frame.len") != str(packet["length"] + 16):
            faults.append("%s: PDML frame length %s, not %d"
                          % (where, field_show(pdml, "frame.len"), packet["length"] + 16))
        if field_show(pdml, "frame.time_epoch") != epoch_shown(ts):
            faults.append("%s: PDML time %s is another run's"
                          % (where, field_show(pdml, "frame.time_epoch")))
    except OSError as e:
        faults.append("%s: %s" % (where, e))
    finally:
        for path in [page] + run_files(ts):
            try:
                os.remove(path)
            except OSError:
                pass
    return latency, faults


def percentile(sorted_values, p):
    """Nearest-rank percentile of an ascending list."""
    if not sorted_values:
        return float("nan")
    rank = max(1, -(-len(sorted_values) * p // 100))
    return sorted_values[int(rank) - 1]


def run_level(binary, packets, count, level, first_ts, deadline, alone, decoder=None, with_faults=False):
    out_dir = tempfile.mkdtemp(prefix="pkt2html-load-")
    fds_before = open_descriptors()
    latencies, faults = [], []
    started = time.monotonic()
    skipped = 0
    threads = []
    if with_faults:
        decoder.stop.clear()
        threads = [threading.Thread(target=f, daemon=True)
                   for f in (decoder.hold_idle_connections, decoder.kill_children)]
        for t in threads:
            t.start()
    with concurrent.futures.ThreadPoolExecutor(max_workers=level) as pool:
        futures = []
        for i in range(count):
            packet = packets[i % len(packets)]
            others = [p for p in packets
                      if p["name"] != packet["name"] and p["name"] not in alone[packet["name"]]]
            futures.append(pool.submit(
                lambda p=packet, o=others, ts=first_ts + i:
                    None if time.monotonic() > deadline else convert(binary, p, o, ts, out_dir)))
        for done, future in enumerate(futures):
            if with_faults and done in (count // 3, 2 * count // 3):
                decoder.kill_zygote()
            result = future.result()
            if result is None:
                skipped += 1
                continue
            latencies.append(result[0])
            faults.extend(result[1])
    elapsed = time.monotonic() - started
    if with_faults:
        decoder.stop.set()
        for t in threads:
            t.join(30)
    if decoder:
        decoder.reap()
        if decoder.process.poll() is not None:
            faults.append("the decoder exited with status %d" % decoder.process.returncode)
    if skipped:
        faults.append("time limit reached: %d of %d conversions not run" % (skipped, count))
    fds_after = open_descriptors()
    if fds_after != fds_before:
        faults.append("descriptors before %s, after %s" % (fds_before, fds_after))
    # The decoder's processes (pkt2html-decoder, pkt2html-zygote) are this
    # process's children by design.
    children = [c for c in own_children() if not c.split(" ", 1)[1].startswith("pkt2html-")]
    if children:
        faults.append("child processes left behind: %s" % ", ".join(children))
    leftovers = os.listdir(out_dir)
    if leftovers:
        faults.append("unexpected files in the page directory: %s" % leftovers[:5])
    shutil.rmtree(out_dir, ignore_errors=True)
    latencies.sort()
    return {
        "concurrency": level,
        "conversions": len(latencies),
        "failures": len(faults),
        "seconds": elapsed,
        "per_second": len(latencies) / elapsed if elapsed > 0 else float("nan"),
        "p50_ms": 1000 * percentile(latencies, 50),
        "p99_ms": 1000 * percentile(latencies, 99),
        "max_ms": 1000 * (latencies[-1] if latencies else float("nan")),
        "faults": faults[:20],
    }


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--count", type=int, default=500)
    parser.add_argument("--concurrency", default="1,2,16")
    parser.add_argument("--time-limit", type=float, default=1800,
                        help="seconds for all levels together")
    parser.add_argument("--json", help="also write the figures here")
    parser.add_argument("--decoder", help="run through a pkt2html-decoder of the test's own")
    parser.add_argument("--faults", action="store_true",
                        help="with --decoder: idle connections, children and the zygote killed")
    args = parser.parse_args(argv)
    if args.faults and not args.decoder:
        print("load_test: --faults needs --decoder", file=sys.stderr)
        return 2

    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        print("load_test: %s is not an executable" % binary, file=sys.stderr)
        return 2
    for tool in ("sh", "tshark", "xsltproc"):
        if shutil.which(tool) is None:
            print("load_test: %s not found on PATH" % tool, file=sys.stderr)
            return 2
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("load_test: cannot become the child subreaper", file=sys.stderr)
        return 2

    decoder = None
    if args.decoder:
        work = tempfile.mkdtemp(prefix="pkt2html-load-decoder-")
        os.chmod(work, 0o755)
        decoder = PrivateDecoder(os.path.abspath(args.decoder), work)
        decoder.start()
        os.environ["PKT2HTML_DECODER_SOCKET"] = decoder.socket_path
    packets = read_packets()
    levels = [int(x) for x in args.concurrency.split(",")]
    deadline = time.monotonic() + args.time_limit
    # Timestamps of their own: far above the e2e tests' pid*1000+n, and
    # distinct per process, level and run. Their high half lands in the
    # record's microseconds, well below one million.
    base = 10**13 + (os.getpid() % 10**6) * 10**6
    alone = shown_alone(binary, packets, base + 90000)
    results = []
    print("%-11s %11s %8s %10s %9s %9s %9s"
          % ("concurrency", "conversions", "failures", "per second", "p50 ms", "p99 ms", "max ms"))
    for n, level in enumerate(levels):
        r = run_level(binary, packets, args.count, level, base + n * 100000, deadline, alone,
                      decoder, args.faults)
        results.append(r)
        print("%-11d %11d %8d %10.2f %9.0f %9.0f %9.0f"
              % (level, r["conversions"], r["failures"], r["per_second"],
                 r["p50_ms"], r["p99_ms"], r["max_ms"]), flush=True)
        for fault in r["faults"]:
            print("  FAULT " + fault)
    if decoder:
        if args.faults:
            print("decoder: zygote killed %d times, %d children killed, 60 idle connections held"
                  % (decoder.zygote_kills, decoder.child_kills))
        decoder.close()
        decoder.reap()
        shutil.rmtree(decoder.work, ignore_errors=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    failed = sum(r["failures"] for r in results)
    print("load: %d conversions, %d faults%s" % (sum(r["conversions"] for r in results), failed,
                                               "" if failed else ", nothing left behind"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
