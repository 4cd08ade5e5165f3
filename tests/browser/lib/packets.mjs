// Packet rows the tests build from the project's samples.
import { readRows, samplesFile, hostileFile } from './pipeline.mjs';

function ipChecksum(hdr) {
  let sum = 0;
  for (let i = 0; i < hdr.length; i += 2) sum += (hdr[i] << 8) | hdr[i + 1];
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return ~sum & 0xffff;
}

// Keeps only the HTTP/2 DATA frames of an IPv4/TCP datagram, the way SBI
// traffic often arrives: the body in its own segment, without the HEADERS
// frame that says it is JSON. tshark then shows the body as raw bytes.
export function dataFramesOnly(hex) {
  const ip = Buffer.from(hex, 'hex');
  const ihl = (ip[0] & 0x0f) * 4;
  const thl = (ip[ihl + 12] >> 4) * 4;
  const head = ip.subarray(0, ihl + thl);
  const payload = ip.subarray(ihl + thl);
  const kept = [];
  for (let off = 0; off + 9 <= payload.length;) {
    const len = payload.readUIntBE(off, 3);
    const type = payload[off + 3];
    if (type === 0) kept.push(payload.subarray(off, off + 9 + len));
    off += 9 + len;
  }
  if (!kept.length) throw new Error('datagram has no HTTP/2 DATA frame');
  const out = Buffer.concat([head, ...kept]);
  out.writeUInt16BE(out.length, 2);
  out.writeUInt16BE(0, 10);
  out.writeUInt16BE(ipChecksum(out.subarray(0, ihl)), 10);
  return out.toString('hex');
}

// Every row the page tests use: the bundled samples, the hostile packets,
// and a DATA-only copy of the JSON POST.
export function allRows() {
  const samples = readRows(samplesFile);
  const hostile = readRows(hostileFile);
  const post = samples.find((r) => r.name === 'http2-post-json');
  // The catalogue now lists the DATA-only body itself; make it only when
  // the tables do not.
  const listed = hostile.some((r) => r.name === 'http2-data-only');
  const extra = post && !listed ? [{ ...post, name: 'http2-data-only', message: 'DATA only', hex: dataFramesOnly(post.hex) }] : [];
  return { samples, hostile, extra, all: [...samples, ...hostile, ...extra] };
}
