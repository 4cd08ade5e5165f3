// Index pages for the browser tests without pkt2html-index: an index.json
// written by hand (two UEs interleaved, one PDU session each, a failure of
// each kind, pages of no UE, hostile text where the tests want it) or
// generated at any size, put into the shell this tree builds the way the
// program puts it there, beside tiny stand-in page files.
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot } from './pipeline.mjs';

// The shell as the build assembles it, with its data marker still in.
export const indexShell = process.env.PKT2HTML_INDEX_SHELL || path.join(repoRoot, 'build', 'index', 'page', 'index.html');
export const kMarker = '<!--index-data-->';

// What pkt2html-index writes: the shell, the JSON as the template's text.
export function indexHtml(json) {
  if (!fs.existsSync(indexShell)) throw new Error(`no index shell at ${indexShell}: build the target index_page_shell or set PKT2HTML_INDEX_SHELL`);
  const shell = fs.readFileSync(indexShell, 'utf8');
  const at = shell.indexOf(kMarker);
  if (at < 0) throw new Error(`${indexShell} has no ${kMarker}`);
  const text = json.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  return shell.slice(0, at) + text + shell.slice(at + kMarker.length);
}

// Lanes of the hand-written index, in ladder order.
export const LANES = [
  { id: 0, name: 'gNB', role: 'gNB', addresses: ['10.0.0.1'], from: 'traffic' },
  { id: 1, name: 'AMF', role: 'AMF', addresses: ['10.0.0.2'], from: 'traffic' },
  { id: 2, name: 'AUSF', role: 'AUSF', addresses: ['10.0.0.5'], from: 'traffic' },
  { id: 3, name: 'SMF', role: 'SMF', addresses: ['10.0.0.7'], from: 'traffic' },
  { id: 4, name: 'UPF', role: 'UPF', addresses: ['10.0.0.9'], from: 'traffic' },
];
const ADDRESS = LANES.map((l) => l.addresses[0]);

// One page object; `at` is its index, pair the partner's index.
function pageOf(at, { file, time, name, from, to, ue = null, session = null, outcome = 'ok', cause = null, role = null, pair = null, keys = {}, proto = 'ngap', title, anchor }) {
  return {
    file: file ?? `pages/p${String(at).padStart(3, '0')}.html`, time, written: `${time}.000000000`, seq: null,
    iface: proto === 'ngap' ? 'N2' : proto === 'pfcp' ? 'N4' : 'SBI', proto,
    title: title ?? `${proto.toUpperCase()} ${name}`, msg: [`${proto.toUpperCase()} ${name}`], procedure: [], name,
    src: ADDRESS[from], dst: ADDRESS[to], transport: proto === 'ngap' ? 'sctp' : proto === 'pfcp' ? 'udp' : 'tcp',
    sport: 38412, dport: 9487, from, to, outcome, cause,
    failure: ['fail', 'c4xx', 'c5xx'].includes(outcome), role, pair,
    anchor: anchor ?? `${proto}.main@${at}`, ue, session, keys, http: [],
  };
}

// The hand-written index: 14 pages. Spelled out so that the tests can name
// rows by their place: see the comments.
export function smallIndex({ hostile = {} } = {}) {
  const T = 1734250000;
  const rows = [
    /* 0 */ { time: T, name: 'NGSetupRequest', from: 0, to: 1, role: 'request', pair: 1 },
    /* 1 */ { time: T, name: 'NGSetupResponse', from: 1, to: 0, role: 'response', pair: 0 },
    /* 2 */ { time: T + 1, name: 'InitialUEMessage', from: 0, to: 1, ue: 'ue1', keys: { suci: ['suci-0-001-01-0000-0-0-0000000001'], ran_ue_ngap_id: ['1'] } },
    /* 3 */ { time: T + 1, name: 'POST /nausf-auth/v1/ue-authentications', from: 1, to: 2, ue: 'ue1', role: 'request', pair: 4, proto: 'http2', keys: { supi: ['imsi-001010000000001'] } },
    /* 4 */ { time: T + 1, name: '201 /nausf-auth/v1/ue-authentications', from: 2, to: 1, ue: 'ue1', role: 'response', pair: 3, proto: 'http2', keys: { auth_ctx_id: ['ctx-1'] } },
    /* 5 */ { time: T + 2, name: 'InitialUEMessage', from: 0, to: 1, ue: 'ue2', keys: { suci: ['suci-0-001-01-0000-0-0-0000000002'], ran_ue_ngap_id: ['2'] } },
    /* 6 */ { time: T + 2, name: 'POST /nausf-auth/v1/ue-authentications', from: 1, to: 2, ue: 'ue2', role: 'request', pair: 7, proto: 'http2', keys: { supi: ['imsi-001010000000002'] } },
    /* 7 */ { time: T + 2, name: '403 /nausf-auth/v1/ue-authentications', from: 2, to: 1, ue: 'ue2', role: 'response', pair: 6, proto: 'http2', outcome: 'c4xx', cause: '403' },
    /* 8 */ { time: T + 3, name: 'DownlinkNASTransport', from: 1, to: 0, ue: 'ue2', outcome: 'fail', cause: 'Illegal UE (3)', title: 'NGAP DownlinkNASTransport, NAS Registration reject' },
    /* 9 */ { time: T + 3, name: 'Session Establishment Request', from: 3, to: 4, ue: 'ue1', session: 's1', role: 'request', pair: 10, proto: 'pfcp', keys: { fseid: ['0x0000000000000001@10.0.0.7'], ue_ip: ['10.60.0.1'] } },
    /* 10 */ { time: T + 3, name: 'Session Establishment Response', from: 4, to: 3, ue: 'ue1', session: 's1', role: 'response', pair: 9, proto: 'pfcp', keys: { f_teid: ['0x000186a0@10.0.0.9'] } },
    /* 11 */ { time: T + 64, name: 'Session Modification Request', from: 3, to: 4, ue: 'ue1', session: 's1', role: 'request', pair: 12, proto: 'pfcp', keys: { seid: ['0x0000000000000002'] } },
    /* 12 */ { time: T + 64, name: 'Session Modification Response', from: 4, to: 3, ue: 'ue1', session: 's1', role: 'response', pair: 11, proto: 'pfcp', outcome: 'fail', cause: 'Session context not found (65)' },
    /* 13 */ { time: T + 70, name: 'Heartbeat Request', from: 3, to: 4, role: 'request', proto: 'pfcp' },
  ];
  const pages = rows.map((s, i) => pageOf(i, { ...s, ...(hostile[i] || {}) }));
  const of = (ue) => pages.map((p, i) => (p.ue === ue ? i : -1)).filter((i) => i >= 0);
  const last = (list) => { const p = pages[list.at(-1)]; return { page: list.at(-1), name: p.name, outcome: p.outcome, cause: p.cause }; };
  const ue1 = of('ue1');
  const ue2 = of('ue2');
  const s1 = pages.map((p, i) => (p.session === 's1' ? i : -1)).filter((i) => i >= 0);
  return {
    format: 'pkt2html-index/1',
    counts: { pages: pages.length, skipped: 2, ues: 2, sessions: 1, failures: 3, lanes: LANES.length, conflicts: 0 },
    lanes: structuredClone(LANES),
    pages,
    // Failures first, by their first failure: ue2's comes at page 7.
    ues: [
      { id: 'ue2', label: hostile.ue2Label ?? 'imsi-001010000000002', keys: {}, pages: ue2, sessions: [], first: T + 2, last: last(ue2), failures: [7, 8] },
      { id: 'ue1', label: 'imsi-001010000000001', keys: {}, pages: ue1, sessions: ['s1'], first: T + 1, last: last(ue1), failures: [12] },
    ],
    sessions: [
      { id: 's1', ue: 'ue1', label: 'imsi-001010000000001 PDU session 1', pdu_session_id: '1', keys: {}, pages: s1, first: T + 3, last: last(s1), failures: [12] },
    ],
    conflicts: [],
    skipped: [
      { file: hostile.skippedFile ?? 'notes.html', reason: 'not-a-page', detail: 'no pkt2html metadata in the first 64 KiB' },
      { file: 'empty.html', reason: 'empty', detail: 'the file has no bytes' },
    ],
  };
}

// A generated index of n pages: UEs of 30 pages each over five lanes,
// requests paired with the next page, one failure every 97 pages.
export function largeIndex(n) {
  const T = 1734250000;
  const pages = [];
  const perUe = 30;
  for (let i = 0; i < n; i++) {
    const u = Math.floor(i / perUe);
    const k = i % perUe;
    const request = k % 2 === 0 && k + 1 < perUe && i + 1 < n;
    pages.push(pageOf(i, {
      time: T + Math.floor(i / 3), name: `Message ${k}`, from: k % 5, to: (k + 1) % 5,
      ue: `ue${u + 1}`, session: k >= 20 ? `s${u + 1}` : null,
      outcome: i % 97 === 96 ? 'fail' : 'ok', cause: i % 97 === 96 ? 'Request rejected (64)' : null,
      role: request ? 'request' : k % 2 === 1 ? 'response' : null, pair: request ? i + 1 : k % 2 === 1 ? i - 1 : null,
      keys: { supi: [`imsi-00101${String(u + 1).padStart(10, '0')}`], ran_ue_ngap_id: [String(u + 1)] },
    }));
  }
  const groups = new Map();
  const sessions = new Map();
  pages.forEach((p, i) => {
    if (!groups.has(p.ue)) groups.set(p.ue, []);
    groups.get(p.ue).push(i);
    if (p.session) { if (!sessions.has(p.session)) sessions.set(p.session, { ue: p.ue, pages: [] }); sessions.get(p.session).pages.push(i); }
  });
  const last = (list) => { const p = pages[list.at(-1)]; return { page: list.at(-1), name: p.name, outcome: p.outcome, cause: p.cause }; };
  const ues = [...groups].map(([id, list]) => ({ id, label: pages[list[0]].keys.supi[0], keys: {}, pages: list, sessions: [`s${id.slice(2)}`].filter((s) => sessions.has(s)), first: pages[list[0]].time, last: last(list), failures: list.filter((i) => pages[i].failure) }));
  ues.sort((a, b) => (b.failures.length > 0) - (a.failures.length > 0));
  return {
    format: 'pkt2html-index/1',
    counts: { pages: n, skipped: 0, ues: ues.length, sessions: sessions.size },
    lanes: structuredClone(LANES), pages, ues,
    sessions: [...sessions].map(([id, s]) => ({ id, ue: s.ue, label: `${id} PDU session 1`, pdu_session_id: '1', keys: {}, pages: s.pages, last: last(s.pages), failures: s.pages.filter((i) => pages[i].failure) })),
    conflicts: [], skipped: [],
  };
}

// A stand-in for a packet page: says which page it is, and nothing else.
function standIn(file) {
  return `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>${file}</title></head><body><p>stand-in ${file}</p></body></html>\n`;
}

// Writes the index into dir: index.html, index.json and a stand-in for
// each page file. Returns the path of index.html.
export function writeIndexDir(dir, index) {
  fs.mkdirSync(dir, { recursive: true });
  const json = JSON.stringify(index);
  fs.writeFileSync(path.join(dir, 'index.json'), json);
  fs.writeFileSync(path.join(dir, 'index.html'), indexHtml(json));
  for (const p of index.pages) {
    const file = path.join(dir, p.file);
    if (!file.startsWith(dir + path.sep)) continue;
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, standIn(p.file));
  }
  return path.join(dir, 'index.html');
}
