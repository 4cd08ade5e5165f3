// The frame model: the tree's nodes as records (where each field's bytes
// are and what the page holds of them), the frame's bytes, which fields
// lie in the frame, and what the panel says of a field. The one object
// every part of the page shares; it reads the stylesheet's markup and
// writes none.
import { hexVal, colonHex } from "./bytes.js";
import { filterText, exactText, repairedLiteral } from "./filters.js";
import { ids, attributes, classes, lengths } from "./dom.js";

// The model of one page, from the tree, or on a page without a packet the
// byte view, and the frame's hex when the stylesheet had the frame file.
// Null when the page has neither tree nor byte view.
export function createModel(doc) {
  var tree = doc.getElementById(ids.tree);
  // The frame's bytes as lower-case hex, when the stylesheet had them.
  var fx = doc.getElementById(ids.frameHex), framed = !!fx;
  var box = tree || doc.getElementById(ids.byteView);
  if (!box) return null;
  var length = framed ? fx.textContent.length >> 1 : parseInt(box.getAttribute(attributes.frameLength), 10) || 0;
  // Filter form of each field name that is not an integer ("name:class"
  // pairs; see filterText).
  var types = Object.create(null);
  ((tree && tree.getAttribute(attributes.fieldTypes)) || "").split(" ").forEach(function (t) {
    var k = t.lastIndexOf(":");
    if (k > 0) types[t.slice(0, k)] = t.slice(k + 1);
  });
  return {
    doc: doc,
    tree: tree,
    framed: framed,
    length: length,
    // Bytes in front of the datagram (the cooked header pkt2html adds).
    base: Math.min(length, parseInt(box.getAttribute(attributes.linkHeader), 10) || 0),
    types: types,
    nodes: [],                                   // tree nodes in document order
    bytes: new Int16Array(length).fill(-1),      // frame bytes, -1 where unknown
    hex: framed ? fx.textContent : "",           // the frame as hex ("??" for unknown bytes)
    current: null,                               // the selected node
    focused: null,                               // the node the tree's Tab stop is on
    jsonRoots: [],                               // JSON trees the page decoded itself
  };
}

export function isBranch(n) { return n.el.tagName === "TREE-NODE"; }
export function labelText(n) {
  // Labels the page wrote itself hold each packet text in a <bdi>.
  if (n.json) return n.lab.textContent;
  var f = n.lab.firstChild;
  if (f && f.nodeType === 1 && f.tagName === "BDI") return f.textContent;
  return f && f.nodeType === 3 ? f.nodeValue : "";
}
// The name a node goes by: its filter name, or for a member of a body the
// page decoded, its path there.
export function fieldName(n) { return n.json ? n.json.name : (n.el.getAttribute(attributes.filterName) || ""); }

// ---- reading the tree -------------------------------------------------
// A node's record, from what the stylesheet wrote on its element.
export function addNode(model, el, parent) {
  var nodes = model.nodes, L = model.length;
  var n = { el: el, lab: el.tagName === "TREE-NODE" ? el.firstElementChild : el, parent: parent,
            depth: parent ? parent.depth + 1 : 0, idx: nodes.length, pos: -1, size: 0,
            hex: null, full: false, nif: false, json: null, hay: null, prep: false };
  var p = el.getAttribute(attributes.place), sp = p ? p.indexOf(" ") : -1;
  if (sp > 0) { n.pos = +p.slice(0, sp); n.size = +p.slice(sp + 1) || 0; }
  // Inside a node that ends past the frame: decoded from another buffer
  // (the stylesheet writes no values there either).
  n.inAway = !!parent && (parent.inAway || parent.pos >= 0 && parent.pos + parent.size > L);
  n.meta = parent ? parent.meta : el.getAttribute(attributes.filterName) === "geninfo";
  var v = el.getAttribute(attributes.value), x = n.lab.lastElementChild;
  if (x && x.className === classes.hiddenHex) v = x.textContent;
  n.hex = v || null;
  // Values are complete when they span the field; a shorter one is the
  // leading bytes the stylesheet kept (the contract's value prefixes, with
  // the frame on the page and without).
  n.full = !!v && v.length === 2 * n.size;
  n.prefix = !!v && !n.full && v.length === (model.framed ? lengths.framedValuePrefix : lengths.valuePrefix) && 2 * n.size > v.length;
  el.pnode = n;
  nodes.push(n);
  return n;
}
// Depth-first, document order, without recursion (trees can be deep):
// a branch is entered past its label, and climbing out of one goes
// back to the level of its parent.
export function readTree(model) {
  var tree = model.tree, el = tree.firstElementChild, parent = null;
  while (el) {
    var down = null;
    if (el.tagName === "TREE-NODE") {
      var n = addNode(model, el, parent), s = el.firstElementChild;
      if (s && s.nextElementSibling) { parent = n; down = s.nextElementSibling; }
    } else if (el.tagName === "DIV") addNode(model, el, parent);
    if (down) { el = down; continue; }
    while (el !== tree && !el.nextElementSibling) {
      el = el.parentElement;
      parent = el === tree ? null : el.pnode.parent;
    }
    el = el === tree ? null : el.nextElementSibling;
  }
}

// ---- the frame --------------------------------------------------------
// The frame's bytes from the hex the stylesheet put on the page.
export function readFrameBytes(model) {
  for (var i = 0; i < model.length; i++) model.bytes[i] = hexVal(model.hex, 2 * i);
}
// Whether the frame holds the node's value (or the prefix the page has of
// it) at the node's offset.
export function matchesFrame(model, n) {
  return model.hex.startsWith(n.hex, 2 * n.pos) || model.hex.startsWith(n.hex.toLowerCase(), 2 * n.pos);
}
export function within(a, b) { return b.pos >= a.pos && b.pos + b.size <= a.pos + a.size; }
function differs(model, n) {
  return !!n.hex && (n.full || n.prefix) && !matchesFrame(model, n);
}
// With the frame on the page a field is highlighted by its offset and
// length. It is "not in frame" only when it was decoded from other bytes:
// it ends past the frame or sits inside a node that does (a reassembled
// body), or its value differs from the frame at its offset and it lies
// outside the bytes of its nearest ancestor that has any (HPACK's
// decompressed headers, the bits PER takes out into a buffer of their
// own), or a sibling is such a field and its own value differs too, or
// it is a header field of HPACK whose value differs (the decompressed
// header block, whose offsets can fall anywhere in the frame's range).
// Everything inside such a field is not in frame either. Bit-aligned
// values inside their parent (PER integers and bit strings) stay in.
export function markNotInFrame(model) {
  var nodes = model.nodes, L = model.length, i, n, a;
  for (i = 0; i < nodes.length; i++) {
    n = nodes[i]; n.nif = false; n.foreign = false;
    if (n.parent && (n.parent.foreign || n.parent.gone)) { n.nif = n.gone = true; continue; }
    if (n.size <= 0 || n.pos < 0) continue;
    if (n.inAway || n.pos + n.size > L) { n.nif = true; continue; }
    if (!differs(model, n)) continue;
    for (a = n.parent; a && !(a.size > 0 && a.pos >= 0); a = a.parent);
    if (a && !within(a, n) || n.parent && n.parent.el.getAttribute(attributes.filterName) === "http2.header") {
      n.nif = n.foreign = true;
      if (n.parent) n.parent.foreignKids = true;
    }
  }
  for (i = 0; i < nodes.length; i++) {
    n = nodes[i];
    if (!n.nif && n.parent && n.parent.foreignKids && n.size > 0 && differs(model, n)) n.nif = n.foreign = true;
    else if (n.parent && (n.parent.foreign || n.parent.gone)) n.nif = n.gone = true;
  }
}
// The deepest in-frame field covering byte i (ties go to the later one);
// General information, which spans the whole frame, never.
export function ownerOf(model, i) {
  var nodes = model.nodes, best = null;
  for (var k = 0; k < nodes.length; k++) {
    var n = nodes[k];
    if (!n.nif && !n.meta && n.size > 0 && n.pos <= i && i < n.pos + n.size && (!best || n.depth >= best.depth)) best = n;
  }
  return best;
}
// Hex of the field's bytes: its own value, or the frame when the page
// kept only a prefix. Null when neither is whole.
export function fullHex(model, n) {
  if (n.full) return n.hex;
  if (!n.nif && n.size > 0 && n.pos >= 0 && n.pos + n.size <= model.length) {
    var h = model.hex.substr(2 * n.pos, 2 * n.size);
    return h.indexOf("?") < 0 ? h : null;
  }
  return null;
}

// ---- what the panel says of a field ------------------------------------
// The show value tshark gave (see show and hexShow in dom.json).
export function showOf(model, n) {
  if (n.json) return n.json.v;
  var el = n.el;
  if (el.classList.contains(classes.protocol)) return "";
  var s = el.getAttribute(attributes.show);
  if (s !== null) return s;
  var q = n.lab.firstElementChild;
  if (q && q.className === classes.hiddenShow) return q.textContent;
  if (el.hasAttribute(attributes.hexShow)) {
    var h = fullHex(model, n);
    return h ? colonHex(h) : colonHex(n.hex || "") + "\u2026";
  }
  var t = labelText(n), k = t.indexOf(": ");
  return k >= 0 ? t.slice(k + 2) : t;
}
// Whether tshark cut the label short of the value (the panel has it whole).
export function isCut(model, n) {
  var t = labelText(n);
  if (!/(\u2026|\.\.\.)$/.test(t)) return false;
  // A hex value cut short in the label; no need to spell it out.
  if (n.el.hasAttribute(attributes.hexShow) && n.size > 0) return t.length < 3 * n.size - 1;
  var v = showOf(model, n);
  return v.length > 0 && t.indexOf(v) < 0;
}
// The display filter that selects the field.
export function filterOf(model, n) {
  if (n.json) return n.json.f;
  var el = n.el, x = el.getAttribute(attributes.filter);
  if (x !== null) return x;
  var name = el.getAttribute(attributes.filterName);
  if (!name) return "";
  if (el.classList.contains(classes.protocol)) return name;
  var v = showOf(model, n);
  // A byte string the page has only in part.
  if (/\u2026$/.test(v) && el.hasAttribute(attributes.hexShow)) return name;
  var type = model.types[name];
  var repaired = type === "s" && v.indexOf("\uFFFD") >= 0 ? repairedLiteral(v, fullHex(model, n)) : null;
  if (repaired) return name + " == " + repaired;
  return filterText(name, type, type === "s" ? exactText(v, fullHex(model, n)) : v);
}
