#!/usr/bin/env python3
"""pkt2html with pkt2html-decoder: the same files and page as the tshark
line, the fallbacks to it, and the decoder process itself.

    tests/decoder/decoder_test.py [unittest arguments, e.g. IdentityTest]

PKT2HTML_BIN and PKT2HTML_DECODER_BIN name the binaries (ctest sets both);
PKT2HTML_STYLESHEET the stylesheet that renders the pages, put at the fixed
path for each pkt2html run (decoder_lib). Each test class starts decoders of
its own on private sockets.
"""

import array
import concurrent.futures
import fcntl
import grp
import gzip
import os
import pwd
import re
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import decoder_lib  # noqa: E402
from decoder_lib import (  # noqa: E402
    DECODER as DECODER_BIN, PKT2HTML, ROOT, SYSTEM_PATH, TSHARK_FAILED, XSLTPROC_FAILED, Decoder, StandInDecoder, Workdir,
    as_user, capture_path, hold_idle_connections,
    fixture_rows, remove_run_files, request_datagram, row_named, run_files, run_pkt2html,
    pid_alive, sample_rows, sandboxed, send_request, shared_stylesheet, strip_pdml_time, unique_timestamp,
    untabled_rows,
    wait_gone)

IS_ROOT = os.geteuid() == 0
F_SETPIPE_SZ = 1031


def read(path):
    with open(path, "rb") as f:
        return f.read()


class DecoderTestCase(unittest.TestCase):
    """One decoder for the whole class, on a private socket."""

    decoder_args = ()

    @classmethod
    def setUpClass(cls):
        cls.work = Workdir()
        cls.decoder = Decoder(cls.work, cls.decoder_args).wait_ready()

    @classmethod
    def tearDownClass(cls):
        cls.decoder.stop()
        cls.work.remove()

    def through_decoder(self, row, timestamp, page, **kwargs):
        """A run that only the decoder can make succeed."""
        path = self.work.failing_bin + ":" + SYSTEM_PATH
        result = run_pkt2html(row, timestamp, page, self.decoder.socket_path, path=path,
                              home=self.work.home, **kwargs)
        self.addCleanup(remove_run_files, row["iface"], timestamp)
        return result

    def through_tshark(self, row, timestamp, page, **kwargs):
        result = run_pkt2html(row, timestamp, page, "", home=self.work.home, **kwargs)
        self.addCleanup(remove_run_files, row["iface"], timestamp)
        return result

    def assert_served(self, result, row):
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""),
                         "the decoder did not serve %s; decoder log:\n%s" % (row["name"], self.decoder.log()))

    def assert_same_as_tshark(self, row, timestamp=None, env=None):
        """Runs `row` through the decoder, then through tshark with the same
        timestamp, and compares the PDML (but for its time attribute), the
        frame file and the page byte for byte."""
        timestamp = timestamp or unique_timestamp()
        page_decoder, page_tshark = self.work.file("decoder.html"), self.work.file("tshark.html")
        self.assert_served(self.through_decoder(row, timestamp, page_decoder, env=env), row)
        pdml_decoder, frame_decoder = run_files(row["iface"], timestamp)
        tshark = self.through_tshark(row, timestamp, page_tshark, env=env)
        self.assertEqual((tshark.returncode, tshark.stdout), (0, b""), row["name"])
        pdml_tshark, frame_tshark = run_files(row["iface"], timestamp)
        self.assertRegex(pdml_decoder, rb'<pdml [^>]* time="[^"]+"', row["name"])
        self.assertEqual(strip_pdml_time(pdml_decoder), strip_pdml_time(pdml_tshark), row["name"])
        self.assertEqual(frame_decoder, frame_tshark, row["name"])
        self.assertEqual(read(page_decoder), read(page_tshark), row["name"])
        return pdml_decoder


class IdentityTest(DecoderTestCase):
    """The decoder's PDML is tshark's, and so is the page."""

    def test_every_sample_and_fixture_packet(self):
        rows = sample_rows() + fixture_rows() + untabled_rows(
            "http2-connection-first", "http2-connection-second", "max-datagram")
        for row in rows:
            with self.subTest(packet=row["name"]):
                self.assert_same_as_tshark(row)

    def test_local_times_are_the_callers(self):
        row = row_named("ngap-ng-setup-request")
        stamp = unique_timestamp()
        frame_times = {}
        for tz in (None, "UTC", "America/New_York", ":Asia/Kolkata", "CET-1CEST", "NZST-12NZDT"):
            with self.subTest(TZ=tz):
                pdml = self.assert_same_as_tshark(row, stamp, env={"TZ": tz})
                frame_times[tz] = [line for line in pdml.splitlines() if b'name="frame.time"' in line]
        # The zone shows in frame.time, and only "no TZ" and UTC may agree
        # (on a machine set to UTC), so a decoder that kept its own zone
        # would have failed above for all but one or two of them.
        self.assertGreaterEqual(len({tuple(v) for v in frame_times.values()}), 5, frame_times)

    def test_same_connection_packets_each_decode_alone(self):
        # Decoded in a row by one decoder: the second's correlation header
        # (HPACK index 62) is named only if the first's state leaked into it.
        first, second = untabled_rows("http2-connection-first", "http2-connection-second")
        for _ in range(2):
            self.assert_same_as_tshark(first)
            pdml = self.assert_same_as_tshark(second)
            self.assertNotIn(b"3gpp-sbi-correlation-info", pdml)
        # The body-only segment of the JSON POST's connection, after the POST.
        self.assert_same_as_tshark(row_named("http2-post-json"))
        self.assert_same_as_tshark(row_named("http2-data-only"))

    def test_pages_at_once(self):
        rows = sample_rows()[:4]
        stamps = [unique_timestamp() for _ in rows]
        pages = [self.work.file("at-once-%d.html" % i) for i in range(len(rows))]
        path = self.work.failing_bin + ":" + SYSTEM_PATH
        procs = []
        for row, stamp, page in zip(rows, stamps, pages):
            env = {"PATH": path, "HOME": self.work.home, "PKT2HTML_DECODER_SOCKET": self.decoder.socket_path}
            argv = [PKT2HTML, "-t", stamp, "-i", row["iface"], "-p", row["port"], "-d", row["hex"], "-f", page]
            procs.append(subprocess.Popen(sandboxed(argv), env=env,
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE))
            self.addCleanup(remove_run_files, row["iface"], stamp)
        for proc, row, stamp, page in zip(procs, rows, stamps, pages):
            out, err = proc.communicate(timeout=120)
            self.assertEqual((proc.returncode, out, err), (0, b"", b""), row["name"])
            pdml, _ = run_files(row["iface"], stamp)
            self.assertIn(('capture_file="%s"' % capture_path(row["iface"], stamp)).encode(), pdml)
            tshark_page = self.work.file("at-once-tshark.html")
            self.through_tshark(row, stamp, tshark_page)
            self.assertEqual(read(page), read(tshark_page), row["name"])


class FallbackTest(DecoderTestCase):
    """Whenever the decoder cannot give what the tshark line would, the
    tshark line runs: with a failing tshark first on PATH that shows as its
    failure line, and with the real one the page is the tshark line's."""

    ROW = "ngap-ng-setup-request"

    def run_both(self, socket_path, env=None, home=None, timeout=120):
        """The run with the failing tshark, then with the real one; returns
        the first's result and whether the second's page and PDML are the
        tshark line's."""
        row = row_named(self.ROW)
        home = home or self.work.home
        stamp = unique_timestamp()
        page = self.work.file("fallback.html")
        failing = run_pkt2html(row, stamp, page, socket_path, env=env, home=home,
                               path=self.work.failing_bin + ":" + SYSTEM_PATH, timeout=timeout)
        self.addCleanup(remove_run_files, row["iface"], stamp)
        real = run_pkt2html(row, stamp, page, socket_path, env=env, home=home, timeout=timeout)
        self.assertEqual((real.returncode, real.stdout, real.stderr), (0, b"", b""))
        pdml, _ = run_files(row["iface"], stamp)
        page_bytes = read(page)
        plain = run_pkt2html(row, stamp, page, "", env=env, home=home)
        self.assertEqual(plain.returncode, 0)
        plain_pdml, _ = run_files(row["iface"], stamp)
        same = (strip_pdml_time(pdml) == strip_pdml_time(plain_pdml) and page_bytes == read(page))
        return failing, same, pdml

    def test_decoder_unreachable_or_failing(self):
        # (case, socket set-up, stand-in mode)
        cases = [
            ("no socket at the path", "absent", None),
            ("a socket nobody listens on", "stale", None),
            ("hangs up without an answer, as a crashed child", "stand-in", "close"),
            ("answers refused, as a failed child", "stand-in", "refused"),
            ("answers nonsense", "stand-in", "nonsense"),
        ]
        for name, kind, mode in cases:
            with self.subTest(name):
                path = self.work.file("run-%s/decoder.sock" % kind + (mode or ""))
                os.makedirs(os.path.dirname(path), exist_ok=True)
                stand_in = None
                if kind == "stale":
                    s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
                    s.bind(path)
                    s.close()
                elif kind == "stand-in":
                    stand_in = StandInDecoder(path, mode)
                try:
                    failing, same, pdml = self.run_both(path)
                finally:
                    if stand_in:
                        stand_in.close()
                self.assertEqual((failing.returncode, failing.stdout), (1, TSHARK_FAILED))
                self.assertTrue(same, "the fallback's page is not the tshark line's")
                self.assertNotIn(b"<garbage/>", pdml)
                if stand_in:
                    self.assertEqual(len(stand_in.requests), 2)

    def test_decoder_times_out_and_writes_late(self):
        # The stand-in keeps the PDML file's descriptor and writes into it
        # after pkt2html gave up on it and finished with the tshark line.
        # One that never takes the request is given half a second; one
        # whose child took it, the time a decode may take.
        for mode, waited in (("silent", (0, 2)), ("accepted", (4.5, 30))):
            with self.subTest(mode):
                path = self.work.file("run-%s/decoder.sock" % mode)
                stand_in = StandInDecoder(path, mode)
                try:
                    row = row_named(self.ROW)
                    stamp = unique_timestamp()
                    page = self.work.file("timeout.html")
                    started = time.monotonic()
                    result = run_pkt2html(row, stamp, page, path, home=self.work.home)
                    elapsed = time.monotonic() - started
                    self.addCleanup(remove_run_files, row["iface"], stamp)
                    self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
                    self.assertGreater(elapsed, waited[0])
                    self.assertLess(elapsed, waited[1])
                    stand_in.release.set()
                    self.assertTrue(stand_in.written.wait(10))
                    pdml, _ = run_files(row["iface"], stamp)
                    page_bytes = read(page)
                    self.through_tshark(row, stamp, page)
                    plain_pdml, _ = run_files(row["iface"], stamp)
                    self.assertNotIn(b"<late/>", pdml)
                    self.assertNotIn(b"<garbage/>", pdml)
                    self.assertEqual(strip_pdml_time(pdml), strip_pdml_time(plain_pdml))
                    self.assertEqual(page_bytes, read(page))
                finally:
                    stand_in.close()

    def test_stop_signal_while_waiting_for_the_decoder(self):
        path = self.work.file("run-signal/decoder.sock")
        stand_in = StandInDecoder(path, "silent")
        try:
            row = row_named(self.ROW)
            stamp = unique_timestamp()
            page = self.work.file("signal.html")
            self.addCleanup(remove_run_files, row["iface"], stamp)
            argv = [PKT2HTML, "-t", stamp, "-i", row["iface"], "-p", "0", "-d", row["hex"], "-f", page]
            proc = subprocess.Popen(sandboxed(argv), env={"PATH": SYSTEM_PATH, "HOME": self.work.home,
                                                          "PKT2HTML_DECODER_SOCKET": path},
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            deadline = time.monotonic() + 10
            while not stand_in.requests and time.monotonic() < deadline:
                time.sleep(0.02)
            self.assertTrue(stand_in.requests)
            sent = time.monotonic()
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=10)
            self.assertLess(time.monotonic() - sent, 2)
            self.assertEqual((proc.returncode, out, err), (-signal.SIGTERM, b"", b""))
            self.assertFalse(os.path.exists(page))
        finally:
            stand_in.close()

    def test_personal_configuration(self):
        # Each plants what a caller's own tshark would read.
        def config(root, rel, text):
            def plant(home):
                target = os.path.join(home if root == "home" else root, rel)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                if text is None:
                    os.makedirs(target, exist_ok=True)
                else:
                    with open(target, "w") as f:
                        f.write(text)
            return plant

        cases = [
            ("WIRESHARK_CONFIG_DIR with preferences",
             {"WIRESHARK_CONFIG_DIR": "{home}/wsconf"}, config("home", "wsconf/preferences", "sctp.relative_tsn: TRUE\n")),
            ("XDG_CONFIG_HOME with decode-as rules",
             {"XDG_CONFIG_HOME": "{home}/xdg"},
             config("home", "xdg/wireshark/decode_as_entries", "decode_as_entry: sctp.ppi,60,NGAP,(none)\n")),
            ("~/.config/wireshark with disabled protocols", {},
             config("home", ".config/wireshark/disabled_protos", "ngap\n")),
            ("~/.wireshark with preferences", {}, config("home", ".wireshark/preferences", "sctp.relative_tsn: TRUE\n")),
            ("personal plugins", {}, config("home", ".local/lib/wireshark/plugins", None)),
            ("a WIRESHARK_ variable", {"WIRESHARK_DATA_DIR": "/usr/share/wireshark"}, None),
            ("TZ naming a file", {"TZ": "/usr/share/zoneinfo/Asia/Tokyo"}, None),
            ("TZDIR", {"TZDIR": "/usr/share/zoneinfo"}, None),
        ]
        for name, env, plant in cases:
            with self.subTest(name):
                home = tempfile.mkdtemp(dir=self.work.path)
                if plant:
                    plant(home)
                env = {k: v.format(home=home) for k, v in env.items()}
                failing, same, _ = self.run_both(self.decoder.socket_path, env=env, home=home)
                self.assertEqual((failing.returncode, failing.stdout), (1, TSHARK_FAILED))
                self.assertTrue(same)

    def test_configuration_that_changes_nothing_is_served(self):
        # An empty personal directory, or one with only the recent-files
        # lists, is no reason to fall back.
        home = tempfile.mkdtemp(dir=self.work.path)
        os.makedirs(os.path.join(home, ".config", "wireshark"))
        with open(os.path.join(home, ".config", "wireshark", "recent_common"), "w") as f:
            f.write("# recent\n")
        os.makedirs(os.path.join(home, ".wireshark"))
        failing, same, _ = self.run_both(self.decoder.socket_path, home=home)
        self.assertEqual((failing.returncode, failing.stdout), (0, b""))
        self.assertTrue(same)


def wchan(pid):
    """Where the process sleeps in the kernel, "" when it is gone."""
    try:
        with open("/proc/%d/wchan" % pid) as f:
            return f.read()
    except (FileNotFoundError, ProcessLookupError):
        return ""


def deep_pfcp_row(depth):
    """A PFCP Session Report Request whose Downlink Data Report holds
    another, `depth` deep: PDML deeper than libxml2 parses by default."""
    sys.path.insert(0, os.path.join(ROOT, "samples"))
    from encoders import pfcp
    import catalogue
    inner = pfcp.ie(pfcp.IE_PDR_ID, (2).to_bytes(2, "big"))
    for _ in range(depth):
        inner = pfcp.grouped(pfcp.IE_DOWNLINK_DATA_REPORT, inner)
    message = pfcp.session_message(pfcp.SESSION_REPORT_REQUEST, 1, 4, [
        pfcp.ie(pfcp.IE_REPORT_TYPE, bytes([pfcp.REPORT_DLDR])), inner])
    datagram = pfcp.datagram(catalogue.UPF_IP, catalogue.SMF_IP, message, ident=0x1501)
    return {"name": "pfcp-nested-%d" % depth, "iface": "N4", "port": "0", "hex": datagram.hex()}


class PageTest(DecoderTestCase):
    """The page as the decoder's child writes it, and the runs it leaves to
    the rendering line. A run "with the fakes" has the failing tshark and
    xsltproc first on PATH: served whole it succeeds, a page left to the
    line shows the failing xsltproc's status 5."""

    ROW = "pfcp-session-establishment-request"

    def with_fakes(self, row, stamp, page, **kwargs):
        return self.through_decoder(row, stamp, page, **kwargs)

    def line_page(self, row, stamp):
        page = self.work.file("line-%s.html" % stamp)
        result = self.through_tshark(row, stamp, page)
        self.assertEqual((result.returncode, result.stdout), (0, b""))
        return read(page)

    def test_page_targets(self):
        row = row_named(self.ROW)
        d = tempfile.mkdtemp(dir=self.work.path)

        def new(): return os.path.join(d, "new.html")

        def existing():
            p = os.path.join(d, "existing.html")
            with open(p, "wb") as f:
                f.write(b"x" * 500000)
            return p

        def link():
            os.symlink(existing(), os.path.join(d, "link.html"))
            return os.path.join(d, "link.html")

        def directory():
            os.mkdir(os.path.join(d, "dir.html"))
            return os.path.join(d, "dir.html")

        def no_directory(): return os.path.join(d, "no", "such", "p.html")

        # (case, page path, "served" or "line" or "shell error")
        cases = [
            ("a new file", new, "served"),
            ("an existing longer file, truncated", existing, "served"),
            ("a link to a file", link, "served"),
            ("a device", lambda: "/dev/null", "line"),
            ("a directory", directory, "shell error"),
            ("no such directory", no_directory, "shell error"),
        ]
        for name, make, expected in cases:
            with self.subTest(name):
                for entry in os.listdir(d):
                    target = os.path.join(d, entry)
                    os.rmdir(target) if os.path.isdir(target) and not os.path.islink(target) else os.unlink(target)
                stamp = unique_timestamp()
                page = make()
                served = self.with_fakes(row, stamp, page)
                if expected == "served":
                    self.assertEqual((served.returncode, served.stdout), (0, b""), self.decoder.log())
                    got = read(page)
                    self.assertEqual(got, self.line_page(row, stamp))
                    mask = os.umask(0)
                    os.umask(mask)
                    self.assertEqual(stat.S_IMODE(os.stat(page).st_mode), 0o666 & ~mask)
                elif expected == "line":
                    self.assertEqual(served.returncode, 1)
                    self.assertTrue(served.stdout.startswith(XSLTPROC_FAILED), served.stdout)
                else:
                    plain = self.through_tshark(row, stamp, page)
                    self.assertEqual(plain.returncode, 1)
                    self.assertIn(b"Error: exit status 2 xsltproc ", plain.stdout)
                    self.assertEqual((served.returncode, served.stdout), (plain.returncode, plain.stdout))

    def run_with_fakes(self, row, stamp, page, **popen):
        env = {"PATH": self.work.failing_bin + ":" + SYSTEM_PATH, "HOME": self.work.home,
               "PKT2HTML_DECODER_SOCKET": self.decoder.socket_path}
        argv = [PKT2HTML, "-t", stamp, "-i", row["iface"], "-p", row["port"], "-d", row["hex"], "-f", page]
        self.addCleanup(remove_run_files, row["iface"], stamp)
        return subprocess.Popen(sandboxed(argv), env=env, **popen)

    def test_fifo_with_and_without_a_reader(self):
        row = row_named(self.ROW)
        fifo = os.path.join(tempfile.mkdtemp(dir=self.work.path), "page.fifo")
        os.mkfifo(fifo)
        # A reader there: the decoder writes into the FIFO.
        stamp = unique_timestamp()
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        proc = self.run_with_fakes(row, stamp, fifo, stdout=subprocess.PIPE)
        os.set_blocking(reader, True)
        chunks = []
        while True:
            chunk = os.read(reader, 65536)
            if not chunk and proc.poll() is not None:
                break
            chunks.append(chunk)
            if not chunk:
                time.sleep(0.01)
        os.close(reader)
        self.assertEqual((proc.wait(timeout=60), proc.stdout.read()), (0, b""))
        self.assertEqual(b"".join(chunks), self.line_page(row, stamp))
        # No reader: the shell's open waits for one, so the line runs.
        stamp = unique_timestamp()
        proc = self.run_with_fakes(row, stamp, fifo, stdout=subprocess.PIPE)
        time.sleep(1)
        self.assertIsNone(proc.poll(), "the run did not wait for a reader")
        with open(fifo, "rb") as f:
            self.assertEqual(f.read(), b"")
        out, _ = proc.communicate(timeout=60)
        self.assertEqual(proc.returncode, 1)
        self.assertTrue(out.startswith(XSLTPROC_FAILED), out)

    def test_stop_signal_while_the_page_is_written(self):
        # The reader of a FIFO takes nothing: the child waits to write the
        # largest page. A stop signal ends pkt2html as it ends the line's
        # run, and the child, seeing its caller gone, ends too.
        row = row_named("http2-large-json")
        fifo = os.path.join(tempfile.mkdtemp(dir=self.work.path), "page.fifo")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        def writers():
            return [pid for pid in self.decoder.children() if wchan(pid) == "do_sys_poll"]
        self.assertEqual(writers(), [])
        proc = self.run_with_fakes(row, unique_timestamp(), fifo, stdout=subprocess.PIPE)
        deadline = time.monotonic() + 30
        while not writers() and time.monotonic() < deadline:
            time.sleep(0.02)
        writer = writers()
        self.assertEqual(len(writer), 1, "no child waits to write the page")
        self.assertIsNone(proc.poll(), "the run ended with its page unread")
        proc.send_signal(signal.SIGTERM)
        out, _ = proc.communicate(timeout=10)
        self.assertEqual((proc.returncode, out), (-signal.SIGTERM, b""))
        self.assertTrue(wait_gone(writer, timeout=1), "the child still writes for a caller that is gone")

    def test_standard_output(self):
        row = row_named(self.ROW)
        stamp = unique_timestamp()
        expected = self.line_page(row, stamp)
        for spelling in ("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"):
            with self.subTest(spelling, stdout="a pipe"):
                proc = self.run_with_fakes(row, stamp, spelling, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                out, err = proc.communicate(timeout=60)
                self.assertEqual((proc.returncode, err), (0, b""))
                self.assertEqual(out, expected)
            with self.subTest(spelling, stdout="a longer file"):
                path = self.work.file("stdout.html")
                with open(path, "wb") as f:
                    f.write(b"y" * 400000)
                with open(path, "ab") as f:
                    proc = self.run_with_fakes(row, stamp, spelling, stdout=f)
                    self.assertEqual(proc.wait(timeout=60), 0)
                self.assertEqual(read(path), expected)

    def test_reader_of_standard_output_gone(self):
        # The line's xsltproc dies of SIGPIPE, and pkt2html of its own
        # failure line; with SIGPIPE ignored, xsltproc and pkt2html end well.
        row = row_named("http2-large-json")
        for ignored in (False, True):
            with self.subTest(sigpipe_ignored=ignored):
                results = []
                for path in (self.work.failing_bin + ":" + SYSTEM_PATH, ""):
                    stamp = unique_timestamp()
                    env = {"PATH": path or SYSTEM_PATH, "HOME": self.work.home,
                           "PKT2HTML_DECODER_SOCKET": self.decoder.socket_path if path else ""}
                    argv = [PKT2HTML, "-t", stamp, "-i", row["iface"], "-p", row["port"], "-d", row["hex"],
                            "-f", "/dev/stdout"]
                    self.addCleanup(remove_run_files, row["iface"], stamp)
                    preexec = (lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignored else None
                    proc = subprocess.Popen(sandboxed(argv), env=env, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, preexec_fn=preexec)
                    proc.stdout.close()
                    err = proc.stderr.read()
                    results.append((proc.wait(timeout=60), err))
                self.assertEqual(results[0], results[1])
                self.assertEqual(results[0][0], 0 if ignored else -signal.SIGPIPE)

    def test_too_deep_pdml(self):
        row = deep_pfcp_row(300)
        stamp = unique_timestamp()
        page = self.work.file("deep.html")
        served = self.with_fakes(row, stamp, page)
        self.assertEqual(read(page), b"")
        plain = self.through_tshark(row, stamp, page)
        self.assertEqual(read(page), b"")
        self.assertIn(b"Error: exit status 6 xsltproc ", plain.stdout)
        self.assertEqual((served.returncode, served.stdout), (plain.returncode, plain.stdout))

    def test_stylesheet_changed_on_disk(self):
        # The page never comes from the compiled stylesheet once the file at
        # the fixed path is another: the line renders until the zygote has
        # compiled the new one, and then the decoder serves it. A copy of the
        # stylesheet and a decoder of their own, whose children all wait
        # when the file changes, so that the first request meets one
        # compiled before the change.
        path = self.work.file("changing.xsl")
        shutil.copy(shared_stylesheet(), path)
        os.chmod(path, 0o644)
        decoder = Decoder(self.work, socket_name="changed.sock", stylesheet=path).wait_ready()
        self.addCleanup(decoder.stop)
        cpus = len(os.sched_getaffinity(0))
        row = row_named(self.ROW)
        original = read(path)
        changed = original.replace(b"<body>", b"<body data-changed=\"yes\">", 1)
        self.assertNotEqual(changed, original)
        for label, text in (("changed", changed), ("changed back", original)):
            with self.subTest(label):
                decoder.wait_children(cpus)
                with open(path, "wb") as f:
                    f.write(text)
                stamp = unique_timestamp()
                line_page = self.work.file("changed-line.html")
                line = self.through_tshark(row, stamp, line_page, stylesheet=path)
                self.assertEqual((line.returncode, line.stdout), (0, b""))
                expected = read(line_page)
                self.assertEqual(b'data-changed="yes"' in expected, text is changed)
                outcomes = []
                page = self.work.file("changed.html")
                for _ in range(cpus + 2):
                    result = run_pkt2html(row, stamp, page, decoder.socket_path, home=self.work.home,
                                          path=self.work.failing_bin + ":" + SYSTEM_PATH, stylesheet=path)
                    if result.returncode == 0:
                        self.assertEqual(read(page), expected)
                        outcomes.append("served")
                        break
                    self.assertTrue(result.stdout.startswith(XSLTPROC_FAILED), result.stdout)
                    outcomes.append("line")
                self.assertEqual(outcomes[0], "line")
                self.assertEqual(outcomes[-1], "served", outcomes)


PRLIMIT = shutil.which("prlimit") or "/usr/bin/prlimit"
UNSHARE = shutil.which("unshare") or "/usr/bin/unshare"


class CallerTest(DecoderTestCase):
    """Callers whose own tshark line could come out otherwise than the
    decoder's decode: each takes the line (a failing tshark shows it), and
    with the real tshark the result is the line's."""

    ROW = "ngap-ng-setup-request"

    def run_as_caller(self, path=None, env=None, prefix=()):
        row = row_named(self.ROW)
        stamp = unique_timestamp()
        self.addCleanup(remove_run_files, row["iface"], stamp)
        return run_pkt2html(row, stamp, self.work.file("caller.html"), self.decoder.socket_path,
                            path=path or self.work.failing_bin + ":" + SYSTEM_PATH,
                            home=self.work.home, env=env, prefix=prefix)

    def assert_took_the_line(self, result, name, line=TSHARK_FAILED):
        self.assertEqual((result.returncode, result.stdout), (1, line),
                         "%s was served by the decoder" % name)

    def test_resource_limits_take_the_line(self):
        # (ulimit flag, prlimit's option): each binds tshark and xsltproc
        # but not a decoder child.
        cases = [
            ("-f", "--fsize=100000000"),
            ("-v", "--as=100000000000"),
            ("-d", "--data=100000000000"),
            ("-t", "--cpu=1000"),
            ("-n", "--nofile=512"),
            ("-s", "--stack=4194304"),
        ]
        for flag, option in cases:
            with self.subTest(ulimit=flag):
                self.assert_took_the_line(self.run_as_caller(prefix=[PRLIMIT, option]), "ulimit " + flag)
        # Limits at or above the usual defaults leave the decoder serving.
        served = self.run_as_caller(prefix=[PRLIMIT, "--nofile=1024", "--stack=8388608"])
        self.assert_served(served, row_named(self.ROW))

    def test_file_size_limit_gives_the_lines_result(self):
        # A limit that cuts the PDML: exit status 153 (SIGXFSZ) either way.
        row = row_named(self.ROW)
        limit = [PRLIMIT, "--fsize=4096"]
        stamp = unique_timestamp()
        self.addCleanup(remove_run_files, row["iface"], stamp)
        page = self.work.file("fsize.html")
        served = run_pkt2html(row, stamp, page, self.decoder.socket_path, home=self.work.home, prefix=limit)
        line = run_pkt2html(row, stamp, page, "", home=self.work.home, prefix=limit)
        self.assertEqual((served.returncode, served.stdout), (1, b"tshark failed with exit status 153\n"))
        self.assertEqual((served.returncode, served.stdout), (line.returncode, line.stdout))

    def test_configuration_read_from_the_working_directory(self):
        for name, env in [("HOME empty", {"HOME": ""}),
                          ("HOME relative", {"HOME": "home"}),
                          ("WIRESHARK_CONFIG_DIR empty", {"WIRESHARK_CONFIG_DIR": ""}),
                          ("WIRESHARK_CONFIG_DIR relative", {"WIRESHARK_CONFIG_DIR": "ws"}),
                          ("XDG_CONFIG_HOME relative", {"XDG_CONFIG_HOME": "xdg"})]:
            with self.subTest(name):
                self.assert_took_the_line(self.run_as_caller(env=env), name)

    def test_the_tshark_the_callers_shell_would_run(self):
        other = tempfile.mkdtemp(dir=self.work.path)
        shutil.copy(self.work.failing_tshark, os.path.join(other, "tshark"))
        os.chmod(os.path.join(other, "tshark"), 0o755)
        not_executable = tempfile.mkdtemp(dir=self.work.path)
        shutil.copy(self.work.failing_tshark, os.path.join(not_executable, "tshark"))
        os.chmod(os.path.join(not_executable, "tshark"), 0o644)
        linked = os.path.join(self.work.path, "linked-bin")
        os.symlink(self.work.failing_bin, linked)
        # pkt2html finds sh on PATH too.
        only_sh = tempfile.mkdtemp(dir=self.work.path)
        os.symlink("/bin/sh", os.path.join(only_sh, "sh"))
        # Another tshark first on PATH is run by the line.
        self.assert_took_the_line(self.run_as_caller(path=other + ":" + self.work.failing_bin + ":" + only_sh),
                                  "another tshark")
        # No tshark at all: the shell's "not found".
        self.assert_took_the_line(self.run_as_caller(path=only_sh), "no tshark",
                                  b"tshark failed with exit status 127\n")
        # As sh searches: a file it may not execute is passed over, and the
        # decoder's own tshark by another name of its directory is its own.
        row = row_named(self.ROW)
        self.assert_served(self.run_as_caller(path=not_executable + ":" + self.work.failing_bin + ":" + SYSTEM_PATH), row)
        self.assert_served(self.run_as_caller(path=linked + ":" + SYSTEM_PATH), row)

    def bin_with(self, name, target, copy=False):
        """A directory of the work directory holding `name` alone: a link to
        `target`, or with `copy`, a copy of it (another file)."""
        directory = tempfile.mkdtemp(dir=self.work.path)
        if copy:
            shutil.copy(target, os.path.join(directory, name))
            os.chmod(os.path.join(directory, name), 0o755)
        else:
            os.symlink(target, os.path.join(directory, name))
        return directory

    def test_another_xsltproc_first_on_path_writes_the_page(self):
        other = self.bin_with("xsltproc", os.path.join(ROOT, "tests", "e2e", "fakes", "xsltproc-writes-marker"),
                              copy=True)
        result = self.run_as_caller(path=other + ":" + self.work.failing_bin + ":" + SYSTEM_PATH)
        self.assert_served(result, row_named(self.ROW))
        self.assertEqual(read(self.work.file("caller.html")), b"<html><body>page of another xsltproc</body></html>\n",
                         "the decoder wrote the page of a caller whose PATH finds another xsltproc")

    def test_no_xsltproc_on_path_fails_as_the_line(self):
        # The PDML from the decoder (its own tshark, by a link) or from the
        # real tshark, then the shell's "not found" for the page.
        row = row_named(self.ROW)
        only_sh = self.bin_with("sh", "/bin/sh")
        for name, tshark, socket_path in [("through the decoder", self.work.failing_tshark, self.decoder.socket_path),
                                          ("by the lines", "/usr/bin/tshark", "")]:
            with self.subTest(name):
                stamp = unique_timestamp()
                self.addCleanup(remove_run_files, row["iface"], stamp)
                page = self.work.file("no-xsltproc.html")
                result = run_pkt2html(row, stamp, page, socket_path, path=self.bin_with("tshark", tshark) + ":" + only_sh,
                                      home=self.work.home)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, b"Error: exit status 127 xsltproc /usr/local/vux/etc/schema/pdml2html.xsl " +
                                  capture_path(row["iface"], stamp).encode() + b".pdml > '" + page.encode() + b"'\n", b""),
                                 name + ": a caller whose PATH finds no xsltproc was served")
                self.assertEqual(read(page), b"", name)

    def test_the_decoders_own_xsltproc_is_served(self):
        # --xsltproc names the failing one first on PATH, also when PATH
        # names its directory by a link.
        linked = os.path.join(self.work.path, "linked-xsltproc-bin")
        os.symlink(self.work.failing_bin, linked)
        for path in (self.work.failing_bin + ":" + SYSTEM_PATH, linked + ":" + SYSTEM_PATH):
            self.assert_served(self.run_as_caller(path=path), row_named(self.ROW))

    def test_no_sh_on_path_takes_the_line(self):
        # pkt2html starts its lines with the sh that PATH finds; with none,
        # both runs fail alike, however much the decoder could serve.
        row = row_named(self.ROW)
        results = []
        for socket_path in (self.decoder.socket_path, ""):
            stamp = unique_timestamp()
            self.addCleanup(remove_run_files, row["iface"], stamp)
            result = run_pkt2html(row, stamp, self.work.file("no-sh.html"), socket_path, path=self.work.failing_bin,
                                  home=self.work.home)
            results.append((result.returncode, result.stdout, result.stderr))
        self.assertEqual(results[0], (1, b'tshark failed with exec: "sh": executable file not found in $PATH\n', b""),
                         "a caller whose PATH finds no sh was served by the decoder")
        self.assertEqual(results[0], results[1])

    @unittest.skipUnless(IS_ROOT, "needs root to mount over the zone files")
    def test_zone_files_of_another_mount_namespace(self):
        tokyo = "/usr/share/zoneinfo/Asia/Tokyo"
        for name, target, env in [("its own /etc/localtime and no TZ", "/etc/localtime", None),
                                  ("its own Europe/Paris", "/usr/share/zoneinfo/Europe/Paris",
                                   {"TZ": "Europe/Paris"})]:
            with self.subTest(name):
                own_zone = [UNSHARE, "-m", "/bin/sh", "-c",
                            'mount --bind %s %s && exec "$@"' % (tokyo, target), "sh"]
                self.assert_took_the_line(self.run_as_caller(env=env, prefix=own_zone), name)
                row = row_named(self.ROW)
                stamp = unique_timestamp()
                self.addCleanup(remove_run_files, row["iface"], stamp)
                served = run_pkt2html(row, stamp, self.work.file("zone.html"), self.decoder.socket_path,
                                      home=self.work.home, env=env, prefix=own_zone)
                self.assertEqual(served.returncode, 0)
                pdml, _ = run_files(row["iface"], stamp)
                self.assertIn(b"JST", pdml)


class ServingTest(unittest.TestCase):
    """Serving under a caller that holds connections idle, and a stopped
    zygote: the decoder keeps serving others, or the runs take the line
    quickly."""

    def setUp(self):
        self.work = Workdir()
        self.addCleanup(self.work.remove)

    def start(self, *args):
        decoder = Decoder(self.work, args).wait_ready()
        self.addCleanup(decoder.stop)
        return decoder

    def conversions_per_second(self, decoder, rows, workers=4):
        """Runs each row through the decoder (a failing tshark first on
        PATH), `workers` at a time; every run must be served."""
        path = self.work.failing_bin + ":" + SYSTEM_PATH

        def one(i):
            row = rows[i % len(rows)]
            stamp = unique_timestamp() + "%02d" % i
            self.addCleanup(remove_run_files, row["iface"], stamp)
            return run_pkt2html(row, stamp, self.work.file("rate-%d.html" % i), decoder.socket_path,
                                path=path, home=self.work.home)
        started = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            results = list(pool.map(one, range(len(rows) * 4)))
        elapsed = time.monotonic() - started
        for result in results:
            self.assertEqual((result.returncode, result.stdout), (0, b""), "a run was not served")
        return len(results) / elapsed

    def test_idle_connections_do_not_starve_other_callers(self):
        decoder = self.start()
        rows = [row_named(n) for n in ("ngap-ng-setup-request", "pfcp-session-establishment-request",
                                       "http2-post-json", "ngap-initial-ue-message")]
        # 60 connections that never send a request, each opened again as
        # soon as the decoder closes it.
        stop = threading.Event()

        def with_idle_connections():
            stop.clear()
            holder = threading.Thread(target=hold_idle_connections, args=(decoder.socket_path, stop), daemon=True)
            holder.start()
            try:
                time.sleep(0.5)
                return self.conversions_per_second(decoder, rows)
            finally:
                stop.set()
                holder.join(10)
        # Interleaved, so that the machine's other load falls on both alike.
        quiet = busy = 0
        for _ in range(2):
            quiet += self.conversions_per_second(decoder, rows)
            busy += with_idle_connections()
        print("ServingTest: %.1f conversions a second with 60 idle connections, %.1f without"
              % (busy / 2, quiet / 2))
        self.assertGreaterEqual(busy, quiet / 2, "%.1f conversions a second with idle connections, %.1f without"
                                % (busy / 2, quiet / 2))

    def test_stopped_zygote_costs_same_name_runs_little(self):
        # The children forked ahead serve until they are used up; after
        # that nobody takes a request. Twelve runs with one -t, which take
        # the name lock in turn, must each find the line quickly.
        decoder = self.start("--tshark", "/usr/bin/tshark", "--xsltproc", "/usr/bin/xsltproc")
        row = row_named("ngap-ng-setup-request")
        stamp = unique_timestamp()
        self.addCleanup(remove_run_files, row["iface"], stamp)
        line_page = self.work.file("line.html")
        self.assertEqual(run_pkt2html(row, stamp, line_page, "", home=self.work.home).returncode, 0)
        cap = capture_path(row["iface"], stamp)
        os.kill(decoder.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, decoder.process.pid, signal.SIGCONT)
        for _ in decoder.children():
            with open(cap, "rb") as capture, open(self.work.file("used.pdml"), "wb") as pdml:
                self.assertEqual(send_request(decoder.socket_path, request_datagram("ngap", cap),
                                              [capture.fileno(), pdml.fileno()]), b"done")
        argv = [PKT2HTML, "-t", stamp, "-i", row["iface"], "-p", row["port"], "-d", row["hex"]]
        env = {"PATH": SYSTEM_PATH, "HOME": self.work.home, "PKT2HTML_DECODER_SOCKET": decoder.socket_path}
        pages = [self.work.file("stalled-%d.html" % i) for i in range(12)]
        started = time.monotonic()
        procs = [subprocess.Popen(sandboxed(argv + ["-f", page]), env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE) for page in pages]
        results = [proc.communicate(timeout=120) + (proc.returncode,) for proc in procs]
        elapsed = time.monotonic() - started
        self.assertEqual(results, [(b"", b"", 0)] * 12)
        self.assertLess(elapsed, 20, "12 runs against a stopped zygote took %.1f s" % elapsed)
        for page in pages:
            self.assertEqual(read(page), read(line_page))


class DecoderProcessTest(unittest.TestCase):
    """The decoder's own behaviour: socket, children, limits, requests."""

    @classmethod
    def setUpClass(cls):
        cls.work = Workdir()
        # Hand-made requests name the installed tshark and xsltproc as the caller's.
        cls.decoder = Decoder(cls.work, ("--tshark", "/usr/bin/tshark", "--xsltproc", "/usr/bin/xsltproc")).wait_ready()

    @classmethod
    def tearDownClass(cls):
        cls.decoder.stop()
        cls.work.remove()

    def capture_and_pdml(self, row_name="pfcp-session-establishment-request"):
        row = row_named(row_name)
        stamp = unique_timestamp()
        result = run_pkt2html(row, stamp, self.work.file("p.html"), "", home=self.work.home)
        self.assertEqual(result.returncode, 0)
        self.addCleanup(remove_run_files, row["iface"], stamp)
        cap = capture_path(row["iface"], stamp)
        return row, cap, read(cap + ".pdml")

    def test_socket_children_and_limits(self):
        st = os.lstat(self.decoder.socket_path)
        self.assertTrue(stat.S_ISSOCK(st.st_mode))
        self.assertEqual(stat.S_IMODE(st.st_mode), 0o660)
        with open("/proc/%d/status" % self.decoder.process.pid) as f:
            self.assertIn("Threads:\t1\n", f.read())
        children = self.decoder.wait_children(len(os.sched_getaffinity(0)))
        # A child forked a moment ago may not have set its limits yet.
        limited = re.compile(r"Max address space\s+\d+\s+\d+\s+bytes")
        deadline = time.monotonic() + 10
        while True:
            with open("/proc/%d/limits" % children[0]) as f:
                limits = f.read()
            if limited.search(limits) or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        self.assertRegex(limits, limited)
        # Each child filters its system calls (decoder/seccomp.h).
        with open("/proc/%d/status" % children[0]) as f:
            status = f.read()
        self.assertIn("Seccomp:\t2\n", status)
        self.assertIn("NoNewPrivs:\t1\n", status)

    def test_decodes_the_descriptor_not_the_name(self):
        # The capture's name is only shown; the decoder reads what the
        # descriptor holds, even when the name is somewhere else entirely.
        row, cap, expected = self.capture_and_pdml()
        out = self.work.file("by-descriptor.pdml")
        with open(cap, "rb") as capture, open(out, "wb") as pdml:
            answer = send_request(self.decoder.socket_path, request_datagram("pfcp", cap),
                                  [capture.fileno(), pdml.fileno()])
        self.assertEqual(answer, b"done")
        self.assertEqual(strip_pdml_time(read(out)), strip_pdml_time(expected))
        bogus = "/nonexistent/elsewhere.pcap"
        with open(cap, "rb") as capture, open(out, "wb") as pdml:
            answer = send_request(self.decoder.socket_path, request_datagram("pfcp", bogus),
                                  [capture.fileno(), pdml.fileno()])
        self.assertEqual(answer, b"done")
        self.assertEqual(strip_pdml_time(read(out)),
                         strip_pdml_time(expected).replace(cap.encode(), bogus.encode()))

    def test_requests_it_refuses(self):
        row, cap, _ = self.capture_and_pdml()
        out = self.work.file("refused.pdml")
        cases = [
            ("another filter", request_datagram("ip", cap), 2, b"refused"),
            ("http2 without a port", request_datagram("http2", cap), 2, b"refused"),
            ("a TZ file of the caller's", request_datagram("pfcp", cap, env=[("TZ", "/home/x/zone")]), 2, b"refused"),
            ("a locale path", request_datagram("pfcp", cap, env=[("LC_ALL", "../x")]), 2, b"refused"),
            ("another protocol version", request_datagram("pfcp", cap).replace(b"/5", b"/4"), 2, b"refused"),
            ("one descriptor", request_datagram("pfcp", cap), 1, b""),
            ("no descriptor", request_datagram("pfcp", cap), 0, b""),
            ("a PDML descriptor open read-only", request_datagram("pfcp", cap), "ro", b"refused"),
            ("a directory as capture", request_datagram("pfcp", cap), "dir", b"refused"),
            # libwireshark reads these; pkt2html never writes them.
            ("a gzip-compressed capture", request_datagram("pfcp", cap), "gzip", b"refused"),
            ("a pcapng capture", request_datagram("pfcp", cap), "pcapng", b"refused"),
            ("two records", request_datagram("pfcp", cap), "two", b"refused"),
        ]
        other = self.work.file("other-format.pcap")
        with open(cap, "rb") as f:
            pcap = f.read()
        formats = {"gzip": gzip.compress(pcap), "two": pcap + pcap[24:]}
        subprocess.run(["editcap", "-F", "pcapng", cap, other], check=True)
        formats["pcapng"] = read(other)
        for name, datagram, fds, expected in cases:
            with self.subTest(name):
                with open(cap, "rb") as capture, open(out, "wb") as pdml:
                    if fds == "ro":
                        ro = os.open(out, os.O_RDONLY)
                        passed = [capture.fileno(), ro]
                    elif fds == "dir":
                        ro = os.open(self.work.path, os.O_RDONLY)
                        passed = [ro, pdml.fileno()]
                    elif fds in formats:
                        with open(other, "wb") as f:
                            f.write(formats[fds])
                        ro = os.open(other, os.O_RDONLY)
                        passed = [ro, pdml.fileno()]
                    else:
                        ro = None
                        passed = [capture.fileno(), pdml.fileno()][:fds]
                    answer = send_request(self.decoder.socket_path, datagram, passed)
                    if ro is not None:
                        os.close(ro)
                self.assertEqual(answer, expected)
                self.assertEqual(read(out), b"")

    def test_a_request_whose_caller_hung_up_is_not_decoded(self):
        # The children are stopped while the request arrives and its caller
        # hangs up; the child that takes it afterwards writes nothing.
        row, cap, _ = self.capture_and_pdml()
        out = self.work.file("hung-up.pdml")
        children = self.decoder.wait_children(len(os.sched_getaffinity(0)))
        for pid in children:
            os.kill(pid, signal.SIGSTOP)
        try:
            conn = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
            conn.connect(self.decoder.socket_path)
            with open(cap, "rb") as capture, open(out, "wb") as pdml:
                conn.sendmsg([request_datagram("pfcp", cap)],
                             [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [capture.fileno(), pdml.fileno()]))])
            conn.close()
        finally:
            for pid in children:
                os.kill(pid, signal.SIGCONT)
        deadline = time.monotonic() + 10
        while all(pid_alive(p) for p in children) and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertFalse(all(pid_alive(p) for p in children), "no child took the connection")
        time.sleep(0.5)
        self.assertEqual(read(out), b"")

    def test_a_killed_child_leaves_the_zygote_serving(self):
        children = self.decoder.wait_children(len(os.sched_getaffinity(0)))
        for pid in children:
            os.kill(pid, signal.SIGSEGV)
        self.assertTrue(wait_gone(children))
        row, cap, expected = self.capture_and_pdml()
        out = self.work.file("after-kill.pdml")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and len(self.decoder.children()) == 0:
            time.sleep(0.02)
        with open(cap, "rb") as capture, open(out, "wb") as pdml:
            answer = send_request(self.decoder.socket_path, request_datagram("pfcp", cap),
                                  [capture.fileno(), pdml.fileno()])
        self.assertEqual(answer, b"done")
        self.assertEqual(strip_pdml_time(read(out)), strip_pdml_time(expected))
        self.assertIn("killed by signal 11", self.decoder.log())


class DecoderLifeTest(unittest.TestCase):
    """Starting and stopping: each test starts decoders of its own."""

    def setUp(self):
        self.work = Workdir()
        self.addCleanup(self.work.remove)

    def start(self, *args, **kwargs):
        decoder = Decoder(self.work, args, **kwargs)
        self.addCleanup(decoder.stop)
        return decoder

    def run_through(self, decoder, page):
        """A run that only `decoder` can make succeed."""
        row = row_named("pfcp-session-establishment-request")
        stamp = unique_timestamp()
        self.addCleanup(remove_run_files, row["iface"], stamp)
        return run_pkt2html(row, stamp, self.work.file(page), decoder.socket_path,
                            path=self.work.failing_bin + ":" + SYSTEM_PATH, home=self.work.home)

    def test_sigterm_removes_the_socket_and_the_children(self):
        decoder = self.start().wait_ready()
        children = decoder.wait_children(len(os.sched_getaffinity(0)))
        self.assertEqual(decoder.stop(), 0)
        self.assertFalse(os.path.exists(decoder.socket_path))
        self.assertTrue(wait_gone(children))

    def test_says_where_and_with_which_library_it_serves(self):
        decoder = self.start().wait_ready()
        said = re.compile(r"^pkt2html-decoder: serving %s with libwireshark \d+\.\d+\.\d+, up to %d children at once$"
                          % (re.escape(decoder.socket_path), len(os.sched_getaffinity(0))), re.M)
        deadline = time.monotonic() + 10
        while not said.search(decoder.log()) and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertRegex(decoder.log(), said)

    def test_zygotes_share_the_children(self):
        # One zygote per four children; the children are the zygotes' own.
        cpus = len(os.sched_getaffinity(0))
        decoder = self.start().wait_ready()
        children = decoder.wait_children(cpus)
        zygotes = decoder.zygotes()
        self.assertEqual(len(zygotes), (cpus + 3) // 4)
        shares = sorted(len(decoder_lib.direct_children(z)) for z in zygotes)
        self.assertLessEqual(shares[-1] - shares[0], 1, shares)
        self.assertEqual(sum(shares), len(children))

    def test_a_zygote_that_dies_stops_the_decoder(self):
        # Its children die with it, and so does the rest of the pool: the
        # service manager then starts the decoder whole.
        decoder = self.start("--zygotes", "2").wait_ready()
        children = decoder.wait_children(len(os.sched_getaffinity(0)))
        zygotes = decoder.zygotes()
        self.assertEqual(len(zygotes), 2)
        os.kill(zygotes[0], signal.SIGKILL)
        self.assertEqual(decoder.process.wait(timeout=20), 1)
        self.assertTrue(wait_gone(children + zygotes))
        self.assertIn("a zygote stopped; stopping", decoder.log())

    def test_children_die_with_the_zygote(self):
        decoder = self.start().wait_ready()
        children = decoder.wait_children(len(os.sched_getaffinity(0)))
        decoder.process.kill()
        decoder.process.wait()
        self.assertTrue(wait_gone(children))

    def test_refuses_a_library_that_is_not_the_installed_tsharks(self):
        fake = self.work.file("tshark-other-version")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\necho 'TShark (Wireshark) 9.9.9 (Git v9.9.9 packaged as 9.9.9-1).'\n")
        os.chmod(fake, 0o755)
        decoder = self.start("--tshark", fake)
        self.assertEqual(decoder.process.wait(timeout=60), 1)
        self.assertRegex(decoder.log(), r"libwireshark is \d+\.\d+\.\d+ but .* is 9\.9\.9")
        self.assertFalse(os.path.exists(decoder.socket_path))

    def test_what_it_finds_at_the_socket_path(self):
        # A regular file planted there is left alone; a live decoder's socket
        # is not taken over.
        run = self.work.file("run")
        os.makedirs(run)
        planted = os.path.join(run, "decoder.sock")
        with open(planted, "w") as f:
            f.write("planted\n")
        decoder = self.start()
        self.assertEqual(decoder.process.wait(timeout=60), 1)
        self.assertIn("exists and is not a socket", decoder.log())
        self.assertEqual(read(planted), b"planted\n")
        os.unlink(planted)
        first = self.start().wait_ready()
        second = self.start()
        self.assertEqual(second.process.wait(timeout=60), 1)
        self.assertIn("already listening", second.log())
        self.assertIsNone(first.process.poll())
        self.assertTrue(stat.S_ISSOCK(os.lstat(planted).st_mode))


    def test_a_full_log_pipe_does_not_stop_serving(self):
        # Nobody reads the decoder's standard error, a pipe of one page:
        # each killed child costs the zygote a line, and a zygote that
        # waited to write it would fork no more children.
        read_end, write_end = os.pipe()
        fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
        self.addCleanup(os.close, read_end)
        args = ["--socket", self.work.file("run/decoder.sock"), "--tshark", self.work.failing_tshark,
                "--xsltproc", self.work.failing_xsltproc]
        proc = subprocess.Popen(sandboxed([DECODER_BIN, *args]), stdout=subprocess.DEVNULL, stderr=write_end,
                                env={"PATH": SYSTEM_PATH, "HOME": self.work.home})
        os.close(write_end)
        self.addCleanup(lambda: (proc.kill(), proc.wait()))
        decoder = Decoder.adopt(proc, args[1], os.devnull)
        count = len(os.sched_getaffinity(0))
        # About 50 bytes a line: 200 killed children write well past the
        # pipe's 4096, however few children a machine's cores allow.
        killed = 0
        while killed < 200:
            children = decoder.wait_children(count, timeout=10)
            for pid in children:
                os.kill(pid, signal.SIGKILL)
            self.assertTrue(wait_gone(children))
            killed += len(children)
        decoder.wait_children(count, timeout=10)
        result = self.run_through(decoder, "full-log.html")
        self.assertEqual((result.returncode, result.stdout), (0, b""))
        # Once read again, the log says how much it lost.
        os.set_blocking(read_end, False)
        log = b""
        try:
            while True:
                log += os.read(read_end, 65536)
        except BlockingIOError:
            pass
        # Each zygote counts the lines it dropped, and says so with its next
        # line: one killed child of each has it write one.
        for pid in decoder.wait_children(count):
            os.kill(pid, signal.SIGKILL)
        deadline = time.monotonic() + 10
        while b"lines dropped" not in log and time.monotonic() < deadline:
            time.sleep(0.05)
            try:
                log += os.read(read_end, 65536)
            except BlockingIOError:
                pass
        self.assertRegex(log, rb"pkt2html-decoder: \d+ lines dropped\n")

    @unittest.skipUnless(IS_ROOT, "needs root")
    def test_started_as_root_serves_as_another_user(self):
        def status(pid):
            with open("/proc/%d/status" % pid) as f:
                return dict(line.split(":\t", 1) for line in f.read().splitlines() if ":\t" in line)
        nobody = "%d\t%d\t%d\t%d" % ((NOBODY.pw_uid,) * 4)
        nogroup = "%d\t%d\t%d\t%d" % ((NOBODY.pw_gid,) * 4)
        for args in ((), ("--user", "nobody")):
            with self.subTest(args=args):
                decoder = self.start(*args).wait_ready()
                for pid in [decoder.process.pid] + decoder.wait_children(len(os.sched_getaffinity(0)))[:1]:
                    st = status(pid)
                    self.assertEqual((st["Uid"], st["Gid"], st["Groups"].strip()), (nobody, nogroup, ""))
                    self.assertEqual([st[c] for c in ("CapInh", "CapPrm", "CapEff", "CapBnd", "CapAmb")],
                                     ["0000000000000000"] * 5)
                    self.assertEqual(st["NoNewPrivs"], "1")
                result = self.run_through(decoder, "as-nobody.html")
                self.assertEqual((result.returncode, result.stdout), (0, b""))
                self.assertEqual(decoder.stop(), 0)
                self.assertFalse(os.path.exists(decoder.socket_path))
                shutil.rmtree(os.path.dirname(decoder.socket_path))
        for user, said in (("root", "will not serve as root, a root user"), ("no-such-user", "no user no-such-user")):
            with self.subTest(user=user):
                decoder = self.start("--user", user)
                self.assertEqual(decoder.process.wait(timeout=60), 1)
                self.assertIn(said, decoder.log())

    @unittest.skipUnless(IS_ROOT and os.path.isdir("/etc/wireshark"), "needs root and /etc/wireshark")
    def test_global_configuration_changed_after_start(self):
        # The decoder runs in a mount namespace of its own over a copy of
        # /etc/wireshark (where the data directory's init.lua links to):
        # once the copy changes, its requests go to the line and it stops.
        copy = self.work.file("etc-wireshark")
        shutil.copytree("/etc/wireshark", copy)
        args = ["--socket", self.work.file("run/decoder.sock"), "--tshark", self.work.failing_tshark,
                "--xsltproc", self.work.failing_xsltproc]
        log_path = self.work.file("watched.log")
        with open(log_path, "wb") as log:
            proc = subprocess.Popen(sandboxed([UNSHARE, "-m", "/bin/sh", "-c",
                                               'mount --bind "$0" /etc/wireshark && exec "$@"', copy, DECODER_BIN,
                                               *args]), stdout=log, stderr=subprocess.STDOUT,
                                    env={"PATH": SYSTEM_PATH, "HOME": self.work.home})
        self.addCleanup(lambda: (proc.kill(), proc.wait()))
        decoder = Decoder.adopt(proc, args[1], log_path)
        decoder.wait_ready()
        self.assertEqual(self.run_through(decoder, "watched.html").stdout, b"")
        with open(os.path.join(copy, "init.lua"), "a") as f:
            f.write("-- changed by an administrator\n")
        self.assertEqual(self.run_through(decoder, "watched.html").stdout, TSHARK_FAILED)
        self.assertEqual(proc.wait(timeout=20), 75)
        self.assertIn("global configuration changed", decoder.log())

    def test_usage_and_manual_page_name_every_flag(self):
        usage = subprocess.run([DECODER_BIN, "--help"], capture_output=True, timeout=30)
        self.assertEqual((usage.returncode, usage.stderr), (0, b""))
        self.assertEqual(usage.stdout.decode(), (
            "usage: pkt2html-decoder [--group NAME] [--tshark PATH] [--xsltproc PATH] [--socket PATH]\n"
            "                        [--user NAME] [--zygotes N]\n"
            "  Dissects captures for pkt2html until SIGTERM or SIGINT.\n"
            "  --group NAME   members of this group may use the decoder (besides root);\n"
            "                 default: the socket's group (systemd's SocketGroup=, or root's)\n"
            "  --tshark PATH  the tshark whose version libwireshark must match, and which a\n"
            "                 caller's PATH must find to be served (default /usr/bin/tshark)\n"
            "  --xsltproc PATH  the xsltproc whose page the decoder writes, which a caller's\n"
            "                 PATH must find for its page to be served (default /usr/bin/xsltproc)\n"
            "  --socket PATH  where to listen when systemd passes no socket (default /run/pkt2html/decoder.sock)\n"
            "  --user NAME    started as root, serve as this user, with no capabilities (default nobody)\n"
            "  --zygotes N    zygotes that fork the children, 1 to 256 (default: one for each 4 children)\n"))
        manual_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                                   "pkt2html-decoder.8")
        with open(manual_path) as f:
            manual = f.read()
        for flag in ("group", "tshark", "xsltproc", "socket", "user", "zygotes"):
            self.assertIn(".BI \\-\\-%s " % flag, manual, flag)
            self.assertIn(".RB [ \\-\\-%s" % flag, manual, flag)
        unknown = subprocess.run([DECODER_BIN, "--sock", "x"], capture_output=True, timeout=30)
        self.assertEqual((unknown.returncode, unknown.stdout, unknown.stderr), (2, b"", usage.stdout))

    def test_socket_directory_others_may_change(self):
        # (directory mode, owner, whether the decoder serves there)
        cases = [
            (0o777, 0, False),
            (0o775, 0, False),
            (0o1777, 0, True),
            (0o755, pwd.getpwnam("daemon").pw_uid if IS_ROOT else None, False),
            # The user the decoder serves as, to whom it gives a directory
            # it made: found again at the next start.
            (0o755, NOBODY.pw_uid if IS_ROOT else None, True),
            (0o755, 0, True),
        ]
        for mode, owner, serves in cases:
            if owner is None:
                continue
            with self.subTest(mode=oct(mode), owner=owner):
                top = tempfile.mkdtemp(dir=self.work.path)
                run = os.path.join(top, "run")
                os.mkdir(run)
                os.chmod(run, mode)
                if IS_ROOT:
                    os.chown(run, owner, -1)
                decoder = self.start(socket_dir=top)
                if serves:
                    decoder.wait_ready()
                    st = os.lstat(decoder.socket_path)
                    self.assertEqual(stat.S_IMODE(st.st_mode), 0o660)
                else:
                    self.assertEqual(decoder.process.wait(timeout=60), 1)
                    self.assertIn("may be changed by others", decoder.log())
                    self.assertFalse(os.path.exists(decoder.socket_path))
                decoder.stop()

    def activated(self, *args):
        """The decoder as systemd starts it: the listening socket in
        descriptor 3 (LISTEN_FDS=1)."""
        path = self.work.file("activated/decoder.sock")
        os.makedirs(os.path.dirname(path))
        log = open(self.work.file("activated.log"), "wb")
        self.addCleanup(log.close)
        proc = subprocess.Popen(["systemd-socket-activate", "--seqpacket", "-l", path, DECODER_BIN, *args],
                                stdout=log, stderr=subprocess.STDOUT, env={"PATH": SYSTEM_PATH})

        def stop():
            proc.terminate()
            proc.wait(timeout=20)
        self.addCleanup(stop)
        # The socket's name exists from its bind; callers are refused until
        # its listen, which /proc/net/unix shows as the accepting flag.
        deadline = time.monotonic() + 10
        while not listening(path) and time.monotonic() < deadline:
            time.sleep(0.02)
        return path

    @unittest.skipUnless(shutil.which("systemd-socket-activate"), "needs systemd-socket-activate")
    def test_socket_activation(self):
        row, cap, expected = DecoderProcessTest.capture_and_pdml(self)
        path = self.activated()
        out = self.work.file("activated.pdml")
        with open(cap, "rb") as capture, open(out, "wb") as pdml:
            answer = send_request(path, request_datagram("pfcp", cap), [capture.fileno(), pdml.fileno()],
                                  timeout=90)
        self.assertEqual(answer, b"done")
        self.assertEqual(strip_pdml_time(read(out)), strip_pdml_time(expected))
        self.assertIn(b"pkt2html-decoder: serving %s with libwireshark " % path.encode(),
                      read(self.work.file("activated.log")))

    @unittest.skipUnless(shutil.which("systemd-socket-activate"), "needs systemd-socket-activate")
    def test_activated_with_another_tshark_version_refuses_at_once(self):
        # systemd keeps the socket listening whatever the decoder does, so a
        # decoder that may not serve must say so rather than leave callers
        # waiting for their time-out.
        row, cap, _ = DecoderProcessTest.capture_and_pdml(self)
        fake = self.work.file("tshark-other-version")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\necho 'TShark (Wireshark) 9.9.9.'\n")
        os.chmod(fake, 0o755)
        path = self.activated("--tshark", fake)
        out = self.work.file("refused.pdml")
        for _ in range(2):
            started = time.monotonic()
            with open(cap, "rb") as capture, open(out, "wb") as pdml:
                answer = send_request(path, request_datagram("pfcp", cap), [capture.fileno(), pdml.fileno()])
            self.assertEqual(answer, b"refused", read(self.work.file("activated.log")))
            self.assertLess(time.monotonic() - started, 3)
        self.assertEqual(read(out), b"")


def listening(path):
    """Whether a Unix socket bound at `path` listens (__SO_ACCEPTCON)."""
    with open("/proc/net/unix") as f:
        for line in f.read().splitlines()[1:]:
            fields = line.split()
            if len(fields) >= 8 and fields[7] == path and int(fields[3], 16) & 0x10000:
                return True
    return False


NOBODY = pwd.getpwnam("nobody")
NOGROUP = grp.getgrnam("nogroup").gr_gid


@unittest.skipUnless(IS_ROOT, "needs root to run as other users")
class UnprivilegedTest(DecoderTestCase):
    """Callers that are not root, against the socket's group check."""

    decoder_args = ("--group", "nogroup")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        os.chmod(cls.work.failing_bin, 0o755)

    def nobody_run(self, gid, groups, socket_path=None):
        row = row_named("ngap-ng-setup-request")
        stamp = unique_timestamp()
        page_dir = tempfile.mkdtemp(dir=self.work.path)
        os.chown(page_dir, NOBODY.pw_uid, gid)
        result = run_pkt2html(row, stamp, os.path.join(page_dir, "p.html"),
                              socket_path or self.decoder.socket_path,
                              path=self.work.failing_bin + ":" + SYSTEM_PATH,
                              user=(NOBODY.pw_uid, gid, groups), home="/nonexistent")
        self.addCleanup(remove_run_files, row["iface"], stamp)
        return result

    def test_socket_group_and_peer_check(self):
        st = os.lstat(self.decoder.socket_path)
        self.assertEqual((stat.S_IMODE(st.st_mode), st.st_gid), (0o660, NOGROUP))
        os.chmod(os.path.dirname(self.decoder.socket_path), 0o755)
        other_gid = grp.getgrnam("adm").gr_gid if "adm" in [g.gr_name for g in grp.getgrall()] else 4
        # The group as primary or supplementary group is admitted.
        self.assertEqual(self.nobody_run(NOGROUP, []).stdout, b"")
        self.assertEqual(self.nobody_run(other_gid, [NOGROUP]).stdout, b"")
        # Outside the group, the file mode keeps nobody out...
        self.assertEqual(self.nobody_run(other_gid, []).stdout, TSHARK_FAILED)
        # ...and when an administrator opens the socket to all, the decoder's
        # own check still does.
        os.chmod(self.decoder.socket_path, 0o666)
        try:
            self.assertEqual(self.nobody_run(other_gid, []).stdout, TSHARK_FAILED)
            self.assertEqual(self.nobody_run(NOGROUP, []).stdout, b"")
        finally:
            os.chmod(self.decoder.socket_path, 0o660)

    @unittest.skipUnless(shutil.which("mkfs.ext4", path="/usr/sbin:/sbin:" + SYSTEM_PATH) and os.path.exists("/dev/loop-control"),
                         "needs mkfs.ext4 and loop devices")
    def test_full_disk_gives_the_lines_result(self):
        # nobody's /tmp (in a mount namespace of its own) is an ext4 file
        # system with half its blocks reserved for root, full for nobody
        # but for room for the capture and frame files. A decoder started
        # by root must not write the PDML with root's reserved blocks.
        decoder = Decoder(self.work, ("--tshark", "/usr/bin/tshark", "--xsltproc", "/usr/bin/xsltproc", "--group", "nogroup"),
                          socket_name="full.sock").wait_ready()
        self.addCleanup(decoder.stop)
        os.chmod(os.path.dirname(decoder.socket_path), 0o755)
        image = self.work.file("tmp.img")
        subprocess.run(["truncate", "-s", "4M", image], check=True)
        subprocess.run(["/usr/sbin/mkfs.ext4", "-q", "-F", "-b", "1024", "-m", "50", "-O", "^has_journal", image],
                       check=True)
        row = row_named("ngap-ng-setup-request")
        argv = [PKT2HTML, "-t", "7", "-i", row["iface"], "-p", "0", "-d", row["hex"], "-f", "/dev/null"]
        nobody = " ".join(as_user((NOBODY.pw_uid, NOGROUP, [])))
        # The decoder's socket is under the real /tmp: /mnt shows it.
        script = ('set -e; mount --bind "$(dirname "$1")" /mnt; mount -o loop "$0" /tmp; chmod 1777 /tmp; '
                  '%s sh -c "head -c 8192 /dev/zero > /tmp/spacer; dd if=/dev/zero of=/tmp/fill bs=1024 2>/dev/null || true; rm /tmp/spacer"; '
                  'set +e; for socket in /mnt/"$(basename "$1")" ""; do '
                  '%s env -i PATH=%s HOME=/nonexistent PKT2HTML_DECODER_SOCKET="$socket" %s; echo "exit $?"; '
                  'rm -f /tmp/ng7.pcap /tmp/ng7.pcap.pdml /tmp/ng7.pcap.frame.xml; done'
                  % (nobody, nobody, SYSTEM_PATH, " ".join("'%s'" % a for a in argv)))
        result = subprocess.run(sandboxed([UNSHARE, "-m", "/bin/sh", "-c", script, image, decoder.socket_path]),
                                capture_output=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        # The two runs, each its line and its exit status, the same.
        runs = result.stdout.decode().strip().split("\n")
        self.assertEqual(len(runs) % 2, 0, runs)
        half = len(runs) // 2
        self.assertEqual(runs[:half], runs[half:], runs)
        self.assertNotEqual(runs[half - 1], "exit 0", "the line succeeded: the disk was not full")
        # The decoder was asked, and its child ran out of room as nobody does.
        self.assertIn("request failed: write pdml: No space left on device", decoder.log())

    def test_page_link_planted_by_another_user(self):
        # A caller who is nobody, whose page path is a link root planted to
        # root's own file: pkt2html's open is refused as the shell's is, the
        # line says so, and the file is left as it was.
        row = row_named("ngap-ng-setup-request")
        page_dir = tempfile.mkdtemp(dir=self.work.path)
        os.chmod(page_dir, 0o1777)
        target = self.work.file("roots-file.html")
        with open(target, "wb") as f:
            f.write(b"root's\n")
        os.chmod(target, 0o644)
        link = os.path.join(page_dir, "p.html")
        os.symlink(target, link)
        results = []
        for socket_path in (self.decoder.socket_path, ""):
            stamp = unique_timestamp()
            results.append(run_pkt2html(row, stamp, link, socket_path, path=self.work.failing_bin + ":" + SYSTEM_PATH
                                        if socket_path else SYSTEM_PATH,
                                        user=(NOBODY.pw_uid, NOGROUP, []), home="/nonexistent"))
            self.addCleanup(remove_run_files, row["iface"], stamp)
        served, plain = results
        self.assertEqual(plain.returncode, 1)
        self.assertIn(b"Error: exit status 2 xsltproc ", plain.stdout)
        self.assertEqual((served.returncode, served.stdout.split(b".pcap.pdml")[1]),
                         (plain.returncode, plain.stdout.split(b".pcap.pdml")[1]))
        self.assertEqual(read(target), b"root's\n")

    def test_decoder_running_as_nobody(self):
        socket_dir = tempfile.mkdtemp(dir=self.work.path)
        os.chown(socket_dir, NOBODY.pw_uid, NOGROUP)
        decoder = Decoder(self.work, (), user=(NOBODY.pw_uid, NOGROUP, []), socket_dir=socket_dir)
        try:
            decoder.wait_ready()
            with open("/proc/%d/status" % decoder.process.pid) as f:
                self.assertIn("NoNewPrivs:\t1\n", f.read())
            self.assertEqual(self.nobody_run(NOGROUP, [], decoder.socket_path).stdout, b"")
            row = row_named("pfcp-session-establishment-request")
            stamp = unique_timestamp()
            result = run_pkt2html(row, stamp, self.work.file("root.html"), decoder.socket_path,
                                  path=self.work.failing_bin + ":" + SYSTEM_PATH, home=self.work.home)
            self.addCleanup(remove_run_files, row["iface"], stamp)
            self.assertEqual((result.returncode, result.stdout), (0, b""))
        finally:
            self.assertEqual(decoder.stop(), 0)


if __name__ == "__main__":
    unittest.main()
