// The header and expert information: identifiers that select their
// field, problem details from a JSON body the page decoded, the expert
// badges' list of every expert item, the Malformed banner, and each
// expert item's severity carried to its ancestors in the tree.
import { ids, attributes } from "./dom.js";
import { labelText } from "./model.js";

// Severity classes of expert items (chat, note, warning, error), and the
// class an ancestor gets for the worst one below it.
var SEV = { sc: 1, sn: 2, sw: 3, se: 4 }, SEVRE = /(?:^| )(s[cnwe])(?: |$)/, ANC = ["", "ac", "an", "aw", "ae"];

export function carryExpert(model) {
  var nodes = model.nodes, rank = new Int8Array(nodes.length), i, a;
  for (i = 0; i < nodes.length; i++) {
    var m = SEVRE.exec(nodes[i].el.className), r = m ? SEV[m[1]] : 0;
    if (!r) continue;
    for (a = nodes[i].parent; a; a = a.parent) { if (rank[a.idx] >= r) break; rank[a.idx] = r; }
  }
  for (i = 0; i < nodes.length; i++) if (rank[i]) nodes[i].el.classList.add(ANC[rank[i]]);
}

// A header value or list item that selects a tree node when clicked or
// activated from the keyboard.
function linkTo(el, find, select) {
  el.setAttribute("role", "link");
  el.tabIndex = 0;
  function go() { var n = find(); if (n) select(n, { focus: true }); }
  el.addEventListener("click", go);
  el.addEventListener("keydown", function (e) { if (e.key === "Enter" || e.key === " ") { e.preventDefault(); go(); } });
}
// First tree node with this filter name and "offset length".
function nodeAt(model, f, p) {
  var nodes = model.nodes;
  for (var i = 0; i < nodes.length; i++) {
    var el = nodes[i].el;
    if (!nodes[i].json && el.getAttribute(attributes.place) === p && el.getAttribute(attributes.filterName) === f) return nodes[i];
  }
  return null;
}
export function linkIdentifiers(model, select) {
  var ils = model.doc.querySelectorAll(".ids .il");
  for (var i = 0; i < ils.length; i++) (function (el) {
    linkTo(el, function () { return el.target || nodeAt(model, el.getAttribute(attributes.filterName), el.getAttribute(attributes.place)); }, select);
  })(ils[i]);
}
// Problem details in a JSON body this page decoded (a DATA frame without
// its HEADERS): title, status and cause join the header identifiers.
export function problemDetails(model) {
  var doc = model.doc, hd = doc.querySelector(".hd"), roots = model.jsonRoots;
  if (!hd || doc.querySelector(".ids .pd")) return;
  for (var r = 0; r < roots.length; r++) {
    var m = roots[r].members;
    if (!m.status || !(m.title || m.cause)) continue;
    var dl = hd.querySelector(".ids");
    if (!dl) {
      dl = doc.createElement("dl");
      dl.className = "kv ids";
      dl.setAttribute("aria-label", "Identifiers");
      hd.insertBefore(dl, hd.querySelector("dl.kv"));
    }
    var div = doc.createElement("div"), dt = doc.createElement("dt"), dd = doc.createElement("dd");
    div.className = "pd";
    dt.textContent = "ProblemDetails";
    ["title", "status", "cause"].forEach(function (k) {
      if (!m[k]) return;
      if (dd.firstChild) dd.appendChild(doc.createTextNode(", "));
      dd.appendChild(doc.createTextNode(k + " "));
      var s = doc.createElement("span");
      s.className = "il";
      s.textContent = m[k].json.v;
      s.target = m[k];
      dd.appendChild(s);
    });
    div.appendChild(dt); div.appendChild(dd); dl.appendChild(div);
    return;
  }
}

// The expert badges open a list of every expert item (severity, group,
// message) that selects its item; the Malformed banner selects its own.
var EXPERT = /^Expert Info \(([^/]*)\/([^)]*)\): ([\s\S]*)$/;
export function expertList(model, select) {
  var doc = model.doc, tree = model.tree;
  var ex = doc.querySelector(".ex"), items = [], i;
  var expert = "[" + attributes.filterName + '="_ws.expert"]', malformed = "[" + attributes.filterName + '="_ws.malformed"]';
  var els = tree.querySelectorAll(expert);
  for (i = 0; i < els.length; i++) if (els[i].pnode) items.push(els[i].pnode);
  var banner = doc.querySelector(".bn");
  if (banner) {
    var mal = tree.querySelector(malformed + " " + expert) || tree.querySelector(malformed);
    if (mal && mal.pnode) linkTo(banner, function () { return mal.pnode; }, select);
  }
  if (!ex || !items.length) return;
  var list = doc.createElement("div"), ol = doc.createElement("ol");
  list.className = "xl"; list.id = ids.expertList; list.hidden = true;
  list.setAttribute("aria-label", "Expert information");
  items.forEach(function (n) {
    var li = doc.createElement("li"), sev = doc.createElement("span"), grp = doc.createElement("span"), msg = doc.createElement("span");
    var t = labelText(n), m = EXPERT.exec(t), cls = SEVRE.exec(n.el.className);
    sev.className = "xs " + (cls ? cls[1] : "sc");
    sev.textContent = m ? m[1] : "";
    grp.className = "xg";
    grp.textContent = m ? m[2] : "";
    msg.textContent = m ? m[3] : t;
    li.appendChild(sev); li.appendChild(grp); li.appendChild(msg);
    linkTo(li, function () { return n; }, select);
    ol.appendChild(li);
  });
  list.appendChild(ol);
  var dl = ex.parentNode.parentNode;        // the header list holding the badges
  dl.parentNode.insertBefore(list, dl.nextSibling);
  var badges = ex.querySelectorAll("span");
  for (i = 0; i < badges.length; i++) {
    var b = badges[i];
    b.setAttribute("role", "button");
    b.setAttribute("aria-controls", ids.expertList);
    b.setAttribute("aria-expanded", "false");
    b.tabIndex = 0;
    b.addEventListener("click", toggle);
    b.addEventListener("keydown", function (e) { if (e.key === "Enter" || e.key === " ") { e.preventDefault(); toggle(); } });
  }
  function toggle() {
    list.hidden = !list.hidden;
    for (var k = 0; k < badges.length; k++) badges[k].setAttribute("aria-expanded", list.hidden ? "false" : "true");
  }
}
