// The frame file checked against the decode: the fields whose bytes the
// frame contradicts, and the banner that says so. The stylesheet takes the
// frame file only when its length and IPv4 header agree with the decode;
// this looks at every other field whose bytes lie in the frame.
import { classes } from "./dom.js";
import { matchesFrame, fieldName } from "./model.js";
import { onActivate } from "./listen.js";

// Protocols encoded in packed bits (PER): a field there may start inside
// a byte, so its value need not be the frame's bytes at its offset. Only
// the protocol's own node, whose bytes are the whole message, is checked.
var PACKED = /^(ngap|s1ap|x2ap|xnap|f1ap|e1ap|nr-rrc|lte-rrc|per)$/;

function protoOf(n) {
  for (var a = n.parent; a; a = a.parent) if (a.el.classList.contains(classes.protocol)) return fieldName(a);
  return "";
}
// In-frame fields whose value (or the leading bytes the page has of it)
// is not what the frame holds at their offset, in tree order. Fields the
// model already marks as decoded from other bytes (decompressed headers,
// reassembled bodies) and General information are left out.
export function frameDisagreements(model) {
  var nodes = model.nodes, L = model.length, out = [];
  if (!model.framed) return out;
  for (var i = 0; i < nodes.length; i++) {
    var n = nodes[i];
    if (n.nif || n.meta || n.json || !n.hex || !(n.full || n.prefix)) continue;
    if (n.size <= 0 || n.pos < 0 || n.pos + n.size > L || matchesFrame(model, n)) continue;
    if (!n.el.classList.contains(classes.protocol) && PACKED.test(protoOf(n))) continue;
    out.push(n);
  }
  return out;
}

// A banner at the top of the page, after the message line, naming how
// many fields disagree and the first of them, which it selects.
export function frameBanner(model, bad, select) {
  var doc = model.doc, hd = doc.querySelector(".hd");
  if (!bad.length || !hd) return null;
  var first = bad[0], p = doc.createElement("p"), b = doc.createElement("b"), name = doc.createElement("bdi");
  p.className = "bn fm";
  b.textContent = "Bytes and decode disagree.";
  name.textContent = fieldName(first) || "a text item";
  p.appendChild(b);
  p.append(" The frame file holds other bytes than the decode at " + bad.length +
    " field" + (bad.length === 1 ? "" : "s") + " (the first: ");
  p.appendChild(name);
  p.append(", offset " + (first.pos - model.base) +
    "); it may belong to another packet. The byte view shows the frame file's bytes.");
  var h1 = hd.querySelector("h1");
  hd.insertBefore(p, h1 ? h1.nextSibling : hd.firstChild);
  p.setAttribute("role", "link");
  p.tabIndex = 0;
  function go() { select(first, { focus: true }); }
  onActivate(p, go);
  return p;
}
