// The plain 5GS NAS message that may follow a security protected header
// (TS 24.501): under the null ciphering algorithm the bytes after the MAC
// and the sequence number are the message itself, which tshark, not told
// of the cipher, leaves as encrypted data. Pure: bytes in, names out.

import { MM, SM } from "./nas_names.js";

var EPD_MM = 0x7e, EPD_SM = 0x2e, N1_SM_INFORMATION = 1;

function named(table, type) {
  return table[type] + " (0x" + (type < 16 ? "0" : "") + type.toString(16) + ")";
}
// A 5GSM message at bytes[at..end): its name, or null.
function sm(bytes, at, end) {
  if (end - at < 4 || bytes[at] !== EPD_SM || !SM[bytes[at + 3]]) return null;
  return named(SM, bytes[at + 3]);
}

// The messages a plain NAS message at bytes[at..end) holds, as tshark
// names them ("DL NAS transport (0x68)", then the 5GSM message its N1 SM
// container carries): empty when the bytes start no plain 5GMM or 5GSM
// message (they are ciphered, or not NAS). bytes holds numbers 0-255, or
// -1 where unknown.
export function plainNas(bytes, at, end) {
  end = Math.min(end, bytes.length);
  if (at < 0 || end - at < 3) return [];
  if (bytes[at] === EPD_SM) { var s = sm(bytes, at, end); return s ? [s] : []; }
  // A plain 5GMM message: security header type 0 beside a spare half octet.
  if (bytes[at] !== EPD_MM || bytes[at + 1] !== 0 || !MM[bytes[at + 2]]) return [];
  var type = bytes[at + 2], out = [named(MM, type)];
  // UL and DL NAS transport: payload container type, the container (LV-E).
  if ((type === 0x67 || type === 0x68) && end - at >= 6 && (bytes[at + 3] & 0x0f) === N1_SM_INFORMATION) {
    var len = bytes[at + 4] << 8 | bytes[at + 5];
    if (bytes[at + 4] >= 0 && bytes[at + 5] >= 0) {
      var inner = sm(bytes, at + 6, Math.min(end, at + 6 + len));
      if (inner) out.push(inner);
    }
  }
  return out;
}
