"""What the index tests share: running pkt2html-index (as this user or as
nobody), fixture pages written here by hand, and the procedure samples'
pages made once by the real pkt2html with this tree's stylesheet."""

import atexit
import json
import os
import shutil
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INDEX = os.environ.get("PKT2HTML_INDEX_BIN", os.path.join(ROOT, "build", "pkt2html-index"))
PKT2HTML = os.environ.get("PKT2HTML_BIN", os.path.join(ROOT, "build", "pkt2html"))
STYLESHEET = os.environ.get("PKT2HTML_XSL", os.path.join(ROOT, "build", "stylesheet", "pdml2html.xsl"))
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "env", "HOME=/nonexistent"]
TIMEOUT = 120

PRELUDE = ('<!DOCTYPE html>\n<html lang="en">\n<head>\n'
           '<meta http-equiv="Content-Type" content="text/html; charset=US-ASCII">\n')


def page(entries, version="1", count=None, tail="<title>t</title>\n</head><body>page</body></html>\n"):
    """A page head as the stylesheet writes it: the block of `entries`
    ((key, already-escaped value) pairs), then the rest of a page."""
    lines = [PRELUDE, '<meta name="pkt2html" content="%s">\n' % version]
    for key, value in entries:
        lines.append('<meta name="pkt2html.%s" content="%s">\n' % (key, value))
    lines.append('<meta name="pkt2html.end" content="%d">\n' % (len(entries) if count is None else count))
    lines.append(tail)
    return "".join(lines)


def write(path, text, mtime=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w" if isinstance(text, str) else "wb") as f:
        f.write(text)
    if mtime is not None:
        os.utime(path, ns=(mtime, mtime))


def run_index(directory, *args, nobody=False):
    command = (AS_NOBODY if nobody else []) + [INDEX] + list(args) + [directory]
    return subprocess.run(command, capture_output=True, timeout=TIMEOUT)


def load_index(directory):
    with open(os.path.join(directory, "index.json"), encoding="ascii") as f:
        return json.load(f)


def index_data_of_page(directory):
    """The JSON the index page carries, as its script reads it."""
    with open(os.path.join(directory, "index.html"), encoding="ascii") as f:
        html = f.read()
    start = html.index('<template id="index-data">') + len('<template id="index-data">')
    end = html.index("</template>", start)
    text = html[start:end]
    assert "<" not in text and ">" not in text
    return json.loads(text.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&"))


class TempDir:
    """A directory of its own, removed afterwards; mode 0755 so that nobody
    can read what the test lets it."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="pkt2html-index-test.")
        os.chmod(self.path, 0o755)

    def __enter__(self):
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


_procedure_pages = {}


def procedure_pages():
    """A directory holding the procedure samples' pages, made once per test
    process with this tree's pkt2html and stylesheet; callers copy it."""
    if "dir" not in _procedure_pages:
        d = tempfile.mkdtemp(prefix="pkt2html-index-procedures.")
        env = dict(os.environ, PKT2HTML_BIN=PKT2HTML)
        subprocess.run([os.path.join(ROOT, "samples", "make_procedure_pages.sh"), "--stylesheet", STYLESHEET, d],
                       check=True, capture_output=True, timeout=900, env=env)
        _procedure_pages["dir"] = d
        atexit.register(shutil.rmtree, d, ignore_errors=True)
    return _procedure_pages["dir"]


def copy_pages(source, target):
    """Copies the pages keeping their modification times: the order they
    were written in is part of what the index reads."""
    for name in os.listdir(source):
        if name.endswith(".html") and name != "index.html":
            shutil.copy2(os.path.join(source, name), os.path.join(target, name))
