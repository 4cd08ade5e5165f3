// The tree: rows prepared for assistive technology as they come into
// view, folding, the selection, and the mouse and keyboard (the WAI-ARIA
// tree view pattern).
import { ids } from "./dom.js";
import { isBranch, labelText, isCut } from "./model.js";
import { keepInView, rect } from "./scroll.js";
import { compactMember } from "./json_members.js";
import { shownKids, shownParent, shownDepth, leftOut, setCompact } from "./compact.js";
import { on } from "./listen.js";

// ---- branches ---------------------------------------------------------
// A branch is a <tree-node>: its label a <tree-label>, then its children.
// Unlike <details> and <summary>, these may carry the tree's ARIA roles.
// Its open property works as <details>' does, and a change of it fires a
// "toggle" event (which does not bubble) on the node.
export function defineTreeNode(win) {
  if (win.customElements.get("tree-node")) return;
  win.customElements.define("tree-node", class extends win.HTMLElement {
    get open() { return this.hasAttribute("open"); }
    set open(v) {
      if (!v === !this.hasAttribute("open")) return;
      this.toggleAttribute("open", !!v);
      this.dispatchEvent(new Event("toggle"));
    }
  });
}

// ---- accessibility, prepared as nodes become visible -----------------
// Text with bidi controls (an RLO in a header value, say) is fenced in
// its own isolate so it cannot reorder the marks after it on the line.
var BIDI = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/;
function fence(doc, n) {
  var f = n.lab.firstChild;
  if (!f || f.nodeType !== 3 || !BIDI.test(f.nodeValue)) return;
  var b = doc.createElement("bdi");
  n.lab.insertBefore(b, f);
  b.appendChild(f);
}
function prep(model, n) {
  if (n.prep) return;
  n.prep = true;
  var l = n.lab;
  l.setAttribute("role", "treeitem");
  l.setAttribute("aria-level", shownDepth(model, n) + 1);
  if (l !== (model.focused ? model.focused.lab : null)) l.tabIndex = -1;
  if (isBranch(n)) {
    // The node holds its label and its children's rows, as a group (but
    // for a wrapper the compact tree folds away).
    n.el.setAttribute("role", model.compact && n.cx === "fold" ? "none" : "group");
    l.setAttribute("aria-expanded", n.el.open ? "true" : "false");
  }
  compactMember(model, n);
  fence(model.doc, n);
  if (n.nif) n.el.classList.add("nf");
  if (!n.json && isCut(model, n)) n.el.classList.add("tr");
}
// Prepares every node the container shows, down through open folds.
export function prepVisible(model, container) {
  var st = [container];
  while (st.length) {
    var c = st.pop(), kids = c.children;
    for (var i = 0; i < kids.length; i++) {
      var n = kids[i].pnode;
      if (!n) continue;
      prep(model, n);
      // The compact tree shows a folded wrapper's children, open or not.
      if (isBranch(n) && (n.el.open || model.compact && n.cx === "fold")) st.push(n.el);
    }
  }
}
// The tree's one Tab stop.
export function focusNode(model, n) {
  if (model.focused && model.focused !== n) model.focused.lab.tabIndex = -1;
  model.focused = n; prep(model, n); n.lab.tabIndex = 0;
}

// ---- layout ---------------------------------------------------------------
// Folds are laid out lazily (page.css: content-visibility), each level
// only once its parent has been laid out near the view, so after a scroll
// the rows above a deep row grow into place over one frame per level:
// a reader's click on a row just scrolled to could land, by the time the
// button came up, on the row that moved in under it. A tree small enough
// to lay out whole at once is laid out whole, and its rows stay where
// they are drawn; large trees keep the lazy layout, which keeps them fast.
var kWholeLayoutNodes = 1000;
export function layOutSmallTree(model) {
  if (model.nodes.length <= kWholeLayoutNodes) model.tree.classList.add("whole");
}

// ---- folding ------------------------------------------------------------
// Opens the folds above a node and prepares the rows they show, now
// rather than in the toggle events: their marks can wrap and move the
// rows below, so the node would not stay where it is scrolled to.
export function openTo(model, n) {
  for (var a = n.parent; a; a = a.parent) {
    if (!a.el.open) { a.el.open = true; if (a.prep) prepVisible(model, a.el); }
  }
}
// Fold or unfold a node and everything below it.
export function foldAll(model, n, open) {
  if (!isBranch(n)) return;
  var ds = n.el.getElementsByTagName("tree-node");
  for (var i = 0; i < ds.length; i++) ds[i].open = open;
  n.el.open = open;
  if (open) prepVisible(model, n.el);
}
// Opening everything prepares every node at once: left to the toggle
// events, which come later, the marks that prepared rows gain would
// still be moving rows about after the click. And it has the whole tree
// laid out: folds are laid out only when they come near the view, at
// the height of one row until then (page.css), so with everything
// unfolded, scrolling to a row would bring in others whose real height
// then pushes it on.
function setAll(model, open) {
  var tree = model.tree, ds = tree.getElementsByTagName("tree-node");
  for (var i = 0; i < ds.length; i++) ds[i].open = open;
  tree.classList.toggle("all", open);
  if (open) prepVisible(model, tree);
}
// A node's children, every one, as the full tree shows them.
function allKids(n) {
  var out = [], k = n.el.children;
  for (var i = 0; i < k.length; i++) if (k[i].pnode) out.push(k[i].pnode);
  return out;
}
// A node and its subtree, two spaces a level, every fold included (and
// every row the compact tree leaves out).
export function subtreeText(model, n) {
  var out = [], st = [[n, 0]];
  while (st.length) {
    var w = st.pop(), k = allKids(w[0]);
    out.push("  ".repeat(w[1]) + labelText(w[0]));
    for (var i = k.length - 1; i >= 0; i--) st.push([k[i], w[1] + 1]);
  }
  return out.join("\n") + "\n";
}

// ---- the selection --------------------------------------------------------
// Marks n as the selected node, opens the folds above it, gives it the
// Tab stop, and unless told not to, brings it into view (block: where,
// "center" by default) and focuses it. The panel, the byte view and the
// permalink follow in the page's select (main.js). False when n is null:
// nothing is selected then.
export function selectNode(model, scroller, n, opts) {
  var cur = model.current;
  if (cur) { cur.el.classList.remove("sel"); cur.lab.removeAttribute("aria-selected"); }
  model.current = n;
  if (!n) return false;
  // A row the compact tree leaves out (a byte or a permalink can name
  // one) is shown in the full tree.
  if (leftOut(model, n)) { setCompact(model, false, false); prepVisible(model, model.tree); }
  openTo(model, n);
  n.el.classList.add("sel"); focusNode(model, n); n.lab.setAttribute("aria-selected", "true");
  if (!opts.noScroll) keepInView(scroller, n.lab, opts.block || "center", opts.once);
  if (opts.focus) n.lab.focus({ preventScroll: true });
  return true;
}

// ---- moving about ---------------------------------------------------------
function nodeOf(model, t) {
  for (; t && t !== model.tree; t = t.parentNode) {
    if (t.tagName === "TREE-LABEL") return t.parentNode.pnode || null;
    if (t.pnode) return t.pnode;
  }
  return null;
}
// A node's children as the tree shows them (null: the top level; the
// compact tree folds some wrappers away and leaves some rows out).
function kidsOf(model, n) { return shownKids(model, n); }
function firstKid(model, n) { var k = kidsOf(model, n); return k.length ? k[0] : null; }
function sib(model, n, d) {
  var k = kidsOf(model, shownParent(model, n)), i = k.indexOf(n);
  return i >= 0 ? k[i + d] || null : null;
}
function lastVisible(model, n) {
  while (n && isBranch(n) && n.el.open) { var k = kidsOf(model, n); if (!k.length) break; n = k[k.length - 1]; }
  return n;
}
function nextVisible(model, n) {
  if (isBranch(n) && n.el.open) { var c = firstKid(model, n); if (c) return c; }
  for (var a = n; a; a = shownParent(model, a)) { var s = sib(model, a, 1); if (s) return s; }
  return null;
}
function prevVisible(model, n) { var s = sib(model, n, -1); return s ? lastVisible(model, s) : shownParent(model, n); }

// Mouse and keyboard on the tree, and its Expand all / Collapse all
// buttons. select: the page's select (the tree, the panel, the byte view
// and the permalink together).
export function bindTree(model, select) {
  var tree = model.tree, doc = model.doc;
  on(doc.getElementById(ids.expandAll), "click", function () { setAll(model, true); });
  on(doc.getElementById(ids.collapseAll), "click", function () { setAll(model, false); });
  on(tree, "click", function (e) {
    var n = nodeOf(model, e.target);
    if (!n) return;
    if (isBranch(n) && n.lab.contains(e.target)) {
      // The triangle folds, a double click folds, a plain click selects.
      var x = e.clientX - rect(n.lab).left;
      if (e.detail > 1) { n.el.open = !n.el.open; return; }
      if (x <= 18) n.el.open = !n.el.open;
    }
    select(n, { noScroll: true, focus: true });
  });
  // Moving through the tree selects, as in Wireshark: the panel and the
  // byte view follow.
  function go(n) { if (n) select(n, { focus: true, block: "nearest" }); }
  on(tree, "keydown", function (e) {
    var n = nodeOf(model, e.target);
    if (!n || e.altKey || e.ctrlKey || e.metaKey) return;
    var br = isBranch(n);
    if (e.shiftKey && (e.key === "ArrowRight" || e.key === "ArrowLeft")) {
      foldAll(model, n, e.key === "ArrowRight");
      e.preventDefault();
      return;
    }
    switch (e.key) {
      case "ArrowDown": go(nextVisible(model, n)); break;
      case "ArrowUp": go(prevVisible(model, n)); break;
      case "ArrowRight": if (br) { if (!n.el.open) n.el.open = true; else go(firstKid(model, n)); } break;
      case "ArrowLeft": if (br && n.el.open) n.el.open = false; else go(shownParent(model, n)); break;
      case "Home": go(model.nodes[0]); break;
      case "End": var top = kidsOf(model, null); go(lastVisible(model, top[top.length - 1])); break;
      case "Enter": case " ": select(n, { focus: true, block: "nearest" }); if (br) n.el.open = !n.el.open; break;
      case "*": kidsOf(model, shownParent(model, n)).forEach(function (s) { if (isBranch(s)) s.el.open = true; }); break;
      default: return;
    }
    e.preventDefault();
  });
  on(tree, "toggle", function (e) {
    var n = e.target.pnode;
    if (!n) return;
    if (n.prep) n.lab.setAttribute("aria-expanded", n.el.open ? "true" : "false");
    if (n.el.open && n.prep) prepVisible(model, n.el);
    // A fold closing over the tree's Tab stop takes the stop, and the
    // focus if its row had it, so that neither is left on a hidden row.
    var f = model.focused;
    if (!n.el.open && f && f !== n && n.el.contains(f.el)) {
      var had = f.lab === doc.activeElement;
      focusNode(model, n);
      if (had) n.lab.focus({ preventScroll: true });
    }
  }, true);
}
