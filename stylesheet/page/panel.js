// The selected field's panel: its label, filter name, value, display
// filter and bytes, and the buttons that copy them or fold its subtree;
// and the byte view's Copy hex dump.
import { ids } from "./dom.js";
import { placeText, hexDump } from "./bytes.js";
import { fieldName, labelText, showOf, filterOf, fullHex, isBranch } from "./model.js";
import { fragmentOf } from "./fragment.js";
import { foldAll, subtreeText } from "./tree.js";
import { on } from "./listen.js";

// The panel's elements, by their names in dom.json.
var PARTS = ["selectedLabel", "selectedFilterName", "selectedValue", "selectedFilter", "selectedBytes", "copyStatus",
  "copyValue", "copyFilter", "copyBytes", "copySubtree", "copyLink", "copyHexDump", "expandSubtree", "collapseSubtree"];
export function createPanel(model) {
  var P = { model: model };
  PARTS.forEach(function (name) { P[name] = model.doc.getElementById(ids[name]); });
  return P;
}
// What the panel says of n.
export function showField(P, n) {
  var model = P.model, name = fieldName(n);
  P.selectedLabel.textContent = labelText(n);
  P.selectedFilterName.textContent = name || "(text item, no filter name)";
  P.selectedValue.textContent = showOf(model, n);
  P.selectedFilter.textContent = filterOf(model, n);
  P.copyValue.disabled = P.selectedValue.textContent === "";
  P.copyFilter.disabled = P.selectedFilter.textContent === "";
  // A field decoded from other bytes has its offset in those bytes.
  var where = n.nif && n.size > 0 && n.pos >= 0
    ? "offset " + n.pos + " in the bytes it was decoded from, " + n.size + " byte" + (n.size === 1 ? "" : "s")
    : placeText(n.pos, n.size, model.base);
  if (n.nif) where += " \u2014 not in frame: decoded from other bytes than the frame's at this offset (decompressed or reassembled data, or bits copied out of the frame), so no bytes are highlighted";
  P.selectedBytes.textContent = where;
  P.copyStatus.textContent = "";
}
// Which of the copy and subtree buttons n allows.
export function showActions(P, n) {
  P.copyBytes.disabled = !fullHex(P.model, n);
  P.copySubtree.disabled = P.copyLink.disabled = false;
  P.expandSubtree.disabled = P.collapseSubtree.disabled = !isBranch(n);
}
// Puts text on the clipboard and says so in the panel's status line, a
// live region emptied first so that the same copy twice is announced
// twice; where the page may not use the clipboard API, through a
// selected text area.
function copy(P, text, what) {
  var doc = P.model.doc;
  P.copyStatus.textContent = "";
  function done() { P.copyStatus.textContent = what + " copied."; }
  function fallback() {
    var ta = doc.createElement("textarea"), back = doc.activeElement;
    ta.value = text; ta.readOnly = true; ta.className = "cb";
    doc.body.appendChild(ta); ta.select();
    var ok = false;
    try { ok = doc.execCommand("copy"); } catch (e) { ok = false; }
    doc.body.removeChild(ta);
    // Selecting the text area took the focus: it goes back where it was.
    if (back && back.focus) back.focus({ preventScroll: true });
    P.copyStatus.textContent = ok ? what + " copied." : "Copy was refused; select the text above instead.";
  }
  if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).then(done, fallback);
  else fallback();
}
export function bindPanel(P) {
  var model = P.model;
  function cur() { return model.current; }
  on(P.copyValue, "click", function () { if (cur()) copy(P, showOf(model, cur()), "Value"); });
  on(P.copyFilter, "click", function () { if (cur()) copy(P, filterOf(model, cur()), "Filter"); });
  on(P.copyBytes, "click", function () { var h = cur() && fullHex(model, cur()); if (h) copy(P, h, "Bytes"); });
  on(P.copySubtree, "click", function () { if (cur()) copy(P, subtreeText(model, cur()), "Subtree"); });
  on(P.copyLink, "click", function () { if (cur()) copy(P, location.href.split("#")[0] + "#" + fragmentOf(model, cur()), "Link"); });
  on(P.expandSubtree, "click", function () { if (cur()) foldAll(model, cur(), true); });
  on(P.collapseSubtree, "click", function () { if (cur()) foldAll(model, cur(), false); });
  on(P.copyHexDump, "click", function () { copy(P, hexDump(model.bytes.subarray(model.base)), "Hex dump"); });
}
