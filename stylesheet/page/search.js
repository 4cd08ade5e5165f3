// Search: the toolbar's field finds every node whose label, filter name or
// value holds the text, opens the folds above each, and steps through
// them with Enter / Shift+Enter and the arrow buttons; "/" focuses it.
import { ids, attributes, classes } from "./dom.js";
import { labelText } from "./model.js";
import { openTo } from "./tree.js";
import { on } from "./listen.js";

// The search's state: the nodes found, the one stepped to, and the
// timer that waits for typing to pause.
export function createSearch(model) {
  var doc = model.doc;
  return { model: model, input: doc.getElementById(ids.search), count: doc.getElementById(ids.searchCount), hits: [], at: -1, timer: 0 };
}
// The query typed (null: blank; "f8 39" finds "f839" too), a node's text.
export function searchQuery(typed) {
  var text = typed.trim().toLowerCase();
  if (!text) return null;
  return { text: text, joined: /^[0-9a-f]{2}(\s+[0-9a-f]{2})+$/.test(text) ? text.replace(/\s+/g, "") : null };
}
export function haystack(label, filterName, show) {
  return (label + "\n" + (filterName || "") + (show ? "\n" + show : "")).toLowerCase();
}
export function matches(hay, query) {
  return hay.indexOf(query.text) >= 0 || query.joined !== null && hay.indexOf(query.joined) >= 0;
}
function hay(n) {
  if (n.hay === null) {
    var el = n.el, s = el.getAttribute(attributes.show), q = n.lab.firstElementChild;
    if (s === null && q && q.className === classes.hiddenShow) s = q.textContent;
    n.hay = haystack(labelText(n), el.getAttribute(attributes.filterName), s);
  }
  return n.hay;
}
function search(S, select) {
  var nodes = S.model.nodes, hits = S.hits;
  for (var i = 0; i < hits.length; i++) hits[i].el.classList.remove("hit", "cur");
  hits = S.hits = []; S.at = -1;
  var query = searchQuery(S.input.value);
  if (!query) { S.count.textContent = ""; return; }
  for (i = 0; i < nodes.length; i++) if (matches(hay(nodes[i]), query)) hits.push(nodes[i]);
  for (i = 0; i < hits.length; i++) { hits[i].el.classList.add("hit"); openTo(S.model, hits[i]); }
  if (hits.length) step(S, 1, select); else S.count.textContent = "no match";
}
function step(S, d, select) {
  var hits = S.hits;
  if (!hits.length) return;
  if (S.at >= 0) hits[S.at].el.classList.remove("cur");
  S.at = (S.at + d + hits.length) % hits.length;
  var n = hits[S.at];
  n.el.classList.add("cur");
  S.count.textContent = (S.at + 1) + " of " + hits.length;
  select(n);
}
// select: the page's select (the tree, the panel, the byte view and the
// permalink together).
export function bindSearch(S, select) {
  var doc = S.model.doc, qi = S.input;
  on(qi, "input", function () {
    clearTimeout(S.timer);
    S.timer = setTimeout(function () { S.timer = 0; search(S, select); }, S.model.nodes.length > 4000 ? 150 : 40);
  });
  on(qi, "keydown", function (e) {
    if (e.key === "Enter") {
      e.preventDefault();
      if (S.timer) { clearTimeout(S.timer); S.timer = 0; search(S, select); if (e.shiftKey) step(S, -1, select); }
      else step(S, e.shiftKey ? -1 : 1, select);
    } else if (e.key === "Escape") { qi.value = ""; search(S, select); }
  });
  on(doc.getElementById(ids.searchPrevious), "click", function () { step(S, -1, select); });
  on(doc.getElementById(ids.searchNext), "click", function () { step(S, 1, select); });
  on(doc, "keydown", function (e) {
    if (e.key !== "/" || e.ctrlKey || e.metaKey || e.altKey) return;
    var t = e.target.tagName;
    if (t === "INPUT" || t === "TEXTAREA") return;
    e.preventDefault(); qi.focus(); qi.select();
  });
}
