"""NGAP in aligned PER: the PDU wrapper, the IE container and the IEs the
catalogue uses; and NGAP's SCTP transport."""

from encoders.inet import PROTO_SCTP, ipv4, sctp_data, sctp_data_chunks
from encoders.per import PerWriter

CRIT_REJECT, CRIT_IGNORE, CRIT_NOTIFY = 0, 1, 2
MAX_PROTOCOL_IES = 65535

PROC_DOWNLINK_NAS_TRANSPORT = 4
PROC_INITIAL_CONTEXT_SETUP = 14
PROC_INITIAL_UE_MESSAGE = 15
PROC_NG_SETUP = 21
PROC_PDU_SESSION_RESOURCE_SETUP = 29
PROC_UE_CONTEXT_RELEASE_REQUEST = 42
PROC_UPLINK_NAS_TRANSPORT = 46
IE_ALLOWED_NSSAI = 0
IE_AMF_NAME = 1
IE_AMF_UE_NGAP_ID = 10
IE_CAUSE = 15
IE_DEFAULT_PAGING_DRX = 21
IE_NAS_PDU = 38
IE_GLOBAL_RAN_NODE_ID = 27
IE_GUAMI = 28
IE_SECURITY_KEY = 94
IE_UE_SECURITY_CAPABILITIES = 119
IE_RAN_NODE_NAME = 82
IE_PDU_SESSION_RESOURCE_SETUP_LIST_SU_REQ = 74
IE_PDU_SESSION_RESOURCE_SETUP_LIST_SU_RES = 75
IE_PLMN_SUPPORT_LIST = 80
IE_RAN_UE_NGAP_ID = 85
IE_RELATIVE_AMF_CAPACITY = 86
IE_RRC_ESTABLISHMENT_CAUSE = 90
IE_SERVED_GUAMI_LIST = 96
IE_SUPPORTED_TA_LIST = 102
IE_TIME_TO_WAIT = 107
IE_UE_CONTEXT_REQUEST = 112
IE_USER_LOCATION_INFORMATION = 121
IE_PDU_SESSION_RESOURCE_LIST_CXT_REL_REQ = 133
# PDUSessionResourceSetupRequestTransfer's IEs.
IE_PDU_SESSION_TYPE = 134
IE_QOS_FLOW_SETUP_REQUEST_LIST = 136
IE_UL_NGU_UP_TNL_INFORMATION = 139
PAGING_DRX = {"v32": 0, "v64": 1, "v128": 2, "v256": 3}
# Cause: the CHOICE's alternatives, and the root values of
# CauseRadioNetwork (an extensible ENUMERATED of 45) that the catalogue uses.
CAUSE_RADIO_NETWORK = 0
CAUSE_MISC = 4
CAUSE_CHOICES = 6
RADIO_NETWORK_USER_INACTIVITY = 20
RADIO_NETWORK_ROOT_VALUES = 45
# CauseMisc, an extensible ENUMERATED of 6.
MISC_UNKNOWN_PLMN = 4
MISC_ROOT_VALUES = 6
# RRCEstablishmentCause, an extensible ENUMERATED of 10.
RRC_MO_SIGNALLING = 3
RRC_ROOT_VALUES = 10
# PDUSessionType, an extensible ENUMERATED of 5.
PDU_SESSION_IPV4 = 0
PDU_SESSION_TYPES = 5
# TimeToWait, an extensible ENUMERATED of 6 (v1s ... v60s).
TIME_TO_WAIT_V10S = 2
TIME_TO_WAIT_VALUES = 6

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
    return _pdu(0, procedure_code, criticality, value)


def successful_outcome(procedure_code, criticality, value):
    return _pdu(1, procedure_code, criticality, value)


def unsuccessful_outcome(procedure_code, criticality, value):
    return _pdu(2, procedure_code, criticality, value)


def _pdu(kind, procedure_code, criticality, value):
    w = PerWriter()
    w.bit(0)                 # NGAP-PDU CHOICE is extensible
    w.uint(kind, 2)          # of 3 root alternatives
    w.constrained(procedure_code, 0, 255)
    w.uint(criticality, 2)
    w.open_type(value)
    return w.tobytes()


def enumerated(index, root_values):
    """An extensible ENUMERATED holding a root value: the extension bit,
    then the index."""
    w = PerWriter()
    w.bit(0)
    w.constrained(index, 0, root_values - 1)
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
    """PrintableString (SIZE(lower..upper, ...)), 8 bits a character. Bytes
    are taken as they are, for octets outside the string's alphabet."""
    if isinstance(text, str):
        text = text.encode("ascii")
    w = PerWriter()
    w.bit(0)                              # size within the root range
    w.constrained(len(text), lower, upper)
    w.align()
    for ch in text:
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


def cause_misc(value):
    """Cause CHOICE misc, as cause_radio_network."""
    w = PerWriter()
    w.constrained(CAUSE_MISC, 0, CAUSE_CHOICES - 1)
    w.bit(0)
    w.constrained(value, 0, MISC_ROOT_VALUES - 1)
    return w.tobytes()


def _s_nssai(w, sst, sd):
    """S-NSSAI: SST, and SD when given."""
    w.bit(0)                              # extension bit
    w.bit(sd is not None)                 # sD present
    w.bit(0)                              # iE-Extensions absent
    w.uint(sst, 8)                        # sST, OCTET STRING (SIZE(1))
    if sd is not None:
        w.octets(sd)                      # sD, OCTET STRING (SIZE(3))


def plmn_support_list(plmn, slices):
    """PLMNSupportList of one PLMN supporting `slices`, (sst, sd) pairs."""
    w = PerWriter()
    w.constrained(1, 1, 12)               # one PLMNSupportItem
    w.bit(0)                              # item extension bit
    w.bit(0)                              # iE-Extensions absent
    w.octets(plmn)
    w.constrained(len(slices), 1, 1024)   # SliceSupportList
    _slice_items(w, slices)
    return w.tobytes()


def _slice_items(w, slices):
    """Items of one S-NSSAI each (SliceSupportItem, AllowedNSSAI-Item):
    the item's extension bit, no iE-Extensions, the S-NSSAI."""
    for sst, sd in slices:
        w.bit(0)                          # item extension bit
        w.bit(0)                          # iE-Extensions absent
        _s_nssai(w, sst, sd)


def served_guami_list(plmn, region, amf_set, pointer):
    """ServedGUAMIList of one GUAMI: AMF region ID (8 bits), AMF set ID (10
    bits) and AMF pointer (6 bits)."""
    w = PerWriter()
    w.constrained(1, 1, 256)              # one ServedGUAMIItem
    w.bit(0)                              # item extension bit
    w.bit(0)                              # backupAMFName absent
    w.bit(0)                              # iE-Extensions absent
    _guami(w, plmn, region, amf_set, pointer)
    return w.tobytes()


def _guami(w, plmn, region, amf_set, pointer):
    w.bit(0)                              # GUAMI extension bit
    w.bit(0)                              # iE-Extensions absent
    w.octets(plmn)
    w.uint(region, 8)                     # BIT STRING (SIZE(8)), unaligned
    w.uint(amf_set, 10)                   # BIT STRING (SIZE(10))
    w.uint(pointer, 6)                    # BIT STRING (SIZE(6))


def guami(plmn, region, amf_set, pointer):
    """GUAMI: the PLMN, AMF region ID, AMF set ID and AMF pointer."""
    w = PerWriter()
    _guami(w, plmn, region, amf_set, pointer)
    return w.tobytes()


def allowed_nssai(slices):
    """AllowedNSSAI: SEQUENCE (SIZE(1..8)) of items holding an S-NSSAI each;
    `slices` holds (sst, sd) pairs, sd None when absent."""
    w = PerWriter()
    w.constrained(len(slices), 1, 8)
    _slice_items(w, slices)
    return w.tobytes()


def ue_security_capabilities(nr_encryption, nr_integrity, eutra_encryption, eutra_integrity):
    """UESecurityCapabilities: four BIT STRING (SIZE(16, ...)) masks."""
    w = PerWriter()
    w.bit(0)                              # extension bit
    w.bit(0)                              # iE-Extensions absent
    for mask in (nr_encryption, nr_integrity, eutra_encryption, eutra_integrity):
        w.bit(0)                          # size within the root
        w.uint(mask, 16)
    return w.tobytes()


def security_key(key):
    """SecurityKey, BIT STRING (SIZE(256)): 32 aligned octets."""
    if len(key) != 32:
        raise ValueError("a security key has 256 bits")
    w = PerWriter()
    w.octets(key)
    return w.tobytes()


def relative_amf_capacity(value):
    """RelativeAMFCapacity, INTEGER (0..255): one aligned octet."""
    w = PerWriter()
    w.constrained(value, 0, 255)
    return w.tobytes()


def user_location_nr(plmn, nr_cell_id, tac):
    """UserLocationInformation CHOICE userLocationInformationNR: the NR-CGI
    (PLMN, 36-bit NR cell identity) and the TAI (PLMN, TAC)."""
    w = PerWriter()
    w.uint(1, 2)                          # userLocationInformationNR (of 4)
    w.bit(0)                              # extension bit
    w.bit(0)                              # timeStamp absent
    w.bit(0)                              # iE-Extensions absent
    w.bit(0)                              # NR-CGI extension bit
    w.bit(0)                              # iE-Extensions absent
    w.octets(plmn)
    w.align()                             # BIT STRING (SIZE(36)): aligned
    w.uint(nr_cell_id, 36)
    w.bit(0)                              # TAI extension bit
    w.bit(0)                              # iE-Extensions absent
    w.octets(plmn)
    w.octets(tac)                         # TAC, OCTET STRING (SIZE(3))
    return w.tobytes()


def _gtp_tunnel(w, address, teid):
    """UPTransportLayerInformation CHOICE gTPTunnel: the transport layer
    address (BIT STRING (SIZE(1..160, ...)), here 32 bits of IPv4) and
    the GTP-U TEID (OCTET STRING (SIZE(4)))."""
    w.bit(0)                              # gTPTunnel (of 2)
    w.bit(0)                              # GTPTunnel extension bit
    w.bit(0)                              # iE-Extensions absent
    w.bit(0)                              # size within the root range
    w.constrained(8 * len(address), 1, 160)
    w.octets(address)
    w.octets(teid.to_bytes(4, "big"))


def _qos_flow_identifier(w, qfi):
    w.bit(0)                              # INTEGER (0..63, ...)
    w.uint(qfi, 6)


def setup_request_transfer(address, teid, qfi, five_qi, arp):
    """PDUSessionResourceSetupRequestTransfer: the UPF's uplink tunnel end
    (UL-NGU-UP-TNLInformation), PDU session type IPv4 and one QoS flow
    with a non-dynamic 5QI."""
    tunnel = PerWriter()
    _gtp_tunnel(tunnel, address, teid)
    flows = PerWriter()
    flows.constrained(1, 1, 64)           # one QosFlowSetupRequestItem
    flows.bit(0)                          # item extension bit
    flows.bit(0)                          # e-RAB-ID absent
    flows.bit(0)                          # iE-Extensions absent
    _qos_flow_identifier(flows, qfi)
    flows.bit(0)                          # QosFlowLevelQosParameters extension bit
    flows.uint(0, 4)                      # its four optional members absent
    flows.uint(0, 2)                      # qosCharacteristics: nonDynamic5QI (of 3)
    flows.bit(0)                          # NonDynamic5QIDescriptor extension bit
    flows.uint(0, 4)                      # its four optional members absent
    flows.bit(0)                          # fiveQI INTEGER (0..255, ...)
    flows.constrained(five_qi, 0, 255)
    flows.bit(0)                          # AllocationAndRetentionPriority extension bit
    flows.bit(0)                          # iE-Extensions absent
    flows.constrained(arp, 1, 15)         # priorityLevelARP
    flows.bit(0)                          # pre-emptionCapability: shall-not-trigger
    flows.bit(0)
    flows.bit(0)                          # pre-emptionVulnerability: not-pre-emptable
    flows.bit(0)
    return protocol_ie_container([
        (IE_UL_NGU_UP_TNL_INFORMATION, CRIT_REJECT, tunnel.tobytes()),
        (IE_PDU_SESSION_TYPE, CRIT_REJECT, enumerated(PDU_SESSION_IPV4, PDU_SESSION_TYPES)),
        (IE_QOS_FLOW_SETUP_REQUEST_LIST, CRIT_REJECT, flows.tobytes()),
    ])


def setup_response_transfer(address, teid, qfi):
    """PDUSessionResourceSetupResponseTransfer: the gNB's downlink tunnel
    end and the QoS flow it carries."""
    w = PerWriter()
    w.bit(0)                              # extension bit
    w.uint(0, 4)                          # four optional members absent
    w.bit(0)                              # QosFlowPerTNLInformation extension bit
    w.bit(0)                              # iE-Extensions absent
    _gtp_tunnel(w, address, teid)
    w.constrained(1, 1, 64)               # AssociatedQosFlowList, one item
    w.bit(0)                              # item extension bit
    w.bit(0)                              # qosFlowMappingIndication absent
    w.bit(0)                              # iE-Extensions absent
    _qos_flow_identifier(w, qfi)
    return w.tobytes()


def pdu_session_setup_list_su_req(psi, sst, sd, transfer, nas_pdu=None):
    """PDUSessionResourceSetupListSUReq of one session: its ID, the NAS PDU
    for the UE when given, S-NSSAI and request transfer."""
    w = PerWriter()
    w.constrained(1, 1, 256)
    w.bit(0)                              # item extension bit
    w.bit(nas_pdu is not None)            # pDUSessionNAS-PDU
    w.bit(0)                              # iE-Extensions absent
    w.constrained(psi, 0, 255)
    if nas_pdu is not None:
        w.open_type(nas_pdu)              # NAS-PDU: length and octets
    _s_nssai(w, sst, sd)
    w.open_type(transfer)                 # OCTET STRING (CONTAINING ...)
    return w.tobytes()


def pdu_session_setup_list_su_res(psi, transfer):
    """PDUSessionResourceSetupListSURes of one session: its ID and
    response transfer."""
    w = PerWriter()
    w.constrained(1, 1, 256)
    w.bit(0)                              # item extension bit
    w.bit(0)                              # iE-Extensions absent
    w.constrained(psi, 0, 255)
    w.open_type(transfer)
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


def bundled_datagram(src, dst, pdus, ident, vtag, tsn):
    """The PDUs in one SCTP packet, a DATA chunk each (TSNs from tsn on)
    on stream 0, between the NGAP ports, in IPv4."""
    sctp = sctp_data_chunks(sport=SCTP_PORT, dport=SCTP_PORT, vtag=vtag, stream=0, ppid=PPID,
                            messages=[(tsn + i, i, pdu) for i, pdu in enumerate(pdus)])
    return ipv4(src, dst, PROTO_SCTP, sctp, ident)


def datagram(src, dst, pdu, ident, vtag, tsn):
    """The PDU in one SCTP DATA chunk on stream 0 (non-UE-associated
    signalling), between the NGAP ports, in IPv4."""
    sctp = sctp_data(sport=SCTP_PORT, dport=SCTP_PORT, vtag=vtag, tsn=tsn,
                     stream=0, ssn=0, ppid=PPID, payload=pdu)
    return ipv4(src, dst, PROTO_SCTP, sctp, ident)
