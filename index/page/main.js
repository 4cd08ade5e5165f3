// Start: reads the index's data from its <template>, draws the summary,
// the failures, the groups and the ladder, and wires choosing, the
// keyboard and search together.
import { ids } from "./ids.js";
import { readIndex } from "./data.js";
import { clock, day, outcomeText } from "./format.js";
import { groupEntries, failureList, entryOfPage, ladderLanes, ladderRows } from "./groups.js";
import { createSearch, matchPages, entryMatches } from "./search.js";
import { createList, resetList, redrawList, selectRow } from "./vlist.js";
import { drawLanes, drawRow, span, bdi, said } from "./ladder.js";
import { showPage } from "./viewer.js";

// Option heights in CSS pixels, as index.css sets them (.lr, .gr).
var kRowHeight = 28, kEntryHeight = 48;

function $(name) { return document.getElementById(ids[name]); }
function plural(n, one, many) { return n + " " + (n === 1 ? one : many); }

function start() {
  var root = document.documentElement;
  var read = readIndex($("data").content.textContent);
  if (read.error) {
    $("summary").textContent = read.error;
    root.dataset.ready = "error";
    return;
  }
  var index = read.index, entries = groupEntries(index), failures = failureList(index);
  var search = createSearch(index);
  // shown: the groups the search leaves; entry: the one in the ladder.
  var state = { shown: entries, failures: failures, hit: null, entry: -1, ladder: null };

  drawSummary(index, entries, failures);
  drawSkipped(index);

  var view = { frame: $("viewer"), info: $("viewerInfo"), open: $("viewerOpen") };
  var rows = createList($("rows"), "row-", kRowHeight, {
    draw: function (el, r) { drawRow(el, state.ladder, r); markMate(el, r); },
    onSelect: function (r) { choose(r); },
    onEnter: function () { view.frame.focus(); },
    onKey: function (e, r) {
      if (e.key !== "p" || r < 0) return false;
      var m = state.ladder.rows[r].mate;
      if (m !== null && m >= 0) selectRow(rows, m);
      return true;
    },
    onClick: function (e, r) {
      var pr = e.target.closest(".pr");
      var m = pr && pr.dataset.mate !== undefined ? Number(pr.dataset.mate) : -1;
      if (m < 0) return false;
      selectRow(rows, m);
      rows.box.focus();
      return true;
    },
  });
  var groups = createList($("groups"), "grp-", kEntryHeight, {
    draw: function (el, k) { drawEntry(el, state.shown[k]); },
    onSelect: function (k) { openEntry(k, -1); },
    onEnter: function () { rows.box.focus(); },
  });
  var fails = createList($("failures"), "fail-", kEntryHeight, {
    draw: function (el, k) { drawFailure(el, index, entries, state.failures[k]); },
    onSelect: function (k) { goToPage(state.failures[k]); },
    onEnter: function () { rows.box.focus(); },
  });

  // The partner of the chosen row is marked as well.
  function markMate(el, r) {
    var cur = rows.current, m = cur >= 0 ? state.ladder.rows[cur].mate : null;
    el.classList.toggle("mate", m === r);
  }
  function choose(r) {
    redrawList(rows);
    showPage(view, index, state.ladder.rows[r].page);
    root.dataset.chosen = String(state.ladder.rows[r].page);
  }
  // Shows entry k of the groups shown in the ladder, with its row of page
  // `page` chosen (or none, -1).
  function openEntry(k, page) {
    var e = state.shown[k];
    state.entry = k;
    var pages = e.pages;
    if (state.hit && $("onlyMatching").checked) pages = pages.filter(function (i) { return state.hit[i]; });
    var lanes = ladderLanes(index, pages);
    state.ladder = { index: index, rows: ladderRows(index, pages), lanes: lanes.lanes, column: lanes.column, hit: state.hit };
    // The lanes' share of the row grows with their number (index.css).
    [rows.box, $("lanes")].forEach(function (el) {
      el.style.setProperty("--lanes", String(Math.max(lanes.lanes.length, 1)));
      el.style.setProperty("--lw", Math.max(lanes.lanes.length, 3) + "fr");
    });
    drawLanes($("lanes"), lanes.lanes);
    var head = $("ladderHead");
    head.textContent = "Ladder: ";
    head.appendChild(bdi(document, "", e.label));
    var note = plural(pages.length, "row", "rows") + (pages.length < e.pages.length ? " of " + e.pages.length + " match the search" : "");
    var first = pages.length ? day(index.pages[pages[0]].time) : "";
    if (first) note += ", " + first + " UTC";
    $("ladderNote").textContent = note;
    var r = -1;
    if (page >= 0) for (var j = 0; j < pages.length; j++) if (pages[j] === page) r = j;
    resetList(rows, pages.length, -1);
    if (r >= 0) selectRow(rows, r);
    root.dataset.entry = String(k);
  }
  // Opens the ladder that holds page i, with its row chosen.
  function goToPage(i) {
    var k = entryOfPage(state.shown, index, i);
    if (k < 0) return;
    selectRow(groups, k, true);
    openEntry(k, i);
  }
  function applySearch() {
    var q = $("search").value;
    state.hit = matchPages(search, q);
    var keep = state.entry >= 0 ? state.shown[state.entry] : null;
    state.shown = entries.filter(function (e) { return entryMatches(state.hit, e); });
    var ueShown = {};
    state.shown.forEach(function (e) { ueShown[e.kind + ":" + e.ue] = true; });
    state.failures = failures.filter(function (i) {
      var p = index.pages[i];
      return !state.hit || state.hit[i] || ueShown[(p.ue === null ? "none:" : "ue:") + (p.ue === null ? "" : p.ue)];
    });
    $("searchNote").textContent = state.hit ? plural(state.shown.length, "group matches", "groups match") : "";
    resetList(fails, state.failures.length, -1);
    var k = keep ? state.shown.indexOf(keep) : -1;
    if (k < 0 && state.shown.length) k = 0;
    resetList(groups, state.shown.length, k);
    if (k >= 0) openEntry(k, -1);
    else { state.ladder = { index: index, rows: [], lanes: [], column: {}, hit: null }; resetList(rows, 0, -1); $("ladderNote").textContent = "No group matches the search."; }
  }

  var timer = 0;
  $("search").addEventListener("input", function () {
    clearTimeout(timer);
    timer = setTimeout(applySearch, 120);
  });
  $("search").addEventListener("keydown", function (e) {
    if (e.key === "Enter") { clearTimeout(timer); applySearch(); groups.box.focus(); }
  });
  $("onlyMatching").addEventListener("change", function () { if (state.entry >= 0) openEntry(state.entry, -1); });

  resetList(fails, failures.length, -1);
  resetList(groups, entries.length, entries.length ? 0 : -1);
  if (entries.length) openEntry(0, -1);
  else resetList(rows, 0, -1);
  root.dataset.ready = "1";
}

function drawSummary(index, entries, failures) {
  var c = index.counts, n = function (k, d) { return typeof c[k] === "number" ? c[k] : d; };
  var ues = entries.filter(function (e) { return e.kind === "ue"; }).length;
  var sessions = entries.filter(function (e) { return e.kind === "session"; }).length;
  $("summary").textContent = [
    plural(n("pages", index.pages.length), "page", "pages"),
    plural(n("ues", ues), "UE", "UEs"),
    plural(n("sessions", sessions), "PDU session", "PDU sessions"),
    plural(failures.length, "failure", "failures"),
    plural(n("skipped", index.skipped.length), "file skipped", "files skipped"),
  ].join(" \u00b7 ");
  $("failuresHead").textContent = "Failures (" + failures.length + ")";
  var box = $("failures");
  box.style.height = Math.min(failures.length, 4.5) * kEntryHeight + 2 + "px";
  box.hidden = !failures.length;
}

function drawSkipped(index) {
  var list = $("skipped"), n = index.skipped.length;
  $("skippedHead").textContent = plural(n, "file", "files") + " skipped" + (n ? ": not pages this index can read" : "");
  index.skipped.forEach(function (s) {
    var li = document.createElement("li");
    li.appendChild(bdi(document, "sf", s.file));
    li.appendChild(span(document, "", ": " + s.reason + (s.detail ? " (" : "")));
    if (s.detail) { li.appendChild(bdi(document, "", s.detail)); li.appendChild(document.createTextNode(")")); }
    list.appendChild(li);
  });
}

function badge(outcome) { return span(document, "oc", outcomeText(outcome)); }

function drawEntry(el, e) {
  el.className = "gr k-" + e.kind;
  var top = span(document, "g1");
  if (e.kind === "session") top.appendChild(said(document, "PDU session: "));
  top.appendChild(bdi(document, "gl", e.label));
  if (e.failures.length) top.appendChild(span(document, "fc", plural(e.failures.length, "failure", "failures")));
  el.appendChild(top);
  var second = span(document, "g2");
  var words = [plural(e.pages.length, "page", "pages")];
  if (e.kind === "ue" && e.sessions) words.push(plural(e.sessions, "session", "sessions"));
  second.appendChild(span(document, "", words.join(", ") + (e.last ? ", last: " : "")));
  if (e.last) {
    second.appendChild(bdi(document, "", e.last.name));
    if (e.last.outcome) { second.appendChild(document.createTextNode(" ")); second.appendChild(badge(e.last.outcome)); }
  }
  el.appendChild(second);
}

function drawFailure(el, index, entries, i) {
  var p = index.pages[i], k = entryOfPage(entries, index, i);
  el.className = "gr fl o-" + (p.outcome || "fail");
  var top = span(document, "g1");
  top.appendChild(bdi(document, "gl", p.name));
  top.appendChild(document.createTextNode(" "));
  top.appendChild(badge(p.outcome || "fail"));
  el.appendChild(top);
  var second = span(document, "g2");
  second.appendChild(span(document, "", clock(p.time) + " "));
  if (p.cause) { second.appendChild(bdi(document, "", p.cause)); second.appendChild(document.createTextNode(", ")); }
  second.appendChild(bdi(document, "", k >= 0 ? entries[k].label : "no UE"));
  el.appendChild(second);
}

start();
