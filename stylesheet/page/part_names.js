// Names for the binary parts of a multipart body: a NAS message from its
// first bytes, and an NGAP part from the JSON member that refers to it by
// Content-Id. Pure functions; the bytes and text come from a packet and
// are read only as far as the fixed header.

// Message types of 5GS mobility management (protocol discriminator 0x7e).
var MM = {
  0x41: "Registration request", 0x42: "Registration accept", 0x43: "Registration complete", 0x44: "Registration reject",
  0x45: "Deregistration request (UE originating)", 0x46: "Deregistration accept (UE originating)",
  0x47: "Deregistration request (UE terminated)", 0x48: "Deregistration accept (UE terminated)",
  0x4c: "Service request", 0x4d: "Service reject", 0x4e: "Service accept", 0x4f: "Control plane service request",
  0x50: "Network slice-specific authentication command", 0x51: "Network slice-specific authentication complete",
  0x52: "Network slice-specific authentication result",
  0x54: "Configuration update command", 0x55: "Configuration update complete",
  0x56: "Authentication request", 0x57: "Authentication response", 0x58: "Authentication reject",
  0x59: "Authentication failure", 0x5a: "Authentication result",
  0x5b: "Identity request", 0x5c: "Identity response",
  0x5d: "Security mode command", 0x5e: "Security mode complete", 0x5f: "Security mode reject",
  0x64: "5GMM status", 0x65: "Notification", 0x66: "Notification response",
  0x67: "UL NAS transport", 0x68: "DL NAS transport"
};
// Message types of 5GS session management (protocol discriminator 0x2e).
var SM = {
  0xc1: "PDU session establishment request", 0xc2: "PDU session establishment accept", 0xc3: "PDU session establishment reject",
  0xc5: "PDU session authentication command", 0xc6: "PDU session authentication complete", 0xc7: "PDU session authentication result",
  0xc9: "PDU session modification request", 0xca: "PDU session modification reject", 0xcb: "PDU session modification command",
  0xcc: "PDU session modification complete", 0xcd: "PDU session modification command reject",
  0xd1: "PDU session release request", 0xd2: "PDU session release reject", 0xd3: "PDU session release command",
  0xd4: "PDU session release complete", 0xd6: "5GSM status"
};
// Security header types of a 5GMM message (low half of its second byte).
var SECURITY = ["", "integrity protected", "integrity protected and ciphered",
  "integrity protected with new 5G NAS security context", "integrity protected and ciphered with new 5G NAS security context"];

function hex2(b) { return (b < 16 ? "0" : "") + b.toString(16); }

// What a NAS message is, from its first bytes u (a Uint8Array): its
// protocol, message type and, for 5GSM, the PDU session; for a protected
// 5GMM message the protection and sequence number, and the message inside
// when it is not ciphered. "" when the bytes are not the start of one.
export function nasName(u) {
  if (!u || u.length < 3) return "";
  if (u[0] === 0x2e) {
    if (u.length < 4) return "";
    var t = SM[u[3]] || "message type 0x" + hex2(u[3]);
    return "5GSM " + t + ", PDU session " + u[1] + (u[2] ? ", PTI " + u[2] : "");
  }
  if (u[0] !== 0x7e) return "";
  var sht = u[1] & 0x0f;
  if (sht === 0) return "5GMM " + (MM[u[2]] || "message type 0x" + hex2(u[2]));
  if (sht >= SECURITY.length || u.length < 7) return "";
  var head = "5GMM " + SECURITY[sht] + ", SQN " + u[6];
  if (sht === 2 || sht === 4) return head + ": content not readable here";
  var inner = nasName(u.subarray(7));
  return inner ? head + ": " + inner : head;
}

// The JSON members that refer to parts by Content-Id, from the tree of a
// JSON part (see json_reader.js): for each Content-Id, the path of the
// member holding it and, where an object on that path says, the NGAP IE
// type (ngapIeType) and the N1 message class (n1MessageClass).
export function partReferences(tree) {
  var refs = Object.create(null);
  if (!tree) return refs;
  var work = [[tree, "", null, null]];
  while (work.length) {
    var w = work.pop(), x = w[0], path = w[1], ie = w[2], cls = w[3];
    if (x.t === "o") {
      for (var k = 0; k < x.kids.length; k++) {
        var c = x.kids[k];
        if (c.key === "ngapIeType" && c.t === "s") ie = c.v;
        if (c.key === "n1MessageClass" && c.t === "s") cls = c.v;
      }
    }
    for (var j = 0; j < x.kids.length; j++) {
      var m = x.kids[j], p = path + (path ? "." : "") + (m.key !== null ? m.key : j);
      if (m.key === "contentId" && m.t === "s" && !(m.v in refs)) refs[m.v] = { path: path, ngapIeType: ie, n1MessageClass: cls };
      if (m.t === "o" || m.t === "a") work.push([m, p, ie, cls]);
    }
  }
  return refs;
}

// The name of a part: by its content type, what its bytes say (NAS) and
// what refers to it (ref, from partReferences, or undefined).
export function partName(type, u, ref) {
  var what = "", by = ref ? " (" + ref.path + ")" : "";
  if (/5gnas/i.test(type)) {
    what = nasName(u);
    if (!what && ref && ref.n1MessageClass) what = "N1 message, class " + ref.n1MessageClass;
  } else if (/ngap/i.test(type)) {
    if (ref && ref.ngapIeType) what = "NGAP " + ref.ngapIeType;
  }
  if (!what && ref) what = "referred to";
  return what ? what + by : "";
}
