"""NAS-5GS (3GPP TS 24.501) messages in plain form, as far as the
catalogue needs them."""

EPD_5GMM = 0x7E
EPD_5GSM = 0x2E
SECURITY_PLAIN = 0x00
SECURITY_INTEGRITY = 0x03       # integrity protected with a new 5G NAS security context
SECURITY_CIPHERED = 0x02        # integrity protected and ciphered
SECURITY_MODE_COMMAND = 0x5D
REGISTRATION_REQUEST = 0x41
REGISTRATION_ACCEPT = 0x42
REGISTRATION_REJECT = 0x44
IDENTITY_RESPONSE = 0x5C
DL_NAS_TRANSPORT = 0x68
UL_NAS_TRANSPORT = 0x67
PDU_SESSION_ESTABLISHMENT_REQUEST = 0xC1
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
CAUSE_MISSING_OR_UNKNOWN_DNN = 27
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


def security_mode_command(ciphering, integrity, ngksi, ue_capability):
    """Plain Security mode command: the selected NAS security algorithms
    (ciphering in the high half octet, integrity in the low), the NAS key
    set identifier beside a spare half octet, and the replayed UE security
    capabilities (LV)."""
    return (bytes([EPD_5GMM, SECURITY_PLAIN, SECURITY_MODE_COMMAND, ciphering << 4 | integrity, ngksi])
            + bytes([len(ue_capability)]) + ue_capability)


def protected(header_type, mac, sqn, plain):
    """A plain message behind a security protected NAS header: the header
    type, the message authentication code, the sequence number. Under the
    null ciphering algorithm (5G-EA0) the message stays as it was."""
    return bytes([EPD_5GMM, header_type]) + mac + bytes([sqn]) + plain


IEI_REQUEST_TYPE = 0x8          # type 1 IE: the IEI in the high half octet
INITIAL_REQUEST = 0x1
IEI_S_NSSAI = 0x22
IEI_DNN = 0x25


def pdu_session_establishment_request(psi, pti):
    """5GSM PDU session establishment request with its integrity protection
    maximum data rate (full rate both ways)."""
    return bytes([EPD_5GSM, psi, pti, PDU_SESSION_ESTABLISHMENT_REQUEST, 0xFF, 0xFF])


def ul_nas_transport(container, psi, sst, sd, dnn):
    """Plain UL NAS transport of an N1 SM container for PDU session psi, an
    initial request, on slice sst/sd (3 octets), to the DNN (one label)."""
    return (bytes([EPD_5GMM, SECURITY_PLAIN, UL_NAS_TRANSPORT, CONTAINER_N1_SM])
            + len(container).to_bytes(2, "big") + container
            + bytes([IEI_PDU_SESSION_ID, psi, IEI_REQUEST_TYPE << 4 | INITIAL_REQUEST, IEI_S_NSSAI, 4, sst]) + sd
            + bytes([IEI_DNN, len(dnn) + 1, len(dnn)]) + dnn)
