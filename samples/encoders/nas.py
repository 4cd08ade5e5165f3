"""NAS-5GS (3GPP TS 24.501) messages in plain form, as far as the
catalogue needs them."""

EPD_5GMM = 0x7E
EPD_5GSM = 0x2E
SECURITY_PLAIN = 0x00
SECURITY_INTEGRITY_NEW_CONTEXT = 0x03  # integrity protected with a new 5G NAS security context
SECURITY_CIPHERED = 0x02        # integrity protected and ciphered
REGISTRATION_REQUEST = 0x41
REGISTRATION_ACCEPT = 0x42
REGISTRATION_REJECT = 0x44
AUTHENTICATION_REQUEST = 0x56
AUTHENTICATION_RESPONSE = 0x57
IDENTITY_RESPONSE = 0x5C
SECURITY_MODE_COMMAND = 0x5D
SECURITY_MODE_COMPLETE = 0x5E
UL_NAS_TRANSPORT = 0x67
DL_NAS_TRANSPORT = 0x68
PDU_SESSION_ESTABLISHMENT_REQUEST = 0xC1
PDU_SESSION_ESTABLISHMENT_ACCEPT = 0xC2
PDU_SESSION_ESTABLISHMENT_REJECT = 0xC3

TYPE_SUCI = 0x01
TYPE_GUTI = 0x02
SCHEME_NULL = 0x00

IEI_5G_GUTI = 0x77
IEI_UE_SECURITY_CAPABILITY = 0x2E
INITIAL_REGISTRATION_FOR = 0x09  # 5GS registration type: follow-on request, initial
NO_KEY = 0x07                    # NAS key set identifier: no key available
IEI_PDU_SESSION_ID = 0x12
REGISTERED_3GPP = 0x01          # 5GS registration result: 3GPP access
CONTAINER_N1_SM = 0x01          # payload container type: N1 SM information
CAUSE_ILLEGAL_UE = 3
CAUSE_MISSING_OR_UNKNOWN_DNN = 27
IEI_RAND = 0x21
IEI_AUTN = 0x20
IEI_RES_STAR = 0x2D
IEI_S_NSSAI = 0x22
IEI_DNN = 0x25
IEI_PDU_ADDRESS = 0x29
IEI_REQUEST_TYPE = 0x8                # a half-octet IEI
IEI_PDU_SESSION_TYPE = 0x9            # a half-octet IEI
REQUEST_INITIAL = 0x1                 # request type: initial request
PDU_SESSION_TYPE_IPV4 = 0x1
SSC_MODE_1 = 0x1
EA0_IA2 = 0x02                        # selected algorithms: 5G-EA0, 128-5G-IA2
CAUSE_SEMANTICALLY_INCORRECT = 95


def bcd(digits):
    """Digits two to an octet, the first in the low half; an odd count
    fills the last high half with F."""
    if len(digits) % 2:
        digits += "F"
    return bytes(int(digits[i + 1], 16) << 4 | int(digits[i], 16)
                 for i in range(0, len(digits), 2))


def suci_null_scheme(plmn, routing_indicator, msin):
    """5GS mobile identity holding a SUCI of an IMSI under the null scheme:
    the PLMN, the routing indicator, scheme 0, key 0 and the MSIN as BCD."""
    ri = bcd(routing_indicator.ljust(4, "F"))
    return (bytes([TYPE_SUCI]) + plmn + ri + bytes([SCHEME_NULL, 0])
            + bcd(msin))


def identity_response(mobile_identity):
    """Plain 5GMM Identity response: the mobile identity as an LV-E."""
    return (bytes([EPD_5GMM, SECURITY_PLAIN, IDENTITY_RESPONSE])
            + len(mobile_identity).to_bytes(2, "big") + mobile_identity)


def guti(plmn, amf_region, amf_set, amf_pointer, tmsi):
    """5GS mobile identity holding a 5G-GUTI: the PLMN, AMF region (8
    bits), AMF set (10 bits) and pointer (6 bits), and the 5G-TMSI."""
    return (bytes([0xF0 | TYPE_GUTI]) + plmn + bytes([amf_region])
            + ((amf_set << 6) | amf_pointer).to_bytes(2, "big")
            + tmsi.to_bytes(4, "big"))


def registration_accept(mobile_identity):
    """Plain Registration accept: registered over 3GPP access, with the
    5G-GUTI the AMF assigns (TLV-E)."""
    return (bytes([EPD_5GMM, SECURITY_PLAIN, REGISTRATION_ACCEPT, 1, REGISTERED_3GPP,
                   IEI_5G_GUTI]) + len(mobile_identity).to_bytes(2, "big") + mobile_identity)


def pdu_session_establishment_reject(psi, pti, cause):
    """5GSM PDU session establishment reject with its 5GSM cause."""
    return bytes([EPD_5GSM, psi, pti, PDU_SESSION_ESTABLISHMENT_REJECT, cause])


def dl_nas_transport(container_type, container, psi):
    """Plain DL NAS transport: the payload container type (a half octet
    beside a spare one), the container (LV-E) and the PDU session ID."""
    return (bytes([EPD_5GMM, SECURITY_PLAIN, DL_NAS_TRANSPORT, container_type])
            + len(container).to_bytes(2, "big") + container + bytes([IEI_PDU_SESSION_ID, psi]))


def registration_request(mobile_identity):
    """Plain initial Registration request with follow-on request, no NAS
    key, the mobile identity (LV-E) and a UE security capability offering
    5G-EA0 and 128-5G-IA2."""
    return (bytes([EPD_5GMM, SECURITY_PLAIN, REGISTRATION_REQUEST,
                   NO_KEY << 4 | INITIAL_REGISTRATION_FOR])
            + len(mobile_identity).to_bytes(2, "big") + mobile_identity
            + bytes([IEI_UE_SECURITY_CAPABILITY, 2, 0x80, 0x20]))


def registration_reject(cause):
    """Plain Registration reject with its 5GMM cause."""
    return bytes([EPD_5GMM, SECURITY_PLAIN, REGISTRATION_REJECT, cause])


def authentication_request(ngksi, rand, autn):
    """Plain 5G AKA Authentication request: ngKSI, ABBA 0x0000, RAND and
    AUTN."""
    return (bytes([EPD_5GMM, SECURITY_PLAIN, AUTHENTICATION_REQUEST, ngksi & 0x0F, 2, 0, 0,
                   IEI_RAND]) + rand + bytes([IEI_AUTN, len(autn)]) + autn)


def authentication_response(res_star):
    """Plain Authentication response with its RES*."""
    return (bytes([EPD_5GMM, SECURITY_PLAIN, AUTHENTICATION_RESPONSE, IEI_RES_STAR,
                   len(res_star)]) + res_star)


def integrity_protected(mac, sequence, plain):
    """A plain 5GMM message behind the security header of a new 5G NAS
    security context (integrity protected, not ciphered): MAC and
    sequence number."""
    return protected(SECURITY_INTEGRITY_NEW_CONTEXT, mac, sequence, plain)


def security_mode_command(ngksi, ue_security_capability):
    """Security mode command selecting 5G-EA0 and 128-5G-IA2, with the
    UE's security capability replayed (LV)."""
    return (bytes([EPD_5GMM, SECURITY_PLAIN, SECURITY_MODE_COMMAND, EA0_IA2, ngksi & 0x0F,
                   len(ue_security_capability)]) + ue_security_capability)


def security_mode_complete():
    return bytes([EPD_5GMM, SECURITY_PLAIN, SECURITY_MODE_COMPLETE])


def dnn(name):
    """A DNN as DNS labels, each after its length octet."""
    return b"".join(bytes([len(label)]) + label.encode("ascii") for label in name.split("."))


def s_nssai(sst, sd):
    """S-NSSAI value: SST and, when given, the 3-octet SD."""
    return bytes([sst]) + (sd or b"")


def ul_nas_transport(container_type, container, psi, sst, sd, dnn_name):
    """Plain UL NAS transport of an initial request: payload container type,
    the container (LV-E), PDU session ID, request type, S-NSSAI and DNN."""
    nssai, name = s_nssai(sst, sd), dnn(dnn_name)
    return (bytes([EPD_5GMM, SECURITY_PLAIN, UL_NAS_TRANSPORT, container_type])
            + len(container).to_bytes(2, "big") + container
            + bytes([IEI_PDU_SESSION_ID, psi, IEI_REQUEST_TYPE << 4 | REQUEST_INITIAL,
                     IEI_S_NSSAI, len(nssai)]) + nssai
            + bytes([IEI_DNN, len(name)]) + name)


def pdu_session_establishment_request(psi, pti):
    """5GSM PDU session establishment request for an IPv4 session, the
    integrity protection maximum data rate at full rate both ways."""
    return bytes([EPD_5GSM, psi, pti, PDU_SESSION_ESTABLISHMENT_REQUEST, 0xFF, 0xFF,
                  IEI_PDU_SESSION_TYPE << 4 | PDU_SESSION_TYPE_IPV4])


def pdu_session_establishment_accept(psi, pti, qfi, ue_ipv4, sst, sd, dnn_name):
    """5GSM PDU session establishment accept: IPv4, SSC mode 1, one QoS
    rule (rule 1, a match-all filter for both directions, to QoS flow
    `qfi`), a session AMBR of 100 Mbit/s each way, the UE's address, the
    S-NSSAI and the DNN."""
    rule = bytes([0x31,                    # create new rule, default rule, one filter
                  0x31, 1, 0x01,           # filter 1 both ways: length 1, match-all
                  0xFF, qfi])              # precedence, QFI
    rules = bytes([1]) + len(rule).to_bytes(2, "big") + rule
    ambr = bytes([6, 0x06, 0x00, 0x64, 0x06, 0x00, 0x64])   # unit 1 Mbit/s, 100
    nssai, name = s_nssai(sst, sd), dnn(dnn_name)
    return (bytes([EPD_5GSM, psi, pti, PDU_SESSION_ESTABLISHMENT_ACCEPT,
                   SSC_MODE_1 << 4 | PDU_SESSION_TYPE_IPV4])
            + len(rules).to_bytes(2, "big") + rules + ambr
            + bytes([IEI_PDU_ADDRESS, 5, PDU_SESSION_TYPE_IPV4]) + ue_ipv4
            + bytes([IEI_S_NSSAI, len(nssai)]) + nssai
            + bytes([IEI_DNN, len(name)]) + name)


def protected(header_type, mac, sqn, plain):
    """A plain message behind a security protected NAS header: the header
    type, the message authentication code, the sequence number. Under the
    null ciphering algorithm (5G-EA0) the message stays as it was."""
    return bytes([EPD_5GMM, header_type]) + mac + bytes([sqn]) + plain
