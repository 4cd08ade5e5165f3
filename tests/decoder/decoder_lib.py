"""What the decoder tests share: a pkt2html-decoder of their own on a private
socket, pkt2html runs through it or through the tshark line, the packets of
the project's tables, and a misbehaving stand-in decoder.

A run "through the decoder" has a tshark that fails with status 3 and an
xsltproc that fails with status 5 first on PATH, so a run the decoder did
not serve whole shows as "tshark failed with exit status 3" or "Error: exit
status 5 xsltproc ..."; the test decoders are started with that tshark as
their own (--tshark: it reports the real one's version), and with that
xsltproc as theirs (--xsltproc), since a decoder serves only callers whose
PATH finds its tshark, and writes only pages of callers whose PATH finds its
xsltproc. A run "through tshark" has
no decoder socket at all.

pkt2html and the decoders run in private mount namespaces with this tree's
stylesheet (PKT2HTML_STYLESHEET, by default build/stylesheet/pdml2html.xsl)
at the fixed path, as the end-to-end tests do, so that a stylesheet
installed anew while the tests run cannot make two pages of one comparison
differ. It is one copy, bind-mounted at the fixed path in each namespace,
so that the decoder and pkt2html see the same file (device, inode, time),
as they do on a real host. When PKT2HTML_STYLESHEET is not set and no such
namespace can be had (not root, and no user namespaces) or the tree has
built no stylesheet, runs render with the installed one; when it is set,
that is an error.
"""

import atexit

import array
import functools
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import routes  # noqa: E402

PKT2HTML = os.environ.get("PKT2HTML_BIN", os.path.join(ROOT, "build", "pkt2html"))
DECODER = os.environ.get("PKT2HTML_DECODER_BIN", os.path.join(ROOT, "build", "decoder", "pkt2html-decoder"))
FAILING_TSHARK = os.path.join(ROOT, "tests", "e2e", "fakes", "tshark-exit-3-but-version")
FAILING_XSLTPROC = os.path.join(ROOT, "tests", "e2e", "fakes", "xsltproc-exit-5")
STYLESHEET = os.environ.get("PKT2HTML_STYLESHEET", os.path.join(ROOT, "build", "stylesheet", "pdml2html.xsl"))
INSTALLED_STYLESHEET = "/usr/local/vux/etc/schema/pdml2html.xsl"
SYSTEM_PATH = "/usr/local/bin:/usr/bin:/bin"
TSHARK_FAILED = b"tshark failed with exit status 3\n"
XSLTPROC_FAILED = b"Error: exit status 5 xsltproc "
RUN_TIMEOUT = 120

ROUTES = routes.table_beside(PKT2HTML)

_counter = [0]


def unique_timestamp():
    _counter[0] += 1
    return str(os.getpid() * 1000 + _counter[0])


def read_table(text):
    lines = text.splitlines()
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:] if line]


def sample_rows():
    with open(os.path.join(ROOT, "samples", "packets.tsv"), encoding="utf-8") as f:
        return read_table(f.read())


def fixture_rows():
    with open(os.path.join(ROOT, "tests", "fixtures", "hostile.tsv"), encoding="utf-8") as f:
        return read_table(f.read())


def untabled_rows(*names):
    out = subprocess.run(["python3", os.path.join(ROOT, "samples", "make_samples.py"), "--tsv", *names],
                         check=True, capture_output=True, text=True).stdout
    return read_table(out)


def row_named(name):
    for row in sample_rows() + fixture_rows():
        if row["name"] == name:
            return row
    return untabled_rows(name)[0]


def capture_path(iface, timestamp):
    return "/tmp/%s%s.pcap" % (routes.route_of(ROUTES, iface).prefix, timestamp)


def strip_pdml_time(pdml):
    """The PDML without <pdml time="...">, the wall clock at writing."""
    return re.sub(rb'(<pdml [^>]*?) time="[^"]*"', rb"\1", pdml, count=1)


def remove_run_files(iface, timestamp):
    cap = capture_path(iface, timestamp)
    for path in (cap, cap + ".pdml", cap + ".frame.xml"):
        try:
            os.unlink(path)
        except FileNotFoundError:
            pass


class Workdir:
    """A private directory: an empty HOME, a bin/ with the failing tshark
    and xsltproc, the sockets and pages."""

    def __init__(self):
        self.created = time.time()
        self.path = tempfile.mkdtemp(prefix="pkt2html-decoder-test-")
        os.chmod(self.path, 0o755)
        self.home = os.path.join(self.path, "home")
        os.mkdir(self.home)
        self.failing_bin = os.path.join(self.path, "bin")
        os.mkdir(self.failing_bin)
        self.failing_tshark = os.path.join(self.failing_bin, "tshark")
        self.failing_xsltproc = os.path.join(self.failing_bin, "xsltproc")
        for fake, name in ((FAILING_TSHARK, "tshark"), (FAILING_XSLTPROC, "xsltproc")):
            shutil.copy(fake, os.path.join(self.failing_bin, name))
            os.chmod(os.path.join(self.failing_bin, name), 0o755)

    def file(self, name):
        return os.path.join(self.path, name)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)
        # The stall markers pkt2html made for this directory's sockets
        # (pipeline/stall_marker.h), which no later run will ask about.
        for name in os.listdir("/tmp"):
            if name.startswith("pkt2html-decoder-stalled.%d." % os.geteuid()):
                path = os.path.join("/tmp", name)
                try:
                    if os.lstat(path).st_mtime >= self.created:
                        os.unlink(path)
                except OSError:
                    pass


@functools.lru_cache(maxsize=None)
def shared_stylesheet():
    """The one copy of STYLESHEET that every namespace mounts at the fixed
    path; tests that change the stylesheet on disk change this file."""
    directory = tempfile.mkdtemp(prefix="pkt2html-stylesheet-")
    os.chmod(directory, 0o755)
    atexit.register(shutil.rmtree, directory, True)
    copy = os.path.join(directory, "pdml2html.xsl")
    shutil.copy(STYLESHEET, copy)
    os.chmod(copy, 0o644)
    return copy


def _sandbox_prefix(stylesheet=None):
    """unshare's prefix: a fresh tmpfs over /usr/local/vux (or over the
    nearest directory above it that exists) with `stylesheet` (by default
    shared_stylesheet()) bound at the fixed path, then the command, in place of the shell (its process id
    is the caller's). The set-up has a PATH of its own; the command gets the
    caller's back."""
    schema = os.path.dirname(INSTALLED_STYLESHEET)
    script = ('o=$PATH; PATH=/usr/sbin:/usr/bin:/sbin:/bin; set -e; '
              'top=/usr/local/vux; while [ ! -d "$top" ]; do top=${top%%/*}; done; '
              'mount -t tmpfs -o mode=0755 tmpfs "$top"; mkdir -p %s; '
              ': > %s; mount --bind "$0" %s; PATH=$o; exec "$@"') % (schema, INSTALLED_STYLESHEET,
                                                                  INSTALLED_STYLESHEET)
    # By its full name: a run may have a PATH without it.
    unshare = shutil.which("unshare", path=SYSTEM_PATH) or "unshare"
    return [unshare, "-m"] + ([] if os.geteuid() == 0 else ["-r"]) + ["/bin/sh", "-c", script,
                                                                      stylesheet or shared_stylesheet()]


@functools.lru_cache(maxsize=None)
def sandbox():
    """The prefix, or [] where it cannot run here and no stylesheet was
    named."""
    prefix = _sandbox_prefix()
    try:
        probe = subprocess.run(prefix + ["true"], capture_output=True, timeout=30)
        problem = probe.stderr.decode(errors="replace").strip() or "exit status %d" % probe.returncode
        if probe.returncode == 0:
            return prefix
    except (OSError, subprocess.TimeoutExpired) as error:
        problem = str(error)
    if "PKT2HTML_STYLESHEET" in os.environ:
        raise RuntimeError("cannot put %s at %s in a private mount namespace: %s"
                           % (STYLESHEET, INSTALLED_STYLESHEET, problem))
    return []


def sandboxed(argv, stylesheet=None):
    """`argv` run with this tree's stylesheet at the fixed path, or with
    `stylesheet` there (a test's own copy, which it may change)."""
    if stylesheet is None or not sandbox():
        return sandbox() + list(argv)
    return _sandbox_prefix(stylesheet) + list(argv)


def run_pkt2html(row, timestamp, page, socket_path, path=SYSTEM_PATH, env=None, user=None,
                 home=None, timeout=RUN_TIMEOUT, prefix=(), stylesheet=None):
    """One conversion; socket_path "" means no decoder. `env` adds to (or,
    with None values, removes from) a small clean environment. `prefix`
    runs pkt2html (prlimit, unshare: absolute paths, as PATH may be odd);
    `stylesheet` is the one at the fixed path, as for sandboxed()."""
    environment = {"PATH": path, "HOME": home or "/nonexistent",
                   "PKT2HTML_DECODER_SOCKET": socket_path}
    for key, value in (env or {}).items():
        if value is None:
            environment.pop(key, None)
        else:
            environment[key] = value
    argv = list(prefix) + [PKT2HTML, "-t", timestamp, "-i", row["iface"], "-p", row["port"], "-d",
                           row["hex"], "-f", page]
    if user is not None:
        argv = as_user(user) + ["env", "-i"] + ["%s=%s" % kv for kv in environment.items()] + argv
        environment = None
    return subprocess.run(sandboxed(argv, stylesheet), env=environment, capture_output=True, timeout=timeout)


def as_user(user):
    """setpriv's prefix running a command as `user`: (uid, gid, [groups])."""
    uid, gid, groups = user
    prefix = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid]
    if groups:
        prefix.append("--groups=" + ",".join(str(g) for g in groups))
    else:
        prefix.append("--clear-groups")
    return prefix


def run_files(iface, timestamp):
    cap = capture_path(iface, timestamp)
    with open(cap + ".pdml", "rb") as f:
        pdml = f.read()
    with open(cap + ".frame.xml", "rb") as f:
        frame = f.read()
    return pdml, frame


class Decoder:
    """pkt2html-decoder on a private socket, stopped with SIGTERM."""

    @classmethod
    def adopt(cls, process, socket_path, log_path):
        """A decoder a test started its own way (in a mount namespace of
        its own, with standard error a pipe)."""
        decoder = cls.__new__(cls)
        decoder.process, decoder.socket_path, decoder.log_path = process, socket_path, log_path
        return decoder

    def __init__(self, workdir, args=(), socket_name="decoder.sock", user=None, socket_dir=None, isolated=True,
                 extra_env=None, stylesheet=None):
        """isolated: in a namespace of its own with this tree's stylesheet,
        as run_pkt2html runs pkt2html (`stylesheet`: as for sandboxed()); a
        benchmark that runs pkt2html directly starts its decoder with the
        installed stylesheet too."""
        self.socket_path = os.path.join(socket_dir or workdir.path, "run", socket_name)
        self.log_path = workdir.file("decoder-%d.log" % id(self))
        if "--tshark" not in args:
            args = ("--tshark", workdir.failing_tshark, *args)
        if "--xsltproc" not in args:
            args = ("--xsltproc", workdir.failing_xsltproc, *args)
        argv = [DECODER, "--socket", self.socket_path, *args]
        if user is not None:
            argv = as_user(user) + argv
        if isolated:
            argv = sandboxed(argv, stylesheet)
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT,
                                            env=dict({"PATH": SYSTEM_PATH, "HOME": workdir.home}, **(extra_env or {})))

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_ready(self, timeout=90):
        """Waits until the socket accepts and every child is waiting."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("decoder exited %s: %s" % (self.process.returncode, self.log()))
            if os.path.exists(self.socket_path) and len(self.children()) >= 1:
                probe = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
                try:
                    probe.connect(self.socket_path)
                    # A probe connection takes a child: it reads no request
                    # and exits; wait for the zygote to replace it.
                    probe.close()
                    time.sleep(0.2)
                    return self
                except OSError:
                    pass
                finally:
                    probe.close()
            time.sleep(0.05)
        raise AssertionError("decoder not ready: " + self.log())

    def zygotes(self):
        """The processes that fork the children: the decoder itself, or the
        zygotes of its pool (named pkt2html-zygote) when it runs several."""
        pool = [pid for pid in direct_children(self.process.pid) if process_name(pid) == "pkt2html-zygote"]
        return pool or [self.process.pid]

    def children(self):
        """The children that wait for a request or serve one."""
        return [pid for zygote in self.zygotes() for pid in direct_children(zygote)]

    def wait_children(self, count, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if len(self.children()) == count:
                return self.children()
            time.sleep(0.02)
        raise AssertionError("decoder has %d children, not %d" % (len(self.children()), count))

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return self.process.returncode


def hold_idle_connections(socket_path, stop, count=60):
    """Keeps `count` connections to `socket_path` open that send nothing,
    opening each again as soon as the decoder closes it, until `stop` (a
    threading.Event) is set."""
    held = []
    while not stop.is_set():
        for conn in list(held):
            try:
                if conn.recv(64, socket.MSG_DONTWAIT) == b"":
                    held.remove(conn)
                    conn.close()
            except BlockingIOError:
                pass
            except OSError:
                held.remove(conn)
                conn.close()
        while len(held) < count and not stop.is_set():
            conn = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
            conn.setblocking(False)
            try:
                conn.connect(socket_path)
            except OSError:
                conn.close()
                break
            held.append(conn)
        stop.wait(0.05)
    for conn in held:
        conn.close()


def direct_children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except (FileNotFoundError, ProcessLookupError):
        return []


def process_name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except (FileNotFoundError, ProcessLookupError):
        return ""


def pid_alive(pid):
    # A process that ends between the open and the read gives ESRCH.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


def wait_gone(pids, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not any(pid_alive(p) for p in pids):
            return True
        time.sleep(0.02)
    return False


class StandInDecoder:
    """A decoder that takes the request and its descriptors, writes
    `garbage` into the PDML file, and then does what `mode` says:
      "close"    hangs up without an answer (as a child that crashed);
      "refused"  answers "refused" (as a child that failed);
      "nonsense" answers something no decoder says;
      "silent"   never answers, and once `release` is set writes `late`
                 into the PDML file (then sets `written`), as a stalled
                 decoder whose child took the request late;
      "accepted" answers "accepted", as a child that took the request,
                 and then does as "silent", as a child stopped mid-decode."""

    def __init__(self, path, mode, garbage=b"<garbage/>", late=b"<late/>"):
        self.path, self.mode, self.garbage, self.late = path, mode, garbage, late
        self.release, self.written = threading.Event(), threading.Event()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        self.listener.bind(path)
        self.listener.listen(8)
        self.requests = []
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._handle, args=(conn,), daemon=True).start()

    def _handle(self, conn):
        with conn:
            data, fds, _, _ = socket.recv_fds(conn, 65536, 4)
            self.requests.append(data)
            try:
                if len(fds) == 2:
                    os.write(fds[1], self.garbage)
                if self.mode == "refused":
                    conn.send(b"refused")
                elif self.mode == "nonsense":
                    conn.send(b"done, probably")
                elif self.mode in ("silent", "accepted"):
                    if self.mode == "accepted":
                        conn.send(b"accepted")
                    self.release.wait(60)
                    if len(fds) == 2:
                        os.write(fds[1], self.late)
                    self.written.set()
            finally:
                for fd in fds:
                    os.close(fd)

    def close(self):
        self.release.set()
        self.listener.close()


def send_request(socket_path, datagram, fds, timeout=10):
    """Sends one request datagram with `fds`; the answer after the child's
    "accepted", or b"" when the decoder hung up without one."""
    conn = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    conn.settimeout(timeout)
    with conn:
        conn.connect(socket_path)
        if fds:
            conn.sendmsg([datagram], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))])
        else:
            conn.send(datagram)
        try:
            answer = conn.recv(64)
            if answer == b"accepted":
                answer = conn.recv(64)
            return answer
        except ConnectionResetError:
            return b""


def file_identity(path):
    st = os.stat(path)
    return "%d:%d" % (st.st_dev, st.st_ino)


def zone_digest(path="/etc/localtime"):
    """The request's zone entry for a caller without TZ: FNV-1a (64 bits)
    of the zone file, as 16 hex digits."""
    value = 0xcbf29ce484222325
    with open(path, "rb") as f:
        for byte in f.read():
            value = ((value ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def request_datagram(protocol, capture_name, port=None, env=(), tshark="/usr/bin/tshark", xsltproc="/usr/bin/xsltproc"):
    """A request as pkt2html sends it, from a caller whose PATH finds
    `tshark` and `xsltproc` and who has no TZ."""
    parts = [b"pkt2html-decoder/5", b"protocol=" + protocol.encode()]
    if port is not None:
        parts.append(b"port=%d" % port)
    parts.append(b"capture=" + capture_name.encode())
    parts.append(b"tshark=" + file_identity(tshark).encode())
    parts.append(b"zone=" + zone_digest().encode())
    parts.append(b"xsltproc=" + file_identity(xsltproc).encode())
    parts += [("env.%s=%s" % kv).encode() for kv in env]
    return b"\0".join(parts) + b"\0"
