// What the index page lists: its groups (each UE, its PDU sessions under
// it, and the pages of no UE), the failures, and a ladder's rows and lanes.
// Pure functions of the index read by data.js.
import { isFailure } from "./data.js";

function lastOf(index, pages) {
  if (!pages.length) return null;
  var i = pages[pages.length - 1], p = index.pages[i];
  return { page: i, name: p.name, outcome: p.outcome, cause: p.cause };
}
function failuresOf(index, pages) {
  return pages.filter(function (i) { return index.pages[i].failure; });
}
function entry(index, kind, g, label) {
  var failures = failuresOf(index, g.pages);
  return {
    kind: kind, id: g.id, ue: kind === "session" ? g.ue : g.id, label: label, pages: g.pages,
    failures: failures, sessions: g.sessions ? g.sessions.length : 0,
    last: g.last && g.last.page !== null ? g.last : lastOf(index, g.pages),
  };
}

// The groups in the order the list shows them: UEs with a failure first
// (in the index's order, which puts them first already), each followed by
// its sessions, then the rest; the pages of no UE (NG Setup, PFCP
// association and heartbeat, NRF) after the UEs with failures if they
// have one, else last.
export function groupEntries(index) {
  var bySession = {};
  index.sessions.forEach(function (s) { (bySession[s.ue] = bySession[s.ue] || []).push(s); });
  var failing = [], rest = [];
  index.ues.forEach(function (u) {
    var block = [entry(index, "ue", u, u.label)];
    (bySession[u.id] || []).forEach(function (s) { block.push(entry(index, "session", s, s.label)); });
    (block[0].failures.length ? failing : rest).push(block);
  });
  var none = [];
  index.pages.forEach(function (p, i) { if (p.ue === null) none.push(i); });
  if (none.length) {
    var n = entry(index, "none", { id: "", pages: none, sessions: [] }, "Pages of no UE");
    (n.failures.length ? failing : rest).push([n]);
  }
  var out = [];
  failing.concat(rest).forEach(function (b) { out.push.apply(out, b); });
  return out;
}

// Every failing page, in index order: a reject, an unsuccessful outcome,
// a PFCP cause of 64 or more, an HTTP 4xx or 5xx, as the pages mark them.
export function failureList(index) {
  var out = [];
  index.pages.forEach(function (p, i) { if (p.failure || isFailure(p.outcome)) out.push(i); });
  return out;
}

// The entry a page is shown in: its session's if it has one, else its UE's,
// else the entry of the pages of no UE.
export function entryOfPage(entries, index, i) {
  var p = index.pages[i], want = p.session !== null ? ["session", p.session] : p.ue !== null ? ["ue", p.ue] : ["none", ""];
  for (var k = 0; k < entries.length; k++) {
    if (entries[k].kind === want[0] && entries[k].id === want[1]) return k;
  }
  // A session the list does not have: the page's UE.
  for (k = 0; k < entries.length; k++) {
    if (entries[k].kind === "ue" && entries[k].id === p.ue) return k;
  }
  return -1;
}

// The lanes a ladder of these pages needs, in the index's lane order, and
// each lane id's column among them.
export function ladderLanes(index, pages) {
  var used = {};
  pages.forEach(function (i) {
    var p = index.pages[i];
    if (p.from !== null) used[p.from] = true;
    if (p.to !== null) used[p.to] = true;
  });
  var lanes = index.lanes.filter(function (l) { return used[l.id]; });
  var column = {};
  lanes.forEach(function (l, c) { column[l.id] = c; });
  // A lane id the lane list lacks still gets a column, named by its address.
  pages.forEach(function (i) {
    var p = index.pages[i];
    [[p.from, p.src], [p.to, p.dst]].forEach(function (e) {
      if (e[0] !== null && column[e[0]] === undefined) {
        column[e[0]] = lanes.length;
        lanes.push({ id: e[0], name: e[1] || "?", addresses: e[1] ? [e[1]] : [] });
      }
    });
  });
  return { lanes: lanes, column: column };
}

// A ladder's rows: for each page, the seconds since the row before and
// where its partner (request or response) is among the rows: a row
// number, -1 when the partner is not in this ladder, null when it has none.
export function ladderRows(index, pages) {
  var rowOf = {};
  pages.forEach(function (i, r) { rowOf[i] = r; });
  return pages.map(function (i, r) {
    var p = index.pages[i], before = r ? index.pages[pages[r - 1]] : null;
    return {
      page: i,
      dt: before && p.time !== null && before.time !== null ? p.time - before.time : null,
      mate: p.pair === null ? null : rowOf[p.pair] === undefined ? -1 : rowOf[p.pair],
    };
  });
}
