// Names for the binary parts of a multipart body: a NAS message from its
// first bytes, and an NGAP part from the JSON member that refers to it by
// Content-Id. Pure functions; the bytes and text come from a packet and
// are read only as far as the fixed header.

import { MM, SM, SECURITY } from "./nas_names.js";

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
