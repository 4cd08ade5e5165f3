"""NGAP in aligned PER: the PDU wrapper, the IE container and the IEs the
catalogue uses; and NGAP's SCTP transport."""

from encoders.inet import PROTO_SCTP, ipv4, sctp_data
from encoders.per import PerWriter

CRIT_REJECT, CRIT_IGNORE, CRIT_NOTIFY = 0, 1, 2
MAX_PROTOCOL_IES = 65535

PROC_DOWNLINK_NAS_TRANSPORT = 4
PROC_NG_SETUP = 21
PROC_UE_CONTEXT_RELEASE_REQUEST = 42
PROC_UPLINK_NAS_TRANSPORT = 46
IE_AMF_UE_NGAP_ID = 10
IE_CAUSE = 15
IE_DEFAULT_PAGING_DRX = 21
IE_NAS_PDU = 38
IE_GLOBAL_RAN_NODE_ID = 27
IE_RAN_NODE_NAME = 82
IE_RAN_UE_NGAP_ID = 85
IE_SUPPORTED_TA_LIST = 102
IE_PDU_SESSION_RESOURCE_LIST_CXT_REL_REQ = 133
PAGING_DRX = {"v32": 0, "v64": 1, "v128": 2, "v256": 3}
# Cause: the CHOICE's alternatives, and the root values of
# CauseRadioNetwork (an extensible ENUMERATED of 45) that the catalogue uses.
CAUSE_RADIO_NETWORK = 0
CAUSE_CHOICES = 6
RADIO_NETWORK_USER_INACTIVITY = 20
RADIO_NETWORK_ROOT_VALUES = 45

SCTP_PORT = 38412
PPID = 60


def plmn_identity(mcc, mnc):
    """PLMN identity as three BCD octets; a two-digit MNC fills with F."""
    d = [int(c) for c in mcc]
    m = [int(c) for c in mnc]
    mnc3 = m[2] if len(m) == 3 else 0xF
    return bytes([(d[1] << 4) | d[0], (mnc3 << 4) | d[2], (m[1] << 4) | m[0]])


def protocol_ie_container(ies):
    """Extensible SEQUENCE { protocolIEs ProtocolIE-Container, ... }.
    `ies` holds (id, criticality, encoded value) triples."""
    w = PerWriter()
    w.bit(0)                                     # extension bit
    w.constrained(len(ies), 0, MAX_PROTOCOL_IES)
    for ie_id, criticality, value in ies:
        w.constrained(ie_id, 0, 65535)
        w.uint(criticality, 2)
        w.open_type(value)
    return w.tobytes()


def initiating_message(procedure_code, criticality, value):
    w = PerWriter()
    w.bit(0)                 # NGAP-PDU CHOICE is extensible
    w.uint(0, 2)             # initiatingMessage (of 3 root alternatives)
    w.constrained(procedure_code, 0, 255)
    w.uint(criticality, 2)
    w.open_type(value)
    return w.tobytes()


def global_gnb_id(plmn, gnb_id, gnb_id_bits):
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


def printable_string(text, lower=1, upper=150):
    """PrintableString (SIZE(lower..upper, ...)), 8 bits a character."""
    w = PerWriter()
    w.bit(0)                              # size within the root range
    w.constrained(len(text), lower, upper)
    w.align()
    for ch in text.encode("ascii"):
        w.uint(ch, 8)
    return w.tobytes()


def supported_ta_list(tac, plmn, sst, sd):
    """One TA with one broadcast PLMN supporting one slice."""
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


def _sized_integer(value, length_bits, max_octets):
    """INTEGER whose range exceeds 64K: the octet count less one in a bit
    field, then the value in that many aligned octets."""
    n = max(1, (value.bit_length() + 7) // 8)
    if n > max_octets:
        raise ValueError("%d does not fit in %d octets" % (value, max_octets))
    w = PerWriter()
    w.uint(n - 1, length_bits)
    w.align()
    w.uint(value, 8 * n)
    return w.tobytes()


def amf_ue_ngap_id(value):
    """AMF-UE-NGAP-ID, INTEGER (0..2^40-1): one to five octets."""
    return _sized_integer(value, 3, 5)


def ran_ue_ngap_id(value):
    """RAN-UE-NGAP-ID, INTEGER (0..2^32-1): one to four octets."""
    return _sized_integer(value, 2, 4)


def octet_string(data):
    """Unconstrained OCTET STRING (NAS-PDU): a length determinant and the
    octets, the same layout as an open type."""
    w = PerWriter()
    w.open_type(data)
    return w.tobytes()


def cause_radio_network(value):
    """Cause CHOICE radioNetwork: the alternative's index, then the
    extensible ENUMERATED (extension bit, root index)."""
    w = PerWriter()
    w.constrained(CAUSE_RADIO_NETWORK, 0, CAUSE_CHOICES - 1)
    w.bit(0)
    w.constrained(value, 0, RADIO_NETWORK_ROOT_VALUES - 1)
    return w.tobytes()


def pdu_session_list_cxt_rel_req(session_ids):
    """PDUSessionResourceListCxtRelReq: the PDU sessions a UE context
    release request names, each item an extensible SEQUENCE holding the
    PDU session ID (INTEGER (0..255))."""
    w = PerWriter()
    w.constrained(len(session_ids), 1, 256)
    for psi in session_ids:
        w.bit(0)                          # item extension bit
        w.bit(0)                          # iE-Extensions absent
        w.constrained(psi, 0, 255)
    return w.tobytes()


def paging_drx(name):
    w = PerWriter()
    w.bit(0)
    w.uint(PAGING_DRX[name], 2)
    return w.tobytes()


def datagram(src, dst, pdu, ident, vtag, tsn):
    """The PDU in one SCTP DATA chunk on stream 0 (non-UE-associated
    signalling), between the NGAP ports, in IPv4."""
    sctp = sctp_data(sport=SCTP_PORT, dport=SCTP_PORT, vtag=vtag, tsn=tsn,
                     stream=0, ssn=0, ppid=PPID, payload=pdu)
    return ipv4(src, dst, PROTO_SCTP, sctp, ident)
