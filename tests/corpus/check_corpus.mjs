#!/usr/bin/env node
// Runs the built pkt2html over every row of a corpus of real datagrams and
// checks each page in Chromium. Run by hand (the corpus is not part of the
// project):
//
//   node tests/corpus/check_corpus.mjs CORPUS.tsv [options]
//
// CORPUS.tsv has a header row naming its columns; the ones read are iface,
// port and hex (kind, summary, bytes and source are shown when present).
//
//   --binary PATH  the pkt2html to run (default: build/pkt2html of this tree)
//   --root DIR     run pkt2html, and so tshark, inside the Debian tree DIR
//                  (a chroot made by debootstrap); needs root and a statically
//                  linked pkt2html (-DPKT2HTML_STATIC=ON). /tmp is shared with
//                  the chroot so the page can be opened here.
//   --xsl PATH     render the PDML with this stylesheet (default: this tree's,
//                  or PKT2HTML_XSL)
//   --installed    check the page pkt2html itself wrote with the installed
//                  stylesheet instead of rendering the PDML again
//   --rows LIST    only these rows, counted from 1 after the header: 3,7-9
//   --keep DIR     keep each row's page as DIR/row-N.html
//   --json FILE    also write the results as JSON
//
// Prints one line per row with the figures of every check, then the rows
// that failed a check; exits 1 if any did. A check is an entry of `checks`
// below: it gets the row, the loaded page and what it logged, and the files
// of the run, and returns its figure and whether that figure is a failure.
// To add one, append to `checks` (or import this module and push to it
// before calling main).
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { readRows, stylesheet, repoRoot } from '../browser/lib/pipeline.mjs';
import { launch, open, byteView } from '../browser/lib/browser.mjs';
import { css } from '../browser/lib/dom.mjs';

// ---------------------------------------------------------------------------
// Checks, run in this order on every row's page. Each has a short name (the
// column heading) and run(ctx) returning { value, fail }, where value is a
// number or short text shown in the table and fail says it is a fault.
//   ctx.row      the corpus row (columns by name, plus index)
//   ctx.page     the Playwright page, loaded and ready
//   ctx.log      what the page logged: console, errors, requests, dialogs, csp()
//   ctx.files    { capture, pdml, frame (null if absent), html }
//   ctx.packet   false when tshark matched nothing (the no-packet page)
//   ctx.inRoot   runs [program, ...args] where pkt2html ran (host or chroot)
//                and returns spawnSync's result
// ---------------------------------------------------------------------------
export const checks = [
  {
    name: '??',
    describe: 'bytes the byte view shows as unknown',
    async run({ page, packet }) {
      if (!packet) return { value: '-', fail: false };
      const n = (await byteView(page)).rows.flat().filter((h) => h === '??').length;
      return { value: n, fail: n > 0 };
    },
  },
  {
    name: 'console',
    describe: 'page errors and console errors or warnings',
    async run({ log }) {
      const bad = [...log.errors, ...log.console.filter((m) => /^(error|warning)/.test(m))];
      return { value: bad.length, fail: bad.length > 0, detail: bad };
    },
  },
  {
    name: 'csp',
    describe: 'Content-Security-Policy violations',
    async run({ log }) {
      const v = await log.csp();
      return { value: v.length, fail: v.length > 0, detail: v };
    },
  },
  {
    name: 'net',
    describe: 'network requests the page tried',
    async run({ log }) {
      return { value: log.requests.length, fail: log.requests.length > 0, detail: log.requests };
    },
  },
];

// ---------------------------------------------------------------------------

function usage(message) {
  if (message) console.error(`check_corpus: ${message}`);
  const text = fs.readFileSync(fileURLToPath(import.meta.url), 'utf8').split('\n');
  const end = text.findIndex((l, i) => i > 0 && !l.startsWith('//'));
  console.error(text.slice(1, end).map((l) => l.replace(/^\/\/ ?/, '')).join('\n'));
  process.exit(2);
}

function parseArgs(argv) {
  const opts = { binary: path.join(repoRoot, 'build', 'pkt2html'), root: null, xsl: stylesheet, installed: false, rows: null, keep: null, json: null };
  const rest = [];
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--binary') opts.binary = value();
    else if (a === '--root') opts.root = value();
    else if (a === '--xsl') opts.xsl = value();
    else if (a === '--installed') opts.installed = true;
    else if (a === '--rows') opts.rows = value();
    else if (a === '--keep') opts.keep = value();
    else if (a === '--json') opts.json = value();
    else if (a === '-h' || a === '--help') usage();
    else if (a.startsWith('-')) usage(`unknown option ${a}`);
    else rest.push(a);
  }
  if (rest.length !== 1) usage('give one corpus file');
  opts.corpus = rest[0];
  return opts;
}

// "3,7-9" -> Set{3,7,8,9}
function rowSet(list) {
  const out = new Set();
  for (const part of list.split(',')) {
    const m = /^(\d+)(?:-(\d+))?$/.exec(part.trim());
    if (!m) usage(`bad row list ${list}`);
    for (let n = Number(m[1]); n <= Number(m[2] ?? m[1]); n++) out.add(n);
  }
  return out;
}

// Where pkt2html runs: the host, or a chroot that sees the host's /tmp
// through a bind mount made in a mount namespace of the run's own (so
// nothing stays mounted whatever happens).
function makeRunner(opts) {
  if (!opts.root) {
    return {
      binary: opts.binary,
      run: (argv) => spawnSync(argv[0], argv.slice(1), { encoding: 'utf8', maxBuffer: 64 << 20 }),
      close() {},
    };
  }
  const root = fs.realpathSync(opts.root);
  const inside = `/pkt2html-corpus-${process.pid}`;
  fs.copyFileSync(opts.binary, path.join(root, inside));
  fs.chmodSync(path.join(root, inside), 0o755);
  const script = 'mount --bind /tmp "$1/tmp" && root=$1 && shift && exec chroot "$root" "$@"';
  return {
    binary: inside,
    run: (argv) => spawnSync('unshare', ['--mount', '--propagation', 'private', 'sh', '-c', script, 'sh', root, ...argv],
      { encoding: 'utf8', maxBuffer: 64 << 20 }),
    close() { fs.rmSync(path.join(root, inside), { force: true }); },
  };
}

function short(s, n) {
  s = String(s ?? '');
  return s.length > n ? `${s.slice(0, n - 1)}~` : s;
}

export async function main(argv = process.argv.slice(2)) {
  const opts = parseArgs(argv);
  if (!fs.existsSync(opts.binary)) usage(`no pkt2html at ${opts.binary} (build it first)`);
  opts.binary = fs.realpathSync(opts.binary);
  let rows = readRows(opts.corpus).map((r, i) => ({ ...r, index: i + 1 }));
  for (const col of ['iface', 'port', 'hex']) {
    if (rows.length && !(col in rows[0])) usage(`${opts.corpus} has no ${col} column`);
  }
  if (opts.rows) {
    const want = rowSet(opts.rows);
    rows = rows.filter((r) => want.has(r.index));
  }
  if (opts.keep) fs.mkdirSync(opts.keep, { recursive: true });

  const runner = makeRunner(opts);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-corpus-'));
  // Timestamps of this process alone: /tmp names of parallel runs differ.
  const base = 2 * 10 ** 13 + (process.pid % 10 ** 6) * 1000;
  const browser = await launch();
  const results = [];
  const version = (runner.run(['tshark', '--version']).stdout || '').split('\n')[0].replace(/^TShark \(Wireshark\) ([0-9.]*[0-9]).*/, '$1');
  console.log(`tshark ${version}${opts.root ? ` in ${opts.root}` : ''}; stylesheet ${opts.installed ? 'installed (page as pkt2html wrote it)' : opts.xsl}`);
  console.log(['row', 'kind', 'iface', 'bytes', 'frame', ...checks.map((c) => c.name), 'summary'].join('\t'));
  try {
    for (const row of rows) {
      const stamp = String(base + row.index);
      const html = path.join(work, `row-${row.index}.html`);
      const result = { index: row.index, kind: row.kind, iface: row.iface, bytes: row.bytes, summary: row.summary, source: row.source, checks: {} };
      let files = null;
      try {
        const run = runner.run([runner.binary, '-t', stamp, '-i', row.iface, '-p', row.port, '-d', row.hex, '-f', html]);
        result.pkt2html = { status: run.status, signal: run.signal, stdout: run.stdout, stderr: run.stderr };
        // The capture path is pkt2html's to choose; find it by the stamp.
        const named = new RegExp(`^[A-Za-z]*${stamp}\\.pcap$`);
        const capture = fs.readdirSync('/tmp').filter((f) => named.test(f)).map((f) => path.join('/tmp', f))[0];
        if (!capture) throw new Error(`pkt2html wrote no capture: ${run.stdout}${run.stderr}`);
        const frame = `${capture}.frame.xml`;
        files = { capture, pdml: `${capture}.pdml`, frame: fs.existsSync(frame) ? frame : null, html };
        if (!fs.existsSync(files.pdml)) throw new Error(`no PDML: ${run.stdout}`);
        if (!opts.installed) {
          fs.writeFileSync(html, execFileSync('xsltproc', [opts.xsl, files.pdml], { maxBuffer: 256 << 20 }));
        } else if (run.stdout) {
          throw new Error(`pkt2html: ${run.stdout.trim()}`);
        }
        if (opts.keep) fs.copyFileSync(html, path.join(opts.keep, `row-${row.index}.html`));
        result.frame = Boolean(files.frame);
        const { page, log } = await open(browser.context, html);
        try {
          const packet = (await page.locator(css('#tree')).count()) > 0;
          result.packet = packet;
          for (const check of checks) {
            try {
              result.checks[check.name] = await check.run({ row, page, log, files, packet, inRoot: runner.run });
            } catch (e) {
              result.checks[check.name] = { value: 'ERR', fail: true, detail: [String(e.message || e)] };
            }
          }
        } finally {
          await page.close();
        }
      } catch (e) {
        result.error = String(e.message || e).split('\n')[0];
      } finally {
        if (files) for (const f of [files.capture, files.pdml, files.frame]) if (f) fs.rmSync(f, { force: true });
        fs.rmSync(html, { force: true });
      }
      result.fail = Boolean(result.error) || Object.values(result.checks).some((c) => c.fail);
      results.push(result);
      const cells = checks.map((c) => (result.checks[c.name] ? String(result.checks[c.name].value) : '-'));
      console.log([row.index, row.kind ?? '', row.iface, row.bytes ?? '', result.frame ? 'yes' : 'no', ...cells,
        result.error ? `ERROR ${short(result.error, 80)}` : short(row.summary, 60)].join('\t'));
    }
  } finally {
    await browser.close();
    runner.close();
    fs.rmSync(work, { recursive: true, force: true });
  }

  const failed = results.filter((r) => r.fail);
  console.log(`\n${results.length} rows, ${failed.length} with a failed check`);
  for (const c of checks) {
    const bad = results.filter((r) => r.checks[c.name]?.fail);
    if (bad.length) console.log(`  ${c.name} (${c.describe}): rows ${bad.map((r) => r.index).join(', ')}`);
  }
  for (const r of failed) {
    for (const [name, c] of Object.entries(r.checks)) {
      for (const d of (c.fail && c.detail) || []) console.log(`  row ${r.index} ${name}: ${short(d, 200)}`);
    }
    if (r.error) console.log(`  row ${r.index}: ${r.error}`);
  }
  if (opts.json) fs.writeFileSync(opts.json, JSON.stringify({ tshark: version, root: opts.root, results }, null, 1));
  return failed.length ? 1 : 0;
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.exitCode = await main();
}
