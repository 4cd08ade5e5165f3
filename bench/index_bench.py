#!/usr/bin/env python3
"""pkt2html-index on 20,000 pages: a full index against cat of the same
files, and a re-index after 200 new pages against the full index.

    python3 bench/index_bench.py [--pages 20000] [--new 200] [--rounds 3]
                                 [--index build/pkt2html-index]
                                 [--pkt2html build/pkt2html]
                                 [--stylesheet build/stylesheet/pdml2html.xsl]
                                 [--keep DIR]

The pages: the procedure samples (samples/procedures.tsv) converted once by
pkt2html with the tree's stylesheet (samples/make_procedure_pages.sh), then
copied under many names: copy k of a page has every correlation key of its
metadata block suffixed with ".k" (so each set of copies is a trace of
three UEs of its own) and its time moved on by 10 s per set; the rest of the
page is the real page's bytes. Modification times are set a day back, one
microsecond apart in writing order, so that the cache keeps every page.

Figures, each the best of ROUNDS, twice: with the kernel's page cache warm
(every arm reads the files once first), and cold, the pages' cached data
dropped before each timed run (posix_fadvise DONTNEED on each page: only
these files leave the page cache, nothing else on the machine):
  cat      find DIR -name '*.html' | xargs cat > /dev/null
  full     pkt2html-index DIR with no cache (the cache file removed)
  reindex  pkt2html-index DIR after NEW new pages, the cache holding the rest
Goals: full <= cat; reindex <= full / 4. Figures only: no goal fails a run.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYS = {"ran_ue_ngap_id", "amf_ue_ngap_id", "suci", "supi", "guti", "s_tmsi", "seid", "fseid", "ul_teid",
        "dl_teid", "f_teid", "ohc_teid", "ue_ip", "sm_context_ref", "auth_ctx_id", "pdu_session_id"}
ENTRY = re.compile(rb'<meta name="pkt2html\.([a-z_]+)" content="([^"]*)">')


def copy_of(page, k):
    """Copy k of a page: its block's keys suffixed with .k, its time moved on."""
    end = page.index(b'<meta name="pkt2html.end"')

    def rewrite(m):
        key, value = m.group(1).decode(), m.group(2)
        if key == "time":
            value = str(int(value) + 10 * k).encode()
        elif key in KEYS and k:
            value = value + b"." + str(k).encode()
        return b'<meta name="pkt2html.%s" content="%s">' % (m.group(1), value)

    return ENTRY.sub(rewrite, page[:end]) + page[end:]


def make_pages(directory, sources, count, first, mtime_base):
    names = []
    for i in range(first, first + count):
        name = "p%06d.html" % i
        path = os.path.join(directory, name)
        with open(path, "wb") as f:
            f.write(copy_of(sources[i % len(sources)], i // len(sources)))
        os.utime(path, ns=(mtime_base + i * 1000, mtime_base + i * 1000))
        names.append(path)
    return names


def evict(directory):
    """Drops the pages' data from the page cache."""
    for name in os.listdir(directory):
        try:
            fd = os.open(os.path.join(directory, name), os.O_RDONLY)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


def timed(command, before=None):
    if before:
        before()
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, shell=isinstance(command, str))
    return time.perf_counter() - start


def best(rounds, command, before=None):
    return min(timed(command, before) for _ in range(rounds))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pages", type=int, default=20000)
    parser.add_argument("--new", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--index", default=os.path.join(ROOT, "build", "pkt2html-index"))
    parser.add_argument("--pkt2html", default=os.path.join(ROOT, "build", "pkt2html"))
    parser.add_argument("--stylesheet", default=os.path.join(ROOT, "build", "stylesheet", "pdml2html.xsl"))
    parser.add_argument("--keep", help="make the pages in this directory and leave them there")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="pkt2html-index-bench.")
    try:
        samples = os.path.join(work, "samples")
        subprocess.run([os.path.join(ROOT, "samples", "make_procedure_pages.sh"), "--stylesheet", args.stylesheet,
                        samples], check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, PKT2HTML_BIN=args.pkt2html))
        sources = []
        for name in sorted(os.listdir(samples)):
            with open(os.path.join(samples, name), "rb") as f:
                page = f.read()
            if b'<meta name="pkt2html.end"' not in page:
                sys.exit("index_bench: %s has no metadata block: the stylesheet writes none" % name)
            sources.append(page)

        directory = args.keep or os.path.join(work, "pages")
        os.makedirs(directory, exist_ok=True)
        mtime_base = (int(time.time()) - 86400) * 10**9
        make_pages(directory, sources, args.pages, 0, mtime_base)
        total = sum(os.path.getsize(os.path.join(directory, n)) for n in os.listdir(directory))
        cache = os.path.join(directory, ".pkt2html-index.sqlite")

        def no_cache():
            if os.path.exists(cache):
                os.remove(cache)

        cat = "find '%s' -name '*.html' -print0 | xargs -0 cat > /dev/null" % directory
        extra = []

        def with_new_pages():
            for path in extra:
                os.remove(path)
            subprocess.run([args.index, directory], check=True)  # the cache holds exactly the others
            extra[:] = make_pages(directory, sources, args.new, args.pages, mtime_base)

        def then(*steps):
            def run():
                for step in steps:
                    step()
            return run

        print("pkt2html-index on %d pages (%.0f MB, %d real pages from the procedure samples, copied)"
              % (args.pages, total / 1e6, len(sources)))
        for label, cold in (("warm page cache", False), ("cold page cache (the pages' data dropped first)", True)):
            drop = (lambda: evict(directory)) if cold else (lambda: None)
            if not cold:
                timed(cat)
            cat_s = best(args.rounds, cat, drop)
            full_s = best(args.rounds, [args.index, directory], then(no_cache, drop))
            reindex_s = best(args.rounds, [args.index, directory], then(with_new_pages, drop))
            print(" ", label)
            print("    cat of the pages            %7.3f s" % cat_s)
            print("    full index (no cache)       %7.3f s   %.2f of cat   goal <= 1.00: %s"
                  % (full_s, full_s / cat_s, "met" if full_s <= cat_s else "NOT met"))
            print("    re-index after %d new     %7.3f s   %.2f of full  goal <= 0.25: %s"
                  % (args.new, reindex_s, reindex_s / full_s, "met" if reindex_s <= full_s / 4 else "NOT met"))
        json_size = os.path.getsize(os.path.join(directory, "index.json"))
        html_size = os.path.getsize(os.path.join(directory, "index.html"))
        print("  index.json %.1f MB, index.html %.1f MB, cache %.1f MB"
              % (json_size / 1e6, html_size / 1e6, os.path.getsize(cache) / 1e6))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
