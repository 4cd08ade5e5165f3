// Byte maths the page needs everywhere: hex digits, UTF-8, where a field's
// bytes are in words, and the packet as a hex dump. Pure functions of their
// arguments; no page needed.

// The byte a pair of hex digits (either case) at s[i] spells, or -1.
export function hexVal(s, i) {
  var a = s.charCodeAt(i), b = s.charCodeAt(i + 1);
  a = a < 58 ? a - 48 : (a | 32) - 87; b = b < 58 ? b - 48 : (b | 32) - 87;
  return (a >= 0 && a < 16 && b >= 0 && b < 16) ? a * 16 + b : -1;
}
export function pad(v, w) { return v.toString(16).padStart(w, "0"); }
// Two hex digits and the text-column character of every byte value.
export const HEX2 = [];
export const CHR = [];
for (var b = 0; b < 256; b++) {
  HEX2.push(pad(b, 2));
  CHR.push(b >= 32 && b < 127 ? String.fromCharCode(b) : ".");
}
export function colonHex(h) { return h.replace(/(..)(?!$)/g, "$1:"); }
// The bytes hex text spells, or null when a pair is not hex.
export function hexBytes(h) {
  var u = new Uint8Array(h.length >> 1);
  for (var i = 0; i < u.length; i++) { var b = hexVal(h, 2 * i); if (b < 0) return null; u[i] = b; }
  return u;
}
// The text of UTF-8 bytes, or null when they are not UTF-8.
export function utf8(u) {
  try { return new TextDecoder("utf-8", { fatal: true }).decode(u); } catch (e) { return null; }
}
// Positions in text that is UTF-8 in the frame: off[i] is the byte offset
// of character i.
export function utf8Offsets(s) {
  var off = new Int32Array(s.length + 1), b = 0;
  for (var i = 0; i < s.length; i++) {
    off[i] = b;
    var c = s.charCodeAt(i);
    if (c < 0x80) b += 1; else if (c < 0x800) b += 2;
    else if (c >= 0xd800 && c < 0xdc00) { b += 4; off[++i] = b - 2; } else b += 3;
  }
  off[s.length] = b;
  return off;
}
// Where a field's bytes are, numbered from the datagram's first byte:
// the frame holds `base` bytes of cooked header first, which are shown
// apart and not counted.
export function placeText(pos, size, base) {
  if (!(size > 0) || pos < 0) return "none (generated field)";
  var end = pos + size, many = size === 1 ? " byte" : " bytes";
  if (pos >= base) return "offset " + (pos - base) + " (0x" + pad(pos - base, 4) + "), " + size + many;
  if (end <= base) {
    return "cooked header " + (size === 1 ? "byte " + pos : "bytes " + pos + "-" + (end - 1)) +
      " (offset " + (pos - base) + "), added by pkt2html (not part of the datagram)";
  }
  return "the " + base + "-byte cooked header and datagram offsets 0-" + (end - base - 1) + ", " + size + many;
}
// Wireshark's hex dump: offset, 16 bytes in two groups of eight, the
// printable characters; unknown bytes (-1) as ?? and ?.
export function hexDump(bytes) {
  var out = [], w = bytes.length > 0xffff ? 6 : 4;
  for (var r = 0; r < bytes.length; r += 16) {
    var h = "", t = "";
    for (var k = 0; k < 16; k++) {
      var b = r + k < bytes.length ? bytes[r + k] : null;
      h += (k === 8 ? "  " : k ? " " : "") + (b === null ? "  " : b < 0 ? "??" : HEX2[b]);
      if (b !== null) t += b < 0 ? "?" : CHR[b];
    }
    out.push(pad(r, w) + "  " + h + "  " + t);
  }
  return out.join("\n") + (out.length ? "\n" : "");
}
