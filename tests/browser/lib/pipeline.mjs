// Turns one packet row (name, iface, port, message, hex) into the page the
// tool would write: a one-record pcap, tshark's PDML, then xsltproc with the
// stylesheet this tree builds (or the one named by PKT2HTML_XSL). The command
// lines match the ones pkt2html runs, so the pages under test are the pages
// engineers get.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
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

// pcap with link type 113 (Linux SLL) and the fixed 16-byte SLL header the
// tool writes in front of the IPv4 datagram.
export function pcapBytes(hex, seconds = 1700000000, micros = 0) {
  const ip = Buffer.from(hex, 'hex');
  const sll = Buffer.from('00000304000600000000000000000800', 'hex');
  const global = Buffer.alloc(24);
  global.writeUInt32LE(0xa1b2c3d4, 0);
  global.writeUInt16LE(2, 4);
  global.writeUInt16LE(4, 6);
  global.writeUInt32LE(262144, 16);
  global.writeUInt32LE(113, 20);
  const rec = Buffer.alloc(16);
  const len = ip.length + sll.length;
  rec.writeUInt32LE(seconds, 0);
  rec.writeUInt32LE(micros, 4);
  rec.writeUInt32LE(len, 8);
  rec.writeUInt32LE(len, 12);
  return Buffer.concat([global, rec, sll, ip]);
}

export function shQuote(s) {
  return `'${String(s).replace(/'/g, `'\\''`)}'`;
}

// Decodes the way the tool does: HTTP/2 on the SBI port for anything that is
// not N1/N2/N4, NGAP for N1/N2, PFCP for N4.
export function pdmlCommand(iface, port, pcap, pdml) {
  const i = String(iface).toUpperCase();
  if (i === 'N1' || i === 'N2') return `tshark -r ${shQuote(pcap)} -T pdml -Y "ngap" > ${shQuote(pdml)}`;
  if (i === 'N4') return `tshark -r ${shQuote(pcap)} -T pdml -Y "pfcp" > ${shQuote(pdml)}`;
  return `tshark -r ${shQuote(pcap)} -T pdml -d tcp.port==${Number(port)},http2  -Y "http2" > ${shQuote(pdml)}`;
}

export function xsltCommand(xsl, pdml, html) {
  return `xsltproc ${shQuote(xsl)} ${shQuote(pdml)} > ${shQuote(html)}`;
}

// Writes <dir>/<base>.pcap and decodes it into .pcap.pdml; returns both paths.
export function writePdml(row, dir, base = row.name) {
  fs.mkdirSync(dir, { recursive: true });
  const pcap = path.join(dir, `${base}.pcap`);
  const pdml = `${pcap}.pdml`;
  fs.writeFileSync(pcap, pcapBytes(row.hex));
  execFileSync('sh', ['-c', pdmlCommand(row.iface, row.port, pcap, pdml)], { stdio: ['ignore', 'ignore', 'pipe'] });
  return { pcap, pdml };
}

// Writes <dir>/<base>.pcap, .pcap.pdml and .html; returns their paths.
export function renderRow(row, dir, base = row.name, xsl = stylesheet) {
  const { pcap, pdml } = writePdml(row, dir, base);
  const html = path.join(dir, `${base}.html`);
  transform(pdml, html, xsl);
  return { pcap, pdml, html };
}

export function transform(pdml, html, xsl = stylesheet) {
  requireStylesheet(xsl);
  execFileSync('sh', ['-c', xsltCommand(xsl, pdml, html)], { stdio: ['ignore', 'ignore', 'pipe'] });
}
