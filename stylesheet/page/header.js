// The header and expert information: identifiers that select their
// field, problem details from a JSON body the page decoded, the expert
// badges' list of every expert item, the Malformed banner, and each
// expert item's severity carried to its ancestors in the tree.
import { ids, attributes, classes } from "./dom.js";
import { labelText, showOf, addNode, fieldName } from "./model.js";
import { plainNas } from "./nas_plain.js";
import { SECURITY } from "./nas_names.js";
import { outcomeClass, failureTitle, problemValue } from "./outcomes.js";
import { onActivate } from "./listen.js";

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
  onActivate(el, go);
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
    // Says what the link selects: a tooltip, and to a screen reader the
    // link's description.
    var f = el.target ? fieldName(el.target) : el.getAttribute(attributes.filterName);
    el.title = "Selects " + (f || "its row") + " in the packet details";
  })(ils[i]);
}
// Identifiers in a JSON body this page decoded (a DATA frame without its
// HEADERS), by key in any case ("Supi" is a SUPI): the values of its
// members that are not placeholders (0, an empty string), shallowest
// first, each once; they join the header identifiers and select their
// member. Problem details
// (status with title or cause at the top) get a row of their own with
// every member, the status marked by class; a failure also goes into the
// page title.
var BODY_IDS = [["SUPI", "supi"], ["SUPI or SUCI", "supiOrSuci"], ["UE ID", "ueId"], ["PEI", "pei"], ["GPSI", "gpsi"],
  ["DNN", "dnn"], ["S-NSSAI", "sNssai"], ["PDU session ID", "pduSessionId"], ["Serving network name", "servingNetworkName"],
  ["Authentication method", "authenticationMethod"], ["NF type", "nfType"], ["NF status", "nfStatus"],
  ["NF instance ID", "nfInstanceId"], ["Cause", "cause"]];
var PD_KEYS = ["type", "title", "status", "detail", "instance", "cause"];
// What a zero or empty member stands for: no value.
var PLACEHOLDER = /^(0|null|)$/;
// The class of an HTTP status, by the rules the stylesheet uses too.
export function statusClass(v) {
  return outcomeClass("httpStatus", v);
}
// The values of the scalar members of problem details, by key.
function scalarValues(m) {
  var out = {};
  for (var k in m) if (m[k] && m[k].el.tagName !== "TREE-NODE") out[k] = m[k].json.v;
  return out;
}
// A failed status header's status line gets its class, and so its colours.
export function markStatusLines(model) {
  for (var i = 0, n, c; (n = model.nodes[i]); i++) {
    c = n.parent && /c[45]xx/.exec(n.parent.el.className);
    if (c && fieldName(n) === "http2.headers.status") n.el.classList.add(c[0]);
  }
}
// The nodes of one decoded body: its root's descendants, which addJson
// adds one after another.
function bodyNodes(model, root) {
  var nodes = model.nodes, out = [];
  for (var i = root.idx + 1; i < nodes.length && nodes[i].depth > root.depth; i++) out.push(nodes[i]);
  return out;
}
// The key of a member of a decoded body, from its path.
function keyOf(n) { var p = n.json ? n.json.name : ""; return p.slice(p.lastIndexOf("/") + 1); }
// What a member shows in the header: a scalar its value, an object its
// scalar members as "key value" (they come after every member of its
// own level, which are added first).
function valueText(nodes, n, i) {
  if (n.el.tagName !== "TREE-NODE") return n.json.v;
  var parts = [];
  for (var k = i + 1; k < nodes.length; k++)
    if (nodes[k].parent === n && nodes[k].el.tagName !== "TREE-NODE") parts.push(keyOf(nodes[k]) + " " + nodes[k].json.v);
  return parts.join(", ");
}
function idList(doc, hd) {
  var dl = hd.querySelector(".ids");
  if (!dl) {
    dl = doc.createElement("dl");
    dl.className = "kv ids";
    dl.setAttribute("aria-label", "Identifiers");
    hd.insertBefore(dl, hd.querySelector("dl.kv"));
  }
  return dl;
}
// A row of an identifier list: its term, then the dd its values go in.
function idRow(doc, cls, term) {
  var div = doc.createElement("div"), dt = doc.createElement("dt");
  if (cls) div.className = cls;
  dt.textContent = term;
  div.append(dt, doc.createElement("dd"));
  return div;
}
function idLink(doc, text, target) {
  var s = doc.createElement("span");
  s.className = "il";
  s.textContent = text;
  s.target = target;
  return s;
}
export function bodyIdentifiers(model) {
  var doc = model.doc, hd = doc.querySelector(".hd"), roots = model.jsonRoots;
  if (!hd || !roots.length) return;
  var hadPd = !!doc.querySelector(".ids .pd"), pdDone = hadPd, found = Object.create(null), rows = [];
  for (var r = 0; r < roots.length; r++) {
    var m = roots[r].members, nodes = bodyNodes(model, roots[r]);
    if (!pdDone && m.status && (m.title || m.cause)) {
      pdDone = true;
      var div = idRow(doc, "pd", "ProblemDetails"), dd = div.lastChild;
      PD_KEYS.forEach(function (k) {
        if (!m[k] || m[k].el.tagName === "TREE-NODE") return;
        if (dd.firstChild) dd.append(", ");
        dd.append(k + " ");
        var s = idLink(doc, m[k].json.v, m[k]);
        if (k === "status" || k === "cause") { var c = statusClass(m.status.json.v); if (c) s.classList.add(c); }
        dd.appendChild(s);
      });
      rows.push(div);
      var cls = statusClass(m.status.json.v), lead = failureTitle(cls, problemValue(scalarValues(m)));
      if (lead) {
        doc.title = lead + doc.title;
        div.classList.add(cls);
      }
    }
    for (var i = 0; i < nodes.length; i++) {
      var n = nodes[i], key = keyOf(n).toLowerCase();
      if (!n.json || n.el.classList.contains("dk")) continue;
      for (var b = 0; b < BODY_IDS.length; b++) {
        if (BODY_IDS[b][1].toLowerCase() !== key) continue;
        // "cause" of problem details is in their row already.
        if (key === "cause" && n.parent === roots[r] && m.status) continue;
        var t = valueText(nodes, n, i);
        if (!PLACEHOLDER.test(t)) (found[key] = found[key] || []).push({ depth: n.depth, node: n, text: t });
      }
    }
  }
  BODY_IDS.forEach(function (b) {
    var f = found[b[1].toLowerCase()];
    if (!f) return;
    var div = idRow(doc, "", b[0]), dd = div.lastChild, seen = Object.create(null);
    // Shallowest first; in document order within a depth (a stable sort).
    f.sort(function (x, y) { return x.depth - y.depth; }).forEach(function (v) {
      if (seen[v.text]) return;
      seen[v.text] = true;
      if (dd.firstChild) dd.append(", ");
      dd.appendChild(idLink(doc, v.text, v.node));
    });
    rows.push(div);
  });
  if (!rows.length) return;
  var dl = idList(doc, hd);
  rows.forEach(function (d) { dl.appendChild(d); });
}

// A ciphered NAS message (security header type 2 or 4): the header says
// what it is, the protection and the sequence number each selecting its
// field. When the bytes after the security header start a plain 5GMM or
// 5GSM message (the null ciphering algorithm leaves the message as it
// was), that message is named too, with where it was read from; otherwise
// its content cannot be read from this packet. Each NAS message of the
// packet gets its row, in the list of the NGAP message that carries it
// when the stylesheet wrote one a message.
var SHT = /^nas[-_]5gs\.security_header_type$/, SQN = /^nas[-_]5gs\.seq_no$/;
export function cipheredNas(model) {
  var doc = model.doc, hd = doc.querySelector(".hd"), nodes = model.nodes;
  if (!hd) return;
  for (var i = 0; i < nodes.length; i++) {
    var n = nodes[i];
    if (n.json || !SHT.test(fieldName(n))) continue;
    var t = showOf(model, n);
    if (t !== "2" && t !== "4") continue;
    var sq = null;
    for (var k = i + 1; k < nodes.length && k < i + 8; k++)
      if (nodes[k].parent === n.parent && SQN.test(fieldName(nodes[k]))) { sq = nodes[k]; break; }
    var div = idRow(doc, "nc", "NAS"), dd = div.lastChild;
    dd.appendChild(idLink(doc, SECURITY[t], n));
    if (sq) {
      dd.append(", SQN ");
      dd.appendChild(idLink(doc, showOf(model, sq), sq));
    }
    var plain = sq ? plainAfter(model, sq) : null;
    if (plain) {
      dd.append(": ");
      dd.appendChild(idLink(doc, plain.names.join(", "), plain.node));
      dd.append(", read from the bytes after the security header, which are null-ciphered or ciphered");
    } else {
      dd.append(": content not readable here");
    }
    messageList(doc, hd, n).appendChild(div);
  }
}
// The identifier list of the outermost protocol around n (an NGAP
// message, by its place), else the header's first.
function messageList(doc, hd, n) {
  var top = null;
  for (var a = n.parent; a; a = a.parent) if (a.el.classList.contains(classes.protocol)) top = a;
  var place = top && top.el.getAttribute(attributes.place), lists = hd.querySelectorAll("dl.ids");
  for (var i = 0; i < lists.length; i++) if (place && lists[i].getAttribute(attributes.place) === place) return lists[i];
  return idList(doc, hd);
}

// The plain message after a security header whose last field is the
// sequence number sq: its names and the node holding its bytes (tshark's
// encrypted data), or null.
function plainAfter(model, sq) {
  var nodes = model.nodes, start = sq.pos + sq.size, proto = sq.parent;
  while (proto && !proto.el.classList.contains(classes.protocol)) proto = proto.parent;
  if (!proto || sq.pos < 0 || !model.framed) return null;
  var names = plainNas(model.bytes, start, proto.pos + proto.size);
  if (!names.length) return null;
  for (var k = sq.idx + 1; k < nodes.length && nodes[k].depth > proto.depth; k++)
    if (nodes[k].pos === start) return { names: names, node: nodes[k] };
  return null;
}

// Bytes an NGAP protocol spans past its PDU, which tshark leaves without
// a field: a row of their own at the end of the protocol, "Undecoded: N
// bytes", selecting exactly them, and a note in the expert summary.
export function undecodedTail(model) {
  var doc = model.doc, nodes = model.nodes, count = nodes.length, found = [];
  model.undecoded = found;
  // A malformed PDU's bytes are those the decoder ran out on, not extra.
  if (model.tree.querySelector("[" + attributes.filterName + '="_ws.malformed"]')) return;
  for (var i = 0; i < count; i++) {
    var p = nodes[i];
    if (fieldName(p) !== "ngap" || !p.el.classList.contains(classes.protocol) || p.pos < 0 || p.size <= 0) continue;
    var end = p.pos + p.size, last = -1;
    for (var k = i + 1; k < count && nodes[k].depth > p.depth; k++)
      if (nodes[k].parent === p && nodes[k].pos >= 0) last = Math.max(last, nodes[k].pos + nodes[k].size);
    if (last < 0 || last >= end) continue;
    var n = end - last, el = doc.createElement("div");
    el.className = "sn ud";
    el.textContent = "Undecoded: " + n + " byte" + (n === 1 ? "" : "s") + " (offsets " + (last - model.base) + "\u2013" + (end - 1 - model.base) + " of the datagram)";
    p.el.appendChild(el);
    var u = addNode(model, el, p);
    u.pos = last; u.size = n;
    u.json = { name: "", v: "", f: "" };
    found.push(u);
  }
  var ex = doc.querySelector(".ex");
  if (!ex || !found.length) return;
  var sn = ex.querySelector(".sn"), c = found.length + (sn ? parseInt(sn.textContent, 10) || 0 : 0);
  if (!ex.querySelector("span")) ex.textContent = "";
  if (!sn) { sn = doc.createElement("span"); sn.className = "sn"; ex.insertBefore(sn, ex.querySelector(".sc")); }
  sn.textContent = c + " note" + (c === 1 ? "" : "s");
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
  if (model.undecoded) items = items.concat(model.undecoded);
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
    sev.textContent = m ? m[1] : n.el.classList.contains("ud") ? "Note" : "";
    grp.className = "xg";
    grp.textContent = m ? m[2] : n.el.classList.contains("ud") ? "Undecoded" : "";
    msg.textContent = m ? m[3] : t;
    // The link is the item's content: a list item may not be a link.
    var a = doc.createElement("span");
    a.className = "xa";
    a.appendChild(sev); a.appendChild(grp); a.appendChild(msg);
    li.appendChild(a);
    linkTo(a, function () { return n; }, select);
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
    onActivate(b, toggle);
  }
  function toggle() {
    list.hidden = !list.hidden;
    for (var k = 0; k < badges.length; k++) badges[k].setAttribute("aria-expanded", list.hidden ? "false" : "true");
  }
}
