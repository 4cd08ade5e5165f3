// The names of 5GS NAS messages (TS 24.501) by message type, and of the
// security header types: the tables both readers of NAS bytes name from.

// Message types of 5GS mobility management (protocol discriminator 0x7e).
export const MM = {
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
export const SM = {
  0xc1: "PDU session establishment request", 0xc2: "PDU session establishment accept", 0xc3: "PDU session establishment reject",
  0xc5: "PDU session authentication command", 0xc6: "PDU session authentication complete", 0xc7: "PDU session authentication result",
  0xc9: "PDU session modification request", 0xca: "PDU session modification reject", 0xcb: "PDU session modification command",
  0xcc: "PDU session modification complete", 0xcd: "PDU session modification command reject",
  0xd1: "PDU session release request", 0xd2: "PDU session release reject", 0xd3: "PDU session release command",
  0xd4: "PDU session release complete", 0xd6: "5GSM status"
};
// Security header types of a 5GMM message (low half of its second byte).
export const SECURITY = ["", "integrity protected", "integrity protected and ciphered",
  "integrity protected with new 5G NAS security context", "integrity protected and ciphered with new 5G NAS security context"];
