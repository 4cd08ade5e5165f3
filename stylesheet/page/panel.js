// The selected field's panel: its label, filter name, value, display
// filter and bytes, and the buttons that copy them or fold its subtree;
// and the byte view's Copy hex dump.
import { placeText, hexDump } from "./bytes.js";
import { fieldName, labelText, showOf, filterOf, fullHex, isBranch } from "./model.js";
import { fragmentOf } from "./permalink.js";
import { foldAll, subtreeText } from "./tree.js";

// The panel's elements: label (sl), filter name (sf), value (sv), display
// filter (sx), bytes (sb), copy status (cs); the buttons copy value (cv),
// filter (cf), bytes (cb), subtree text (ct), link (cl), hex dump (cd),
// and expand (xs) and collapse (xc) the subtree.
export function createPanel(model) {
  var P = { model: model };
  ["sl", "sf", "sv", "sx", "sb", "cs", "cv", "cf", "cb", "ct", "cl", "xs", "xc", "cd"].forEach(function (id) {
    P[id] = model.doc.getElementById(id);
  });
  return P;
}
// What the panel says of n.
export function showField(P, n) {
  var model = P.model, name = fieldName(n);
  P.sl.textContent = labelText(n);
  P.sf.textContent = name || "(text item, no filter name)";
  P.sv.textContent = showOf(model, n);
  P.sx.textContent = filterOf(model, n);
  P.cv.disabled = P.sv.textContent === "";
  P.cf.disabled = P.sx.textContent === "";
  // A field decoded from other bytes has its offset in those bytes.
  var where = n.nif && n.size > 0 && n.pos >= 0
    ? "offset " + n.pos + " in the bytes it was decoded from, " + n.size + " byte" + (n.size === 1 ? "" : "s")
    : placeText(n.pos, n.size, model.base);
  if (n.nif) where += " \u2014 not in frame: decoded from other bytes than the frame's at this offset (decompressed or reassembled data, or bits copied out of the frame), so no bytes are highlighted";
  P.sb.textContent = where;
  P.cs.textContent = "";
}
// Which of the copy and subtree buttons n allows.
export function showActions(P, n) {
  P.cb.disabled = !fullHex(P.model, n);
  P.ct.disabled = P.cl.disabled = false;
  P.xs.disabled = P.xc.disabled = !isBranch(n);
}
// Puts text on the clipboard and says so in the panel; where the page may
// not use the clipboard API, through a selected text area.
function copy(P, text, what) {
  var doc = P.model.doc;
  function done() { P.cs.textContent = what + " copied."; }
  function fallback() {
    var ta = doc.createElement("textarea");
    ta.value = text; ta.readOnly = true; ta.className = "cb";
    doc.body.appendChild(ta); ta.select();
    var ok = false;
    try { ok = doc.execCommand("copy"); } catch (e) { ok = false; }
    doc.body.removeChild(ta);
    P.cs.textContent = ok ? what + " copied." : "Copy was refused; select the text above instead.";
  }
  if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).then(done, fallback);
  else fallback();
}
export function bindPanel(P) {
  var model = P.model;
  function cur() { return model.current; }
  P.cv.addEventListener("click", function () { if (cur()) copy(P, showOf(model, cur()), "Value"); });
  P.cf.addEventListener("click", function () { if (cur()) copy(P, filterOf(model, cur()), "Filter"); });
  P.cb.addEventListener("click", function () { var h = cur() && fullHex(model, cur()); if (h) copy(P, h, "Bytes"); });
  P.ct.addEventListener("click", function () { if (cur()) copy(P, subtreeText(model, cur()), "Subtree"); });
  P.cl.addEventListener("click", function () { if (cur()) copy(P, location.href.split("#")[0] + "#" + fragmentOf(model, cur()), "Link"); });
  P.xs.addEventListener("click", function () { if (cur()) foldAll(model, cur(), true); });
  P.xc.addEventListener("click", function () { if (cur()) foldAll(model, cur(), false); });
  P.cd.addEventListener("click", function () { copy(P, hexDump(model.bytes.subarray(model.base)), "Hex dump"); });
}
