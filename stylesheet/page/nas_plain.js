// The plain 5GS NAS message that may follow a security protected header
// (TS 24.501): under the null ciphering algorithm the bytes after the MAC
// and the sequence number are the message itself, which tshark, not told
// of the cipher, leaves as encrypted data. Pure: bytes in, names out.

var MM = {
  0x41: "Registration request", 0x42: "Registration accept", 0x43: "Registration complete",
  0x44: "Registration reject", 0x45: "Deregistration request (UE originating)",
  0x46: "Deregistration accept (UE originating)", 0x47: "Deregistration request (UE terminated)",
  0x48: "Deregistration accept (UE terminated)", 0x4c: "Service request", 0x4d: "Service reject",
  0x4e: "Service accept", 0x4f: "Control plane service request",
  0x50: "Network slice-specific authentication command", 0x51: "Network slice-specific authentication complete",
  0x52: "Network slice-specific authentication result", 0x54: "Configuration update command",
  0x55: "Configuration update complete", 0x56: "Authentication request", 0x57: "Authentication response",
  0x58: "Authentication reject", 0x59: "Authentication failure", 0x5a: "Authentication result",
  0x5b: "Identity request", 0x5c: "Identity response", 0x5d: "Security mode command",
  0x5e: "Security mode complete", 0x5f: "Security mode reject", 0x64: "5GMM status",
  0x65: "Notification", 0x66: "Notification response", 0x67: "UL NAS transport", 0x68: "DL NAS transport",
};
var SM = {
  0xc1: "PDU session establishment request", 0xc2: "PDU session establishment accept",
  0xc3: "PDU session establishment reject", 0xc5: "PDU session authentication command",
  0xc6: "PDU session authentication complete", 0xc7: "PDU session authentication result",
  0xc9: "PDU session modification request", 0xca: "PDU session modification reject",
  0xcb: "PDU session modification command", 0xcc: "PDU session modification complete",
  0xcd: "PDU session modification command reject", 0xd1: "PDU session release request",
  0xd2: "PDU session release reject", 0xd3: "PDU session release command",
  0xd4: "PDU session release complete", 0xd6: "5GSM status",
};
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
