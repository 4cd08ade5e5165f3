// The compact tree: the rows of protocol scaffolding hidden (PFCP's IE
// Type, IE Length and Spare bits, NGAP's id and criticality) and each NGAP
// IE's wrappers (Item n, ProtocolIE-Field, value) folded away, so that the
// IE's own field stands in their place. What the tree shows, for the
// keyboard and assistive technology, and the toolbar control.
import { ids } from "./dom.js";
import { fieldName, isBranch, labelText, showOf } from "./model.js";
import { on } from "./listen.js";

var kKey = "pkt2html.compact";
// PFCP's IE header rows, and its spare fields, which are scaffolding only
// while zero: a spare bit set is a peer's fault, and stays in view.
var PFCP_SCAFFOLD = /^pfcp\.(ie_type|ie_len)$/, PFCP_SPARE = /^pfcp\..*spare/, NGAP_IE = "ngap.ProtocolIE_Field_element";
var NGAP_IE_HEAD = /^ngap\.(id|criticality)$/, NGAP_VALUE = /^ngap\.\w*value_element$/;

// Whether the IE held by ProtocolIE-Field h folds: its value holds one
// field, the IE's own. An IE tshark decoded no value for (an id NGAP does
// not define) keeps its rows, as its id is all there is to read.
function foldable(h) {
  var v = h.el.lastElementChild, x = v && v.pnode && NGAP_VALUE.test(fieldName(v.pnode)) && v.children;
  return !!x && x.length === 2 && !!x[1].pnode;
}
// Marks each node's part in the compact tree (n.cx): "hide" for a
// scaffolding row (and all below it), "fold" for a wrapper whose children
// take its place, nothing for the rest.
export function compactRoles(model) {
  var nodes = model.nodes;
  for (var i = 0; i < nodes.length; i++) {
    var n = nodes[i], f = n.json ? "" : fieldName(n);
    n.cx = null;
    if (PFCP_SCAFFOLD.test(f) || PFCP_SPARE.test(f) && /^(0+|False)$/.test(showOf(model, n))) n.cx = "hide";
    else if (f === NGAP_IE && foldable(n)) {
      n.cx = "fold";
      var p = n.parent;
      // tshark's "Item 0: id-AMF-UE-NGAP-ID", a text item around the IE alone.
      if (p && !fieldName(p) && /^Item \d+/.test(labelText(p)) && p.el.children.length === 2) p.cx = "fold";
    } else if (n.parent && n.parent.cx === "fold" && fieldName(n.parent) === NGAP_IE) {
      if (NGAP_IE_HEAD.test(f)) n.cx = "hide";
      else if (NGAP_VALUE.test(f)) n.cx = "fold";
    }
  }
  // Classes for the style sheet, once every role is known.
  for (i = 0; i < nodes.length; i++) if (nodes[i].cx) nodes[i].el.classList.add(nodes[i].cx === "fold" ? "fo" : "cx");
}

// The children the tree shows of n (null: the top level), in order: in the
// compact tree a folded child's own shown children in its place, hidden
// ones left out.
export function shownKids(model, n) {
  var out = [], k = n ? n.el.children : model.tree.children;
  for (var i = 0; i < k.length; i++) {
    var c = k[i].pnode;
    if (!c) continue;
    if (!model.compact || !c.cx) out.push(c);
    else if (c.cx === "fold") out = out.concat(shownKids(model, c));
  }
  return out;
}
// The node a shown node sits under in the tree as shown (null: the top).
export function shownParent(model, n) {
  var p = n.parent;
  while (p && model.compact && p.cx === "fold") p = p.parent;
  return p;
}
// The level a node shows at (0 at the top).
export function shownDepth(model, n) {
  var d = 0;
  for (var p = shownParent(model, n); p; p = shownParent(model, p)) d++;
  return d;
}
// Whether the compact tree leaves n out: hidden, folded or under a hidden row.
export function leftOut(model, n) {
  if (!model.compact) return false;
  if (n.cx) return true;
  for (var p = n.parent; p; p = p.parent) if (p.cx === "hide") return true;
  return false;
}

// Shows the compact tree or the full one: the tree's class, each prepared
// row's level and each folded wrapper's role follow; remembered for the
// tab's session as the split is.
export function setCompact(model, on, keep) {
  model.compact = !!on;
  model.tree.classList.toggle("cp", model.compact);
  var nodes = model.nodes;
  for (var i = 0; i < nodes.length; i++) {
    var n = nodes[i];
    if (!n.prep) continue;
    n.lab.setAttribute("aria-level", shownDepth(model, n) + 1);
    if (n.cx === "fold" && isBranch(n)) n.el.setAttribute("role", model.compact ? "none" : "group");
  }
  var b = model.doc.getElementById(ids.compactView);
  if (b) b.setAttribute("aria-pressed", model.compact ? "true" : "false");
  if (keep) { try { sessionStorage.setItem(kKey, model.compact ? "1" : "0"); } catch (e) { /* storage refused: the view still switches */ } }
}

// The toolbar's Compact view button. The compact tree is the default: an
// engineer reads the IEs' values first; the reader's last choice in this
// tab wins. `moved` runs after each switch (the selection is kept in view).
export function bindCompact(model, moved) {
  var b = model.doc.getElementById(ids.compactView), kept = null;
  try { kept = sessionStorage.getItem(kKey); } catch (e) { kept = null; }
  setCompact(model, kept !== "0", false);
  if (!b) return;
  on(b, "click", function () { setCompact(model, !model.compact, true); moved(); });
}
