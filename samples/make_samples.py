#!/usr/bin/env python3
"""Build pkt2html's sample packets and hostile test packets from scratch.

Every datagram is assembled here byte by byte: the application message
(NGAP in aligned PER, PFCP TLVs, HTTP/2 frames with an HPACK header block),
then the transport header (SCTP with CRC32c, UDP or TCP with the
pseudo-header checksum), then an IPv4 header with its header checksum.

Output, one row per datagram, tab separated:

    name  iface  port  message  hex

  samples/packets.tsv         the project's own samples, one per interface kind
  tests/fixtures/hostile.tsv  packets whose decoded text is hostile to HTML,
                              plus a no-match and a malformed packet

The output is deterministic: no clock, no randomness, fixed field values,
so running the script twice gives the same bytes.

Usage: python3 samples/make_samples.py [--out-dir DIR]
  Without --out-dir the two files are written to their places in the
  repository; with it both are written into DIR (the check script uses this
  to confirm the committed files are current).
"""

import argparse
import json
import os
import struct
import sys

# ---------------------------------------------------------------------------
# Checksums
# ---------------------------------------------------------------------------


def inet_checksum(data):
    """Ones' complement sum of 16-bit words (IPv4 header, UDP, TCP)."""
    if len(data) % 2:
        data += b"\x00"
    total = 0
    for (word,) in struct.iter_unpack("!H", data):
        total += word
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def _crc32c_table():
    table = []
    for n in range(256):
        crc = n
        for _ in range(8):
            crc = (crc >> 1) ^ 0x82F63B78 if crc & 1 else crc >> 1
        table.append(crc)
    return table


_CRC32C = _crc32c_table()


def crc32c(data):
    """CRC32c (Castagnoli), reflected, init and final xor 0xFFFFFFFF."""
    crc = 0xFFFFFFFF
    for byte in data:
        crc = _CRC32C[(crc ^ byte) & 0xFF] ^ (crc >> 8)
    return crc ^ 0xFFFFFFFF


# ---------------------------------------------------------------------------
# IPv4 and transports
# ---------------------------------------------------------------------------

PROTO_TCP = 6
PROTO_UDP = 17
PROTO_SCTP = 132


def ip_addr(text):
    return bytes(int(part) for part in text.split("."))


def ipv4(src, dst, proto, payload, ident, ttl=64, tos=0):
    """IPv4 header without options, Don't Fragment set, checksum filled in."""
    total = 20 + len(payload)
    if total > 0xFFFF:
        raise ValueError("datagram of %d bytes exceeds the IPv4 limit" % total)
    header = struct.pack("!BBHHHBBH4s4s", 0x45, tos, total, ident, 0x4000,
                         ttl, proto, 0, ip_addr(src), ip_addr(dst))
    header = header[:10] + struct.pack("!H", inet_checksum(header)) + header[12:]
    return header + payload


def _pseudo_header(src, dst, proto, length):
    return struct.pack("!4s4sBBH", ip_addr(src), ip_addr(dst), 0, proto, length)


def udp(src, dst, sport, dport, payload):
    length = 8 + len(payload)
    segment = struct.pack("!HHHH", sport, dport, length, 0) + payload
    csum = inet_checksum(_pseudo_header(src, dst, PROTO_UDP, length) + segment)
    # A computed zero is sent as all ones: zero means "no checksum" in UDP.
    csum = csum or 0xFFFF
    return segment[:6] + struct.pack("!H", csum) + segment[8:]


TCP_FIN, TCP_SYN, TCP_PSH, TCP_ACK = 0x01, 0x02, 0x08, 0x10


def tcp(src, dst, sport, dport, seq, ack, flags, payload=b"", window=64240,
        options=b""):
    if len(options) % 4:
        raise ValueError("TCP options must fill whole 32-bit words")
    offset = (20 + len(options)) // 4
    segment = struct.pack("!HHIIBBHHH", sport, dport, seq, ack, offset << 4,
                          flags, window, 0, 0) + options + payload
    csum = inet_checksum(_pseudo_header(src, dst, PROTO_TCP, len(segment)) + segment)
    return segment[:16] + struct.pack("!H", csum) + segment[18:]


def sctp_data(sport, dport, vtag, tsn, stream, ssn, ppid, payload):
    """SCTP packet with one DATA chunk (B and E set: an unfragmented message)."""
    chunk = struct.pack("!BBHIHHI", 0, 0x03, 16 + len(payload), tsn, stream,
                        ssn, ppid) + payload
    chunk += b"\x00" * (-len(chunk) % 4)   # padding is not counted in the length
    packet = struct.pack("!HHII", sport, dport, vtag, 0) + chunk
    # The CRC32c goes into the checksum field least significant byte first,
    # as the network stacks that implement SCTP put it on the wire.
    return packet[:8] + struct.pack("<I", crc32c(packet)) + packet[12:]


# ---------------------------------------------------------------------------
# Aligned PER (just what NGAP needs here)
# ---------------------------------------------------------------------------


class PerWriter:
    """Bit-level writer for the ALIGNED variant of PER."""

    def __init__(self):
        self.bits = []

    def bit(self, value):
        self.bits.append(1 if value else 0)

    def uint(self, value, width):
        if value < 0 or value >> width:
            raise ValueError("%d does not fit in %d bits" % (value, width))
        for shift in range(width - 1, -1, -1):
            self.bits.append((value >> shift) & 1)

    def align(self):
        while len(self.bits) % 8:
            self.bits.append(0)

    def octets(self, data):
        """Octet-aligned octets (fixed-size strings longer than two octets)."""
        self.align()
        for byte in data:
            self.uint(byte, 8)

    def constrained(self, value, lower, upper):
        """Constrained whole number: a bit field up to 255 values, one aligned
        octet for exactly 256, two aligned octets up to 64K."""
        rng = upper - lower + 1
        value -= lower
        if not 0 <= value < rng:
            raise ValueError("value outside its constraint")
        if rng == 1:
            return
        if rng <= 255:
            self.uint(value, (rng - 1).bit_length())
        elif rng == 256:
            self.align()
            self.uint(value, 8)
        elif rng <= 65536:
            self.align()
            self.uint(value, 16)
        else:
            raise ValueError("range too large for this writer")

    def open_type(self, encoded):
        """Open type: aligned length determinant, then the encoded octets."""
        self.align()
        n = len(encoded)
        if n < 128:
            self.uint(n, 8)
        elif n < 16384:
            self.uint(0x8000 | n, 16)
        else:
            raise ValueError("fragmented open types are not needed here")
        for byte in encoded:
            self.uint(byte, 8)

    def tobytes(self):
        self.align()
        out = bytearray()
        for i in range(0, len(self.bits), 8):
            byte = 0
            for b in self.bits[i:i + 8]:
                byte = (byte << 1) | b
            out.append(byte)
        # An empty encoding is one zero octet in PER.
        return bytes(out) or b"\x00"


CRIT_REJECT, CRIT_IGNORE, CRIT_NOTIFY = 0, 1, 2
MAX_PROTOCOL_IES = 65535


def plmn_identity(mcc, mnc):
    """PLMN identity as three BCD octets; a two-digit MNC fills with F."""
    d = [int(c) for c in mcc]
    m = [int(c) for c in mnc]
    mnc3 = m[2] if len(m) == 3 else 0xF
    return bytes([(d[1] << 4) | d[0], (mnc3 << 4) | d[2], (m[1] << 4) | m[0]])


def ngap_protocol_ie_container(ies):
    """Extensible SEQUENCE { protocolIEs ProtocolIE-Container, ... }."""
    w = PerWriter()
    w.bit(0)                                     # extension bit
    w.constrained(len(ies), 0, MAX_PROTOCOL_IES)
    for ie_id, criticality, value in ies:
        w.constrained(ie_id, 0, 65535)
        w.uint(criticality, 2)
        w.open_type(value)
    return w.tobytes()


def ngap_initiating_message(procedure_code, criticality, value):
    w = PerWriter()
    w.bit(0)                 # NGAP-PDU CHOICE is extensible
    w.uint(0, 2)             # initiatingMessage (of 3 root alternatives)
    w.constrained(procedure_code, 0, 255)
    w.uint(criticality, 2)
    w.open_type(value)
    return w.tobytes()


NGAP_PROC_NG_SETUP = 21
NGAP_IE_DEFAULT_PAGING_DRX = 21
NGAP_IE_GLOBAL_RAN_NODE_ID = 27
NGAP_IE_RAN_NODE_NAME = 82
NGAP_IE_SUPPORTED_TA_LIST = 102
PAGING_DRX = {"v32": 0, "v64": 1, "v128": 2, "v256": 3}


def ngap_global_gnb_id(plmn, gnb_id, gnb_id_bits):
    w = PerWriter()
    w.uint(0, 2)                          # GlobalRANNodeID: globalGNB-ID
    w.bit(0)                              # GlobalGNB-ID extension bit
    w.bit(0)                              # iE-Extensions absent
    w.octets(plmn)
    w.bit(0)                              # GNB-ID: gNB-ID (of 2)
    w.constrained(gnb_id_bits, 22, 32)    # BIT STRING (SIZE(22..32)) length
    w.align()
    w.uint(gnb_id, gnb_id_bits)
    return w.tobytes()


def ngap_printable_string(text, lower=1, upper=150):
    """PrintableString (SIZE(lower..upper, ...)), 8 bits a character."""
    w = PerWriter()
    w.bit(0)                              # size within the root range
    w.constrained(len(text), lower, upper)
    w.align()
    for ch in text.encode("ascii"):
        w.uint(ch, 8)
    return w.tobytes()


def ngap_supported_ta_list(tac, plmn, sst, sd):
    w = PerWriter()
    w.constrained(1, 1, 256)              # one SupportedTAItem
    w.bit(0)                              # SupportedTAItem extension bit
    w.bit(0)                              # iE-Extensions absent
    w.octets(tac)                         # TAC, OCTET STRING (SIZE(3))
    w.constrained(1, 1, 12)               # BroadcastPLMNList, one item
    w.bit(0)                              # BroadcastPLMNItem extension bit
    w.bit(0)                              # iE-Extensions absent
    w.octets(plmn)
    w.constrained(1, 1, 1024)             # SliceSupportList, one item
    w.bit(0)                              # SliceSupportItem extension bit
    w.bit(0)                              # iE-Extensions absent
    w.bit(0)                              # S-NSSAI extension bit
    w.bit(1)                              # sD present
    w.bit(0)                              # iE-Extensions absent
    w.uint(sst, 8)                        # sST, OCTET STRING (SIZE(1))
    w.octets(sd)                          # sD, OCTET STRING (SIZE(3))
    return w.tobytes()


def ngap_paging_drx(name):
    w = PerWriter()
    w.bit(0)
    w.uint(PAGING_DRX[name], 2)
    return w.tobytes()


def ngap_ng_setup_request():
    plmn = plmn_identity("001", "01")
    ies = [
        (NGAP_IE_GLOBAL_RAN_NODE_ID, CRIT_REJECT,
         ngap_global_gnb_id(plmn, 0x000001, 22)),
        (NGAP_IE_RAN_NODE_NAME, CRIT_IGNORE,
         ngap_printable_string("gNB-pkt2html-sample")),
        (NGAP_IE_SUPPORTED_TA_LIST, CRIT_REJECT,
         ngap_supported_ta_list(b"\x00\x00\x01", plmn, 1, b"\x01\x02\x03")),
        (NGAP_IE_DEFAULT_PAGING_DRX, CRIT_IGNORE, ngap_paging_drx("v128")),
    ]
    return ngap_initiating_message(NGAP_PROC_NG_SETUP, CRIT_REJECT,
                                   ngap_protocol_ie_container(ies))


NGAP_SCTP_PORT = 38412
NGAP_PPID = 60
GNB_IP, AMF_IP = "192.0.2.10", "198.51.100.10"


def ngap_datagram(ngap_pdu, ident):
    # Non-UE-associated signalling travels on SCTP stream 0.
    sctp = sctp_data(sport=38412, dport=NGAP_SCTP_PORT, vtag=0x5A17C0DE,
                     tsn=0x0000A001, stream=0, ssn=0, ppid=NGAP_PPID,
                     payload=ngap_pdu)
    return ipv4(GNB_IP, AMF_IP, PROTO_SCTP, sctp, ident)


# ---------------------------------------------------------------------------
# PFCP
# ---------------------------------------------------------------------------

PFCP_PORT = 8805
PFCP_SESSION_ESTABLISHMENT_REQUEST = 50

IE_CREATE_PDR = 1
IE_PDI = 2
IE_CREATE_FAR = 3
IE_FORWARDING_PARAMETERS = 4
IE_SOURCE_INTERFACE = 20
IE_F_TEID = 21
IE_NETWORK_INSTANCE = 22
IE_PRECEDENCE = 29
IE_DESTINATION_INTERFACE = 42
IE_APPLY_ACTION = 44
IE_PDR_ID = 56
IE_F_SEID = 57
IE_NODE_ID = 60
IE_OUTER_HEADER_CREATION = 84
IE_UE_IP_ADDRESS = 93
IE_OUTER_HEADER_REMOVAL = 95
IE_FAR_ID = 108
IE_PDN_TYPE = 113

IFACE_ACCESS, IFACE_CORE = 0, 1
APPLY_FORW = 0x02


def pfcp_ie(ie_type, value):
    return struct.pack("!HH", ie_type, len(value)) + value


def pfcp_grouped(ie_type, *children):
    return pfcp_ie(ie_type, b"".join(children))


def pfcp_session_message(msg_type, seid, seq, ies):
    """PFCP header version 1 with the S flag (SEID present)."""
    body = struct.pack("!Q", seid) + struct.pack("!I", seq << 8) + b"".join(ies)
    return struct.pack("!BBH", 0x21, msg_type, len(body)) + body


SMF_IP, UPF_IP = "198.51.100.20", "198.51.100.30"
GNB_N3_IP, UPF_N3_IP = "192.0.2.10", "198.51.100.31"
UE_IP = "203.0.113.7"


def pfcp_session_establishment_request(network_instance=b"internet"):
    uplink_pdr = pfcp_grouped(
        IE_CREATE_PDR,
        pfcp_ie(IE_PDR_ID, struct.pack("!H", 1)),
        pfcp_ie(IE_PRECEDENCE, struct.pack("!I", 255)),
        pfcp_grouped(
            IE_PDI,
            pfcp_ie(IE_SOURCE_INTERFACE, bytes([IFACE_ACCESS])),
            # V4: the UPF's N3 address and the uplink TEID.
            pfcp_ie(IE_F_TEID, b"\x01" + struct.pack("!I", 0x00000101)
                    + ip_addr(UPF_N3_IP)),
            pfcp_ie(IE_NETWORK_INSTANCE, network_instance),
            # V4, S/D clear: the UE address is the source of uplink packets.
            pfcp_ie(IE_UE_IP_ADDRESS, b"\x02" + ip_addr(UE_IP)),
        ),
        pfcp_ie(IE_OUTER_HEADER_REMOVAL, b"\x00"),   # GTP-U/UDP/IPv4
        pfcp_ie(IE_FAR_ID, struct.pack("!I", 1)),
    )
    downlink_pdr = pfcp_grouped(
        IE_CREATE_PDR,
        pfcp_ie(IE_PDR_ID, struct.pack("!H", 2)),
        pfcp_ie(IE_PRECEDENCE, struct.pack("!I", 255)),
        pfcp_grouped(
            IE_PDI,
            pfcp_ie(IE_SOURCE_INTERFACE, bytes([IFACE_CORE])),
            pfcp_ie(IE_NETWORK_INSTANCE, network_instance),
            # V4 and S/D set: the UE address is the destination.
            pfcp_ie(IE_UE_IP_ADDRESS, b"\x06" + ip_addr(UE_IP)),
        ),
        pfcp_ie(IE_FAR_ID, struct.pack("!I", 2)),
    )
    uplink_far = pfcp_grouped(
        IE_CREATE_FAR,
        pfcp_ie(IE_FAR_ID, struct.pack("!I", 1)),
        pfcp_ie(IE_APPLY_ACTION, bytes([APPLY_FORW])),
        pfcp_grouped(
            IE_FORWARDING_PARAMETERS,
            pfcp_ie(IE_DESTINATION_INTERFACE, bytes([IFACE_CORE])),
            pfcp_ie(IE_NETWORK_INSTANCE, network_instance),
        ),
    )
    downlink_far = pfcp_grouped(
        IE_CREATE_FAR,
        pfcp_ie(IE_FAR_ID, struct.pack("!I", 2)),
        pfcp_ie(IE_APPLY_ACTION, bytes([APPLY_FORW])),
        pfcp_grouped(
            IE_FORWARDING_PARAMETERS,
            pfcp_ie(IE_DESTINATION_INTERFACE, bytes([IFACE_ACCESS])),
            pfcp_ie(IE_NETWORK_INSTANCE, network_instance),
            # GTP-U/UDP/IPv4 towards the gNB with its downlink TEID.
            pfcp_ie(IE_OUTER_HEADER_CREATION, struct.pack("!HI", 0x0100, 0x00000201)
                    + ip_addr(GNB_N3_IP)),
        ),
    )
    ies = [
        pfcp_ie(IE_NODE_ID, b"\x00" + ip_addr(SMF_IP)),          # IPv4 node ID
        pfcp_ie(IE_F_SEID, b"\x02" + struct.pack("!Q", 0x0000000000000001)
                + ip_addr(SMF_IP)),                             # V4
        uplink_pdr,
        downlink_pdr,
        uplink_far,
        downlink_far,
        pfcp_ie(IE_PDN_TYPE, b"\x01"),                          # IPv4
    ]
    # A new session has no UP-side SEID yet, so the header carries SEID 0.
    return pfcp_session_message(PFCP_SESSION_ESTABLISHMENT_REQUEST, 0, 1, ies)


def pfcp_datagram(message, ident):
    return ipv4(SMF_IP, UPF_IP, PROTO_UDP,
                udp(SMF_IP, UPF_IP, PFCP_PORT, PFCP_PORT, message), ident)


# ---------------------------------------------------------------------------
# HTTP/2 with HPACK
# ---------------------------------------------------------------------------

H2_DATA, H2_HEADERS = 0x0, 0x1
H2_END_STREAM, H2_END_HEADERS = 0x1, 0x4
H2_MAX_FRAME = 16384          # SETTINGS_MAX_FRAME_SIZE before any SETTINGS

# Static table entries used below.
HPACK_AUTHORITY = 1
HPACK_METHOD = 2              # name only: ":method"
HPACK_METHOD_POST = 3
HPACK_PATH = 4                # name only (value "/")
HPACK_SCHEME_HTTP = 6
HPACK_ACCEPT = 19
HPACK_CONTENT_LENGTH = 28
HPACK_CONTENT_TYPE = 31
HPACK_USER_AGENT = 58


def hpack_int(value, prefix_bits, first_byte):
    """HPACK integer with an N-bit prefix OR-ed into first_byte."""
    limit = (1 << prefix_bits) - 1
    if value < limit:
        return bytes([first_byte | value])
    out = bytearray([first_byte | limit])
    value -= limit
    while value >= 128:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def hpack_string(data):
    """String literal, not Huffman coded."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    return hpack_int(len(data), 7, 0x00) + data


def hpack_indexed(index):
    return hpack_int(index, 7, 0x80)


def hpack_literal(name, value):
    """Literal header field without indexing: the decoder's dynamic table
    stays empty, so this block decodes on its own.  `name` is a static
    table index or a literal name."""
    if isinstance(name, int):
        return hpack_int(name, 4, 0x00) + hpack_string(value)
    return b"\x00" + hpack_string(name) + hpack_string(value)


def h2_frame(frame_type, flags, stream_id, payload):
    if len(payload) > H2_MAX_FRAME:
        raise ValueError("frame payload larger than the default maximum")
    return (struct.pack("!I", len(payload))[1:]
            + struct.pack("!BBI", frame_type, flags, stream_id & 0x7FFFFFFF)
            + payload)


def h2_request(header_block, body, stream_id=1):
    """HEADERS (END_HEADERS), then the body in DATA frames no larger than
    the default maximum frame size, END_STREAM on the last one."""
    frames = [h2_frame(H2_HEADERS, H2_END_HEADERS, stream_id, header_block)]
    chunks = [body[i:i + H2_MAX_FRAME] for i in range(0, len(body), H2_MAX_FRAME)]
    for i, chunk in enumerate(chunks):
        flags = H2_END_STREAM if i == len(chunks) - 1 else 0
        frames.append(h2_frame(H2_DATA, flags, stream_id, chunk))
    return b"".join(frames)


def json_bytes(obj):
    return json.dumps(obj, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


AUSF_IP, UDM_IP, NRF_IP = "198.51.100.60", "198.51.100.40", "198.51.100.50"
UDM_PORT, NRF_PORT = 29503, 29510
CLIENT_PORT = 41000
SUPI = "imsi-001010000000001"
SUCI = "suci-0-001-01-0000-0-0-0000000001"
AMF_INSTANCE = "2d7b7e1a-6a0f-4c3e-9a51-0a1b2c3d4e5f"
AUSF_INSTANCE = "8c2f4b90-1d3e-4a5b-8c7d-9e0f1a2b3c4d"


def sbi_datagram(src, dst, sport, dport, payload, ident, seq=0x10000001,
                 ack=0x20000001):
    segment = tcp(src, dst, sport, dport, seq, ack, TCP_PSH | TCP_ACK, payload)
    return ipv4(src, dst, PROTO_TCP, segment, ident)


def sbi_headers(method, authority, path, body, user_agent="AMF", extra=()):
    block = []
    if method == "POST":
        block.append(hpack_indexed(HPACK_METHOD_POST))
    else:
        block.append(hpack_literal(HPACK_METHOD, method))
    block += [
        hpack_indexed(HPACK_SCHEME_HTTP),
        hpack_literal(HPACK_AUTHORITY, authority),
        hpack_literal(HPACK_PATH, path),
        hpack_literal(HPACK_CONTENT_TYPE, "application/json"),
        hpack_literal(HPACK_ACCEPT, "application/json"),
        hpack_literal(HPACK_CONTENT_LENGTH, str(len(body))),
        hpack_literal(HPACK_USER_AGENT, user_agent),
    ]
    block += [hpack_literal(name, value) for name, value in extra]
    return b"".join(block)


def amf_registration_body():
    """Amf3GppAccessRegistration as an AMF sends it to the UDM."""
    return {
        "amfInstanceId": AMF_INSTANCE,
        "deregCallbackUri": "http://%s:29518/namf-callback/v1/%s/dereg-notify"
                            % (AMF_IP, SUPI),
        "guami": {"plmnId": {"mcc": "001", "mnc": "01"}, "amfId": "cafe00"},
        "ratType": "NR",
        "initialRegistrationInd": True,
        "pei": "imeisv-4370816125816151",
    }


def http2_generate_auth_data():
    """AUSF asks the UDM for an authentication vector, with the
    resynchronisation data a UE returned after an AUTS failure."""
    path = "/nudm-ueau/v1/%s/security-information/generate-auth-data" % SUCI
    body = json_bytes({
        "servingNetworkName": "5G:mnc001.mcc001.3gppnetwork.org",
        "ausfInstanceId": AUSF_INSTANCE,
        "resynchronizationInfo": {
            "rand": "8f1e2d3c4b5a69788796a5b4c3d2e1f0",
            "auts": "5c4d3e2f1a0b9c8d7e6f5a4b3c2d",
        },
    })
    headers = sbi_headers("POST", "%s:%d" % (UDM_IP, UDM_PORT), path, body,
                          user_agent="AUSF")
    return path, sbi_datagram(AUSF_IP, UDM_IP, CLIENT_PORT, UDM_PORT,
                              h2_request(headers, body), ident=0x0301)


SERVICE_NAMES = ["namf-comm", "namf-evts", "namf-mt", "namf-loc"]


def nf_profile(service_count):
    """An AMF's NFProfile with many service instances, as registered at
    the NRF; nested objects and arrays in every service."""
    plmn = {"mcc": "001", "mnc": "01"}
    snssais = [{"sst": 1, "sd": "010203"}, {"sst": 2, "sd": "000001"},
               {"sst": 3}]
    services = []
    for i in range(service_count):
        name = SERVICE_NAMES[i % len(SERVICE_NAMES)]
        services.append({
            "serviceInstanceId": "%s-%03d" % (name, i),
            "serviceName": name,
            "versions": [
                {"apiVersionInUri": "v1", "apiFullVersion": "1.0.%d" % (i % 10),
                 "expiry": "2030-01-01T00:00:00Z"},
                {"apiVersionInUri": "v2", "apiFullVersion": "2.1.%d" % (i % 10)},
            ],
            "scheme": "http",
            "nfServiceStatus": "REGISTERED",
            "fqdn": "amf%d.5gc.mnc001.mcc001.3gppnetwork.org" % (i % 4),
            "ipEndPoints": [
                {"ipv4Address": "198.51.100.%d" % (10 + i % 5),
                 "transport": "TCP", "port": 29518 + i % 3},
                {"ipv4Address": "198.51.100.%d" % (100 + i % 5),
                 "transport": "TCP", "port": 8080},
            ],
            "allowedPlmns": [plmn],
            "allowedNfTypes": ["SMF", "AUSF", "UDM", "PCF", "NSSF"],
            "allowedNssais": snssais,
            "priority": i % 8,
            "capacity": 100,
            "load": (i * 7) % 100,
            "supportedFeatures": "%x" % (0x10 + i),
        })
    return {
        "nfInstanceId": AMF_INSTANCE,
        "nfType": "AMF",
        "nfStatus": "REGISTERED",
        "heartBeatTimer": 10,
        "plmnList": [plmn],
        "sNssais": snssais,
        "fqdn": "amf.5gc.mnc001.mcc001.3gppnetwork.org",
        "ipv4Addresses": [AMF_IP],
        "priority": 1,
        "capacity": 100,
        "load": 0,
        "amfInfo": {
            "amfSetId": "3f8",
            "amfRegionId": "ca",
            "guamiList": [{"plmnId": plmn, "amfId": "cafe00"}],
            "taiList": [{"plmnId": plmn, "tac": "%06x" % tac}
                        for tac in range(1, 17)],
        },
        "nfServices": services,
    }


# 24 services give a body of about 17 kB (two DATA frames) that tshark
# decodes into some 5,000 JSON fields.
LARGE_SERVICE_COUNT = 24


def http2_large_profile():
    """AMF registers its profile at the NRF."""
    path = "/nnrf-nfm/v1/nf-instances/%s" % AMF_INSTANCE
    body = json_bytes(nf_profile(LARGE_SERVICE_COUNT))
    headers = sbi_headers("PUT", "%s:%d" % (NRF_IP, NRF_PORT), path, body)
    payload = h2_request(headers, body)
    data_frames = -(-len(body) // H2_MAX_FRAME)
    return path, data_frames, sbi_datagram(AMF_IP, NRF_IP, CLIENT_PORT + 1,
                                           NRF_PORT, payload, ident=0x0401)


# ---------------------------------------------------------------------------
# Hostile packets
# ---------------------------------------------------------------------------

RLO = "\u202e"     # RIGHT-TO-LEFT OVERRIDE, UTF-8 e2 80 ae
XSS_SCRIPT = "</script><script>alert(1)</script>"
XSS_IMG = "<img src=x onerror=alert(1)>"
XSS_JS_URL = "javascript:alert(1)"


def http2_hostile_headers():
    """Registration whose path, header values, one header name and JSON keys
    and strings carry markup, script URLs, quotes, CDATA and comment
    openers, entity-looking text and a right-to-left override."""
    path = ("/nudm-uecm/v1/%s/registrations/amf-3gpp-access"
            "?x=%s&y=%s" % (SUPI, XSS_SCRIPT, XSS_IMG))
    body = amf_registration_body()
    body.update({
        "deregCallbackUri": XSS_JS_URL,
        "pei": XSS_SCRIPT,
        "supportedFeatures": XSS_IMG,
        "note": "\"double\" 'single' ]]> <!-- &amp; " + RLO + "lmth.exe",
        XSS_IMG: "key " + XSS_SCRIPT,
    })
    body = json_bytes(body)
    extra = [
        ("x-script", XSS_SCRIPT),
        ("x-img", XSS_IMG),
        ("referer", XSS_JS_URL),
        ("x-quotes", "\"double\" and 'single' \"><b x='"),
        ("x-cdata", "]]> <!-- --> <![CDATA[ x ]]>"),
        ("x-entity", "&amp; &lt;b&gt; &#x3c; &"),
        ("x-rlo", "abc" + RLO + "fdp.exe"),
        # Not a valid HTTP field name; HPACK carries any octets and tshark
        # shows the name as it is, without an expert item.
        ("x-<b>", "bold"),
    ]
    headers = sbi_headers("PUT", "%s:%d" % (UDM_IP, UDM_PORT), path, body,
                          extra=extra)
    return path, sbi_datagram(AMF_IP, UDM_IP, CLIENT_PORT + 2, UDM_PORT,
                              h2_request(headers, body), ident=0x0501)


def pfcp_hostile():
    name = ("<script>alert(1)</script>\"><img src=x onerror=alert(1)>"
            + RLO + "tenretni").encode("utf-8")
    return pfcp_datagram(pfcp_session_establishment_request(name), ident=0x0601)


def tcp_syn_only():
    """Opening SYN of an SBI connection: TCP with no HTTP/2 in it."""
    options = (b"\x02\x04\x05\xb4"           # MSS 1460
               b"\x01\x03\x03\x07")          # NOP, window scale 7
    segment = tcp(AMF_IP, UDM_IP, CLIENT_PORT + 3, UDM_PORT, 0x30000000, 0,
                  TCP_SYN, options=options)
    return ipv4(AMF_IP, UDM_IP, PROTO_TCP, segment, ident=0x0701)


def ngap_truncated():
    """NGSetupRequest with its last 14 octets dropped: the DefaultPagingDRX
    IE and the back half of the SupportedTAList.  The PER lengths still
    announce the whole message; SCTP, IP and their checksums describe the
    shortened one, so only the NGAP decoder runs out of data."""
    pdu = ngap_ng_setup_request()
    return ngap_datagram(pdu[:len(pdu) - 14], ident=0x0801)


# ---------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------

JSON_INFO = "JavaScript Object Notation (application/json)"


def h2_info(method, path, data_frames):
    """tshark's Info column for HEADERS then DATA frames on stream 1."""
    return ", ".join(["HEADERS[1]: %s %s" % (method, path)]
                     + ["DATA[1]"] * data_frames + [JSON_INFO])


def samples():
    auth_path, auth_datagram = http2_generate_auth_data()
    nrf_path, nrf_frames, nrf_datagram = http2_large_profile()
    return [
        ("ngap-ng-setup-request", "N2", 0, "NGSetupRequest",
         ngap_datagram(ngap_ng_setup_request(), ident=0x0101)),
        ("pfcp-session-establishment-request", "N4", 0,
         "PFCP Session Establishment Request",
         pfcp_datagram(pfcp_session_establishment_request(), ident=0x0201)),
        ("http2-post-json", "SBI", UDM_PORT,
         h2_info("POST", auth_path, 1), auth_datagram),
        ("http2-large-json", "SBI", NRF_PORT,
         h2_info("PUT", nrf_path, nrf_frames), nrf_datagram),
    ]


# Message cells with a meaning of their own: the check script expects no
# packet to match for NO_MATCH, and a Malformed Packet mark for *[Malformed].
NO_MATCH = "(no match)"


def hostile():
    hostile_path, hostile_datagram = http2_hostile_headers()
    return [
        ("http2-hostile-headers", "SBI", UDM_PORT,
         h2_info("PUT", hostile_path, 1), hostile_datagram),
        ("pfcp-hostile-network-instance", "N4", 0,
         "PFCP Session Establishment Request", pfcp_hostile()),
        ("http2-no-match", "SBI", UDM_PORT, NO_MATCH, tcp_syn_only()),
        ("ngap-malformed", "N2", 0, "NGSetupRequest [Malformed]",
         ngap_truncated()),
    ]


def write_tsv(path, rows):
    lines = ["name\tiface\tport\tmessage\thex"]
    for name, iface, port, message, datagram in rows:
        for text in (name, iface, str(port), message):
            if "\t" in text or "\n" in text:
                raise ValueError("TSV cell holds a tab or newline: %r" % text)
        lines.append("\t".join([name, iface, str(port), message, datagram.hex()]))
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out-dir", help="write both TSV files into this directory")
    args = parser.parse_args(argv)
    if args.out_dir:
        packets_path = os.path.join(args.out_dir, "packets.tsv")
        hostile_path = os.path.join(args.out_dir, "hostile.tsv")
    else:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        packets_path = os.path.join(root, "samples", "packets.tsv")
        hostile_path = os.path.join(root, "tests", "fixtures", "hostile.tsv")
    write_tsv(packets_path, samples())
    write_tsv(hostile_path, hostile())
    for path, rows in ((packets_path, samples()), (hostile_path, hostile())):
        for name, _, _, _, datagram in rows:
            print("%-36s %6d bytes  -> %s" % (name, len(datagram), path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
