// The permalink: the URL fragment that names the selected node.
import { fieldName } from "./model.js";

// The fragment names the selected node by filter name, offset and, among
// nodes sharing both, its rank: #ngap.RAN_UE_NGAP_ID@59,
// #json%2Ftitle@96, #@53~1. The offset counts from the datagram's first
// byte, as the panel's does; the cooked header pkt2html puts in front of
// the datagram has negative offsets (#sll.pkttype@-16), and a node with no
// place in the frame none (#frame.number@).
function offsetOf(model, n) { return n.pos < 0 ? "" : String(n.pos - model.base); }
export function fragmentOf(model, n) {
  var nodes = model.nodes, name = fieldName(n), k = 0;
  for (var i = 0; i < nodes.length && nodes[i] !== n; i++) if (nodes[i].pos === n.pos && fieldName(nodes[i]) === name) k++;
  return encodeURIComponent(name) + "@" + offsetOf(model, n) + (k ? "~" + k : "");
}
// The node a fragment names, or null.
export function nodeOfFragment(model, h) {
  var nodes = model.nodes, m = /^#(.*)@(-?\d+)?(?:~(\d+))?$/.exec(h);
  if (!m) return null;
  var name, k = +(m[3] || 0), pos = m[2] === undefined ? -1 : +m[2] + model.base;
  if (m[2] !== undefined && pos < 0) return null;
  try { name = decodeURIComponent(m[1]); } catch (e) { return null; }
  for (var i = 0; i < nodes.length; i++) {
    if (nodes[i].pos === pos && fieldName(nodes[i]) === name && k-- === 0) return nodes[i];
  }
  return null;
}
// The permalink's state: the fragment the page itself last set, which a
// hashchange then need not act on.
export function createPermalink(model) { return { model: model, set: "" }; }
export function setFragment(link, n) {
  link.set = "#" + fragmentOf(link.model, n);
  if (location.hash === link.set) return;
  try { history.replaceState(null, "", link.set); } catch (e) { /* an opaque origin may refuse: the page still works */ }
}
// Selects the node the URL's fragment names, unless the page set it.
export function applyFragment(link, select) {
  if (!location.hash || location.hash === link.set) return;
  var n = nodeOfFragment(link.model, location.hash);
  if (!n) return;
  select(n, { focus: true });
}
export function bindFragment(link, select) {
  addEventListener("hashchange", function () { applyFragment(link, select); });
}
