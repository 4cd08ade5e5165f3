// Display filters in the form tshark accepts for a field's type, and the
// exact text of a string value. Pure functions of their arguments.
import { pad, hexBytes, utf8, colonHex } from "./bytes.js";

// Longer values give the bare name: a filter that long is of no use.
export const MAX_VALUE = 4096;
export function quote(s) {
  return '"' + s.replace(/[\\"]/g, "\\$&").replace(/[\x00-\x1f\x7f]/g, function (c) {
    return "\\x" + pad(c.charCodeAt(0), 2);
  }) + '"';
}
// "name == value" in the form the field's type takes (type: its class
// in the tree's type list, see the stylesheet): integers and booleans
// ("") bare, True/False as 1/0; strings (s) quoted; bytes (b) colon hex,
// ":ff" for one byte ("ff" alone names a protocol); addresses and the
// like (a) bare. Class n is a name registered with more than one type,
// or of a type that takes no simple value: its bare name matches every
// packet that has the field (pfcp.length, in every PFCP message), so a
// whole number there still gives "name == value" while it is at most 255:
// tshark 4.0 checks the value against the name's first registration,
// which may be one byte wide (pfcp.length), and refuses a larger one. The
// bare name for other values of class n, for a value not of its type's
// shape, and for one too long to be of use.
var INT = /^(-?[0-9]+|0[xX][0-9a-fA-F]+)$/, BOOL = /^(true|false)$/i;
var HEXBYTES = /^[0-9a-fA-F]{2}([:.\- ]?[0-9a-fA-F]{2})*$/, PLAIN = /^[0-9A-Za-z][0-9A-Za-z.:\/_+\-]*$/;
export function filterText(name, type, value) {
  if (value === "" || value.length > MAX_VALUE) return name;
  switch (type || "") {
    case "":
      if (INT.test(value)) return name + " == " + value;
      return BOOL.test(value) ? name + " == " + (value.toLowerCase() === "true" ? 1 : 0) : name;
    case "s": return name + " == " + quote(value);
    case "b":
      if (!HEXBYTES.test(value)) return name;
      var h = value.replace(/[:.\- ]/g, "").toLowerCase();
      return name + " == " + (h.length === 2 ? ":" + h : colonHex(h));
    case "a": return PLAIN.test(value) ? name + " == " + value : name;
    case "n": return /^[0-9]{1,3}$/.test(value) && +value <= 255 ? name + " == " + value : name;
    default: return name;
  }
}
// A string's exact text. tshark 4.0 writes tabs, CRs and LFs into PDML
// attributes unescaped, and XML reading turns each into a space (a CR LF
// pair into one): when the field's bytes, read the same way, give the
// show value, the bytes are the text.
export function exactText(show, hex) {
  var t = hex ? utf8(hexBytes(hex) || new Uint8Array(0)) : null;
  if (t === null || t === show || !/[\t\n\r]/.test(t)) return show;
  return t.replace(/\r\n?/g, "\n").replace(/[\t\n]/g, " ") === show ? t : show;
}
// The length of the well-formed UTF-8 sequence at u[i], or 0 (Unicode's
// table 3-7: no overlong form, surrogate or code point past U+10FFFF).
function sequenceAt(u, i) {
  var b = u[i], n = b < 0x80 ? 1 : b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 0;
  if (n < 2) return n;
  if (i + n > u.length) return 0;
  var lo = b === 0xe0 ? 0xa0 : b === 0xf0 ? 0x90 : 0x80, hi = b === 0xed ? 0x9f : b === 0xf4 ? 0x8f : 0xbf;
  if (u[i + 1] < lo || u[i + 1] > hi) return 0;
  for (var k = 2; k < n; k++) if ((u[i + k] & 0xc0) !== 0x80) return 0;
  return n;
}
// A string that tshark copied from bytes that are not all UTF-8, and that
// pkt2html repaired before rendering (each bad byte became U+FFFD): the
// quoted literal that names those bytes as \xhh, as tshark holds the field
// and so matches it. null when `show` is not that repair of the bytes.
export function repairedLiteral(show, hex) {
  var u = hex ? hexBytes(hex) : null, text = "", lit = "";
  for (var i = 0, n; u && i < u.length; i += n || 1) {
    n = sequenceAt(u, i);
    var s = n ? utf8(u.subarray(i, i + n)) : "\uFFFD";
    text += s;
    lit += n ? quote(s).slice(1, -1) : "\\x" + pad(u[i], 2);
  }
  return u && text === show ? '"' + lit + '"' : null;
}
// For a member of a JSON body the page decoded itself tshark has no
// json fields; the field holding the body contains the member's text.
export function containsFilter(name, type, text) {
  if (!name || (type !== "b" && type !== "s") || text === "" || text.length > MAX_VALUE) return "";
  return name + " contains " + quote(text);
}
