// A ladder's markup: the lane heading (a column per network function) and
// one row per page: number, time, time since the row before, an arrow
// from lane to lane, the message, its outcome and its partner. Packet text
// goes in as text only, each value isolated from the text around it.
import { clock, since, outcomeText } from "./format.js";

// An element of the given tag and class with text, or a <bdi> when the
// text comes from the packets (so that its direction stays its own).
export function span(doc, cls, text) {
  var el = doc.createElement("span");
  if (cls) el.className = cls;
  if (text !== undefined) el.textContent = text;
  return el;
}
export function bdi(doc, cls, text) {
  var el = doc.createElement("bdi");
  if (cls) el.className = cls;
  el.textContent = text;
  return el;
}
// Text for screen readers only.
export function said(doc, text) { return span(doc, "sr", text); }

// The heading sits on the rows' grid, its names over the arrows' column.
export function drawLanes(head, lanes) {
  var doc = head.ownerDocument, names = span(doc, "lh");
  head.textContent = "";
  ["no", "tm", "dt"].forEach(function (c) { head.appendChild(span(doc, c)); });
  lanes.forEach(function (l) {
    var el = span(doc, "lane");
    el.appendChild(bdi(doc, "", l.name));
    el.title = l.addresses.join(", ");
    names.appendChild(el);
  });
  head.appendChild(names);
}

// Fills option el with row r of a ladder.
// ladder: { index, rows, lanes, column, hit (search flags or null) }
export function drawRow(el, ladder, r) {
  var doc = el.ownerDocument, row = ladder.rows[r], p = ladder.index.pages[row.page];
  var n = ladder.lanes.length, a = ladder.column[p.from], b = ladder.column[p.to];
  el.className = "lr" + (p.outcome ? " o-" + p.outcome : "") + (ladder.hit && ladder.hit[row.page] ? " hit" : "");
  el.appendChild(span(doc, "no", String(r + 1)));
  el.appendChild(span(doc, "tm", clock(p.time)));
  el.appendChild(span(doc, "dt", since(row.dt)));
  var area = span(doc, "ar");
  area.setAttribute("aria-hidden", "true");
  var arrow = span(doc, "aw");
  if (a === undefined || b === undefined || a === b) {
    arrow.classList.add("self");
    arrow.style.left = (((a === undefined ? b : a) || 0) + 0.5) / Math.max(n, 1) * 100 + "%";
  } else {
    arrow.classList.add(a < b ? "right" : "left");
    arrow.style.left = (Math.min(a, b) + 0.5) / n * 100 + "%";
    arrow.style.width = Math.abs(a - b) / n * 100 + "%";
  }
  area.appendChild(arrow);
  el.appendChild(area);
  var from = a === undefined ? p.src : ladder.lanes[a].name, to = b === undefined ? p.dst : ladder.lanes[b].name;
  var way = said(doc, ", from ");
  way.appendChild(bdi(doc, "", from || "?"));
  way.appendChild(doc.createTextNode(" to "));
  way.appendChild(bdi(doc, "", to || "?"));
  way.appendChild(doc.createTextNode(", "));
  el.appendChild(way);
  var msg = span(doc, "ms");
  msg.appendChild(bdi(doc, "", p.name));
  if (p.cause) msg.appendChild(bdi(doc, "ca", p.cause));
  // The whole text when the column cuts it short.
  msg.title = p.name + (p.cause ? " \u2014 " + p.cause : "");
  el.appendChild(msg);
  el.appendChild(span(doc, "oc", outcomeText(p.outcome)));
  el.appendChild(mateOf(doc, p, row));
  if (ladder.hit && ladder.hit[row.page]) el.appendChild(said(doc, ", matches the search"));
}

// The partner: the row of the request's response or of the response's
// request, with what it is said in words; a PFCP or HTTP/2 request with
// none, "no reply" (many NGAP procedures have no response).
function mateOf(doc, p, row) {
  var el = span(doc, "pr");
  if (p.role === null) return el;
  var other = p.role === "request" ? "response" : "request";
  if (row.mate === null) {
    if (p.role === "request" && p.proto !== "ngap") el.textContent = "no reply";
    return el;
  }
  el.dataset.mate = String(row.mate);
  if (row.mate < 0) {
    el.textContent = "\u2194 elsewhere";
    el.appendChild(said(doc, ": its " + other + " is not in this ladder"));
  } else {
    el.appendChild(span(doc, "", "\u2194 " + (row.mate + 1))).setAttribute("aria-hidden", "true");
    el.appendChild(said(doc, ", " + other + " in row " + (row.mate + 1)));
  }
  return el;
}
