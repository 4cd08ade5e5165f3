"""NAS-5GS (3GPP TS 24.501) messages in plain form, as far as the
catalogue needs them."""

EPD_5GMM = 0x7E
SECURITY_PLAIN = 0x00
IDENTITY_RESPONSE = 0x5C

TYPE_SUCI = 0x01
SCHEME_NULL = 0x00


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
