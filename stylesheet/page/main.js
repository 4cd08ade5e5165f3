// The page script's start: reads the page into the model, finishes the
// tree (bodies, expert marks), draws the byte view, and wires each part
// to the page's one select. Runs once, at load.
import { ids, attributes } from "./dom.js";
import { createModel, readTree, readFrameBytes, markNotInFrame } from "./model.js";
import { useRebuiltFrame } from "./rebuilt_frame.js";
import { createByteView, buildByteView, highlight, bindByteClicks } from "./byte_view.js";
import { createPermalink, setFragment, applyFragment, bindFragment } from "./fragment.js";
import { createScroller } from "./scroll.js";
import { defineTreeNode, selectNode, focusNode, prepVisible, bindTree, layOutSmallTree } from "./tree.js";
import { compactRoles, bindCompact, leftOut, shownParent } from "./compact.js";
import { createPanel, showField, showActions, bindPanel } from "./panel.js";
import { createSearch, bindSearch } from "./search.js";
import { bindSplit } from "./split.js";
import { decodeBodies } from "./bodies.js";
import { carryExpert, markStatusLines, linkIdentifiers, bodyIdentifiers, cipheredNas, undecodedTail, expertList } from "./header.js";
import { frameDisagreements, frameBanner } from "./frame_check.js";

function start() {
  var doc = document, root = doc.documentElement;
  // Tests and the benchmark wait for this mark.
  function ready() { root.setAttribute(attributes.ready, performance.now().toFixed(1)); }
  root.classList.add("js");
  var model = createModel(doc);
  if (!model) { ready(); return; }
  var view = createByteView(model, doc.getElementById(ids.byteView));
  // A page without a packet shows the frame's bytes, when it has them, and
  // nothing else.
  if (!model.tree) {
    if (model.framed) { readFrameBytes(model); buildByteView(view); }
    ready();
    return;
  }
  defineTreeNode(window);
  var scroller = createScroller(model), panel = createPanel(model), link = createPermalink(model);
  // Selecting a node: the tree, the panel, the byte view and the permalink
  // follow. opts: noScroll, block (where to scroll it, "center" by
  // default), once (bring it into view without watching it), focus.
  var main = doc.querySelector(".mn");
  function select(n, opts) {
    if (!selectNode(model, scroller, n, opts || {})) return;
    // A narrow window shows the side pane as a sheet once there is a
    // selection to show in it (page.css).
    if (main) main.classList.add("hs");
    showField(panel, n);
    highlight(view, n);
    setFragment(link, n);
    showActions(panel, n);
  }
  bindSearch(createSearch(model), select);
  bindTree(model, select);
  bindByteClicks(view, select);
  bindPanel(panel);
  bindFragment(link, select);

  var tree = model.tree;
  tree.setAttribute("role", "tree");
  tree.setAttribute("aria-label", "Packet details");
  readTree(model);
  compactRoles(model);
  // After a switch of view the selection and the Tab stop stay on rows the
  // tree shows.
  bindCompact(model, function () {
    var n = model.current || model.focused;
    while (n && leftOut(model, n)) n = shownParent(model, n) || n.parent;
    if (n && model.current) select(n, { block: "nearest" });
    else if (n) focusNode(model, n);
    prepVisible(model, tree);
  });
  layOutSmallTree(model);
  var disagree = [];
  if (model.framed) {
    readFrameBytes(model);
    markNotInFrame(model);
    disagree = frameDisagreements(model);
  } else {
    useRebuiltFrame(model);
  }
  decodeBodies(model);
  undecodedTail(model);
  carryExpert(model);
  markStatusLines(model);
  buildByteView(view);
  // After the byte view, whose rows the split's first width fits.
  bindSplit(doc);
  if (model.nodes.length) focusNode(model, model.nodes[0]);
  prepVisible(model, tree);
  bodyIdentifiers(model);
  cipheredNas(model);
  linkIdentifiers(model, select);
  expertList(model, select);
  frameBanner(model, disagree, select);
  applyFragment(link, select);
  ready();
}
start();
