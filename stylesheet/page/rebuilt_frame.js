// The page without the frame file: when the stylesheet runs by hand on
// someone's PDML, the frame is rebuilt from the bytes the fields carry,
// and a field whose value is not the rebuilt frame's bytes at its offset
// is not in frame.
import { hexVal, HEX2 } from "./bytes.js";
import { matchesFrame, within } from "./model.js";

// PDML carries no frame dump, so the frame is rebuilt from the fields'
// bytes. Lower layers come first in document order and carry the frame,
// so the first field to claim a byte wins.
// Stops as soon as every byte is known, which on a transport carrying
// its payload whole is right after the payload field.
export function rebuildFrame(model) {
  var nodes = model.nodes, bytes = model.bytes, L = model.length, missing = L;
  for (var i = 0; i < nodes.length && missing > 0; i++) {
    var n = nodes[i], h = n.hex, p = n.pos;
    if (!(n.full || n.prefix) || n.inAway || p < 0 || p + n.size > L) continue;
    var m = h.length >> 1;
    for (var j = 0; j < m; j++) {
      if (bytes[p + j] >= 0) continue;
      var v = hexVal(h, 2 * j);
      if (v >= 0) { bytes[p + j] = v; missing--; }
    }
  }
}
// The frame as lower-case hex, "??" for unknown bytes (-1): a field lies
// in the frame when its value is this text at twice its offset.
export function rebuiltFrameHex(bytes) {
  var parts = new Array(bytes.length);
  for (var i = 0; i < bytes.length; i++) parts[i] = bytes[i] < 0 ? "??" : HEX2[bytes[i]];
  return parts.join("");
}
// A field is "not in frame" when its bytes are not the frame's bytes at
// its offset: it ends past the frame, its value differs from the frame
// (decompressed HTTP/2 headers, reassembled bodies, bit-aligned PER
// values), or it is a container whose checked descendants nearly all
// differ (a proto decoded from another data source), or it lies inside
// a node that ends past the frame.
export function markNotInRebuiltFrame(model) {
  var nodes = model.nodes, L = model.length, i, n, a;
  for (i = 0; i < nodes.length; i++) {
    n = nodes[i]; n.ok = 0; n.bad = 0;
    if (n.size <= 0 || n.pos < 0) continue;
    if (n.inAway) { n.nif = true; continue; }
    if (n.pos + n.size > L) { n.nif = true; continue; }
    if (!(n.full || n.prefix)) continue;
    if (!matchesFrame(model, n)) n.nif = true;
    for (a = n.parent; a; a = a.parent) {
      if (a.size > 0 && !(a.full || a.prefix) && within(a, n)) { if (n.nif) a.bad++; else a.ok++; }
    }
  }
  for (i = 0; i < nodes.length; i++) {
    n = nodes[i];
    if (n.size > 0 && !n.nif && !(n.full || n.prefix) && n.bad > 0 && n.ok * 8 < n.bad) n.nif = true;
  }
}

// The whole mode: the frame rebuilt, its hex, and which fields lie in it.
export function useRebuiltFrame(model) {
  rebuildFrame(model);
  model.hex = rebuiltFrameHex(model.bytes);
  markNotInRebuiltFrame(model);
}
