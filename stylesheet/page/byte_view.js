// The byte view: the frame drawn as hex and text, 16 bytes a row, the
// selected field's bytes highlighted and a clicked byte marked; a click
// on a byte selects the field that owns it.
import { attributes } from "./dom.js";
import { pad, HEX2, CHR } from "./bytes.js";
import { ownerOf } from "./model.js";
import { revealRow, rect } from "./scroll.js";
import { on } from "./listen.js";

// The cooked header comes first, dimmed and apart, on rows of its own;
// then the datagram, 16 bytes a row, its offsets counted from its first
// byte. A row's offset is in its rowOffset attribute, shown by the style
// sheet; its text
// holds the hex column (48 characters, "xx xx ... xx  xx ... xx") and
// the text column.
// Runs of bytes in a special state (unknown, highlighted, clicked) get an
// <i> each; a plain row is a single text node, which keeps big frames
// cheap to draw.
var HEXW = 48, GAP = 2;
var CLS = ["", "u", "k", "u k", "m", "u m", "k m", "u k m"];
var SPACES = "                                                      ";

// The view's state: its rows ({ el, start, n }), the highlighted byte
// range [lit[0], lit[1]), the clicked byte, and the frame's hex spaced
// out and its text column, made once in a few string calls (build);
// plain rows are cut from them.
export function createByteView(model, el) {
  return { model: model, el: el, pane: el.closest(".sd"), rows: [], lit: [0, 0], mark: -1, spaced: "", text: "" };
}

// The row holding byte i when the frame starts with `base` bytes of
// cooked header.
export function rowOf(base, i) {
  var head = Math.ceil(base / 16);
  return i < base ? i >> 4 : head + ((i - base) >> 4);
}
// Which of a row's bytes the character at column `at` of its text shows
// (0-15), or -1 for the spaces between them.
export function columnByte(at) {
  if (at < HEXW) {
    if ((at < 24 ? at % 3 : (at - 1) % 3) === 2 || at === 23) return -1;
    return at < 24 ? Math.floor(at / 3) : Math.floor((at - 1) / 3);
  }
  return at >= HEXW + GAP ? at - HEXW - GAP : -1;
}

function byteCls(view, i) {
  var lit = view.lit;
  return (view.model.bytes[i] < 0 ? 1 : 0) | (i >= lit[0] && i < lit[1] ? 2 : 0) | (i === view.mark ? 4 : 0);
}
// The row's text when none of its bytes is in a special state, else null.
function plainRow(view, row) {
  var start = row.start, n = row.n, lit = view.lit, mark = view.mark;
  if (start < lit[1] && start + n > lit[0] || (mark >= start && mark < start + n)) return null;
  var h = view.spaced.substr(3 * start, 3 * n - 1);
  if (h.indexOf("?") >= 0) return null;
  if (n > 8) h = h.slice(0, 24) + " " + h.slice(24);
  return h + SPACES.slice(0, HEXW - h.length + GAP) + view.text.substr(start, n);
}
function drawRow(view, r) {
  var doc = view.model.doc, bytes = view.model.bytes;
  var row = view.rows[r], start = row.start, end = start + row.n, segs = [], i, c, k;
  var plain = plainRow(view, row), el = row.el;
  while (el.firstChild) el.removeChild(el.firstChild);
  if (plain !== null) {
    el.append(plain);
    return;
  }
  function add(cls, text) {
    var last = segs[segs.length - 1];
    if (last && last.c === cls) last.t += text; else segs.push({ c: cls, t: text });
  }
  for (i = start; i < end; i++) {
    k = i - start; c = byteCls(view, i);
    if (k) add(byteCls(view, i - 1) === c ? c : 0, k === 8 ? "  " : " ");
    add(c, bytes[i] < 0 ? "??" : HEX2[bytes[i]]);
  }
  var used = (end - start) * 3 - 1 + (end - start > 8 ? 1 : 0);
  add(0, SPACES.slice(0, HEXW - used + GAP));
  for (i = start; i < end; i++) {
    var b = bytes[i];
    add(byteCls(view, i), b < 0 ? "?" : CHR[b]);
  }
  for (i = 0; i < segs.length; i++) {
    if (!segs[i].c) { el.append(segs[i].t); continue; }
    var e = doc.createElement("i");
    e.className = CLS[segs[i].c]; e.textContent = segs[i].t;
    el.appendChild(e);
  }
}
// Draws every row.
export function buildByteView(view) {
  var model = view.model, doc = model.doc, L = model.length, base = model.base, bytes = model.bytes;
  var frag = doc.createDocumentFragment(), w = L - base > 0xffff ? 6 : 4, i, parts = [];
  for (i = 0; i < L; i += 8192) parts.push(String.fromCharCode.apply(null, bytes.subarray(i, Math.min(L, i + 8192))));
  view.text = parts.join("").replace(/[^\x20-\x7e]/g, ".");
  view.spaced = model.hex.replace(/../g, "$& ");
  function addRow(start, n, cls, label) {
    var el = doc.createElement("div");
    el.className = cls;
    el.setAttribute(attributes.rowOffset, label);
    el.rowIndex = view.rows.length;
    view.rows.push({ el: el, start: start, n: n });
    frag.appendChild(el);
    drawRow(view, view.rows.length - 1);
  }
  if (base > 0) {
    var cap = doc.createElement("p");
    cap.className = "lc";
    cap.textContent = "Cooked header (" + base + " bytes), added by pkt2html, not part of the datagram:";
    frag.appendChild(cap);
    for (i = 0; i < base; i += 16) addRow(i, Math.min(16, base - i), "r lh", SPACES.slice(0, w));
    cap = doc.createElement("p");
    cap.className = "lc";
    cap.textContent = "Datagram (" + (L - base) + " bytes):";
    frag.appendChild(cap);
  }
  for (i = base; i < L; i += 16) addRow(i, Math.min(16, L - i), "r", pad(i - base, w));
  view.el.setAttribute(attributes.byteViewBase, base);
  view.el.appendChild(frag);
}
// Draws again the rows of bytes [a0, a1) and [b0, b1).
function redraw(view, a0, a1, b0, b1) {
  var seen = {}, L = view.model.length, base = view.model.base;
  [[a0, a1], [b0, b1]].forEach(function (g) {
    if (g[1] <= g[0]) return;
    for (var r = rowOf(base, Math.max(0, g[0])); r <= rowOf(base, Math.min(L, g[1]) - 1) && r < view.rows.length; r++) if (!seen[r]) { seen[r] = 1; drawRow(view, r); }
  });
}
// Highlights the node's bytes (none when it is not in frame) and scrolls
// the pane to them.
export function highlight(view, n) {
  var old = view.lit, L = view.model.length;
  view.lit = (n && !n.nif && n.size > 0 && n.pos >= 0 && n.pos + n.size <= L) ? [n.pos, n.pos + n.size] : [0, 0];
  redraw(view, old[0], old[1], view.lit[0], view.lit[1]);
  if (view.lit[1] > view.lit[0]) revealRow(view.pane, view.rows[rowOf(view.model.base, view.lit[0])].el);
}
// Which byte a click landed on: the character under the pointer, counted
// from the start of the row's text and mapped through the row layout.
function byteAt(view, x, y) {
  var doc = view.model.doc;
  var cr = doc.caretRangeFromPoint ? doc.caretRangeFromPoint(x, y) : null;
  if (!cr || cr.startContainer.nodeType !== 3) return -1;
  var t = cr.startContainer, el = t.parentNode;
  if (el.tagName === "I") el = el.parentNode;
  if (!el || !el.classList.contains("r")) return -1;
  // The caret sits between characters: take the character whose box
  // holds the pointer, the one after the caret or the one before it.
  var rg = doc.createRange(), at = -1;
  for (var d = 0; d >= -1 && at < 0; d--) {
    var o = cr.startOffset + d;
    if (o < 0 || o >= t.length) continue;
    rg.setStart(t, o); rg.setEnd(t, o + 1);
    var b = rect(rg);
    if (x >= b.left && x < b.right) at = o;
  }
  if (at < 0) return -1;
  for (var n = el.firstChild; n; n = n.nextSibling) {
    var tn = n.nodeType === 3 ? n : n.firstChild;
    if (tn === t) break;
    at += n.textContent.length;
  }
  var row = view.rows[el.rowIndex], k = columnByte(at);
  return k >= 0 && k < row.n ? row.start + k : -1;
}
// A click on a byte marks it and selects the innermost field on it; a
// click that ends a text selection in the view is left to the selection.
export function bindByteClicks(view, select) {
  var hx = view.el;
  on(hx, "click", function (e) {
    var sl = getSelection();
    if (sl && !sl.isCollapsed && hx.contains(sl.anchorNode)) return;   // selecting text to copy
    var i = byteAt(view, e.clientX, e.clientY);
    if (i < 0) return;
    var old = view.mark;
    view.mark = i;
    var o = ownerOf(view.model, i);
    if (o) select(o, { focus: false, block: "nearest", once: true });
    redraw(view, old, old + 1, i, i + 1);
  });
}
