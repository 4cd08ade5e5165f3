#!/usr/bin/env python3
"""Measures pkt2html and writes docs/benchmarks.md and docs/benchmarks.svg.

Run through bench/run.sh, which sets up and builds first. Every A/B figure
comes from runs interleaved in one go (A B, then B A, ...) and is the median
of each side, so that a machine's drift hits both alike. Goals are printed
beside the figures, marked met or not met, and never make this fail: only a
run that goes wrong does (a conversion failing, a load check failing).
"""

import argparse
import dataclasses
import datetime
import hashlib
import json
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "load"))
sys.path.insert(0, os.path.join(ROOT, "samples"))
from peak_rss import peak_rss_kib  # noqa: E402
from load_test import capture_of, read_packets, run_files  # noqa: E402
import catalogue  # noqa: E402

# Where pkt2html's rendering line finds the stylesheet (the install step puts
# it there); the figures say which stylesheet they measured.
STYLESHEET = "/usr/local/vux/etc/schema/pdml2html.xsl"
TREE_STYLESHEET = os.path.join(ROOT, "build", "stylesheet", "pdml2html.xsl")  # as assembled by the build
PAGE_BENCH = os.path.join(HERE, "page_bench.mjs")

RUN_LOG = os.path.join(tempfile.gettempdir(), "pkt2html-perf-%d.out" % os.getpid())

# ---------------------------------------------------------------------------
# Goals
# ---------------------------------------------------------------------------


@dataclasses.dataclass(frozen=True)
class Goal:
    """A limit a measurement should keep to, and how both are written."""
    limit: float
    strict: bool          # the value must stay below the limit (else: at most it)
    value_format: str     # how a value reads, e.g. "%.3fx"
    limit_format: str     # how the limit reads
    scale: float = 1      # values and limit are shown multiplied by this

    def met(self, value):
        return value < self.limit if self.strict else value <= self.limit

    def show(self, value):
        return self.value_format % (self.scale * value)

    def __str__(self):
        return ("< " if self.strict else "≤ ") + self.limit_format % (self.scale * self.limit)


GOAL_WHOLE_RUN = Goal(1.03, False, "%.3fx", "%.2fx")   # pkt2html / the same two lines in a shell
GOAL_OWN_WORK = Goal(1.0, False, "%.3fx", "%.1fx")     # pkt2html / a script doing the same work
GOAL_PEAK_MEMORY = Goal(4 * 1024, True, "%d KiB", "%d KiB")  # pkt2html's own peak resident memory
GOAL_XSLT_SHARE = Goal(0.15, False, "%.1f%%", "%d%%", scale=100)  # xsltproc / tshark step


@dataclasses.dataclass(frozen=True)
class Judged:
    """One measurement against its goal, judged once when it is made."""
    label: str
    value: float
    goal: Goal
    met: bool

    @property
    def shown(self):
        return self.goal.show(self.value)

    @property
    def verdict(self):
        return verdict(self.met)


def judge(label, value, goal):
    return Judged(label, value, goal, goal.met(value))


def verdict(met):
    return "met" if met else "NOT MET"


# ---------------------------------------------------------------------------
# Runs
# ---------------------------------------------------------------------------

# Put first on PATH, this sh notes each line pkt2html gives `sh -c` (NUL
# after each) in $PKT2HTML_LINES, then runs it with the real sh. So the
# benchmark times pkt2html's own lines without writing its own copy of them.
RECORDING_SH = '#!/bin/sh\nprintf \'%s\\0\' "$2" >> "$PKT2HTML_LINES"\nexec /bin/sh "$@"\n'


class Bench:
    def __init__(self, binary, work):
        self.binary = binary
        self.work = work
        self.packets = read_packets()
        # Timestamps of our own, apart from the tests' ranges.
        self.next_ts = 3 * 10**13 + (os.getpid() % 10**6) * 10**6
        self.used = []  # timestamps whose /tmp files are removed at the end
        self.env = dict(os.environ)
        self.recording_bin = os.path.join(work, "recording-sh")
        os.mkdir(self.recording_bin)
        with open(os.path.join(self.recording_bin, "sh"), "w") as f:
            f.write(RECORDING_SH)
        os.chmod(os.path.join(self.recording_bin, "sh"), 0o755)

    def ts(self):
        self.next_ts += 1
        self.used.append(self.next_ts)
        return self.next_ts

    def pkt2html_argv(self, p, ts, html):
        return [self.binary, "-t", str(ts), "-i", p["iface"], "-p", p["port"],
                "-d", p["hex"], "-f", html]

    def lines(self, p, ts, html, env=None):
        """Runs pkt2html once on packet p, through the recording sh, and
        returns the dissection and the rendering line it ran, and the path
        of the capture it wrote."""
        log = os.path.join(self.work, "lines")
        if os.path.exists(log):
            os.remove(log)
        env = dict(self.env if env is None else env, PKT2HTML_LINES=log)
        env["PATH"] = self.recording_bin + ":" + env["PATH"]
        run_ok(self.pkt2html_argv(p, ts, html), env=env, what="pkt2html")
        with open(log) as f:
            lines = [line for line in f.read().split("\0") if line]
        capture = capture_of(ts)
        if len(lines) != 2 or capture is None:
            sys.exit("bench: pkt2html ran %d lines through sh and left capture %s"
                     % (len(lines), capture))
        return lines[0], lines[1], capture

    def cleanup(self):
        for ts in self.used:
            for path in run_files(ts):
                try:
                    os.remove(path)
                except OSError:
                    pass


def run_ok(argv, env=None, what=None):
    """Runs argv to its end (argv[0] looked up on PATH) and returns its wall
    time and the CPU time (user + system) of it and every descendant it waited
    for, in seconds. A failure stops the benchmark: its figures would mean
    nothing."""
    env = os.environ if env is None else env
    path = shutil.which(argv[0], path=env.get("PATH")) if "/" not in argv[0] else argv[0]
    log = RUN_LOG
    start = time.perf_counter()
    pid = os.posix_spawn(path, argv, env, file_actions=[
        (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, log, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
        (os.POSIX_SPAWN_DUP2, 1, 2)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        with open(log, errors="replace") as f:
            output = f.read()[-3000:]
        sys.exit("bench: %s failed with wait status %d\n%s" % (what or argv[0], status, output))
    return wall, usage.ru_utime + usage.ru_stime


def interleaved(sides, rounds):
    """Runs each callable of `sides` (each returning wall and CPU seconds)
    `rounds` times, in an order that turns by one place every round so that
    no side always goes first. Returns, per side, its list of runs."""
    runs = [[] for _ in sides]
    for side in sides:
        side()  # warm the page cache and the dynamic loader's files
    for i in range(rounds):
        for k in range(len(sides)):
            j = (i + k) % len(sides)
            runs[j].append(sides[j]())
    return runs


def median_of(runs, k=0):
    """Median wall (k=0) or CPU (k=1) seconds of one side's runs."""
    return statistics.median(r[k] for r in runs)


def paired_ratio(runs_a, runs_b, k=0):
    """Median of A/B over the rounds: each round's two runs were close in
    time, so drift in the machine's load cancels out of their ratio."""
    return statistics.median(a[k] / b[k] for a, b in zip(runs_a, runs_b))


# ---------------------------------------------------------------------------
# The measurements
# ---------------------------------------------------------------------------


def whole_run_vs_shell(bench, rounds):
    """pkt2html against `sh -c` running the same two lines, per packet. The
    shell reads a capture written beforehand; pkt2html writes its own."""
    rows = []
    for p in bench.packets:
        ts_a, ts_b = bench.ts(), bench.ts()
        html_a = os.path.join(bench.work, "whole-a.html")
        html_b = os.path.join(bench.work, "whole-b.html")
        # B's capture, and the lines pkt2html runs on it.
        dissection, rendering, _ = bench.lines(p, ts_b, html_b)
        argv_a = bench.pkt2html_argv(p, ts_a, html_a)
        argv_b = ["sh", "-c", dissection + "\n" + rendering + "\n"]
        a, b = interleaved([lambda: run_ok(argv_a, what="pkt2html"),
                            lambda: run_ok(argv_b, what="the shell lines")], rounds)
        wall_a, wall_b = median_of(a), median_of(b)
        row = {"packet": p["name"], "bytes": p["length"], "pkt2html_ms": 1000 * wall_a,
               "shell_ms": 1000 * wall_b, "ratio": wall_a / wall_b,
               "paired": paired_ratio(a, b), "cpu_ratio": median_of(a, 1) / median_of(b, 1)}
        row["judged"] = judge("whole run / shell, %s" % p["name"], row["ratio"], GOAL_WHOLE_RUN)
        rows.append(row)
        print("  %-36s %6d B  pkt2html %7.1f ms  shell %7.1f ms  %.3fx (paired %.3fx, CPU %.3fx)"
              "  goal %s: %s" % (p["name"], p["length"], 1000 * wall_a, 1000 * wall_b,
                                 row["ratio"], row["paired"], row["cpu_ratio"],
                                 GOAL_WHOLE_RUN, row["judged"].verdict),
              flush=True)
    return rows


def shell_printf_escapes(data):
    """The bytes as one printf format of octal escapes, for dash's builtin."""
    return "".join("\\%03o" % b for b in data)


def own_work(bench, rounds, fake_env):
    """pkt2html with tshark and xsltproc both `true` (through PATH), so what
    is left is the program's own work and its two shells, against a shell
    script that writes the same bytes to the same number of files as
    pkt2html does and then runs two `sh -c`: B with the same two lines
    (ending in the same `true`), and C with plain `sh -c true`, where dash
    runs its builtin and starts no program at all."""
    rows = []
    for p in bench.packets:
        ts = bench.ts()
        html = os.path.join(bench.work, "own.html")
        dissection, rendering, capture = bench.lines(p, ts, html, env=fake_env)
        argv_a = bench.pkt2html_argv(p, ts, html)
        # What pkt2html itself writes in /tmp: the capture and whatever else
        # it names after it; the PDML is the dissection line's.
        written = {}
        for path in run_files(ts):
            if path != capture + ".pdml":
                with open(path, "rb") as f:
                    written[os.path.join(bench.work, "own-b" + path[len(capture):])] = f.read()
        target = os.path.join(bench.work, "own-b")
        write = "".join("printf '%s' > %s\n" % (shell_printf_escapes(data), path)
                        for path, data in written.items())
        lines = [line.replace(capture, target).replace(html, target + ".html")
                 for line in (dissection, rendering)]
        scripts = {
            "same": write + "".join("sh -c %s\n" % shell_quote(line) for line in lines),
            "true": write + "sh -c true\nsh -c true\n",
        }
        argv = {}
        for name, text in scripts.items():
            path = os.path.join(bench.work, "own-%s.sh" % name)
            with open(path, "w") as f:
                f.write(text)
            argv[name] = ["sh", path]
            run_ok(argv[name], env=fake_env)
            for copy, data in written.items():
                with open(copy, "rb") as f:
                    if f.read() != data:
                        sys.exit("bench: the shell script wrote other bytes than pkt2html")
        a, b, c = interleaved([lambda: run_ok(argv_a, env=fake_env),
                               lambda: run_ok(argv["same"], env=fake_env),
                               lambda: run_ok(argv["true"], env=fake_env)], rounds)
        wall_a, wall_b, wall_c = median_of(a), median_of(b), median_of(c)
        row = {"packet": p["name"], "bytes": len(written[target]),
               "pkt2html_ms": 1000 * wall_a,
               "script_ms": 1000 * wall_b, "ratio": wall_a / wall_b,
               "paired": paired_ratio(a, b), "cpu_ratio": median_of(a, 1) / median_of(b, 1),
               "builtin_ms": 1000 * wall_c, "builtin_ratio": wall_a / wall_c}
        row["judged"] = judge("own work / shell script, %s" % p["name"], row["ratio"],
                              GOAL_OWN_WORK)
        rows.append(row)
        print("  %-36s %6d B  pkt2html %6.2f ms  script %6.2f ms  %.3fx (paired %.3fx, CPU "
              "%.3fx)  goal %s: %s;  vs sh -c true (builtin) %6.2f ms: %.3fx"
              % (p["name"], row["bytes"], 1000 * wall_a, 1000 * wall_b, row["ratio"],
                 row["paired"], row["cpu_ratio"], GOAL_OWN_WORK,
                 row["judged"].verdict, 1000 * wall_c, row["builtin_ratio"]),
              flush=True)
    return rows


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def peak_memory(bench, fake_env):
    """pkt2html's own peak resident memory (VmHWM at exit), per packet with
    fake children, for the largest possible datagram, and with the real
    children for the largest bundled decode."""
    rows = []
    cases = [(p["name"], p, fake_env, "fake") for p in bench.packets]
    largest_datagram = catalogue.packet("max-datagram")
    cases.append(("65,535-byte datagram", {"name": largest_datagram.name,
                                           "iface": largest_datagram.iface,
                                           "port": str(largest_datagram.port),
                                           "hex": largest_datagram.hex}, fake_env, "fake"))
    largest = max(bench.packets, key=lambda p: p["length"])
    cases.append((largest["name"], largest, bench.env, "real"))
    for label, p, env, children in cases:
        ts = bench.ts()
        argv = bench.pkt2html_argv(p, ts, os.path.join(bench.work, "rss.html"))
        samples = []
        for _ in range(3):
            kib, status = peak_rss_kib(argv, env)
            if status != 0:
                sys.exit("bench: pkt2html exited %d under ptrace" % status)
            samples.append(kib)
        kib = max(samples)
        judged = judge("own peak memory, %s" % label, kib, GOAL_PEAK_MEMORY)
        rows.append({"case": label, "children": children, "bytes": len(p["hex"]) // 2,
                     "kib": kib, "judged": judged})
        print("  %-36s %-5s children  %5d KiB  (goal %s: %s)"
              % (label, children, kib, GOAL_PEAK_MEMORY, judged.verdict), flush=True)
    return rows


def steps(bench, rounds):
    """The two steps of the largest bundled decode on their own, each the
    line pkt2html runs through sh -c (the rendering line with this tree's
    stylesheet in the installed one's place too, when they differ), and the
    sizes of what they write."""
    p = max(bench.packets, key=lambda p: p["length"])
    ts = bench.ts()
    html = os.path.join(bench.work, "steps.html")
    dissection, rendering, capture = bench.lines(p, ts, html)
    tshark = ["sh", "-c", dissection]
    stylesheets = [("installed", STYLESHEET)]
    if os.path.exists(TREE_STYLESHEET) and sha256(TREE_STYLESHEET) != sha256(STYLESHEET):
        stylesheets.append(("this tree's, not installed", TREE_STYLESHEET))
    rows = []
    for label, sheet in stylesheets:
        page = os.path.join(bench.work, "steps-%d.html" % len(rows))
        xslt = ["sh", "-c", rendering.replace(STYLESHEET, sheet).replace(html, page)]
        t, x = interleaved([lambda: run_ok(tshark, what="tshark"),
                            lambda: run_ok(xslt, what="xsltproc")], rounds)
        med_t, med_x = median_of(t), median_of(x)
        pdml_size = os.path.getsize(capture + ".pdml")
        html_size = os.path.getsize(page)
        share = med_x / med_t
        judged = judge("xsltproc / tshark (%s)" % label.split(",")[0], share, GOAL_XSLT_SHARE)
        rows.append({"packet": p["name"], "stylesheet": label, "sheet": sheet,
                     "tshark_ms": 1000 * med_t, "xsltproc_ms": 1000 * med_x, "share": share,
                     "cpu_share": median_of(x, 1) / median_of(t, 1),
                     "pdml_bytes": pdml_size, "html_bytes": html_size, "page": page,
                     "judged": judged})
        print("  %s, %s stylesheet: tshark %.0f ms, xsltproc %.0f ms = %s (CPU %.1f%%) "
              "(goal %s: %s); PDML %d B, HTML %d B (%.2fx)"
              % (p["name"], label, 1000 * med_t, 1000 * med_x, judged.shown,
                 100 * rows[-1]["cpu_share"], GOAL_XSLT_SHARE, judged.verdict, pdml_size,
                 html_size, html_size / pdml_size), flush=True)
    return rows


# The page benchmark's second packet: a body of long values in one DATA
# frame, which tshark decodes where it lies in the datagram (in no table;
# samples/README.md).
ONE_FRAME_BODY = "http2-large-json-one-frame"


def page_timing(sample, rounds):
    """Time until the page is ready in Chromium, and xsltproc against a bare
    nested tree, from the page benchmark bench/page_bench.mjs when it is
    there: it renders the sample (and the body in one DATA frame) itself
    with this tree's stylesheet (the page's own script reports when it is
    ready) and prints its figures, which are reported as they are."""
    if not os.path.exists(PAGE_BENCH):
        print("  not measured: %s is not there yet" % os.path.relpath(PAGE_BENCH, ROOT))
        return None, None
    argv = ["node", PAGE_BENCH, "--runs", str(rounds), sample, ONE_FRAME_BODY]
    r = subprocess.run(argv, cwd=ROOT, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    text = r.stdout.strip()
    if r.returncode != 0:
        text += "\n(exit status %d)\n%s" % (r.returncode, r.stderr.strip()[-1500:])
    print("  " + text.replace("\n", "\n  "))
    return " ".join(["node", os.path.relpath(PAGE_BENCH, ROOT)] + argv[2:]), text


def load(bench, count, levels):
    out = os.path.join(bench.work, "load.json")
    argv = [sys.executable, os.path.join(ROOT, "tests", "load", "load_test.py"),
            "--binary", bench.binary, "--count", str(count),
            "--concurrency", ",".join(str(n) for n in levels), "--json", out]
    status = subprocess.call(argv, stdin=subprocess.DEVNULL)
    with open(out) as f:
        results = json.load(f)
    return results, status


# ---------------------------------------------------------------------------
# Report
# ---------------------------------------------------------------------------


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def first_line(argv):
    try:
        r = subprocess.run(argv, capture_output=True, text=True)
        return (r.stdout or r.stderr).strip().splitlines()[0].rstrip(".")
    except (OSError, IndexError):
        return "?"


def machine():
    cpu = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        mem_kib = int(f.readline().split()[1])
    distro = "?"
    if os.path.exists("/etc/os-release"):
        with open("/etc/os-release") as f:
            m = re.search(r'^PRETTY_NAME="?([^"\n]*)', f.read(), re.M)
            distro = m.group(1) if m else distro
    # The cores this run may use (taskset narrows them), and the machine's.
    usable, total = len(os.sched_getaffinity(0)), os.cpu_count()
    cores = "%d cores" % total if usable == total else "%d of its %d cores" % (usable, total)
    return "%s, %s (%s), %.0f GiB, Linux %s" % (
        distro, cores, cpu, mem_kib / 2**20, platform.release())


def svg_chart(goals, load_rows):
    """Two panels: each goal's measurement as a share of its goal (under the
    line is met), and conversions per second at each load level."""
    width, bar_h, gap, left = 760, 20, 8, 300
    top = 40
    panel1_h = len(goals) * (bar_h + gap)
    load_top = top + panel1_h + 60
    height = load_top + len(load_rows) * (bar_h + gap) + 30
    scale_max = max([1.5] + [g.value / g.goal.limit for g in goals])
    plot_w = width - left - 90
    x100 = left + plot_w / scale_max
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'font-family="DejaVu Sans, sans-serif" font-size="12">' % (width, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="10" y="20" font-size="14" font-weight="bold">'
           'Measured as a share of its goal (left of the line: met)</text>']
    for i, g in enumerate(goals):
        y = top + i * (bar_h + gap)
        share = g.value / g.goal.limit
        w = plot_w * share / scale_max
        colour = "#3a7d44" if g.met else "#b23a3a"
        out.append('<text x="%d" y="%d" text-anchor="end">%s</text>'
                   % (left - 8, y + bar_h - 5, escape(g.label)))
        out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="%s"/>'
                   % (left, y, w, bar_h, colour))
        out.append('<text x="%.1f" y="%d">%s</text>' % (left + w + 6, y + bar_h - 5,
                                                       escape("%s, goal %s" % (g.shown, g.goal))))
    out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="black" stroke-dasharray="4 3"/>'
               % (x100, top - 8, x100, top + panel1_h))
    out.append('<text x="%.1f" y="%d" text-anchor="middle">goal</text>' % (x100, top - 10))
    if load_rows:
        peak = max(r["per_second"] for r in load_rows) or 1
        out.append('<text x="10" y="%d" font-size="14" font-weight="bold">Load: conversions per '
                   'second, with p50 / p99 latency</text>' % (load_top - 20))
        for i, r in enumerate(load_rows):
            y = load_top + i * (bar_h + gap)
            w = plot_w * 0.8 * r["per_second"] / peak
            out.append('<text x="%d" y="%d" text-anchor="end">%d at a time</text>'
                       % (left - 8, y + bar_h - 5, r["concurrency"]))
            out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="%s"/>'
                       % (left, y, w, bar_h, "#3a6ea5" if r["failures"] == 0 else "#b23a3a"))
            out.append('<text x="%.1f" y="%d">%.2f/s, %.0f / %.0f ms</text>'
                       % (left + w + 6, y + bar_h - 5, r["per_second"], r["p50_ms"],
                          r["p99_ms"]))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def report(args, bench, whole, own, memory, step_rows, page_command, page_text, load_rows,
               load_count):
    worst_whole = max(whole, key=lambda r: r["ratio"])
    worst_own = max(own, key=lambda r: r["ratio"])
    peak = max(memory, key=lambda r: r["kib"])
    installed_step = step_rows[0]
    # The summary's goals: each the worst of its measurements, judged when
    # it was measured, under a summary label.
    relabel = dataclasses.replace
    goals = [relabel(worst_whole["judged"], label="whole run / shell (worst packet)"),
             relabel(worst_own["judged"], label="own work / shell script (worst)"),
             relabel(peak["judged"], label="own peak memory (largest case)")]
    goals += [s["judged"] for s in step_rows]

    svg_path = os.path.join(os.path.dirname(args.out), "benchmarks.svg")
    with open(svg_path, "w") as f:
        f.write(svg_chart(goals, load_rows))

    L = []
    L.append("# Benchmarks\n")
    L.append("Made by `%s` on %s, %s. Load average (1 min) %.2f at the start and %.2f at "
             "the end%s.\n"
             % (args.command, datetime.date.today().isoformat(), machine(), args.load_before,
                os.getloadavg()[0],
                "" if args.no_load else " (the last load level's own 16 runs included)"))
    sheet_now = (os.path.getsize(STYLESHEET), sha256(STYLESHEET))
    tree_sheet = sha256(TREE_STYLESHEET) if os.path.exists(TREE_STYLESHEET) else None
    L.append("tshark: %s. xsltproc: %s. Stylesheet at `%s`: %d bytes, sha256 `%s…`%s.%s\n"
             % (first_line(["tshark", "--version"]), first_line(["xsltproc", "--version"]),
                STYLESHEET, args.sheet_before[0], args.sheet_before[1][:12],
                "" if tree_sheet is None else
                (", the same as this tree's `stylesheet/pdml2html.xsl`"
                 if tree_sheet == args.sheet_before[1] else
                 "; this tree's `stylesheet/pdml2html.xsl` differs (not installed when measured)"),
                "" if sheet_now == args.sheet_before else
                " **The installed stylesheet changed while this ran** (now %d bytes, sha256 "
                "`%s…`): the figures that use it mix the two." % (sheet_now[0], sheet_now[1][:12])))
    L.append("Each A/B comparison runs both sides %d times (the own-work one %d times), "
             "interleaved in one go (A B, then B A, …). Times are medians of each side, and "
             "ratios are ratios of those medians. Beside them: the median of the per-round "
             "ratios (*paired*: a round's runs are close in time, so the machine's drift "
             "cancels out of their ratio), and the ratio of median CPU time (user + system "
             "of the run and all it waited for), which other load on the machine disturbs "
             "less than wall time. Goals are shown beside the figures and are not "
             "enforced.%s\n"
             % (args.rounds, args.own_rounds,
                " **Quick run: rough figures, not for comparison.**" if args.quick else ""))
    L.append("## Summary\n")
    L.append("![Each measurement as a share of its goal, and the load figures](benchmarks.svg)\n")
    L.append("| measurement | value | goal | |")
    L.append("|---|---|---|---|")
    whole_goal, own_goal, peak_goal = goals[:3]
    L.append("| whole `pkt2html` run / the same two lines in `sh -c`, worst packet (%s) | %s | "
             "%s | %s |" % (worst_whole["packet"], whole_goal.shown, whole_goal.goal,
                            whole_goal.verdict))
    L.append("| own work, children faked / shell script running the same lines, worst packet (%s) | %s "
             "| %s | %s |" % (worst_own["packet"], own_goal.shown, own_goal.goal, own_goal.verdict))
    L.append("| pkt2html's own peak resident memory, largest case (%s) | %s | %s | %s |"
             % (peak["case"], peak_goal.shown, peak_goal.goal, peak_goal.verdict))
    for s in step_rows:
        g = s["judged"]
        L.append("| xsltproc step / tshark step, %s, %s stylesheet | %s | %s | %s |"
                 % (s["packet"], s["stylesheet"], g.shown, g.goal, g.verdict))
    L.append("| HTML size / PDML size, %s (installed stylesheet) | %.2fx | | |"
             % (installed_step["packet"], installed_step["html_bytes"] / installed_step["pdml_bytes"]))
    if load_rows:
        for r in load_rows:
            L.append("| load, %d at a time: %d conversions | %.2f/s, p50 %.0f ms, p99 %.0f ms | "
                     "all correct, nothing left behind | %s |"
                     % (r["concurrency"], r["conversions"], r["per_second"], r["p50_ms"],
                        r["p99_ms"], "yes" if r["failures"] == 0 else "**%d FAULTS**" % r["failures"]))
    L.append("")

    L.append("## Whole run against the same commands typed into a shell\n")
    L.append("A: `pkt2html -t T -i IFACE -p PORT -d HEX -f A.html` (decodes the hex, writes the "
             "capture, runs both lines through `sh -c`). B: one `sh -c` running the dissection "
             "line and then the rendering line with the installed stylesheet, as pkt2html "
             "gives them, on a capture written beforehand. A run takes over half a second, "
             "and on a shared machine its spread is far larger than the few milliseconds "
             "pkt2html adds, so the last column also gives that cost from the own-work "
             "measurement below, where it is not drowned: 1 + (A − B there) / shell ms "
             "here.\n")
    L.append("| packet | datagram bytes | pkt2html ms | shell ms | ratio | paired | CPU ratio | goal %s | from own work |"
             % GOAL_WHOLE_RUN)
    L.append("|---|---:|---:|---:|---:|---:|---:|---|---:|")
    own_by_packet = {r["packet"]: r for r in own}
    for r in whole:
        o = own_by_packet[r["packet"]]
        L.append("| %s | %d | %.1f | %.1f | %.3fx | %.3fx | %.3fx | %s | %.3fx |" % (
            r["packet"], r["bytes"], r["pkt2html_ms"], r["shell_ms"], r["ratio"], r["paired"],
            r["cpu_ratio"], r["judged"].verdict,
            1 + (o["pkt2html_ms"] - o["script_ms"]) / r["shell_ms"]))
    L.append("")

    L.append("## The program's own work\n")
    L.append("`tshark` and `xsltproc` are both `true` through a directory first on PATH, so each "
             "run is pkt2html itself plus its two `sh -c` children, each starting `true` with "
             "the redirection of its line. B is `sh SCRIPT` where SCRIPT writes the same "
             "capture bytes with the shell's own `printf`, then runs the same two lines "
             "through `sh -c` (ending in the same `true`): the same work done by a shell "
             "script. C is the same script with plain `sh -c true` twice instead; dash runs "
             "`true` as a builtin, so C starts two programs fewer than A and B and opens no "
             "files, and A / C is the cost of those two program starts more than pkt2html's "
             "own.\n")
    L.append("| packet | capture bytes | A: pkt2html ms | B: script, same lines ms | A / B | paired | CPU A / B | "
             "goal %s | C: script, `sh -c true` ms | A / C |" % GOAL_OWN_WORK)
    L.append("|---|---:|---:|---:|---:|---:|---:|---|---:|---:|")
    for r in own:
        L.append("| %s | %d | %.2f | %.2f | %.3fx | %.3fx | %.3fx | %s | %.2f | %.3fx |" % (
            r["packet"], r["bytes"], r["pkt2html_ms"], r["script_ms"], r["ratio"], r["paired"],
            r["cpu_ratio"], r["judged"].verdict, r["builtin_ms"],
            r["builtin_ratio"]))
    L.append("")

    L.append("## pkt2html's own peak memory\n")
    L.append("VmHWM of pkt2html's own address space, read from `/proc/PID/status` when it stops "
             "at its exit under ptrace (`bench/peak_rss.py`); its children are not counted. "
             "Largest of three runs.\n")
    L.append("| case | children | datagram bytes | peak KiB | goal %s |" % GOAL_PEAK_MEMORY)
    L.append("|---|---|---:|---:|---|")
    for r in memory:
        L.append("| %s | %s | %d | %d | %s |" % (r["case"], r["children"], r["bytes"], r["kib"],
                                                 r["judged"].verdict))
    L.append("")

    L.append("## The two steps of the largest decode\n")
    L.append("Each step's line on its own through `sh -c`, as pkt2html runs it.\n")
    L.append("| packet | stylesheet | tshark ms | xsltproc ms | xsltproc / tshark | CPU share | goal %s | PDML bytes | HTML bytes | HTML / PDML |"
             % GOAL_XSLT_SHARE)
    L.append("|---|---|---:|---:|---:|---:|---|---:|---:|---:|")
    for s in step_rows:
        L.append("| %s | %s | %.0f | %.0f | %.1f%% | %.1f%% | %s | %d | %d | %.2fx |" % (
            s["packet"], s["stylesheet"], s["tshark_ms"], s["xsltproc_ms"], 100 * s["share"],
            100 * s["cpu_share"], s["judged"].verdict, s["pdml_bytes"], s["html_bytes"],
            s["html_bytes"] / s["pdml_bytes"]))
    L.append("")

    L.append("## Page in Chromium\n")
    if page_text is None:
        L.append("**Not measured.** `bench/page_bench.mjs` (the page-timing benchmark) was not "
                 "there when this ran; once it is, `bench/run.sh` runs it on the largest "
                 "decode and puts what it prints here.\n")
    else:
        L.append("`%s`, the page-timing benchmark, on the largest decode and on a body "
                 "decoded in the frame with this tree's stylesheet; its own output:\n"
                 % page_command)
        L.append("```\n%s\n```\n" % page_text)

    L.append("## Load\n")
    if load_rows:
        L.append("`tests/load/load_test.py`: %d conversions of the bundled packets in turn at "
                 "each level, each with its own timestamp. Every page must be HTML naming its "
                 "own packet's message and no other's, every PDML must hold its own packet's "
                 "length and its own run's timestamp, and afterwards the runner must hold the "
                 "same descriptors and no child process (it is the child subreaper, so "
                 "orphaned grandchildren would count). Latency is one conversion's wall time.\n"
                 % load_count)
        L.append("| at a time | conversions | faults | conversions/s | p50 ms | p99 ms | max ms |")
        L.append("|---:|---:|---:|---:|---:|---:|---:|")
        for r in load_rows:
            L.append("| %d | %d | %d | %.2f | %.0f | %.0f | %.0f |" % (
                r["concurrency"], r["conversions"], r["failures"], r["per_second"],
                r["p50_ms"], r["p99_ms"], r["max_ms"]))
        L.append("")
    else:
        L.append("Not run (`--no-load`).\n")

    with open(args.out, "w") as f:
        f.write("\n".join(L))
    print("\nWrote %s and %s" % (os.path.relpath(args.out, ROOT), os.path.relpath(svg_path, ROOT)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "benchmarks.md"))
    parser.add_argument("--command", default="bash bench/run.sh")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--no-load", action="store_true")
    args = parser.parse_args()
    args.rounds = 5 if args.quick else 31
    args.own_rounds = 50 if args.quick else 300
    load_count = 60 if args.quick else 500

    args.load_before = os.getloadavg()[0]
    args.sheet_before = (os.path.getsize(STYLESHEET), sha256(STYLESHEET)) \
        if os.path.exists(STYLESHEET) else None
    binary = os.path.abspath(args.binary)
    for tool in ("sh", "tshark", "xsltproc", "true"):
        if shutil.which(tool) is None:
            sys.exit("bench: %s not found on PATH" % tool)
    if not os.path.exists(STYLESHEET):
        sys.exit("bench: no stylesheet at %s; run scripts/setup.sh" % STYLESHEET)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)

    work = tempfile.mkdtemp(prefix="pkt2html-perf-")
    # A SIGTERM (or ^C) still clears the /tmp files below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("bench: terminated"))
    bench = Bench(binary, work)
    fake_bin = os.path.join(work, "bin")
    os.mkdir(fake_bin)
    for name in ("tshark", "xsltproc"):
        os.symlink(shutil.which("true"), os.path.join(fake_bin, name))
    fake_env = dict(os.environ, PATH=fake_bin + ":" + os.environ["PATH"])
    try:
        print("Whole run against the same two lines in a shell (%d rounds):" % args.rounds)
        whole = whole_run_vs_shell(bench, args.rounds)
        print("\nOwn work, tshark and xsltproc faked by true (%d rounds):" % args.own_rounds)
        own = own_work(bench, args.own_rounds, fake_env)
        print("\nOwn peak resident memory (VmHWM at exit):")
        memory = peak_memory(bench, fake_env)
        print("\nSteps of the largest decode (%d rounds):" % args.rounds)
        step_rows = steps(bench, args.rounds)
        print("\nPage in Chromium:")
        page_command, page_text = page_timing(step_rows[0]["packet"], 5 if args.quick else 15)
        load_rows, load_status = [], 0
        if not args.no_load:
            print("\nLoad (%d conversions per level):" % load_count)
            load_rows, load_status = load(bench, load_count, [1, 2, 16])
        report(args, bench, whole, own, memory, step_rows, page_command, page_text, load_rows,
               load_count)
    finally:
        bench.cleanup()
        shutil.rmtree(work, ignore_errors=True)
        if os.path.exists(RUN_LOG):
            os.remove(RUN_LOG)
    return 1 if load_status else 0


if __name__ == "__main__":
    sys.exit(main())
