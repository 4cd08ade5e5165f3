"""pkt2html-index end to end: the files it skips and why, its error exits,
the atomic replace of its two files, its cache, and what it makes of the
procedure samples' pages (groups, order, pairs) against literal values."""

import os
import re
import shutil
import signal
import sqlite3
import stat
import subprocess
import threading
import time
import unittest

from index_lib import (AS_NOBODY, INDEX, ROOT, TIMEOUT, copy_pages, index_data_of_page, load_index, page,
                       procedure_pages, run_index, TempDir, write)

HOUR_AGO = (int(time.time()) - 3600) * 10**9
# Acting as a second user (nobody) needs root.
needs_root = unittest.skipUnless(os.geteuid() == 0, "needs root to act as another user")
NOBODY_UID = 65534
NOGROUP_GID = 65534


def entries(time_="1767600000", iface="N2", **more):
    e = [("time", time_), ("iface", iface)]
    e += [(k, v) for k, v in more.items()]
    return e


GOOD = page(entries(proto="ngap", title="NGAP NGSetupRequest", msg="NGAP NGSetupRequest"))


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_counts(result):
    """(read, from the cache) from a --verbose line."""
    m = re.search(rb"(\d+) files read, (\d+) from the cache", result.stderr)
    assert m, result.stderr
    return int(m.group(1)), int(m.group(2))


class SkippedFilesTest(unittest.TestCase):
    def test_each_kind_of_file_that_is_not_a_page_is_listed_with_its_reason(self):
        with TempDir() as d:
            big = page(entries() + [("msg", "m" * 200)] * 400)
            files = {
                "good.html": GOOD,
                "sub/deep/good2.html": GOOD,
                "empty.html": "",
                "other.html": "<!DOCTYPE html><html><head><title>notes</title></head><body>hi</body></html>",
                "notes.html": "just text\n",
                "cut.html": GOOD[:GOOD.index('<meta name="pkt2html.end"')],
                "count.html": page(entries(), count=7),
                "v2.html": page(entries(), version="2"),
                "big.html": big,
                "notime.html": page([("iface", "N2")]),
                "binary.html": b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR",
                "sub/index.html": "<html><head><title>an index of its own</title></head></html>",
                "index.html": "\x00 DIR's own index is never read",
                ".hidden/x.html": "never visited",
                "names.txt": "# no names\n",
                "page.htm": GOOD,
            }
            for name, text in files.items():
                write(os.path.join(d, name), text)
            os.symlink("good.html", os.path.join(d, "link.html"))
            os.mkfifo(os.path.join(d, "fifo.html"))
            result = run_index(d)
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            index = load_index(d)
            self.assertEqual(index["format"], "pkt2html-index/1")
            self.assertEqual([p["file"] for p in index["pages"]], ["good.html", "sub/deep/good2.html"])
            self.assertEqual([(s["file"], s["reason"]) for s in index["skipped"]], [
                ("big.html", "too-large"),
                ("binary.html", "binary"),
                ("count.html", "truncated"),
                ("cut.html", "truncated"),
                ("empty.html", "empty"),
                ("fifo.html", "not-regular"),
                ("link.html", "not-regular"),
                ("notes.html", "not-a-page"),
                ("notime.html", "bad-metadata"),
                ("other.html", "not-a-page"),
                ("sub/index.html", "not-a-page"),
                ("v2.html", "unknown-version"),
            ])
            self.assertEqual(index["counts"]["skipped"], 12)
            self.assertEqual(index["counts"]["pages"], 2)
            self.assertEqual(index_data_of_page(d), index)

    @needs_root
    def test_files_and_directories_nobody_may_read_are_skipped_as_unreadable(self):
        with TempDir() as d:
            os.chown(d, NOBODY_UID, NOGROUP_GID)
            write(os.path.join(d, "open.html"), GOOD)
            write(os.path.join(d, "secret.html"), GOOD)
            os.chmod(os.path.join(d, "secret.html"), 0o600)
            write(os.path.join(d, "locked", "inner.html"), GOOD)
            os.chmod(os.path.join(d, "locked"), 0o700)
            result = run_index(d, nobody=True)
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            index = load_index(d)
            self.assertEqual([p["file"] for p in index["pages"]], ["open.html"])
            self.assertEqual([(s["file"], s["reason"], s["detail"]) for s in index["skipped"]], [
                ("locked/", "unreadable", "directory: permission denied"),
                ("secret.html", "unreadable", "open: permission denied"),
            ])

    def test_hostile_text_comes_out_as_json_text_and_inert_in_the_page(self):
        with TempDir() as d:
            title = "&lt;/template&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp;amp; &#8238;&#x1F600; &quot;q&quot;"
            write(os.path.join(d, "evil.html"), page(entries(title=title, msg="NGAP x&#10;y")))
            self.assertEqual(run_index(d).returncode, 0)
            with open(os.path.join(d, "index.json"), "rb") as f:
                raw = f.read()
            self.assertTrue(all(b < 0x80 for b in raw))
            self.assertIn(b'"title":"</template><script>alert(1)</script> &amp; \\u202e\\ud83d\\ude00 \\"q\\""', raw)
            with open(os.path.join(d, "index.html"), "rb") as f:
                html = f.read()
            self.assertNotIn(b"<script>alert", html)
            self.assertIn(b"&lt;/template&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp;amp;", html)
            self.assertEqual(index_data_of_page(d)["pages"][0]["title"],
                             "</template><script>alert(1)</script> &amp; \u202e\U0001F600 \"q\"")
            self.assertEqual(index_data_of_page(d)["pages"][0]["msg"], ["NGAP x\ny"])


class ErrorExitTest(unittest.TestCase):
    @needs_root
    def test_a_directory_that_cannot_be_read_gives_one_line_and_status_1(self):
        with TempDir() as d:
            locked = os.path.join(d, "locked")
            os.mkdir(locked, 0o700)
            plain = os.path.join(d, "plain")
            write(plain, "x")
            cases = [
                (os.path.join(d, "missing"), False, "open %s/missing: no such file or directory" % d),
                (plain, False, "open %s: not a directory" % plain),
                (locked, True, "open %s: permission denied" % locked),
            ]
            for path, nobody, line in cases:
                result = run_index(path, nobody=nobody)
                self.assertEqual((result.returncode, result.stdout, result.stderr.decode()),
                                 (1, b"", "pkt2html-index: %s\n" % line), path)

    @needs_root
    def test_an_index_that_cannot_be_written_leaves_the_earlier_one_whole(self):
        with TempDir() as d:
            write(os.path.join(d, "good.html"), GOOD)
            self.assertEqual(run_index(d).returncode, 0)
            before = {n: read_bytes(os.path.join(d, n)) for n in ("index.json", "index.html")}
            write(os.path.join(d, "new.html"), GOOD)
            # The directory is root's, 0755: nobody reads the pages but may not write.
            result = run_index(d, nobody=True)
            self.assertEqual((result.returncode, result.stderr.decode()),
                             (1, "pkt2html-index: create %s/index.json: permission denied\n" % d))
            after = {n: read_bytes(os.path.join(d, n)) for n in ("index.json", "index.html")}
            self.assertEqual(after, before)

    def test_usage(self):
        result = subprocess.run([INDEX], capture_output=True)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.splitlines()[0], b"pkt2html-index: no directory given")
        result = subprocess.run([INDEX, "--help"], capture_output=True)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(result.stdout.startswith(b"usage: pkt2html-index [--names FILE] [--verbose] DIR\n"))

    @needs_root
    def test_entries_planted_by_another_user_are_replaced_never_written_through(self):
        with TempDir() as d:
            os.chown(d, NOBODY_UID, NOGROUP_GID)
            write(os.path.join(d, "good.html"), GOOD)
            victim = os.path.join(d, "victim")
            write(victim, "untouched")
            os.chown(victim, NOBODY_UID, NOGROUP_GID)
            for name in ("index.json", "index.html", ".pkt2html-index.sqlite"):
                os.symlink(victim, os.path.join(d, name))
            os.mkfifo(os.path.join(d, "names.txt"))
            result = run_index(d, nobody=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr.decode(),
                             "pkt2html-index: warning: names file %s/names.txt: invalid argument\n" % d)
            self.assertEqual(read_bytes(victim), b"untouched")
            for name in ("index.json", "index.html", ".pkt2html-index.sqlite"):
                st = os.lstat(os.path.join(d, name))
                self.assertTrue(stat.S_ISREG(st.st_mode), name)
                self.assertEqual(st.st_uid, NOBODY_UID, name)


def make_pages(d, count, mtime=None):
    for i in range(count):
        write(os.path.join(d, "p%05d.html" % i),
              page(entries(time_=str(1767600000 + i // 10), title="NGAP page %d" % i, msg="NGAP x",
                           ran_ue_ngap_id=str(i), src="192.0.2.10", dst="198.51.100.10", sport="38412",
                           dport="38412", transport="sctp")),
              mtime=mtime)


class AtomicReplaceTest(unittest.TestCase):
    def test_a_reader_never_sees_half_an_index(self):
        with TempDir() as d:
            make_pages(d, 400)
            self.assertEqual(run_index(d).returncode, 0)
            stop = threading.Event()
            bad = []

            def reader():
                while not stop.is_set():
                    for name in ("index.json", "index.html"):
                        with open(os.path.join(d, name), "rb") as f:
                            data = f.read()
                        whole = data.endswith(b"}\n") if name == "index.json" else data.rstrip().endswith(b"</html>")
                        if not whole:
                            bad.append((name, len(data)))

            t = threading.Thread(target=reader)
            t.start()
            try:
                for i in range(25):
                    write(os.path.join(d, "extra%d.html" % i), GOOD)
                    self.assertEqual(run_index(d).returncode, 0)
            finally:
                stop.set()
                t.join()
            self.assertEqual(bad, [])
            self.assertEqual([n for n in os.listdir(d) if n.startswith(".index")], [])

    def test_a_run_stopped_midway_leaves_the_earlier_index_whole(self):
        with TempDir() as d:
            make_pages(d, 3000)
            self.assertEqual(run_index(d).returncode, 0)
            first = load_index(d)["counts"]["pages"]
            outcomes = set()
            for i, sig in enumerate([signal.SIGKILL, signal.SIGTERM, signal.SIGINT, signal.SIGHUP] * 4):
                write(os.path.join(d, "more%d.html" % i), GOOD)
                cache = os.path.join(d, ".pkt2html-index.sqlite")
                if os.path.exists(cache):
                    os.remove(cache)  # a full read: a longer run to stop
                leftovers = temporaries(d)
                p = subprocess.Popen([INDEX, d])
                time.sleep(0.01 * (i % 7))
                p.send_signal(sig)
                p.wait()
                outcomes.add(p.returncode)
                pages = load_index(d)["counts"]["pages"]  # it parses: it is whole
                self.assertIn(pages, range(first, first + i + 2))
                if sig != signal.SIGKILL:
                    # A caught signal waits until the files are in place.
                    self.assertEqual(temporaries(d), leftovers, sig)
            self.assertIn(-signal.SIGTERM, outcomes)  # some runs were stopped before they finished

    @needs_root
    def test_a_killed_runs_old_temporary_files_are_removed_by_the_next(self):
        with TempDir() as d:
            os.chown(d, NOBODY_UID, NOGROUP_GID)
            write(os.path.join(d, "good.html"), GOOD)
            planted = {".index.json.Ab12Cd": (HOUR_AGO, True), ".index.html.Ab12Cd": (HOUR_AGO, True),
                       ".pkt2html-index.sqlite.Ab12Cd": (HOUR_AGO, True),
                       ".index.json.fresh1": (None, True), ".index.json.root01": (HOUR_AGO, False),
                       ".index.json.toolongname": (HOUR_AGO, True)}
            for name, (mtime, nobodys) in planted.items():
                write(os.path.join(d, name), "x", mtime=mtime)
                if nobodys:
                    os.chown(os.path.join(d, name), NOBODY_UID, NOGROUP_GID)
            self.assertEqual(run_index(d, nobody=True).returncode, 0)
            self.assertEqual(temporaries(d), [".index.json.fresh1", ".index.json.root01", ".index.json.toolongname"])


def temporaries(d):
    return sorted(n for n in os.listdir(d) if n.startswith(".") and n != ".pkt2html-index.sqlite")


class CacheTest(unittest.TestCase):
    def test_a_second_run_reads_only_new_or_changed_pages(self):
        with TempDir() as d:
            make_pages(d, 5, mtime=HOUR_AGO)
            self.assertEqual(read_counts(run_index(d, "--verbose")), (5, 0))
            self.assertEqual(read_counts(run_index(d, "--verbose")), (0, 5))
            write(os.path.join(d, "p00009.html"), GOOD, mtime=HOUR_AGO)
            self.assertEqual(read_counts(run_index(d, "--verbose")), (1, 5))
            # Rewritten with the same size and modification time: its
            # change time still shows it.
            changed = GOOD.replace("NGSetupRequest", "NGSetupResponse")[:len(GOOD)]
            changed = changed + " " * (len(GOOD) - len(changed))
            write(os.path.join(d, "p00009.html"), changed, mtime=HOUR_AGO)
            self.assertEqual(read_counts(run_index(d, "--verbose")), (1, 5))
            self.assertEqual(load_index(d)["pages"][-1]["title"], "NGAP NGSetupResponse")
            os.remove(os.path.join(d, "p00000.html"))
            self.assertEqual(read_counts(run_index(d, "--verbose")), (0, 5))
            self.assertEqual(len(load_index(d)["pages"]), 5)

    def test_a_re_index_writes_the_bytes_a_full_index_writes(self):
        with TempDir() as d:
            source = procedure_pages()
            names = sorted(n for n in os.listdir(source) if n.endswith(".html"))
            self.assertEqual(len(names), 72)

            def add(some):
                # An hour back, keeping the order they were written in, so
                # that the cache may keep them.
                for name in some:
                    path = os.path.join(d, name)
                    shutil.copy2(os.path.join(source, name), path)
                    st = os.stat(path)
                    os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns - 3600 * 10**9))

            def outputs():
                return read_bytes(os.path.join(d, "index.json")), read_bytes(os.path.join(d, "index.html"))

            add(names[0::2])
            self.assertEqual(read_counts(run_index(d, "--verbose")), (36, 0))
            add(names[1::2])
            os.remove(os.path.join(d, names[0]))
            self.assertEqual(read_counts(run_index(d, "--verbose")), (36, 35))
            after_new = outputs()
            self.assertEqual(read_counts(run_index(d, "--verbose")), (0, 71))
            all_cached = outputs()
            os.remove(os.path.join(d, ".pkt2html-index.sqlite"))
            self.assertEqual(read_counts(run_index(d, "--verbose")), (71, 0))
            full = outputs()
            self.assertEqual(len(load_index(d)["pages"]), 71)
            self.assertEqual(after_new, full)
            self.assertEqual(all_cached, full)

    def test_thousands_of_pages_come_out_whole_and_in_order_read_or_cached(self):
        # Enough pages for the index to be written in slices on several
        # threads where the machine has the cores.
        with TempDir() as d:
            make_pages(d, 9000, mtime=HOUR_AGO)
            expected = ["p%05d.html" % i for i in range(9000)]
            for run in ("read", "cached"):
                self.assertEqual(run_index(d).returncode, 0, run)
                index = load_index(d)
                self.assertEqual([p["file"] for p in index["pages"]], expected, run)
                self.assertEqual(index["pages"][8999]["title"], "NGAP page 8999", run)
                self.assertEqual(index["pages"][4500]["keys"]["ran_ue_ngap_id"], ["4500"], run)
                self.assertEqual(index_data_of_page(d), index, run)

    @needs_root
    def test_a_user_who_may_start_no_more_threads_gets_the_same_index(self):
        # RLIMIT_NPROC of 1 for nobody: the run may make no thread, so each
        # piece of work meant for one runs on the main thread instead.
        with TempDir() as d:
            make_pages(d, 5000, mtime=HOUR_AGO)
            self.assertEqual(run_index(d).returncode, 0)
            threaded = read_bytes(os.path.join(d, "index.json")), read_bytes(os.path.join(d, "index.html"))
            os.remove(os.path.join(d, ".pkt2html-index.sqlite"))
            os.chown(d, NOBODY_UID, NOGROUP_GID)
            # A sanitizer build's exit-time leak check needs a thread too.
            no_leak_check = "ASAN_OPTIONS=%s:detect_leaks=0" % os.environ.get("ASAN_OPTIONS", "")
            command = AS_NOBODY + [no_leak_check, "prlimit", "--nproc=1", INDEX, "--verbose", d]
            for counts in ((5000, 0), (0, 5000)):
                result = subprocess.run(command, capture_output=True, timeout=TIMEOUT)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(read_counts(result), counts)
                self.assertEqual((read_bytes(os.path.join(d, "index.json")),
                                  read_bytes(os.path.join(d, "index.html"))), threaded, counts)

    def test_a_page_written_just_before_a_run_is_read_again_next_time(self):
        with TempDir() as d:
            # Modified no more than a second before the run that reads it (here:
            # after it, so that a slow machine cannot make it older): a change in
            # the same clock tick would not show in its times.
            make_pages(d, 2, mtime=(int(time.time()) + 30) * 10**9)
            self.assertEqual(read_counts(run_index(d, "--verbose")), (2, 0))
            self.assertEqual(read_counts(run_index(d, "--verbose")), (2, 0))

    def test_a_corrupt_or_foreign_cache_is_rebuilt(self):
        with TempDir() as d:
            make_pages(d, 3, mtime=HOUR_AGO)
            cache = os.path.join(d, ".pkt2html-index.sqlite")
            self.assertEqual(run_index(d).returncode, 0)
            with open(cache, "rb") as f:
                good = f.read()

            def foreign():
                os.remove(cache)
                db = sqlite3.connect(cache)
                db.execute("CREATE TABLE page(path TEXT, other BLOB)")
                db.execute("INSERT INTO page VALUES ('p00000.html', x'00')")
                db.commit()
                db.close()

            def other_version():
                with open(cache, "wb") as f:
                    f.write(good)
                db = sqlite3.connect(cache)
                db.execute("PRAGMA user_version = 99")
                db.commit()
                db.close()

            plants = {
                "garbage": lambda: write(cache, b"not a database at all" * 100),
                "truncated": lambda: write(cache, good[:len(good) // 2]),
                "empty": lambda: write(cache, b""),
                "foreign": foreign,
                "other version": other_version,
                "directory": lambda: (os.remove(cache), os.mkdir(cache)),
            }
            for name, plant in plants.items():
                plant()
                result = run_index(d, "--verbose")
                self.assertEqual(result.returncode, 0, name)
                self.assertEqual(read_counts(result), (3, 0), name)
                self.assertEqual(len(load_index(d)["pages"]), 3, name)
                if os.path.isdir(cache):
                    self.assertIn(b"warning: cache not saved", result.stderr)
                    os.rmdir(cache)
                    self.assertEqual(run_index(d).returncode, 0)
                self.assertEqual(read_counts(run_index(d, "--verbose")), (0, 3), name)


def arrival_order():
    """The procedure samples' names in the order they arrive (the table's
    own order column)."""
    with open(os.path.join(ROOT, "samples", "procedures.tsv"), encoding="utf-8") as f:
        header, *rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    at = {c: i for i, c in enumerate(header)}
    return [r[at["name"]] for r in sorted(rows, key=lambda r: int(r[at["order"]]))]


NODE_PAGES = ["gnb1-ng-setup-request", "gnb2-ng-setup-request", "gnb1-ng-setup-response", "gnb2-ng-setup-response",
              "n4-association-setup-request", "n4-association-setup-response"]

PAIRS = [
    ("gnb1-ng-setup-request", "gnb1-ng-setup-response"),
    ("gnb2-ng-setup-request", "gnb2-ng-setup-response"),
    ("n4-association-setup-request", "n4-association-setup-response"),
    ("ue1-02-ausf-authenticate", "ue1-05-ausf-authentication-created"),
    ("ue1-03-udm-generate-auth-data", "ue1-04-udm-auth-data"),
    ("ue1-08-ausf-confirm", "ue1-09-ausf-confirmed"),
    ("ue2-02-ausf-authenticate", "ue2-05-ausf-authentication-created"),
    ("ue2-03-udm-generate-auth-data", "ue2-04-udm-auth-data"),
    ("ue1-12-udm-registration", "ue1-13-udm-registration-created"),
    ("ue1-14-pcf-am-policy", "ue1-15-pcf-am-policy-created"),
    ("ue1-16-initial-context-setup-request", "ue1-17-initial-context-setup-response"),
    ("ue2-08-ausf-confirm", "ue2-09-ausf-confirmed"),
    ("ue2-12-udm-registration", "ue2-13-udm-registration-created"),
    ("ue2-14-pcf-am-policy", "ue2-15-pcf-am-policy-created"),
    ("ue2-16-initial-context-setup-request", "ue2-17-initial-context-setup-response"),
    ("ue1-19-smf-create-sm-context", "ue1-20-smf-sm-context-created"),
    ("ue1-21-pfcp-session-establishment-request", "ue1-22-pfcp-session-establishment-response"),
    ("ue1-23-amf-n1n2-transfer", "ue1-24-amf-n1n2-transfer-ok"),
    ("ue1-25-pdu-session-resource-setup-request", "ue1-26-pdu-session-resource-setup-response"),
    ("ue1-27-smf-update-sm-context", "ue1-30-smf-sm-context-updated"),
    ("ue2-19-smf-create-sm-context", "ue2-20-smf-sm-context-created"),
    ("ue1-28-pfcp-session-modification-request", "ue1-29-pfcp-session-modification-response"),
    ("ue2-21-pfcp-session-establishment-request", "ue2-22-pfcp-session-establishment-response"),
    ("ue2-23-amf-n1n2-transfer", "ue2-24-amf-n1n2-transfer-ok"),
    ("ue2-25-pdu-session-resource-setup-request", "ue2-26-pdu-session-resource-setup-response"),
    ("ue2-27-smf-update-sm-context", "ue2-30-smf-sm-context-updated"),
    ("ue2-28-pfcp-session-modification-request", "ue2-29-pfcp-session-modification-response"),
    ("ue3-02-ausf-authenticate", "ue3-05-ausf-authentication-rejected"),
    ("ue3-03-udm-generate-auth-data", "ue3-04-udm-user-not-found"),
]


class ProceduresTest(unittest.TestCase):
    """The procedure samples' pages, made by the real pkt2html: two UEs
    registering with a PDU session, interleaved, and one refused."""

    def indexed(self, d, *args):
        copy_pages(procedure_pages(), d)
        result = run_index(d, *args)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        index = load_index(d)
        self.assertEqual(index_data_of_page(d), index)
        return index

    def test_groups(self):
        with TempDir() as d:
            index = self.indexed(d)
            pages = {p["file"][:-5]: p for p in index["pages"]}
            self.assertEqual([(u["id"], u["label"], len(u["pages"])) for u in index["ues"]], [
                ("ue3", "imsi-001010000000099", 6),  # failures first
                ("ue1", "imsi-001010000000011", 30),
                ("ue2", "imsi-001010000000012", 30),
            ])
            self.assertEqual(sorted(n for n, p in pages.items() if p["ue"] is None), sorted(NODE_PAGES))
            for name, p in pages.items():
                if name not in NODE_PAGES:
                    self.assertEqual(p["ue"], name[:3], name)
            self.assertEqual(index["conflicts"], [])
            # UE 1's PDU session 1 and UE 2's PDU session 5: from the NAS request
            # on, NGAP, SBI and PFCP, joined by the PDU session ID, smContextRef,
            # F-SEIDs, TEIDs and the UE address; registration is no session's.
            files = [p["file"][:-5] for p in index["pages"]]
            self.assertEqual([(x["id"], x["ue"], x["pdu_session_id"], [files[i] for i in x["pages"]])
                              for x in index["sessions"]], [
                ("s1", "ue1", "1", ["ue1-18-pdu-session-establishment-request", "ue1-19-smf-create-sm-context",
                                    "ue1-20-smf-sm-context-created", "ue1-21-pfcp-session-establishment-request",
                                    "ue1-22-pfcp-session-establishment-response", "ue1-23-amf-n1n2-transfer",
                                    "ue1-24-amf-n1n2-transfer-ok", "ue1-25-pdu-session-resource-setup-request",
                                    "ue1-26-pdu-session-resource-setup-response", "ue1-27-smf-update-sm-context",
                                    "ue1-28-pfcp-session-modification-request",
                                    "ue1-29-pfcp-session-modification-response", "ue1-30-smf-sm-context-updated"]),
                ("s2", "ue2", "5", ["ue2-18-pdu-session-establishment-request", "ue2-19-smf-create-sm-context",
                                    "ue2-20-smf-sm-context-created", "ue2-21-pfcp-session-establishment-request",
                                    "ue2-22-pfcp-session-establishment-response", "ue2-23-amf-n1n2-transfer",
                                    "ue2-24-amf-n1n2-transfer-ok", "ue2-25-pdu-session-resource-setup-request",
                                    "ue2-26-pdu-session-resource-setup-response", "ue2-27-smf-update-sm-context",
                                    "ue2-28-pfcp-session-modification-request",
                                    "ue2-29-pfcp-session-modification-response", "ue2-30-smf-sm-context-updated"]),
            ])
            self.assertEqual([(u["id"], u["sessions"]) for u in index["ues"]], [("ue3", []), ("ue1", ["s1"]),
                                                                                ("ue2", ["s2"])])
            self.assertEqual([p for p in pages if pages[p]["ue"] == "ue3" and pages[p]["session"]], [])

    def test_failures_and_the_last_message_of_each_ue(self):
        with TempDir() as d:
            index = self.indexed(d)
            files = [p["file"][:-5] for p in index["pages"]]
            self.assertEqual([(files[i], index["pages"][i]["outcome"], index["pages"][i]["cause"])
                              for i in index["ues"][0]["failures"]], [
                ("ue3-04-udm-user-not-found", "c4xx", "404"),
                ("ue3-05-ausf-authentication-rejected", "c4xx", "403"),
                ("ue3-06-registration-reject", "fail", "Illegal UE (3)"),
            ])
            self.assertEqual(index["counts"]["failures"], 3)
            self.assertEqual([(u["id"], files[u["last"]["page"]], u["last"]["outcome"]) for u in index["ues"]], [
                ("ue3", "ue3-06-registration-reject", "fail"),
                ("ue1", "ue1-30-smf-sm-context-updated", "ok"),
                ("ue2", "ue2-30-smf-sm-context-updated", "ok"),
            ])

    def test_order_and_pairs(self):
        with TempDir() as d:
            index = self.indexed(d)
            files = [p["file"][:-5] for p in index["pages"]]
            self.assertEqual(files, arrival_order())
            # Each page opens at its own permalink: NGAP after the IP, SCTP
            # common and DATA chunk headers (20 + 12 + 16 bytes).
            self.assertEqual((index["pages"][0]["file"], index["pages"][0]["anchor"]),
                             ("gnb1-ng-setup-request.html", "ngap@48"))
            pairs = [(files[i], files[p["pair"]]) for i, p in enumerate(index["pages"]) if p["role"] == "request"
                     and p["pair"] is not None]
            self.assertEqual(pairs, PAIRS)
            for i, p in enumerate(index["pages"]):
                if p["pair"] is not None:
                    self.assertEqual(index["pages"][p["pair"]]["pair"], i)

    def test_each_flow_keeps_its_order_when_the_written_order_is_lost(self):
        with TempDir() as d:
            copy_pages(procedure_pages(), d)
            # All written at once, as a copy without its times: within a second
            # only the file names and each flow's own sequence numbers remain.
            for name in os.listdir(d):
                os.utime(os.path.join(d, name), ns=(HOUR_AGO, HOUR_AGO))
            self.assertEqual(run_index(d).returncode, 0)
            index = load_index(d)
            arrival = arrival_order()
            flows = {}
            for p in index["pages"]:
                flow = (p["transport"], p["src"], p["sport"], p["dst"], p["dport"], p["role"] if p["proto"] == "pfcp" else "")
                flows.setdefault(flow, []).append(p["file"][:-5])
            self.assertGreater(len(flows), 10)
            for flow, names in flows.items():
                self.assertEqual(names, [n for n in arrival if n in names], flow)
            seconds = [p["time"] for p in index["pages"]]
            self.assertEqual(seconds, sorted(seconds))

    def test_lanes_named_from_the_traffic_and_the_names_file(self):
        with TempDir() as d:
            index = self.indexed(d)
            self.assertEqual([(l["id"], l["name"], l["addresses"], l["from"]) for l in index["lanes"]], [
                (0, "gNB 1", ["192.0.2.10"], "traffic"),
                (1, "gNB 2", ["192.0.2.20"], "traffic"),
                (2, "AMF", ["198.51.100.10"], "traffic"),
                (3, "AUSF", ["198.51.100.60"], "traffic"),
                (4, "UDM", ["198.51.100.40"], "traffic"),
                (5, "SMF", ["198.51.100.20"], "traffic"),
                (6, "PCF", ["198.51.100.70"], "traffic"),
                (7, "UPF", ["198.51.100.30"], "traffic"),
            ])
            first = index["pages"][0]
            self.assertEqual((first["file"], first["from"], first["to"]), ("gnb1-ng-setup-request.html", 0, 2))
            write(os.path.join(d, "names.txt"), "# the lab\n198.51.100.30 = upf-north\n192.0.2.20=<b>gnb-west</b>\n")
            self.assertEqual(run_index(d).returncode, 0)
            lanes = load_index(d)["lanes"]
            self.assertEqual([(l["name"], l["from"]) for l in lanes if l["from"] == "names"],
                             [("<b>gnb-west</b>", "names"), ("upf-north", "names")])

    def test_pages_beside_files_that_are_not_pages(self):
        with TempDir() as d:
            copy_pages(procedure_pages(), d)
            cut = os.path.join(d, "ue1-01-initial-ue-message.html")
            with open(cut, "rb") as f:
                head = f.read()
            write(cut, head[:head.index(b'<meta name="pkt2html.end"')])
            write(os.path.join(d, "readme.html"), "<html><body>trace of the lab</body></html>")
            self.assertEqual(run_index(d).returncode, 0)
            index = load_index(d)
            self.assertEqual([(s["file"], s["reason"]) for s in index["skipped"]],
                             [("readme.html", "not-a-page"), ("ue1-01-initial-ue-message.html", "truncated")])
            self.assertEqual(index["counts"]["pages"], 71)
            self.assertEqual(index["ues"][1]["label"], "imsi-001010000000011")  # still found by its other pages


if __name__ == "__main__":
    unittest.main()
