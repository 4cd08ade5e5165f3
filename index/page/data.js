// Reading the index's data (index.json's text, which the page carries in a
// <template>): parsed, its format checked, and every member the page uses
// given its type, so that the views never meet a missing or odd value.
export const kFormat = "pkt2html-index/1";

function text(v) { return typeof v === "string" ? v : typeof v === "number" && isFinite(v) ? String(v) : ""; }
function textOrNull(v) { return v === null || v === undefined ? null : text(v); }
function list(v) { return Array.isArray(v) ? v : []; }
function index(v, n) { return typeof v === "number" && v >= 0 && v < n && Math.floor(v) === v ? v : null; }
function lane(v) { return typeof v === "number" && v >= 0 && Math.floor(v) === v ? v : null; }
// keys: { name: [values] }, every value text.
function keys(v) {
  var out = {};
  if (!v || typeof v !== "object" || Array.isArray(v)) return out;
  for (var k in v) {
    if (Object.prototype.hasOwnProperty.call(v, k)) out[k] = list(v[k]).map(text);
  }
  return out;
}
var kOutcomes = { ok: 1, fail: 1, c4xx: 1, c5xx: 1 };
function outcome(v) { return typeof v === "string" && kOutcomes[v] ? v : null; }
export function isFailure(outcome) { return outcome === "fail" || outcome === "c4xx" || outcome === "c5xx"; }

function readPage(p, n) {
  p = p && typeof p === "object" ? p : {};
  var o = outcome(p.outcome);
  return {
    file: text(p.file),
    time: typeof p.time === "number" && isFinite(p.time) ? p.time : null,
    iface: text(p.iface),
    proto: text(p.proto),
    title: text(p.title),
    name: text(p.name) || text(p.title) || text(p.file),
    msg: list(p.msg).map(text),
    src: text(p.src),
    dst: text(p.dst),
    sport: textOrNull(p.sport),
    dport: textOrNull(p.dport),
    from: lane(p.from),
    to: lane(p.to),
    outcome: o,
    cause: textOrNull(p.cause),
    failure: p.failure === true || isFailure(o),
    role: p.role === "request" || p.role === "response" ? p.role : null,
    pair: index(p.pair, n),
    anchor: textOrNull(p.anchor),
    ue: textOrNull(p.ue),
    session: textOrNull(p.session),
    keys: keys(p.keys),
    http: list(p.http).map(function (h) {
      h = h && typeof h === "object" ? h : {};
      return [h.stream, h.method, h.path, h.authority, h.status, h.location].map(text).filter(Boolean);
    }),
  };
}

function readGroup(g, n) {
  g = g && typeof g === "object" ? g : {};
  var last = g.last && typeof g.last === "object" ? g.last : null;
  return {
    id: text(g.id),
    ue: textOrNull(g.ue),
    label: text(g.label) || text(g.id),
    keys: keys(g.keys),
    pages: [],
    sessions: list(g.sessions).map(text),
    last: last ? { page: index(last.page, n), name: text(last.name), outcome: outcome(last.outcome), cause: textOrNull(last.cause) } : null,
  };
}

// The index from its JSON text: { index } or { error }.
export function readIndex(json) {
  var d;
  try { d = JSON.parse(json); } catch (e) { return { error: "The index data is not JSON." }; }
  if (!d || typeof d !== "object" || Array.isArray(d)) return { error: "The index data is not an object." };
  if (d.format !== kFormat) return { error: "The index data is of format " + JSON.stringify(text(d.format)) + ", not " + kFormat + "." };
  var raw = list(d.pages), n = raw.length;
  var pages = raw.map(function (p) { return readPage(p, n); });
  var ues = list(d.ues).map(function (g) { return readGroup(g, n); });
  var sessions = list(d.sessions).map(function (g) { return readGroup(g, n); });
  // A group's pages are those that name it, so that a group and its
  // pages never disagree, whatever the group's own list says.
  var byUe = {}, bySession = {};
  pages.forEach(function (p, i) {
    if (p.ue !== null) (byUe[p.ue] = byUe[p.ue] || []).push(i);
    if (p.session !== null) (bySession[p.session] = bySession[p.session] || []).push(i);
  });
  ues.forEach(function (g) { g.pages = byUe[g.id] || []; });
  sessions.forEach(function (g) { g.pages = bySession[g.id] || []; });
  return {
    index: {
      counts: d.counts && typeof d.counts === "object" ? d.counts : {},
      lanes: list(d.lanes).map(function (l, i) {
        l = l && typeof l === "object" ? l : {};
        return { id: lane(l.id) === null ? i : l.id, name: text(l.name) || list(l.addresses).map(text).join(", ") || "?", addresses: list(l.addresses).map(text) };
      }),
      pages: pages,
      ues: ues,
      sessions: sessions,
      skipped: list(d.skipped).map(function (s) {
        s = s && typeof s === "object" ? s : {};
        return { file: text(s.file), reason: text(s.reason), detail: text(s.detail) };
      }),
    },
  };
}
