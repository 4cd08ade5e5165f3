// Turns one packet row (name, iface, port, hex, ...) into the page under
// test. The built pkt2html converts the row, so routing, the capture file and
// tshark's command line are the program's own: it leaves the capture and the
// PDML in /tmp, at CAP and CAP.pdml. The page is then made from that PDML by
// xsltproc with the stylesheet this tree builds (or the one named by
// PKT2HTML_XSL), the part these tests check. PKT2HTML_BIN names the program
// (default: build/pkt2html in the source tree).
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
// The stylesheet as the build assembles it (the source has placeholders
// where the page's style and script go).
export const stylesheet = process.env.PKT2HTML_XSL || path.join(repoRoot, 'build', 'stylesheet', 'pdml2html.xsl');
export function requireStylesheet(xsl = stylesheet) {
  if (!fs.existsSync(xsl)) throw new Error(`no stylesheet at ${xsl}: build it (cmake --build build --target stylesheet) or set PKT2HTML_XSL`);
  return xsl;
}
export const pkt2html = process.env.PKT2HTML_BIN || path.join(repoRoot, 'build', 'pkt2html');

// Reads a TSV file with a header line into objects keyed by column name.
export function readRows(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.length > 0);
  const head = lines.shift().split('\t');
  return lines.map((line) => {
    const cells = line.split('\t');
    return Object.fromEntries(head.map((h, i) => [h, cells[i] ?? '']));
  });
}

export const samplesFile = path.join(repoRoot, 'samples', 'packets.tsv');
export const hostileFile = path.join(repoRoot, 'tests', 'fixtures', 'hostile.tsv');

export function rowByName(file, name) {
  const row = readRows(file).find((r) => r.name === name);
  if (!row) throw new Error(`no row named ${name} in ${file}`);
  return row;
}

// Timestamps of this process's own, apart from the other test tools' ranges,
// so that parallel runs never share a /tmp file. pkt2html names its files in
// /tmp after the route and the timestamp: /tmp/<letters>T.pcap and files that
// start with it. They are removed when this process exits.
let lastTimestamp = 50_000_000_000_000 + (process.pid % 1_000_000) * 1_000_000;
const leftInTmp = new Set();
process.on('exit', () => {
  for (const file of leftInTmp) fs.rmSync(file, { force: true });
});

// pkt2html makes the pages faster through a decoder of this process's own
// on a private socket: the built pkt2html-decoder (PKT2HTML_DECODER_BIN),
// which dissects with the same libwireshark as tshark and whose PDML the
// decoder tests hold identical to the tshark line's. Without a built
// decoder, with PKT2HTML_TEST_DECODER=0, or when it does not come up,
// pkt2html runs the tshark line. Returns the socket's path, or ''.
let testDecoder;
function testDecoderSocket() {
  if (testDecoder !== undefined) return testDecoder;
  testDecoder = '';
  const bin = process.env.PKT2HTML_DECODER_BIN || path.join(repoRoot, 'build', 'decoder', 'pkt2html-decoder');
  if (process.env.PKT2HTML_TEST_DECODER === '0' || !fs.existsSync(bin)) return testDecoder;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-test-decoder-'));
  const socket = path.join(dir, 'decoder.sock');
  // In a process group of its own, which goes as a whole when this
  // process exits.
  const child = spawn(bin, ['--socket', socket], { stdio: 'ignore', detached: true });
  child.unref();
  process.on('exit', () => {
    try { process.kill(-child.pid, 'SIGTERM'); } catch { /* gone already */ }
    fs.rmSync(dir, { recursive: true, force: true });
  });
  const sleep = new Int32Array(new SharedArrayBuffer(4));
  for (let waited = 0; waited < 10_000 && child.exitCode === null; waited += 20) {
    if (fs.existsSync(socket)) { testDecoder = socket; break; }
    Atomics.wait(sleep, 0, 0, 20);
  }
  return testDecoder;
}

function tmpFilesOf(timestamp) {
  const own = new RegExp(`^[a-z]+${timestamp}\\.pcap(\\..*)?$`);
  return fs.readdirSync('/tmp').filter((f) => own.test(f)).map((f) => path.join('/tmp', f));
}

// Runs pkt2html on `row` with a fresh timestamp, its own page going to
// <dir>/<base>.product.html; `iface` overrides the row's, `timestamp` the
// fresh one (for a run of its own only, such as a picture for the README).
// `env` is the environment to run it in. Throws unless it exits 0 having
// printed nothing.
// Returns the timestamp, the capture, its PDML and pkt2html's page.
export function convert(row, dir, base = row.name, { iface = row.iface, env = process.env, timestamp = ++lastTimestamp } = {}) {
  fs.mkdirSync(dir, { recursive: true });
  for (const file of tmpFilesOf(timestamp)) fs.rmSync(file, { force: true }); // an earlier process's
  const page = path.join(dir, `${base}.product.html`);
  const args = ['-t', String(timestamp), '-i', iface, '-p', String(row.port), '-d', row.hex, '-f', page];
  // A caller's own environment is run as given; the default gets the
  // tests' decoder.
  if (env === process.env && testDecoderSocket()) env = { ...process.env, PKT2HTML_DECODER_SOCKET: testDecoderSocket() };
  const r = spawnSync(pkt2html, args, { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  const made = tmpFilesOf(timestamp);
  for (const file of made) leftInTmp.add(file);
  if (r.error || r.status !== 0 || r.stdout || r.stderr) {
    throw new Error(`${pkt2html} on ${row.name}: ${r.error ?? `exit ${r.status ?? r.signal}`} ${r.stdout}${r.stderr}`);
  }
  const captures = made.filter((f) => f.endsWith('.pcap'));
  if (captures.length !== 1) throw new Error(`${row.name}: ${captures.length} captures of timestamp ${timestamp} in /tmp`);
  return { timestamp, pcap: captures[0], pdml: `${captures[0]}.pdml`, page };
}

// The capture and PDML pkt2html made of `row`; returns both paths.
export function writePdml(row, dir, base = row.name) {
  const { pcap, pdml } = convert(row, dir, base);
  return { pcap, pdml };
}

// The frame tshark reads from pkt2html's capture: its one record's data
// (the cooked header, then the datagram), after the 24-byte file header
// and the 16-byte record header.
export function frameOf(pcap) {
  return fs.readFileSync(pcap).subarray(40);
}

// pkt2html's capture and PDML of `row`, and the page <dir>/<base>.html that
// the stylesheet under test makes of the PDML; returns their paths. With
// `frame: false` the frame file pkt2html wrote beside the capture is removed
// first, so the page is made as from someone else's PDML.
export function renderRow(row, dir, base = row.name, xsl = stylesheet, { frame = true } = {}) {
  const { pcap, pdml } = convert(row, dir, base);
  if (!frame) fs.rmSync(`${pcap}.frame.xml`, { force: true });
  const html = path.join(dir, `${base}.html`);
  transform(pdml, html, xsl);
  return { pcap, pdml, html };
}

export function transform(pdml, html, xsl = stylesheet) {
  requireStylesheet(xsl);
  execFileSync('xsltproc', ['--output', html, xsl, pdml], { stdio: ['ignore', 'ignore', 'pipe'] });
}

// The two lines pkt2html gives `sh -c` when it converts `row`, exactly: a
// recording sh first on PATH notes each line, then runs it with the real
// one. Returns them with what convert() returns; `opts` go to convert().
export function commandLines(row, dir, base = row.name, opts = {}) {
  fs.mkdirSync(dir, { recursive: true });
  const bin = fs.mkdtempSync(path.join(dir, 'recording-sh-'));
  const log = path.join(bin, 'lines');
  fs.writeFileSync(path.join(bin, 'sh'), '#!/bin/sh\nprintf \'%s\\0\' "$2" >> "$PKT2HTML_LINES"\nexec /bin/sh "$@"\n', { mode: 0o755 });
  try {
    const env = { ...process.env, PATH: `${bin}:${process.env.PATH}`, PKT2HTML_LINES: log };
    const made = convert(row, dir, base, { ...opts, env });
    const [dissection, rendering, ...rest] = fs.readFileSync(log, 'utf8').split('\0').filter((l) => l);
    if (!rendering || rest.length) throw new Error(`${row.name}: pkt2html did not run two lines through sh`);
    return { ...made, dissection, rendering };
  } finally {
    fs.rmSync(bin, { recursive: true, force: true });
  }
}
