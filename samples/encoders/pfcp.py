"""PFCP: the message header and TLV information elements; PFCP's UDP
transport."""

import struct

from encoders.inet import PROTO_UDP, ipv4, udp

PORT = 8805

HEARTBEAT_REQUEST = 1
ASSOCIATION_SETUP_REQUEST = 5
ASSOCIATION_SETUP_RESPONSE = 6
SESSION_ESTABLISHMENT_REQUEST = 50
SESSION_ESTABLISHMENT_RESPONSE = 51
SESSION_MODIFICATION_REQUEST = 52
SESSION_MODIFICATION_RESPONSE = 53
SESSION_REPORT_REQUEST = 56
SESSION_DELETION_RESPONSE = 55

IE_CREATE_PDR = 1
IE_PDI = 2
IE_CREATE_FAR = 3
IE_CREATED_PDR = 8
IE_FORWARDING_PARAMETERS = 4
IE_UPDATE_FAR = 10
IE_UPDATE_FORWARDING_PARAMETERS = 11
IE_CAUSE = 19
IE_SOURCE_INTERFACE = 20
IE_F_TEID = 21
IE_NETWORK_INSTANCE = 22
IE_PRECEDENCE = 29
IE_REPORT_TYPE = 39
IE_DESTINATION_INTERFACE = 42
IE_APPLY_ACTION = 44
IE_PDR_ID = 56
IE_F_SEID = 57
IE_NODE_ID = 60
IE_DOWNLINK_DATA_REPORT = 83
IE_OUTER_HEADER_CREATION = 84
IE_UE_IP_ADDRESS = 93
IE_OUTER_HEADER_REMOVAL = 95
IE_RECOVERY_TIME_STAMP = 96
IE_FAR_ID = 108
IE_PDN_TYPE = 113
IE_FAILED_RULE_ID = 114
IE_USAGE_REPORT_TRIGGER = 63
IE_VOLUME_MEASUREMENT = 66
IE_USAGE_REPORT_DELETION = 79
IE_URR_ID = 81
IE_UR_SEQN = 104

IFACE_ACCESS, IFACE_CORE = 0, 1
APPLY_FORW = 0x02
CAUSE_REQUEST_ACCEPTED = 1
CAUSE_SESSION_CONTEXT_NOT_FOUND = 65
CAUSE_RULE_CREATION_FAILURE = 73  # rule creation / modification failure
REPORT_DLDR = 0x01                # Report Type: downlink data report
RULE_PDR = 0                      # Failed Rule ID: the rule is a PDR

ENTERPRISE_IE_FLAG = 0x8000


def ie(ie_type, value):
    return struct.pack("!HH", ie_type, len(value)) + value


def enterprise_ie(ie_type, enterprise_id, value):
    """Vendor-specific IE: its type has the top bit set, and the enterprise
    ID opens the value (and counts in the length)."""
    if not ie_type & ENTERPRISE_IE_FLAG:
        raise ValueError("enterprise IE types have the top bit set")
    return ie(ie_type, struct.pack("!H", enterprise_id) + value)


def grouped(ie_type, *children):
    return ie(ie_type, b"".join(children))


def session_message(msg_type, seid, seq, ies):
    """Header version 1 with the S flag (SEID present)."""
    body = struct.pack("!Q", seid) + struct.pack("!I", seq << 8) + b"".join(ies)
    return struct.pack("!BBH", 0x21, msg_type, len(body)) + body


def node_message(msg_type, seq, ies):
    """Header version 1 without a SEID (node-related messages)."""
    body = struct.pack("!I", seq << 8) + b"".join(ies)
    return struct.pack("!BBH", 0x20, msg_type, len(body)) + body


def datagram(src, dst, message, ident):
    """The message in UDP between the PFCP ports, in IPv4."""
    return ipv4(src, dst, PROTO_UDP, udp(src, dst, PORT, PORT, message), ident)
