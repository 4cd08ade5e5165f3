// The page's readers of packet bytes (stylesheet/page/json_reader.js and
// multipart_reader.js): the bodies that froze or emptied the page, then
// thousands of generated and mutated 5G SBI bodies checked against
// JSON.parse and against what the multipart grammar allows, then the time
// one large input takes against many small ones. Every read runs in a
// worker thread that the test stops when one input takes far too long, so
// a reader that loops fails here instead of hanging the run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import { parseJson, kMaxJsonDepth } from '../../stylesheet/page/json_reader.js';
import { splitMultipart } from '../../stylesheet/page/multipart_reader.js';

// The bound on each input: far above what any needs (a millisecond or so;
// a whole growth measurement, well under a second on a busy machine), so
// only a reader that has stopped making progress, or slows to a crawl on
// large input, reaches it.
const kStuckMs = 10000;
// A reader linear in its input takes about as long on one input as on 64
// inputs a 64th of its size; a quadratic one about 64 times as long.
const kMaxGrowth = 16;
const kSeed = 0x5eed2024;

const bytes = (s) => Uint8Array.from(Buffer.from(s, 'latin1'));

// ---- seeded inputs -------------------------------------------------------

// mulberry32: the same seed gives the same inputs on every machine.
function prng(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    int: (n) => Math.floor(next() * n),
    pick(list) { return list[Math.floor(next() * list.length)]; },
    chance: (p) => next() < p,
  };
}

const digits401 = '1'.repeat(401);

// Bodies as an SMF, AMF, UDM or NRF would send them, whitespace and all.
const kSbiBodies = [
  `{
  "supi": "imsi-001010000000001",
  "pei": "imeisv-3569380356438091",
  "gpsi": "msisdn-15551234567",
  "pduSessionId": 5,
  "dnn": "internet",
  "sNssai": { "sst": 1, "sd": "010203" },
  "servingNfId": "9f5b1c2e-0b8a-4c55-9d67-3a1e2f4b5c6d",
  "guami": { "plmnId": { "mcc": "001", "mnc": "01" }, "amfId": "020040" },
  "servingNetwork": { "mcc": "001", "mnc": "01" },
  "n1SmMsg": { "contentId": "n1msg" },
  "anType": "3GPP_ACCESS",
  "ratType": "NR",
  "ueLocation": { "nrLocation": {
    "tai": { "plmnId": { "mcc": "001", "mnc": "01" }, "tac": "000001" },
    "ncgi": { "plmnId": { "mcc": "001", "mnc": "01" }, "nrCellId": "000000010" },
    "ueLocationTimestamp": "2024-05-01T10:00:00.123Z" } },
  "ueTimeZone": "+01:00",
  "smContextStatusUri": "http://10.0.0.5:8080/namf-callback/v1/imsi-001010000000001/sm-context-status/5",
  "pduSessionsActivateList": [5, 6],
  "hoState": null,
  "unauthenticatedSupi": false,
  "ratio": -1.5e-3, "big": 12345678901234567890123, "tiny": 4E+2, "zero": -0,
  "note": "caf\\u00e9 \u20ac \\ud83d\\ude00 tab\\t \\"q\\" \\\\ \\/ \\b\\f\\r\\n"
}`,
  '{"type":"https://example.invalid/problem","title":"Not Found","status":404,"detail":"USER_NOT_FOUND",' +
    '"instance":"/nudm-sdm/v2/imsi-001010000000001","cause":"USER_NOT_FOUND","invalidParams":[{"param":"supi","reason":"unknown"}]}',
  '{"status":400,"title":"Bad Request","cause":"MANDATORY_IE_MISSING","status":500,"title":"Later","1":"one","__proto__":{"x":1}}',
  '{"upCnxState":"ACTIVATING","n2SmInfo":{"contentId":"n2msg"},"n2SmInfoType":"PDU_RES_SETUP_REQ",\r\n' +
    '"qosFlowsSetupList":[{"qfi":1,"qosFlowProfile":{"5qi":9,"arp":{"priorityLevel":8,"preemptCap":"NOT_PREEMPT","preemptVuln":"PREEMPTABLE"}}}],' +
    '"sessionAmbr":{"uplink":"1000 Mbps","downlink":"2 Gbps"},"dnnList":[],"empty":{}}',
  '{"validityPeriod":3600,"nfInstances":[{"nfInstanceId":"5e1b2c3d-0000-4000-8000-000000000007","nfType":"SMF",' +
    '"nfStatus":"REGISTERED","ipv4Addresses":["10.0.0.7"],"sNssais":[{"sst":1},{"sst":2,"sd":"ABCDEF"}],"priority":1,' +
    '"capacity":100,"load":0,"smfInfo":{"sNssaiSmfInfoList":[{"sNssai":{"sst":1},"dnnSmfInfoList":[{"dnn":"internet"},{"dnn":"ims"}]}]}}]}',
  `{"k":[${digits401},1]}`,
  `{"a":${'1'.repeat(450)},"b":"x","status":500,"title":"T"}`,
];

// A multipart/related body as an AMF sends with an SmContext create: the
// JSON part, then NAS and NGAP parts whose bytes hold CR LF, dashes and
// the start of the boundary.
function multipartBody(boundary, json, { preamble = '', padding = '', epilogue = '' } = {}) {
  const nas = '\x2e\x05\x01\xc1\xff\xff\x91\xa1\x28\x01\x00\x7b\x00\x0d\x0a\x2d\x2d\x0d\x0a\x00\x08\x80';
  const ngap = `\x00\x1d\x00\x28\r\n--${boundary.slice(0, -1)}\r\n\x00\x00\x04\x00\x82\x00\x0a\x0c\x3b\x9a\xca\x00\x2d\x2d`;
  return `${preamble}--${boundary}${padding}\r\n` +
    `Content-Type: application/json\r\n\r\n${json}\r\n` +
    `--${boundary}\r\nContent-Type: application/vnd.3gpp.5gnas\r\nContent-Id: n1msg\r\n\r\n${nas}\r\n` +
    `--${boundary}${padding}\r\nContent-Type: application/vnd.3gpp.ngap\r\nContent-Id:\tn2msg \r\n\r\n${ngap}\r\n` +
    `--${boundary}--${epilogue}`;
}
const kMultipartBodies = [
  multipartBody('----=_Part_0_1234.5678', kSbiBodies[0].slice(0, 400).replace(/,[^,]*$/, '}')),
  multipartBody("b'()+_,-./:=? 1", kSbiBodies[1], { preamble: '\r\n\r\n', padding: ' \t', epilogue: '\r\nepilogue' }),
  multipartBody('x'.repeat(70), `{"k":[${digits401},1]}`),
  multipartBody('MIME_boundary', kSbiBodies[2], { epilogue: '\r\n' }),
];

// JSON text of a random value, written by hand rather than by
// JSON.stringify so that it holds duplicate keys, every number form,
// every escape and lone surrogates.
function randomJson(r, depth = 0) {
  const sp = () => (r.chance(0.3) ? r.pick([' ', '\t', '\n', '\r', '  ', '\r\n']) : '');
  const kind = r.int(depth > 5 ? 5 : 8);
  if (kind <= 1) return randomString(r);
  if (kind === 2) return randomNumber(r);
  if (kind === 3) return r.pick(['true', 'false', 'null']);
  if (kind === 4) return randomNumber(r);
  const n = r.int(5);
  const items = [];
  if (kind === 5) {
    for (let i = 0; i < n; i++) items.push(sp() + randomJson(r, depth + 1) + sp());
    return '[' + items.join(',') + (n ? '' : sp()) + ']';
  }
  const keys = ['"a"', '"status"', '"title"', '"cause"', '"supi"', '"__proto__"', '""', '"1"', '"10"', '"\\u00e9"', '"\u00e9"'];
  for (let i = 0; i < n; i++) {
    const key = r.chance(0.7) ? r.pick(keys) : randomString(r);
    items.push(sp() + key + sp() + ':' + sp() + randomJson(r, depth + 1) + sp());
  }
  return '{' + items.join(',') + (n ? '' : sp()) + '}';
}
function randomNumber(r) {
  const int = () => (r.chance(0.2) ? '0' : String(1 + r.int(9)) + '7'.repeat(r.int(r.chance(0.1) ? 600 : 4)));
  let t = (r.chance(0.3) ? '-' : '') + int();
  if (r.chance(0.3)) t += '.' + '0123456789'.slice(0, 1 + r.int(10));
  if (r.chance(0.3)) t += r.pick(['e', 'E']) + r.pick(['', '+', '-']) + (1 + r.int(400));
  return t;
}
function randomString(r) {
  const bits = ['a', 'imsi-00101', ' ', '\u00e9', '\u20ac', '\ud83d\ude00', '\ud800', '\udc00', '\u2028', '\u007f',
    '\\"', '\\\\', '\\/', '\\b', '\\f', '\\n', '\\r', '\\t', '\\u0000', '\\u00E9', '\\ud83d\\ude00', '\\udc00', '\\uD800x'];
  let t = '"';
  for (let n = r.int(6); n > 0; n--) t += r.pick(bits);
  return t + '"';
}

// Characters and pieces that break JSON in the places it breaks.
const kJsonBits = ['"', '\\', '\\u', '\\u12', '\\x', '{', '}', '[', ']', ',', ':', '-', '+', '.', 'e', 'E', '0', '00', '1e',
  '0.', 'tru', 'nul', 'fals', ' ', '\n', '\x00', '\x1f', '\u2028', '\ud800', '\ufeff', digits401, '9'.repeat(1000), '{"a":', '"\\'];

function mutate(r, s) {
  for (let ops = 1 + r.int(3); ops > 0; ops--) {
    const at = r.int(s.length + 1);
    switch (r.int(5)) {
      case 0: s = s.slice(0, at) + r.pick(kJsonBits) + s.slice(at + 1); break;
      case 1: s = s.slice(0, at) + r.pick(kJsonBits) + s.slice(at); break;
      case 2: s = s.slice(0, at) + s.slice(at + 1 + r.int(20)); break;
      case 3: { const b = at + r.int(40); s = s.slice(0, r.int(s.length + 1)) + s.slice(at, b) + s.slice(r.int(s.length + 1)); break; }
      default: s = s.slice(0, at);
    }
  }
  return s;
}

// Every JSON input: each SBI body whole, cut at every character and
// mutated; random values whole and cut short.
function jsonInputs(seed) {
  const r = prng(seed), out = [];
  for (const body of kSbiBodies) {
    out.push(body);
    for (let i = 0; i < body.length; i++) out.push(body.slice(0, i));
    for (let k = 0; k < 300; k++) out.push(mutate(r, body));
  }
  for (let k = 0; k < 1500; k++) {
    const s = randomJson(r);
    out.push(s, s.slice(0, r.int(s.length)), mutate(r, s));
  }
  // Nesting at and past the depth the reader takes.
  for (const d of [kMaxJsonDepth - 1, kMaxJsonDepth, kMaxJsonDepth + 1]) {
    const s = '[{"a":'.repeat(d >> 1) + (d & 1 ? '[1]' : '1') + '}]'.repeat(d >> 1);
    out.push(s, mutate(r, s));
  }
  return out;
}

// Latin-1 text of every multipart input: each body whole, cut at every
// byte and mutated with boundary look-alikes and flipped bytes.
function multipartInputs(seed) {
  const r = prng(seed), out = [];
  for (const body of kMultipartBodies) {
    const boundary = /^[\r\n]*--(.*?)[ \t]*\r\n/.exec(body)[1];
    const bits = ['\r', '\n', '\r\n', '-', '--', ' ', '\t', ':', '\r\n\r\n', `\r\n--${boundary}`, `\r\n--${boundary}X`,
      `\r\n--${boundary}-`, `\r\n--${boundary} \t\r\n`, `\r\n--${boundary}--`, `--${boundary}`, digits401, '\x00', '\xff'];
    out.push(body);
    for (let i = 0; i < body.length; i++) out.push(body.slice(0, i));
    for (let k = 0; k < 600; k++) {
      let s = body;
      for (let ops = 1 + r.int(3); ops > 0; ops--) {
        const at = r.int(s.length + 1);
        switch (r.int(4)) {
          case 0: s = s.slice(0, at) + String.fromCharCode(r.int(256)) + s.slice(at + 1); break;
          case 1: s = s.slice(0, at) + r.pick(bits) + s.slice(at); break;
          case 2: s = s.slice(0, at) + s.slice(at + 1 + r.int(8)); break;
          default: s = s.slice(0, at) + r.pick(bits) + s.slice(at + 1);
        }
      }
      out.push(s);
    }
  }
  return out;
}

// ---- what a right answer looks like ----------------------------------------

function depthOf(v) {
  if (v === null || typeof v !== 'object') return 0;
  let d = 0;
  for (const k of Object.keys(v)) d = Math.max(d, depthOf(v[k]));
  return d + 1;
}

// The value a tree stands for, with JSON.parse's rules for objects: a key
// keeps the place of its first member and the value of its last.
function valueOf(x) {
  switch (x.t) {
    case 's': return x.v;
    case 'd': return Number(x.v);
    case 'b': return x.v === 'true';
    case 'n': return null;
    case 'a': return x.kids.map(valueOf);
    default: {
      const o = {};
      for (const c of x.kids) Object.defineProperty(o, c.key, { value: valueOf(c), writable: true, enumerable: true, configurable: true });
      return o;
    }
  }
}

// The first difference between two values, key order included, or null.
function differ(a, b, path) {
  if (typeof a !== typeof b || (a === null) !== (b === null) || Array.isArray(a) !== Array.isArray(b)) return `${path}: ${typeof a} against ${typeof b}`;
  if (a === null || typeof a !== 'object') return Object.is(a, b) ? null : `${path}: ${String(a).slice(0, 40)} against ${String(b).slice(0, 40)}`;
  const ka = Object.keys(a), kb = Object.keys(b);
  if (ka.join('\u0000') !== kb.join('\u0000')) return `${path}: keys ${JSON.stringify(ka)} against ${JSON.stringify(kb)}`;
  for (const k of ka) {
    const d = differ(a[k], b[k], `${path}/${k}`);
    if (d) return d;
  }
  return null;
}

const WS = /^[ \t\n\r]*$/, COMMA = /^[ \t\n\r]*,[ \t\n\r]*$/, KEY = /^("[^]*")[ \t\n\r]*:[ \t\n\r]*$/;

// Where the tree says each value is must be where it is in the text, and
// the text between neighbours nothing but commas and whitespace, so no
// member can be missing; a member is shadowed exactly when a later one has
// its key.
function placesWrong(s, root) {
  if (!WS.test(s.slice(0, root.st)) || !WS.test(s.slice(root.en)) || root.key !== null || root.kst !== root.st) return 'text around the root';
  const work = [root];
  while (work.length) {
    const x = work.pop();
    if (x.t !== 'o' && x.t !== 'a') {
      if (x.kids.length) return `scalar at ${x.st} has kids`;
      const d = differ(valueOf(x), JSON.parse(s.slice(x.st, x.en)), `value at ${x.st}`);
      if (d) return d;
      continue;
    }
    if (s[x.st] !== (x.t === 'o' ? '{' : '[') || s[x.en - 1] !== (x.t === 'o' ? '}' : ']') || x.v !== null) return `container at ${x.st}`;
    let at = x.st + 1;
    const later = new Set();
    for (let k = x.kids.length - 1; k >= 0; k--) {
      const c = x.kids[k];
      if (x.t === 'o' && c.shadowed !== later.has(c.key)) return `shadowed ${c.shadowed} on "${c.key}" at ${c.kst}`;
      if (x.t === 'a' && c.shadowed) return `shadowed element at ${c.st}`;
      later.add(c.key);
    }
    for (const [k, c] of x.kids.entries()) {
      if (!(k ? COMMA : WS).test(s.slice(at, c.kst))) return `text before member at ${c.kst}`;
      if (x.t === 'o') {
        const m = KEY.exec(s.slice(c.kst, c.st));
        if (!m || JSON.parse(m[1]) !== c.key) return `key of member at ${c.kst}`;
      } else if (c.key !== null || c.kst !== c.st) return `element at ${c.st} has a key`;
      at = c.en;
      work.push(c);
    }
    if (!WS.test(s.slice(at, x.en - 1))) return `text before the end of container at ${x.st}`;
  }
  return null;
}

// Null when parseJson agrees with JSON.parse on s, else what went wrong.
function jsonWrong(s) {
  let want, ok = true;
  try { want = JSON.parse(s); } catch { ok = false; }
  const got = parseJson(s);
  if (!ok) return got === null ? null : 'read text that JSON.parse rejects';
  if (depthOf(want) > kMaxJsonDepth) return got === null ? null : 'read nesting deeper than its limit';
  if (got === null) return 'rejected text that JSON.parse reads';
  return differ(valueOf(got), want, '') || placesWrong(s, got);
}

const esc = (t) => t.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&');

// Null when splitMultipart's answer mp on latin-1 text s is the one the
// grammar gives, else what went wrong: the first delimiter after a part's
// start ends it, the text between parts is a delimiter line, headers run
// to the first empty line, and nothing is left out.
function multipartWrong(s, mp) {
  const open = /^[\r\n]*--([\x20-\x7e]*?)[ \t]*\r\n/.exec(s);
  const boundary = open && open[1].length >= 1 && open[1].length <= 70 && !/[ \t]$/.test(open[1]) ? open[1] : null;
  if (boundary === null) return mp === null ? null : 'read a body without an opening delimiter';
  if (mp === null) return 'rejected a body with an opening delimiter';
  if (mp.boundary !== boundary) return `boundary ${JSON.stringify(mp.boundary)}`;
  const delim = new RegExp(`\r\n--${esc(boundary)}(--|[ \t]*\r\n)`, 'g');
  let at = open[0].length;
  for (const [k, p] of mp.parts.entries()) {
    if (p.start !== at) return `part ${k} starts at ${p.start}, not ${at}`;
    delim.lastIndex = at;
    const m = delim.exec(s);
    if ((m ? m.index : s.length) !== p.end) return `part ${k} ends at ${p.end}, not ${m ? m.index : s.length}`;
    const last = k === mp.parts.length - 1;
    if (!m !== (last && !mp.closed) || (m && (m[1] === '--') !== last)) return `part ${k}: delimiter ${m && JSON.stringify(m[0])}, closed ${mp.closed}`;
    if (m) at = m.index + m[0].length;
    const seg = s.slice(p.start, p.end), blank = seg.startsWith('\r\n') ? 0 : seg.indexOf('\r\n\r\n');
    const lines = blank > 0 ? seg.slice(0, blank).split('\r\n') : [];
    const body = blank < 0 ? p.start : p.start + blank + (blank ? 4 : 2);
    if (p.body[0] !== body || p.body[1] !== p.end) return `part ${k} body ${p.body}, not ${[body, p.end]}`;
    let h = p.start;
    const want = lines.map((line) => {
      const c = line.indexOf(':'), trim = (t) => t.replace(/^[ \t]+|[ \t]+$/g, '');
      const row = c < 0 ? [line, ''] : [trim(line.slice(0, c)), trim(line.slice(c + 1))];
      row.push(h, h + line.length);
      h += line.length + 2;
      return row;
    });
    const d = differ(p.headers.map((x) => [x.name, x.value, x.start, x.end]), want, `part ${k} headers`);
    if (d) return d;
  }
  const epilogue = mp.closed ? [at, s.length] : [s.length, s.length];
  if (mp.epilogue[0] !== epilogue[0] || mp.epilogue[1] !== epilogue[1]) return `epilogue ${mp.epilogue}, not ${epilogue}`;
  return null;
}

// ---- one large input against many small ones ----------------------------------

const kGrowth = [
  ['json: a number of n digits in an array', (n) => `{"k":[${'1'.repeat(n)},1]}`],
  ['json: numbers', (n) => '[' + '12345,'.repeat(n / 6) + '1]'],
  ['json: a string of escapes', (n) => '"' + '\\n\\u00e9a'.repeat(n / 9) + '"'],
  ['json: an unterminated string', (n) => '["' + 'a'.repeat(n)],
  ['json: members with one key', (n) => '{' + '"a":1,'.repeat(n / 6) + '"a":1}'],
  ['json: distinct keys', (n) => '{' + Array.from({ length: n / 12 }, (_, i) => `"k${i}":1`).join(',') + '}'],
  ['json: whitespace', (n) => '[' + ' '.repeat(n) + ']'],
  ['json: nesting 200 deep, again and again', (n) => '[' + ('['.repeat(200) + ']'.repeat(200) + ',').repeat(n / 401) + '1]'],
  ['json: nesting past the depth limit', (n) => '[{"a":'.repeat(n / 6)],
  ['multipart: parts', (n) => '--b\r\n' + 'A: 1\r\n\r\nxy\r\n--b\r\n'.repeat(n / 18) + '\r\n--b--'],
  ['multipart: boundary look-alikes', (n) => `--${'q'.repeat(70)}\r\n\r\n` + `\r\n--${'q'.repeat(69)}X`.repeat(n / 74)],
  ['multipart: CR bytes', (n) => '--b\r\n' + '\r'.repeat(n)],
  ['multipart: header lines without an empty line', (n) => '--b\r\n' + 'A: 1\r\n'.repeat(n / 6)],
  ['multipart: a long header line', (n) => '--b\r\nA: ' + 'x'.repeat(n) + '\r\n\r\nbody\r\n--b--'],
];

// CPU time, so that other processes on a busy machine, which stretch a
// long run more often than a short one, do not count: the best of three.
// Every answer is kept until the end, so that the garbage collector has as
// much to keep alive after 64 small reads as after one large one.
function cpuMs(f, times) {
  let best = Infinity;
  for (let run = 0; run < 3; run++) {
    const kept = [];
    const t0 = process.cpuUsage();
    for (let k = 0; k < times; k++) kept.push(f());
    const t = process.cpuUsage(t0);
    best = Math.min(best, (t.user + t.system) / 1000);
  }
  return best;
}

// ---- jobs a worker runs ---------------------------------------------------

const kJobs = {
  json: ({ texts, maxDepth }) => texts.map((s, k) => (kJobs.tick(k), parseJson(s, maxDepth))),
  // How deep the first element of each tree goes (trees too deep to post).
  depths: ({ texts, maxDepth }) => texts.map((s, k) => {
    kJobs.tick(k);
    let d = 0;
    for (let x = parseJson(s, maxDepth); x; x = x.kids[0]) d++;
    return d;
  }),
  multipart: ({ texts }) => texts.map((s, k) => (kJobs.tick(k), splitMultipart(bytes(s)))),
  checkJson: ({ seed }) => check(jsonInputs(seed), jsonWrong),
  checkMultipart: ({ seed }) => {
    const wrong = (s) => {
      const mp = splitMultipart(bytes(s));
      const w = multipartWrong(s, mp);
      if (w) return w;
      // The JSON parts, read as the page reads them.
      for (const p of mp ? mp.parts : []) {
        if (!p.headers.some((h) => /json/i.test(h.value))) continue;
        let text;
        try { text = new TextDecoder('utf-8', { fatal: true }).decode(bytes(s.slice(p.body[0], p.body[1]))); } catch { continue; }
        const j = jsonWrong(text);
        if (j) return `JSON part: ${j}`;
      }
      return null;
    };
    return check(multipartInputs(seed), wrong);
  },
  growth: () => kGrowth.map(([what, make], k) => {
    kJobs.tick(k);
    const read = what.startsWith('json') ? (s) => () => parseJson(s) : (s) => { const u = bytes(s); return () => splitMultipart(u); };
    // The same number of bytes either way: 64 small inputs, one large.
    const small = read(make(1 << 11)), big = read(make(1 << 17));
    cpuMs(small, 8);
    const ts = cpuMs(small, 64), tb = cpuMs(big, 1);
    return { what, small: ts, big: tb, growth: tb / Math.max(ts, 0.1) };
  }),
};

// Reads every input; returns the first few wrong answers.
function check(inputs, wrong) {
  const failures = [];
  for (const [k, s] of inputs.entries()) {
    kJobs.tick(k);
    const w = wrong(s);
    if (w && failures.length < 5) failures.push(`input #${k} ${shown(s)}: ${w}`);
  }
  return failures;
}

// Runs a job in a worker; rejects, naming the input, when one input has
// been read for kStuckMs.
function inWorker(job, args, describe) {
  const progress = new Int32Array(new SharedArrayBuffer(4));
  const worker = new Worker(new URL(import.meta.url), { workerData: { job, args, progress } });
  return new Promise((resolve, reject) => {
    let seen = -1, since = performance.now();
    const watch = setInterval(() => {
      const k = Atomics.load(progress, 0);
      if (k !== seen) { seen = k; since = performance.now(); return; }
      if (performance.now() - since < kStuckMs) return;
      clearInterval(watch);
      worker.terminate();
      reject(new Error(`${job}: input #${k - 1} still being read after ${kStuckMs} ms: ${describe(k - 1)}`));
    }, 50);
    worker.once('message', (m) => { clearInterval(watch); worker.terminate(); resolve(m); });
    worker.once('error', (e) => { clearInterval(watch); reject(e); });
  });
}
const shown = (s) => JSON.stringify(s.length > 160 ? s.slice(0, 160) + '...' : s);
const readJson = (texts, maxDepth) => inWorker('json', { texts, maxDepth }, (k) => shown(texts[k]));
const readMultipart = (texts) => inWorker('multipart', { texts }, (k) => shown(texts[k]));

// ---- the tests ----------------------------------------------------------------

// A tree as [type, key, value, st, en, kst, shadowed, kids...], for
// comparing with a tree written out; a long value as its first characters
// and its length.
function flat(x) {
  if (x === null) return null;
  const v = typeof x.v === 'string' && x.v.length > 40 ? `${x.v.slice(0, 3)}...(${x.v.length})` : x.v;
  return [x.t, x.key, v, x.st, x.en, x.kst, x.shadowed, ...x.kids.map(flat)];
}

if (isMainThread) {
  test('JSON bodies that froze the page or lost members: read whole, the last of a key marked as its value', async () => {
    const n401 = '1'.repeat(401), n450 = '1'.repeat(450), n4000 = '1'.repeat(4000);
    const [s401, s450, s4000] = ['111...(401)', '111...(450)', '111...(4000)'];
    const cases = [
      ['a number past 400 digits in an array', `{"k":[${n401},1]}`,
        ['o', null, null, 0, 411, 0, false,
          ['a', 'k', null, 5, 410, 1, false, ['d', null, s401, 6, 407, 6, false], ['d', null, '1', 408, 409, 408, false]]]],
      ['a number of 4000 digits, then another member', `{"k":[${n4000}],"z":"q"}`,
        ['o', null, null, 0, 4016, 0, false,
          ['a', 'k', null, 5, 4007, 1, false, ['d', null, s4000, 6, 4006, 6, false]], ['s', 'z', 'q', 4012, 4015, 4008, false]]],
      ['members after a long number (ProblemDetails)', `{"a":${n450},"b":"x","status":500,"title":"T"}`,
        ['o', null, null, 0, 489, 0, false, ['d', 'a', s450, 5, 455, 1, false], ['s', 'b', 'x', 460, 463, 456, false],
          ['d', 'status', '500', 473, 476, 464, false], ['s', 'title', 'T', 485, 488, 477, false]]],
      ['duplicate keys: every member shown, the earlier ones shadowed', '{"status":400,"title":"A","status":500,"title":"B"}',
        ['o', null, null, 0, 51, 0, false, ['d', 'status', '400', 10, 13, 1, true], ['s', 'title', 'A', 22, 25, 14, true],
          ['d', 'status', '500', 35, 38, 26, false], ['s', 'title', 'B', 47, 50, 39, false]]],
      ['keys that name Object.prototype members', '{"__proto__":{},"constructor":1}',
        ['o', null, null, 0, 32, 0, false, ['o', '__proto__', null, 13, 15, 1, false], ['d', 'constructor', '1', 30, 31, 16, false]]],
      ['a scalar with whitespace around it', ' \t\r\n"x\\u00e9\\ud83d\\ude00\\/\\b\\f\\n\\r\\t\\"\\\\" ',
        ['s', null, 'x\u00e9\u{1f600}/\b\f\n\r\t"\\', 4, 41, 4, false]],
      ['numbers as written', '[-0,0.5e-7,1E+2]',
        ['a', null, null, 0, 16, 0, false, ['d', null, '-0', 1, 3, 1, false], ['d', null, '0.5e-7', 4, 10, 4, false], ['d', null, '1E+2', 11, 15, 11, false]]],
    ];
    const got = await readJson(cases.map((c) => c[1]));
    for (const [k, [what, , want]] of cases.entries()) assert.deepEqual(flat(got[k]), want, what);
  });

  test('JSON.parse rejects it, so the reader gives null, never part of a tree', async () => {
    const texts = ['', ' ', '{', '{"a":1', '{"a":1,}', '{,}', '[1,]', '[,1]', '[01]', '[1.]', '[.5]', '[1e]', '[1e+]', '[-]', '[+1]',
      '[Infinity]', '[NaN]', '["\\x"]', '["\\u12"]', '["\\u12g4"]', '["a\nb"]', '["\t"]', '"\\', '"', '{"a" 1}', '{a:1}', '{"a":1 "b":2}',
      '[1]x', '[1] [2]', '\ufeff[1]', '[1]\u00a0', 'tru', 'nul', 'True', "['a']", `{"k":[${'1'.repeat(401)}`, `{"k":[${'1'.repeat(401)},`,
      '{internet}', '{"a":1}}', '[1]]', '{"a":[}', '[{]}'];
    for (const s of texts) assert.throws(() => JSON.parse(s), `JSON.parse reads ${JSON.stringify(s)}: not a case for this table`);
    const got = await readJson(texts);
    assert.deepEqual(got, texts.map(() => null));
  });

  test(`containers nest ${kMaxJsonDepth} deep; deeper gives null unless the caller lifts the limit`, async () => {
    const texts = [256, 257, 20000].map((d) => '['.repeat(d) + ']'.repeat(d));
    const depths = (maxDepth) => inWorker('depths', { texts, maxDepth }, (k) => `${texts[k].length / 2} deep`);
    assert.deepEqual(await depths(undefined), [256, 0, 0]);
    assert.deepEqual(await depths(Infinity), [256, 257, 20000]);
  });

  test('multipart bodies: look-alike and cut-off delimiters stay in the body, nothing after them is lost', async () => {
    // [what, body, boundary, closed, epilogue, parts as [headers, body]]
    const cases = [
      ['a JSON part with a number past 400 digits', `--b\r\nContent-Type: application/json\r\n\r\n{"k":[${'1'.repeat(401)},1]}\r\n--b--\r\n`,
        'b', true, '\r\n', [[[['Content-Type', 'application/json']], `{"k":[${'1'.repeat(401)},1]}`]]],
      ['the boundary followed by other bytes is body', '--b\r\n\r\nAB\r\n--bX\r\nCD\r\n--b-\r\n--b--\r\n',
        'b', true, '\r\n', [[[], 'AB\r\n--bX\r\nCD\r\n--b-']]],
      ['a delimiter cut off by the end of the frame is body', '--b\r\nA: 1\r\n\r\nAB\r\n--b',
        'b', false, '', [[[['A', '1']], 'AB\r\n--b']]],
      ['a delimiter line cut before its CR LF is body', '--b\r\n\r\nAB\r\n--b \t',
        'b', false, '', [[[], 'AB\r\n--b \t']]],
      ['spaces after the first boundary are padding, not boundary', '--b \t\r\n\r\nx\r\n--b\t\r\n\r\ny\r\n--b--',
        'b', true, '', [[[], 'x'], [[], 'y']]],
      ['the epilogue is kept', '--b\r\n\r\nx\r\n--b--\r\nepilogue',
        'b', true, '\r\nepilogue', [[[], 'x']]],
      ['header values lose spaces and tabs only', '--b\r\nContent-Id:\t n1 \t\r\nX: a\xa0\r\nno colon \r\n\r\n\r\n--b--',
        'b', true, '', [[[['Content-Id', 'n1'], ['X', 'a\xa0'], ['no colon ', '']], '']]],
      ['a part with no empty line is all body', '--x\r\nA: b\r\njust bytes\r\n--x--',
        'x', true, '', [[[], 'A: b\r\njust bytes']]],
      ['an empty part at the end of the frame', '--b\r\n\r\nx\r\n--b\r\n',
        'b', false, '', [[[], 'x'], [[], '']]],
    ];
    const got = await readMultipart(cases.map((c) => c[1]));
    for (const [k, [what, s, boundary, closed, epilogue, parts]] of cases.entries()) {
      const mp = got[k];
      assert.ok(mp, what);
      assert.deepEqual({
        boundary: mp.boundary, closed: mp.closed, epilogue: s.slice(...mp.epilogue),
        parts: mp.parts.map((p) => [p.headers.map((h) => [h.name, h.value]), s.slice(...p.body)]),
      }, { boundary, closed, epilogue, parts }, what);
    }
    const [part] = got[0].parts;
    const json = await readJson([cases[0][1].slice(...part.body)]);
    assert.deepEqual(json[0].kids[0].kids.map((x) => x.v), ['1'.repeat(401), '1']);
  });

  test('not multipart: no opening delimiter line, or a boundary that cannot be one', async () => {
    const texts = ['{"a":1}', '-x\r\n', '--\r\nx', '--x', '--x\r', `--${'b'.repeat(71)}\r\n\r\nx`, '-- \r\n', '--a b\x01\r\n', '--x\nLF only\n--x--', 'x\r\n--x\r\n'];
    assert.deepEqual(await readMultipart(texts), texts.map(() => null));
  });

  test('generated and mutated JSON bodies: null exactly where JSON.parse throws, else its values, key order and places', async () => {
    const failures = await inWorker('checkJson', { seed: kSeed }, (k) => shown(jsonInputs(kSeed)[k]));
    assert.deepEqual(failures, [], `seed ${kSeed}`);
  });

  test('generated and mutated multipart bodies: split as the grammar says, every byte kept, JSON parts read', async () => {
    const failures = await inWorker('checkMultipart', { seed: kSeed }, (k) => shown(multipartInputs(kSeed)[k]));
    assert.deepEqual(failures, [], `seed ${kSeed}`);
  });

  test('time grows in step with the input: one input 64 times larger takes nowhere near 64 times as long as 64 small ones', async () => {
    const rows = await inWorker('growth', {}, (k) => kGrowth[k][0]);
    for (const r of rows) assert.ok(r.growth < kMaxGrowth, `${r.what}: ${r.small.toFixed(2)} ms CPU for 64 inputs, ${r.big.toFixed(2)} ms for one of the same bytes in all`);
  });
}

// In a worker: run the job asked for, marking each input as it starts.
if (!isMainThread && workerData && workerData.job) {
  const progress = workerData.progress;
  kJobs.tick = (k) => Atomics.store(progress, 0, k + 1);
  parentPort.postMessage(kJobs[workerData.job](workerData.args));
}
