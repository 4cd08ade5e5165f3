// Members of JSON that tshark decoded read as those of JSON the page
// decodes itself: "key: value" for a scalar, "key: {n}" or "key: [n]" for
// an object or an array of n entries, in place of tshark's "Member: key"
// over a fold that has to be opened to see the value.
import { attributes } from "./dom.js";
import { showOf } from "./model.js";

var kMaxValue = 120;   // characters of a value in the label; the panel has it whole
var LITERAL = { "json.value.true": "true", "json.value.false": "false", "json.value.null": "null" };

// The compact label of a member with key `key`, from its children as
// { name: filter name, show: value, entries: children of an object or an
// array }; null when no child is its value.
export function memberLabel(key, kids) {
  for (var i = 0; i < kids.length; i++) {
    var k = kids[i], v;
    if (k.name === "json.value.string") v = JSON.stringify(k.show);
    else if (k.name === "json.value.number") v = k.show;
    else if (LITERAL[k.name]) v = LITERAL[k.name];
    else if (k.name === "json.object") v = "{" + k.entries + "}";
    else if (k.name === "json.array") v = "[" + k.entries + "]";
    else continue;
    if (v.length > kMaxValue) v = v.slice(0, kMaxValue) + "\u2026";
    return key + ": " + v;
  }
  return null;
}

// Relabels node n if it is such a member. Its show value (the key, which
// its filter and its panel use) moves to the show attribute.
export function compactMember(model, n) {
  if (n.json || n.el.getAttribute(attributes.filterName) !== "json.member") return;
  var t = n.lab.firstChild;
  if (!t || t.nodeType !== 3 || t.nodeValue.indexOf("Member: ") !== 0) return;
  var key = showOf(model, n), kids = [], els = n.el.children;
  for (var i = 0; i < els.length; i++) {
    var c = els[i].pnode;
    if (!c) continue;
    var entries = 0;
    for (var e = c.el.firstElementChild; e; e = e.nextElementSibling) if (e.pnode) entries++;
    kids.push({ name: c.el.getAttribute(attributes.filterName), show: showOf(model, c), entries: entries });
  }
  var label = memberLabel(key, kids);
  if (label === null) return;
  if (!n.el.hasAttribute(attributes.show)) n.el.setAttribute(attributes.show, key);
  t.nodeValue = label;
  n.hay = null;
}
