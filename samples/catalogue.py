"""The catalogue: every packet the project's samples, tests and benchmarks
use, with the values it carries and what tshark shows for it.

Each entry is built once, on first use, from the encoders in encoders/.
Values are fixed (no clock, no randomness), so a packet's bytes never change
between runs. Addresses are documentation addresses, the PLMN is the test
PLMN 001/01.

    import catalogue
    catalogue.packet("ngap-ng-setup-request").datagram
"""

import dataclasses
import functools

from encoders import http2, nas, ngap, pfcp
from encoders.inet import IPV4_MAX_TOTAL_LENGTH, PROTO_TCP, TCP_SYN, ip_addr, ipv4, tcp

# What tshark makes of a packet under pkt2html's display filter.
MATCH = "match"          # one packet; its Info column reads `message`
NO_MATCH = "no-match"    # no packet passes the filter; `message` is the Info
                         # column of the unfiltered frame
MALFORMED = "malformed"  # one packet, Info `message` followed by tshark's
                         # "[Malformed Packet]" mark and its expert error
EXPECTS = (MATCH, NO_MATCH, MALFORMED)

# The tables that list packets, relative to the repository root. A packet in
# neither (too large to keep as text, e.g.) is had from make_samples.py --hex.
SAMPLES = "samples/packets.tsv"
TEST_PACKETS = "tests/fixtures/hostile.tsv"
PROCEDURES = "samples/procedures.tsv"   # whole procedures, in arrival order (procedures.py)
TABLES = (SAMPLES, TEST_PACKETS, PROCEDURES)


@dataclasses.dataclass(frozen=True)
class Packet:
    name: str       # also used for file names
    iface: str      # pkt2html's -i
    port: int       # pkt2html's -p: the TCP port decoded as HTTP/2, else 0
    expect: str     # one of EXPECTS
    message: str    # tshark 4.0's Info column for the frame (see EXPECTS)
    datagram: bytes
    table: str      # one of TABLES, or None
    time: int = None  # the capture time (-t) of a procedure's packet

    @property
    def hex(self):
        return self.datagram.hex()


_BUILDERS = {}


def _entry(name, table):
    """Registers a builder returning the packet's other fields as keywords."""
    def register(build):
        if name in _BUILDERS:
            raise ValueError("two catalogue entries named %s" % name)
        _BUILDERS[name] = lambda: Packet(name=name, table=table, **build())
        return build
    return register


def register(name, table, build):
    """Adds a packet built elsewhere (procedures.py): `build()` returns its
    fields as _entry's builders do."""
    _entry(name, table)(build)


def names():
    """Every catalogued packet's name, in catalogue order."""
    return list(_BUILDERS)


@functools.cache
def packet(name):
    """The packet called `name`, built on first use (KeyError if none)."""
    return _BUILDERS[name]()


def table_rows(table):
    return [packet(n) for n in names() if packet(n).table == table]


# ---------------------------------------------------------------------------
# Parties
# ---------------------------------------------------------------------------

GNB_IP, AMF_IP = "192.0.2.10", "198.51.100.10"
SMF_IP, UPF_IP = "198.51.100.20", "198.51.100.30"
GNB_N3_IP, UPF_N3_IP = "192.0.2.10", "198.51.100.31"
UE_IP = "203.0.113.7"
AUSF_IP, UDM_IP, NRF_IP = "198.51.100.60", "198.51.100.40", "198.51.100.50"
UDM_PORT, NRF_PORT, AMF_PORT, SMF_PORT = 29503, 29510, 29518, 29502
CLIENT_PORT = 41000
SUPI = "imsi-001010000000001"
SUCI = "suci-0-001-01-0000-0-0-0000000001"
AMF_INSTANCE = "2d7b7e1a-6a0f-4c3e-9a51-0a1b2c3d4e5f"
AUSF_INSTANCE = "8c2f4b90-1d3e-4a5b-8c7d-9e0f1a2b3c4d"
PLMN = ngap.plmn_identity("001", "01")

JSON_INFO = "JavaScript Object Notation (application/json)"


def h2_info(method, path, data_frames):
    """tshark's Info column for HEADERS then DATA frames on stream 1."""
    return ", ".join(["HEADERS[1]: %s %s" % (method, path)]
                     + ["DATA[1]"] * data_frames + [JSON_INFO])


# ---------------------------------------------------------------------------
# NGAP
# ---------------------------------------------------------------------------


@functools.cache
def ng_setup_request_pdu(gnb_id=0x000001, ran_node_name="gNB-pkt2html-sample"):
    ies = [
        (ngap.IE_GLOBAL_RAN_NODE_ID, ngap.CRIT_REJECT,
         ngap.global_gnb_id(PLMN, gnb_id, 22)),
        (ngap.IE_RAN_NODE_NAME, ngap.CRIT_IGNORE,
         ngap.printable_string(ran_node_name)),
        (ngap.IE_SUPPORTED_TA_LIST, ngap.CRIT_REJECT,
         ngap.supported_ta_list(b"\x00\x00\x01", PLMN, 1, b"\x01\x02\x03")),
        (ngap.IE_DEFAULT_PAGING_DRX, ngap.CRIT_IGNORE, ngap.paging_drx("v128")),
    ]
    return ngap.initiating_message(ngap.PROC_NG_SETUP, ngap.CRIT_REJECT,
                                   ngap.protocol_ie_container(ies))


def ngap_datagram(pdu, ident):
    return ngap.datagram(GNB_IP, AMF_IP, pdu, ident, vtag=0x5A17C0DE, tsn=0x0000A001)


@_entry("ngap-ng-setup-request", SAMPLES)
def _ngap_ng_setup_request():
    return dict(iface="N2", port=0, expect=MATCH, message="NGSetupRequest",
                datagram=ngap_datagram(ng_setup_request_pdu(), ident=0x0101))


# ---------------------------------------------------------------------------
# PFCP
# ---------------------------------------------------------------------------


def session_establishment_request(network_instance=b"internet", cp_seid=1, seq=1,
                                  ul_teid=0x00000101, ue_ip=UE_IP,
                                  downlink=(0x00000201, GNB_N3_IP), second_uplink=False):
    """Uplink and downlink PDR and FAR of one IPv4 PDU session, from the
    SMF's F-SEID `cp_seid`. `downlink` is the gNB's tunnel end (TEID,
    address) for the downlink FAR's outer header creation; None leaves it
    out, as before the gNB has answered. With second_uplink, a second
    uplink PDR (3) for the same UE address, on the uplink FAR."""
    def uplink(pdr_id):
        return pfcp.grouped(
            pfcp.IE_CREATE_PDR,
            pfcp.ie(pfcp.IE_PDR_ID, (pdr_id).to_bytes(2, "big")),
            pfcp.ie(pfcp.IE_PRECEDENCE, (255).to_bytes(4, "big")),
            pfcp.grouped(
                pfcp.IE_PDI,
                pfcp.ie(pfcp.IE_SOURCE_INTERFACE, bytes([pfcp.IFACE_ACCESS])),
                # V4: the UPF's N3 address and the uplink TEID.
                pfcp.ie(pfcp.IE_F_TEID, b"\x01" + ul_teid.to_bytes(4, "big")
                        + ip_addr(UPF_N3_IP)),
                pfcp.ie(pfcp.IE_NETWORK_INSTANCE, network_instance),
                # V4, S/D clear: the UE address is the source of uplink packets.
                pfcp.ie(pfcp.IE_UE_IP_ADDRESS, b"\x02" + ip_addr(ue_ip)),
            ),
            pfcp.ie(pfcp.IE_OUTER_HEADER_REMOVAL, b"\x00"),   # GTP-U/UDP/IPv4
            pfcp.ie(pfcp.IE_FAR_ID, (1).to_bytes(4, "big")),
        )
    uplink_pdr = uplink(1)
    downlink_pdr = pfcp.grouped(
        pfcp.IE_CREATE_PDR,
        pfcp.ie(pfcp.IE_PDR_ID, (2).to_bytes(2, "big")),
        pfcp.ie(pfcp.IE_PRECEDENCE, (255).to_bytes(4, "big")),
        pfcp.grouped(
            pfcp.IE_PDI,
            pfcp.ie(pfcp.IE_SOURCE_INTERFACE, bytes([pfcp.IFACE_CORE])),
            pfcp.ie(pfcp.IE_NETWORK_INSTANCE, network_instance),
            # V4 and S/D set: the UE address is the destination.
            pfcp.ie(pfcp.IE_UE_IP_ADDRESS, b"\x06" + ip_addr(ue_ip)),
        ),
        pfcp.ie(pfcp.IE_FAR_ID, (2).to_bytes(4, "big")),
    )
    uplink_far = pfcp.grouped(
        pfcp.IE_CREATE_FAR,
        pfcp.ie(pfcp.IE_FAR_ID, (1).to_bytes(4, "big")),
        pfcp.ie(pfcp.IE_APPLY_ACTION, bytes([pfcp.APPLY_FORW])),
        pfcp.grouped(
            pfcp.IE_FORWARDING_PARAMETERS,
            pfcp.ie(pfcp.IE_DESTINATION_INTERFACE, bytes([pfcp.IFACE_CORE])),
            pfcp.ie(pfcp.IE_NETWORK_INSTANCE, network_instance),
        ),
    )
    downlink_far = pfcp.grouped(
        pfcp.IE_CREATE_FAR,
        pfcp.ie(pfcp.IE_FAR_ID, (2).to_bytes(4, "big")),
        pfcp.ie(pfcp.IE_APPLY_ACTION, bytes([pfcp.APPLY_FORW])),
        pfcp.grouped(
            pfcp.IE_FORWARDING_PARAMETERS,
            pfcp.ie(pfcp.IE_DESTINATION_INTERFACE, bytes([pfcp.IFACE_ACCESS])),
            pfcp.ie(pfcp.IE_NETWORK_INSTANCE, network_instance),
            *([outer_header_creation(*downlink)] if downlink else []),
        ),
    )
    ies = [
        pfcp.ie(pfcp.IE_NODE_ID, b"\x00" + ip_addr(SMF_IP)),           # IPv4 node ID
        pfcp.ie(pfcp.IE_F_SEID, b"\x02" + cp_seid.to_bytes(8, "big")
                + ip_addr(SMF_IP)),                                   # V4
        uplink_pdr,
        downlink_pdr,
    ] + ([uplink(3)] if second_uplink else []) + [
        uplink_far,
        downlink_far,
        pfcp.ie(pfcp.IE_PDN_TYPE, b"\x01"),                           # IPv4
    ]
    # A new session has no UP-side SEID yet, so the header carries SEID 0.
    return pfcp.session_message(pfcp.SESSION_ESTABLISHMENT_REQUEST, 0, seq, ies)


def outer_header_creation(teid, address):
    """GTP-U/UDP/IPv4 towards `address` with the tunnel's TEID."""
    return pfcp.ie(pfcp.IE_OUTER_HEADER_CREATION, (0x0100).to_bytes(2, "big")
                   + teid.to_bytes(4, "big") + ip_addr(address))


@_entry("pfcp-session-establishment-request", SAMPLES)
def _pfcp_session_establishment_request():
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Session Establishment Request",
                datagram=pfcp.datagram(SMF_IP, UPF_IP, session_establishment_request(),
                                       ident=0x0201))


@_entry("pfcp-session-establishment-request-two-uplinks", SAMPLES)
def _pfcp_session_establishment_request_two_uplinks():
    """The establishment request with a second uplink PDR (3) whose PDI
    carries the same UE IP address as the first, as the source."""
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Session Establishment Request",
                datagram=pfcp.datagram(SMF_IP, UPF_IP, session_establishment_request(second_uplink=True),
                                       ident=0x0202))


# ---------------------------------------------------------------------------
# HTTP/2 on service-based interfaces
# ---------------------------------------------------------------------------


@functools.cache
def generate_auth_data():
    """AUSF asks the UDM for an authentication vector, with the
    resynchronisation data a UE returned after an AUTS failure.
    Returns the path, the header block and the body."""
    path = "/nudm-ueau/v1/%s/security-information/generate-auth-data" % SUCI
    body = http2.json_bytes({
        "servingNetworkName": "5G:mnc001.mcc001.3gppnetwork.org",
        "ausfInstanceId": AUSF_INSTANCE,
        "resynchronizationInfo": {
            "rand": "8f1e2d3c4b5a69788796a5b4c3d2e1f0",
            "auts": "5c4d3e2f1a0b9c8d7e6f5a4b3c2d",
        },
    })
    headers = http2.json_headers("POST", "%s:%d" % (UDM_IP, UDM_PORT), path, body,
                                 user_agent="AUSF")
    return path, headers, body


@_entry("http2-post-json", SAMPLES)
def _http2_post_json():
    path, headers, body = generate_auth_data()
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH,
                message=h2_info("POST", path, http2.data_frame_count(body)),
                datagram=http2.datagram(AUSF_IP, UDM_IP, CLIENT_PORT, UDM_PORT,
                                        http2.request(headers, body), ident=0x0301))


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


@_entry("http2-large-json", SAMPLES)
def _http2_large_json():
    """AMF registers its profile at the NRF."""
    path = "/nnrf-nfm/v1/nf-instances/%s" % AMF_INSTANCE
    body = http2.json_bytes(nf_profile(LARGE_SERVICE_COUNT))
    headers = http2.json_headers("PUT", "%s:%d" % (NRF_IP, NRF_PORT), path, body,
                                 user_agent="AMF")
    return dict(iface="SBI", port=NRF_PORT, expect=MATCH,
                message=h2_info("PUT", path, http2.data_frame_count(body)),
                datagram=http2.datagram(AMF_IP, NRF_IP, CLIENT_PORT + 1, NRF_PORT,
                                        http2.request(headers, body), ident=0x0401))


SMF_INSTANCE = "5e1f0c3a-7b2d-4e8f-a106-3c4d5e6f7a8b"
SMF_FQDN = "smf1.smf.5gc.mnc001.mcc001.3gppnetwork.org"
SMF_SERVICES = ["nsmf-pdusession", "nsmf-event-exposure", "nsmf-nidd"]
DNNS = ["internet", "ims", "iot.example", "enterprise.example", "mms"]


def smf_profile(service_count):
    """An SMF's NFProfile as registered at the NRF: few fields for its
    size, as its values are long (FQDNs, URIs, callback addresses, domain
    patterns) rather than the AMF profile's many short ones."""
    plmn = {"mcc": "001", "mnc": "01"}
    snssais = [{"sst": 1, "sd": "010203"}, {"sst": 2, "sd": "000001"}, {"sst": 3}]
    domain = r"^[a-z0-9-]+\.%s\.5gc\.mnc001\.mcc001\.3gppnetwork\.org$"
    services = []
    for i in range(service_count):
        name = SMF_SERVICES[i % len(SMF_SERVICES)]
        instance = "%s-%02d-%s" % (name, i, SMF_INSTANCE[:8])
        services.append({
            "serviceInstanceId": instance,
            "serviceName": name,
            "versions": [{"apiVersionInUri": "v1", "apiFullVersion": "1.2.%d" % (i % 10),
                          "expiry": "2030-06-30T23:59:59Z"}],
            "scheme": "https",
            "nfServiceStatus": "REGISTERED",
            "fqdn": SMF_FQDN,
            "apiPrefix": "https://%s:%d/nsmf-root/%s" % (SMF_FQDN, SMF_PORT, instance),
            "ipEndPoints": [{"ipv4Address": "198.51.100.%d" % (20 + i % 4), "port": SMF_PORT}],
            "defaultNotificationSubscriptions": [
                {"notificationType": "N1_MESSAGES", "n1MessageClass": "5GSM",
                 "callbackUri": "https://%s:%d/nsmf-callback/v1/%s/n1-messages"
                                % (SMF_FQDN, SMF_PORT, instance)},
                {"notificationType": "N2_INFORMATION", "n2InformationClass": "SM",
                 "callbackUri": "https://%s:%d/nsmf-callback/v1/%s/n2-information"
                                % (SMF_FQDN, SMF_PORT, instance)},
            ],
            "allowedNfTypes": ["AMF", "PCF", "NEF"],
            "allowedNfDomains": [domain % nf for nf in ("amf", "pcf", "nef")],
            "nfServiceSetIdList": ["set%d.sn%s.nfi.5gc.mnc001.mcc001" % (1 + i % 2, name)],
            "supportedFeatures": "%016x" % (0x3f00 + 17 * i),
        })
    return {
        "nfInstanceId": SMF_INSTANCE,
        "nfInstanceName": "smf1 of the pkt2html sample core, serving every slice of PLMN 001/01",
        "nfType": "SMF",
        "nfStatus": "REGISTERED",
        "heartBeatTimer": 30,
        "plmnList": [plmn],
        "sNssais": snssais,
        "fqdn": SMF_FQDN,
        "ipv4Addresses": [SMF_IP],
        "locality": "pkt2html sample data centre, hall 1, rows 3 to 5, the packet core racks",
        "smfInfo": {
            "sNssaiSmfInfoList": [
                {"sNssai": s, "dnnSmfInfoList": [{"dnn": "%s.mnc001.mcc001.gprs" % d} for d in DNNS]}
                for s in snssais],
            "taiRangeList": [{"plmnId": plmn, "tacRangeList": [{"start": "000001", "end": "0003e8"}]}],
            "pgwFqdn": "pgw1.pgw.epc.mnc001.mcc001.3gppnetwork.org",
            "accessType": ["3GPP_ACCESS", "NON_3GPP_ACCESS"],
        },
        "nfServices": services,
        "customInfo": {
            "description": " ".join(
                "Slice %d (SST %d%s) is served for DNNs %s from the UPFs of hall 1;"
                % (n + 1, sn["sst"], ", SD %s" % sn["sd"] if "sd" in sn else "", ", ".join(DNNS))
                for n, sn in enumerate(snssais)) * 3,
        },
    }


# 17 services give a body of about 23.6 kB, which an NRF that allows larger
# frames takes in one DATA frame: tshark decodes it where it lies in the
# datagram, not from a reassembled buffer, into some 3,000 JSON fields whose
# values are long.
SMF_SERVICE_COUNT = 17
NRF_MAX_FRAME = 65536


@_entry("http2-large-json-one-frame", None)
def _http2_large_json_one_frame():
    """SMF registers its profile at the NRF, body in one DATA frame."""
    path = "/nnrf-nfm/v1/nf-instances/%s" % SMF_INSTANCE
    body = http2.json_bytes(smf_profile(SMF_SERVICE_COUNT))
    headers = http2.json_headers("PUT", "%s:%d" % (NRF_IP, NRF_PORT), path, body,
                                 user_agent="SMF")
    return dict(iface="SBI", port=NRF_PORT, expect=MATCH,
                message=h2_info("PUT", path, 1),
                datagram=http2.datagram(SMF_IP, NRF_IP, CLIENT_PORT + 11, NRF_PORT,
                                        http2.request(headers, body, max_frame=NRF_MAX_FRAME),
                                        ident=0x0402))


# ---------------------------------------------------------------------------
# The identifiers an engineer looks for first, in each protocol
# ---------------------------------------------------------------------------

AMF_UE_NGAP_ID, RAN_UE_NGAP_ID = 4097, 23
MSIN = "0000000001"


@_entry("ngap-uplink-nas-identity-response", SAMPLES)
def _ngap_uplink_nas_identity_response():
    """A UE answers the AMF's identity request with its SUCI (null
    scheme), carried up in an UplinkNASTransport: both UE NGAP IDs and a
    plain NAS PDU."""
    nas_pdu = nas.identity_response(nas.suci_null_scheme(PLMN, "0", MSIN))
    ies = [
        (ngap.IE_AMF_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.amf_ue_ngap_id(AMF_UE_NGAP_ID)),
        (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.ran_ue_ngap_id(RAN_UE_NGAP_ID)),
        (ngap.IE_NAS_PDU, ngap.CRIT_REJECT, ngap.octet_string(nas_pdu)),
    ]
    pdu = ngap.initiating_message(ngap.PROC_UPLINK_NAS_TRANSPORT, ngap.CRIT_IGNORE,
                                  ngap.protocol_ie_container(ies))
    return dict(iface="N2", port=0, expect=MATCH, message="UplinkNASTransport, Identity response",
                datagram=ngap_datagram(pdu, ident=0x0a01))


AMF_REGION, AMF_SET, AMF_POINTER, TMSI = 0x01, 0x001, 0x01, 0xC0FFEE01
PDU_SESSION_ID, PTI = 5, 1


def ue_associated(nas_pdu):
    """The two UE NGAP IDs, then a NAS PDU, as a UE-associated message
    carries them."""
    return [
        (ngap.IE_AMF_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.amf_ue_ngap_id(AMF_UE_NGAP_ID)),
        (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.ran_ue_ngap_id(RAN_UE_NGAP_ID)),
        (ngap.IE_NAS_PDU, ngap.CRIT_REJECT, ngap.octet_string(nas_pdu)),
    ]


@_entry("ngap-downlink-nas-registration-accept", SAMPLES)
def _ngap_downlink_nas_registration_accept():
    """The AMF accepts the registration and assigns a 5G-GUTI, sent down in
    a DownlinkNASTransport (plain NAS, as a test network may send it)."""
    nas_pdu = nas.registration_accept(nas.guti(PLMN, AMF_REGION, AMF_SET, AMF_POINTER, TMSI))
    pdu = ngap.initiating_message(ngap.PROC_DOWNLINK_NAS_TRANSPORT, ngap.CRIT_IGNORE,
                                  ngap.protocol_ie_container(ue_associated(nas_pdu)))
    return dict(iface="N2", port=0, expect=MATCH, message="DownlinkNASTransport, Registration accept",
                datagram=ngap.datagram(AMF_IP, GNB_IP, pdu, 0x0c01, vtag=0x5A17C0DF, tsn=0x0000B001))


@_entry("ngap-downlink-nas-pdu-session-reject", SAMPLES)
def _ngap_downlink_nas_pdu_session_reject():
    """The SMF refuses a PDU session (5GSM cause: missing or unknown DNN);
    the AMF forwards the refusal in a DL NAS transport."""
    reject = nas.pdu_session_establishment_reject(PDU_SESSION_ID, PTI, nas.CAUSE_MISSING_OR_UNKNOWN_DNN)
    nas_pdu = nas.dl_nas_transport(nas.CONTAINER_N1_SM, reject, PDU_SESSION_ID)
    pdu = ngap.initiating_message(ngap.PROC_DOWNLINK_NAS_TRANSPORT, ngap.CRIT_IGNORE,
                                  ngap.protocol_ie_container(ue_associated(nas_pdu)))
    return dict(iface="N1", port=0, expect=MATCH,
                message="DownlinkNASTransport, DL NAS transport, PDU session establishment reject (Missing or unknown DNN)",
                datagram=ngap.datagram(AMF_IP, GNB_IP, pdu, 0x0d01, vtag=0x5A17C0DF, tsn=0x0000B002))


@_entry("ngap-ue-context-release-request", SAMPLES)
def _ngap_ue_context_release_request():
    """The gNB asks to release an inactive UE and its PDU session (NGAP
    cause: radio network, user inactivity)."""
    ies = [
        (ngap.IE_AMF_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.amf_ue_ngap_id(AMF_UE_NGAP_ID)),
        (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.ran_ue_ngap_id(RAN_UE_NGAP_ID)),
        (ngap.IE_PDU_SESSION_RESOURCE_LIST_CXT_REL_REQ, ngap.CRIT_REJECT,
         ngap.pdu_session_list_cxt_rel_req([PDU_SESSION_ID])),
        (ngap.IE_CAUSE, ngap.CRIT_IGNORE, ngap.cause_radio_network(ngap.RADIO_NETWORK_USER_INACTIVITY)),
    ]
    pdu = ngap.initiating_message(ngap.PROC_UE_CONTEXT_RELEASE_REQUEST, ngap.CRIT_IGNORE,
                                  ngap.protocol_ie_container(ies))
    return dict(iface="N2", port=0, expect=MATCH, message="UEContextReleaseRequest",
                datagram=ngap_datagram(pdu, ident=0x0e01))


UPF_SEID = 0x0000000000001001


@_entry("pfcp-session-establishment-response", SAMPLES)
def _pfcp_session_establishment_response():
    """The UPF accepts the session: cause, its own F-SEID, and the uplink
    F-TEID it allocated for PDR 1."""
    ies = [
        pfcp.ie(pfcp.IE_NODE_ID, b"\x00" + ip_addr(UPF_IP)),
        pfcp.ie(pfcp.IE_CAUSE, bytes([pfcp.CAUSE_REQUEST_ACCEPTED])),
        pfcp.ie(pfcp.IE_F_SEID, b"\x02" + UPF_SEID.to_bytes(8, "big") + ip_addr(UPF_IP)),
        pfcp.grouped(
            pfcp.IE_CREATED_PDR,
            pfcp.ie(pfcp.IE_PDR_ID, (1).to_bytes(2, "big")),
            pfcp.ie(pfcp.IE_F_TEID, b"\x01" + (0x00000101).to_bytes(4, "big")
                    + ip_addr(UPF_N3_IP)),
        ),
    ]
    # Sent to the SMF's F-SEID of the request.
    message = pfcp.session_message(pfcp.SESSION_ESTABLISHMENT_RESPONSE, 1, 1, ies)
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Session Establishment Response",
                datagram=pfcp.datagram(UPF_IP, SMF_IP, message, ident=0x0b01))


# ---------------------------------------------------------------------------
# Node setup, where a UE is, and its user plane
# ---------------------------------------------------------------------------

AMF_NAME = "amf-pkt2html-sample"
NR_CELL_ID = 0x000000010                 # 36 bits: gNB 1 (22 bits), cell 16
TAC = b"\x00\x00\x01"
SLICE_SST, SLICE_SD = 1, b"\x01\x02\x03"
QFI, FIVE_QI, ARP_LEVEL = 1, 9, 8
UL_TEID, DL_TEID = 0x00000101, 0x00000201   # the PFCP samples' F-TEID and outer header


@_entry("ngap-ng-setup-response", SAMPLES)
def _ngap_ng_setup_response():
    return dict(iface="N2", port=0, expect=MATCH, message="NGSetupResponse",
                datagram=ngap.datagram(AMF_IP, GNB_IP, ng_setup_response_pdu(), 0x1001,
                                       vtag=0x5A17C0DF, tsn=0x0000B003))


@functools.cache
def ng_setup_response_pdu():
    """The AMF answers the NGSetupRequest: its name, the GUAMI it serves,
    its relative capacity and the slices it supports (SST 1 with an SD,
    SST 2 without)."""
    ies = [
        (ngap.IE_AMF_NAME, ngap.CRIT_REJECT, ngap.printable_string(AMF_NAME)),
        (ngap.IE_SERVED_GUAMI_LIST, ngap.CRIT_REJECT,
         ngap.served_guami_list(PLMN, AMF_REGION, AMF_SET, AMF_POINTER)),
        (ngap.IE_RELATIVE_AMF_CAPACITY, ngap.CRIT_IGNORE, ngap.relative_amf_capacity(255)),
        (ngap.IE_PLMN_SUPPORT_LIST, ngap.CRIT_REJECT,
         ngap.plmn_support_list(PLMN, [(SLICE_SST, SLICE_SD), (2, None)])),
    ]
    return ngap.successful_outcome(ngap.PROC_NG_SETUP, ngap.CRIT_REJECT,
                                   ngap.protocol_ie_container(ies))


@_entry("ngap-initial-ue-message", SAMPLES)
def _ngap_initial_ue_message():
    """A UE's first message, carried up by the gNB: its Registration request
    with a SUCI, where the UE is (NR-CGI and TAI) and why it connected (RRC
    establishment cause mo-Signalling)."""
    nas_pdu = nas.registration_request(nas.suci_null_scheme(PLMN, "0", MSIN))
    ies = [
        (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.ran_ue_ngap_id(RAN_UE_NGAP_ID)),
        (ngap.IE_NAS_PDU, ngap.CRIT_REJECT, ngap.octet_string(nas_pdu)),
        (ngap.IE_USER_LOCATION_INFORMATION, ngap.CRIT_REJECT,
         ngap.user_location_nr(PLMN, NR_CELL_ID, TAC)),
        (ngap.IE_RRC_ESTABLISHMENT_CAUSE, ngap.CRIT_IGNORE,
         ngap.enumerated(ngap.RRC_MO_SIGNALLING, ngap.RRC_ROOT_VALUES)),
        (ngap.IE_UE_CONTEXT_REQUEST, ngap.CRIT_IGNORE, ngap.enumerated(0, 1)),
    ]
    pdu = ngap.initiating_message(ngap.PROC_INITIAL_UE_MESSAGE, ngap.CRIT_IGNORE,
                                  ngap.protocol_ie_container(ies))
    return dict(iface="N2", port=0, expect=MATCH, message="InitialUEMessage, Registration request",
                datagram=ngap_datagram(pdu, ident=0x1101))


@_entry("ngap-pdu-session-resource-setup-request", SAMPLES)
def _ngap_pdu_session_resource_setup_request():
    """The AMF asks the gNB to set up PDU session 5: its slice, and in the
    request transfer the UPF's uplink tunnel end (the PFCP samples' F-TEID),
    session type IPv4 and one QoS flow."""
    transfer = ngap.setup_request_transfer(ip_addr(UPF_N3_IP), UL_TEID, QFI, FIVE_QI, ARP_LEVEL)
    ies = [
        (ngap.IE_AMF_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.amf_ue_ngap_id(AMF_UE_NGAP_ID)),
        (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.ran_ue_ngap_id(RAN_UE_NGAP_ID)),
        (ngap.IE_PDU_SESSION_RESOURCE_SETUP_LIST_SU_REQ, ngap.CRIT_REJECT,
         ngap.pdu_session_setup_list_su_req(PDU_SESSION_ID, SLICE_SST, SLICE_SD, transfer)),
    ]
    pdu = ngap.initiating_message(ngap.PROC_PDU_SESSION_RESOURCE_SETUP, ngap.CRIT_REJECT,
                                  ngap.protocol_ie_container(ies))
    return dict(iface="N2", port=0, expect=MATCH, message="PDUSessionResourceSetupRequest",
                datagram=ngap.datagram(AMF_IP, GNB_IP, pdu, 0x1201, vtag=0x5A17C0DF, tsn=0x0000B004))


@_entry("ngap-pdu-session-resource-setup-response", SAMPLES)
def _ngap_pdu_session_resource_setup_response():
    """The gNB has set up PDU session 5: its downlink tunnel end (the PFCP
    sample's outer header creation) for the QoS flow."""
    transfer = ngap.setup_response_transfer(ip_addr(GNB_N3_IP), DL_TEID, QFI)
    ies = [
        (ngap.IE_AMF_UE_NGAP_ID, ngap.CRIT_IGNORE, ngap.amf_ue_ngap_id(AMF_UE_NGAP_ID)),
        (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_IGNORE, ngap.ran_ue_ngap_id(RAN_UE_NGAP_ID)),
        (ngap.IE_PDU_SESSION_RESOURCE_SETUP_LIST_SU_RES, ngap.CRIT_IGNORE,
         ngap.pdu_session_setup_list_su_res(PDU_SESSION_ID, transfer)),
    ]
    pdu = ngap.successful_outcome(ngap.PROC_PDU_SESSION_RESOURCE_SETUP, ngap.CRIT_REJECT,
                                  ngap.protocol_ie_container(ies))
    return dict(iface="N2", port=0, expect=MATCH, message="PDUSessionResourceSetupResponse",
                datagram=ngap_datagram(pdu, ident=0x1301))


RECOVERY_TIME_STAMP = 0xE8D4A510         # NTP seconds: 2023-10-14 05:26:40 UTC


@_entry("pfcp-association-setup-request", SAMPLES)
def _pfcp_association_setup_request():
    """The SMF sets up its association with the UPF (sequence number 2):
    its Node ID and the time it last started."""
    message = pfcp.node_message(pfcp.ASSOCIATION_SETUP_REQUEST, 2, [
        pfcp.ie(pfcp.IE_NODE_ID, b"\x00" + ip_addr(SMF_IP)),
        pfcp.ie(pfcp.IE_RECOVERY_TIME_STAMP, RECOVERY_TIME_STAMP.to_bytes(4, "big")),
    ])
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Association Setup Request",
                datagram=pfcp.datagram(SMF_IP, UPF_IP, message, ident=0x1401))


@_entry("pfcp-session-report-request", SAMPLES)
def _pfcp_session_report_request():
    """The UPF holds downlink data for an idle UE and tells the SMF
    (sequence number 4): Report Type DLDR and the PDR that matched."""
    message = pfcp.session_message(pfcp.SESSION_REPORT_REQUEST, 1, 4, [
        pfcp.ie(pfcp.IE_REPORT_TYPE, bytes([pfcp.REPORT_DLDR])),
        pfcp.grouped(pfcp.IE_DOWNLINK_DATA_REPORT,
                     pfcp.ie(pfcp.IE_PDR_ID, (2).to_bytes(2, "big"))),
    ])
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Session Report Request",
                datagram=pfcp.datagram(UPF_IP, SMF_IP, message, ident=0x1501))


# ---------------------------------------------------------------------------
# Failures: rejects, unsuccessful outcomes, error statuses
# ---------------------------------------------------------------------------

# A UP function vendor's IEs for the reason a rule failed (IANA enterprise
# number 18681): an Error Report holding an Error Message.
TRAVELPING = 18681
TP_ERROR_REPORT, TP_ERROR_MESSAGE = 0x8006, 0x8007


@_entry("pfcp-session-deletion-response", SAMPLES)
def _pfcp_session_deletion_response():
    """The UPF confirms the session's deletion (cause 1) with the final
    Usage Report of URR 1: sequence number 0, trigger TERMR (termination
    report), and volumes of 1,500,000 bytes in all, 500,000 up and
    1,000,000 down."""
    usage = pfcp.grouped(
        pfcp.IE_USAGE_REPORT_DELETION,
        pfcp.ie(pfcp.IE_URR_ID, (1).to_bytes(4, "big")),
        pfcp.ie(pfcp.IE_UR_SEQN, (0).to_bytes(4, "big")),
        pfcp.ie(pfcp.IE_USAGE_REPORT_TRIGGER, bytes([0x00, 0x10, 0x00])),    # TERMR
        # TOVOL, ULVOL and DLVOL present.
        pfcp.ie(pfcp.IE_VOLUME_MEASUREMENT, b"\x07" + (1500000).to_bytes(8, "big")
                + (500000).to_bytes(8, "big") + (1000000).to_bytes(8, "big")),
    )
    ies = [pfcp.ie(pfcp.IE_CAUSE, b"\x01"), usage]
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Session Deletion Response",
                datagram=pfcp.datagram(UPF_IP, SMF_IP, pfcp.session_message(pfcp.SESSION_DELETION_RESPONSE, 1, 5, ies),
                                       ident=0x0701))


@_entry("pfcp-session-establishment-rule-failure", SAMPLES)
def _pfcp_session_establishment_rule_failure():
    """The UPF refuses the session of the request sample (sequence number
    3): cause 73, rule creation / modification failure, for PDR 1, with the
    vendor's error message saying why."""
    error = pfcp.enterprise_ie(TP_ERROR_REPORT, TRAVELPING,
                               pfcp.enterprise_ie(TP_ERROR_MESSAGE, TRAVELPING,
                                                  b"PDR ID 1, unknown Network Instance"))
    message = pfcp.session_message(pfcp.SESSION_ESTABLISHMENT_RESPONSE, 1, 3, [
        pfcp.ie(pfcp.IE_NODE_ID, b"\x00" + ip_addr(UPF_IP)),
        pfcp.ie(pfcp.IE_CAUSE, bytes([pfcp.CAUSE_RULE_CREATION_FAILURE])),
        error,
        pfcp.ie(pfcp.IE_FAILED_RULE_ID, bytes([pfcp.RULE_PDR]) + (1).to_bytes(2, "big")),
    ])
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Session Establishment Response",
                datagram=pfcp.datagram(UPF_IP, SMF_IP, message, ident=0x1601))


@_entry("ngap-ng-setup-failure", SAMPLES)
def _ngap_ng_setup_failure():
    """The AMF refuses the gNB's NG Setup: an unsuccessful outcome with
    cause misc: unknown PLMN, and a time to wait of 10 s."""
    ies = [
        (ngap.IE_CAUSE, ngap.CRIT_IGNORE, ngap.cause_misc(ngap.MISC_UNKNOWN_PLMN)),
        (ngap.IE_TIME_TO_WAIT, ngap.CRIT_IGNORE,
         ngap.enumerated(ngap.TIME_TO_WAIT_V10S, ngap.TIME_TO_WAIT_VALUES)),
    ]
    pdu = ngap.unsuccessful_outcome(ngap.PROC_NG_SETUP, ngap.CRIT_REJECT,
                                    ngap.protocol_ie_container(ies))
    return dict(iface="N2", port=0, expect=MATCH, message="NGSetupFailure",
                datagram=ngap.datagram(AMF_IP, GNB_IP, pdu, 0x1701, vtag=0x5A17C0DF, tsn=0x0000B005))


@_entry("ngap-downlink-nas-registration-reject", SAMPLES)
def _ngap_downlink_nas_registration_reject():
    """The AMF rejects a registration (5GMM cause 95, semantically
    incorrect message), sent down plain in a DownlinkNASTransport."""
    nas_pdu = nas.registration_reject(nas.CAUSE_SEMANTICALLY_INCORRECT)
    pdu = ngap.initiating_message(ngap.PROC_DOWNLINK_NAS_TRANSPORT, ngap.CRIT_IGNORE,
                                  ngap.protocol_ie_container(ue_associated(nas_pdu)))
    return dict(iface="N2", port=0, expect=MATCH,
                message="DownlinkNASTransport, Registration reject (Semantically incorrect message)",
                datagram=ngap.datagram(AMF_IP, GNB_IP, pdu, 0x1801, vtag=0x5A17C0DF, tsn=0x0000B006))


@functools.cache
def user_not_found():
    """The UDM refuses an AMF registration for an unknown subscriber:
    404 with 3GPP problem details. Returns the header block and body."""
    body = http2.json_bytes({
        "type": "https://example.org/problem/user-not-found",
        "title": "Not Found",
        "status": 404,
        "detail": "No subscription for %s" % SUPI,
        "cause": "USER_NOT_FOUND",
    })
    return http2.response_headers(404, "application/problem+json", body), body


@_entry("http2-problem-json", SAMPLES)
def _http2_problem_json():
    headers, body = user_not_found()
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH,
                message="HEADERS[1]: 404 Not Found, DATA[1], JavaScript Object Notation (application/problem+json)",
                datagram=http2.datagram(UDM_IP, AMF_IP, UDM_PORT, CLIENT_PORT + 4,
                                        http2.request(headers, body), ident=0x0c01))


@_entry("http2-created", SAMPLES)
def _http2_created():
    """The UDM accepts an AMF registration: 201 Created with the new
    resource's location and the registration as stored."""
    body = http2.json_bytes({"amfInstanceId": AMF_INSTANCE, "ratType": "NR",
                             "guami": {"plmnId": {"mcc": "001", "mnc": "01"}, "amfId": "cafe00"}})
    location = "http://%s:%d/nudm-uecm/v1/%s/registrations/amf-3gpp-access" % (UDM_IP, UDM_PORT, SUPI)
    headers = http2.response_headers(201, "application/json", body, extra=[("location", location)])
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH,
                message="HEADERS[1]: 201 Created, DATA[1], JavaScript Object Notation (application/json)",
                datagram=http2.datagram(UDM_IP, AMF_IP, UDM_PORT, CLIENT_PORT + 6,
                                        http2.request(headers, body), ident=0x1901))


# A discovery query of 469 characters: its slices and their data network
# names, URL-encoded, as an AMF asks the NRF for an SMF.
LONG_PATH = ("/nnrf-disc/v1/nf-instances?target-nf-type=SMF&requester-nf-type=AMF&service-names=nsmf-pdusession"
             "&snssais=" + "%2C".join(["%7B%22sst%22%3A" + str(sst) + "%2C%22sd%22%3A%22010203%22%7D" for sst in (1, 2, 3, 4)])
             + "&dnn=internet&target-plmn-list=%5B%7B%22mcc%22%3A%22001%22%2C%22mnc%22%3A%2201%22%7D%5D"
             "&preferred-locality=area1&requester-nf-instance-id=" + AMF_INSTANCE)


@_entry("http2-long-path", SAMPLES)
def _http2_long_path():
    """A GET whose path is longer than the 239 characters tshark keeps of a
    label: the stream's label, from which the heading comes, is cut; the
    :path header's value is whole."""
    headers = http2.json_headers("GET", "%s:%d" % (NRF_IP, NRF_PORT), LONG_PATH, b"", "AMF")
    return dict(iface="SBI", port=NRF_PORT, expect=MATCH, message="HEADERS[1]: GET " + LONG_PATH,
                datagram=http2.datagram(AMF_IP, NRF_IP, CLIENT_PORT + 12, NRF_PORT,
                                        http2.request(headers, b""), ident=0x1a01))


@_entry("http2-service-unavailable", SAMPLES)
def _http2_service_unavailable():
    """The NRF is overloaded: 503 with problem details (cause
    NF_CONGESTION_RISK) to the AMF's discovery request."""
    body = http2.json_bytes({"title": "Service Unavailable", "status": 503,
                             "cause": "NF_CONGESTION_RISK"})
    headers = http2.response_headers(503, "application/problem+json", body)
    return dict(iface="SBI", port=NRF_PORT, expect=MATCH,
                message="HEADERS[1]: 503 Service Unavailable, DATA[1], JavaScript Object Notation (application/problem+json)",
                datagram=http2.datagram(NRF_IP, AMF_IP, NRF_PORT, CLIENT_PORT + 7,
                                        http2.request(headers, body), ident=0x1a01))


@functools.cache
def n1n2_message_transfer():
    """An SMF's N1N2MessageTransfer to the AMF: a JSON part and the N1 SM
    (NAS) and N2 SM (NGAP) parts it points at by Content-Id."""
    meta = http2.json_bytes({
        "n1MessageContainer": {"n1MessageClass": "SM",
                               "n1MessageContent": {"contentId": "n1msg"}},
        "n2InfoContainer": {"n2InformationClass": "SM",
                            "smInfo": {"pduSessionId": 5,
                                       "n2InfoContent": {"ngapIeType": "PDU_RES_SETUP_REQ",
                                                         "ngapData": {"contentId": "n2msg"}}}},
        "pduSessionId": 5,
    })
    # 5GSM PDU session establishment accept for session 5 (IPv4, SSC mode 1)
    # and a PDUSessionResourceSetupRequestTransfer, as opaque octets.
    n1 = bytes.fromhex("2e0501c211000901000631310101ff0906010000000100060a2d0006"
                       "2201017900060920410101092505066e74657269")
    n2 = bytes.fromhex("0000040082000a0c05f5e1003005f5e10000008b000a01f0c000020a"
                       "000001010086000100008800070005000005ffff")
    return http2.multipart_related("pkt2html-sample-boundary", [
        ([("Content-Type", "application/json")], meta),
        ([("Content-Type", "application/vnd.3gpp.5gnas"), ("Content-Id", "n1msg")], n1),
        ([("Content-Type", "application/vnd.3gpp.ngap"), ("Content-Id", "n2msg")], n2),
    ])


@_entry("http2-multipart-data-only", SAMPLES)
def _http2_multipart_data_only():
    """The body of an N1N2MessageTransfer in a segment of its own: one DATA
    frame of multipart/related that tshark leaves as bytes."""
    body = n1n2_message_transfer()
    return dict(iface="SBI", port=AMF_PORT, expect=MATCH, message="DATA[3]",
                datagram=http2.datagram(SMF_IP, AMF_IP, CLIENT_PORT + 5, AMF_PORT,
                                        http2.data_frames(body, stream_id=3), ident=0x0d01))


# ---------------------------------------------------------------------------
# Test packets: hostile text, no match, malformed, a body on its own
# ---------------------------------------------------------------------------

RLO = "\u202e"     # RIGHT-TO-LEFT OVERRIDE, UTF-8 e2 80 ae
XSS_SCRIPT = "</script><script>alert(1)</script>"
XSS_IMG = "<img src=x onerror=alert(1)>"
XSS_JS_URL = "javascript:alert(1)"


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


@_entry("http2-hostile-headers", TEST_PACKETS)
def _http2_hostile_headers():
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
    body = http2.json_bytes(body)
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
    headers = http2.json_headers("PUT", "%s:%d" % (UDM_IP, UDM_PORT), path, body,
                                 user_agent="AMF", extra=extra)
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH,
                message=h2_info("PUT", path, http2.data_frame_count(body)),
                datagram=http2.datagram(AMF_IP, UDM_IP, CLIENT_PORT + 2, UDM_PORT,
                                        http2.request(headers, body), ident=0x0501))


@_entry("pfcp-hostile-network-instance", TEST_PACKETS)
def _pfcp_hostile_network_instance():
    name = ("<script>alert(1)</script>\"><img src=x onerror=alert(1)>"
            + RLO + "tenretni").encode("utf-8")
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Session Establishment Request",
                datagram=pfcp.datagram(SMF_IP, UPF_IP, session_establishment_request(name),
                                       ident=0x0601))


@_entry("http2-no-match", TEST_PACKETS)
def _http2_no_match():
    """Opening SYN of an SBI connection: TCP with no HTTP/2 in it."""
    options = (b"\x02\x04\x05\xb4"           # MSS 1460
               b"\x01\x03\x03\x07")          # NOP, window scale 7
    segment = tcp(AMF_IP, UDM_IP, CLIENT_PORT + 3, UDM_PORT, 0x30000000, 0,
                  TCP_SYN, options=options)
    return dict(iface="SBI", port=UDM_PORT, expect=NO_MATCH,
                message="41003 \u2192 29503 [SYN] Seq=0 Win=64240 Len=0 MSS=1460 WS=128",
                datagram=ipv4(AMF_IP, UDM_IP, PROTO_TCP, segment, ident=0x0701))


@_entry("ngap-malformed", TEST_PACKETS)
def _ngap_malformed():
    """NGSetupRequest with its last 14 octets dropped: the DefaultPagingDRX
    IE and the back half of the SupportedTAList.  The PER lengths still
    announce the whole message; SCTP, IP and their checksums describe the
    shortened one, so only the NGAP decoder runs out of data."""
    pdu = ng_setup_request_pdu()
    return dict(iface="N2", port=0, expect=MALFORMED, message="NGSetupRequest",
                datagram=ngap_datagram(pdu[:len(pdu) - 14], ident=0x0801))


@_entry("ngap-invalid-utf8", TEST_PACKETS)
def _ngap_invalid_utf8():
    """The NGSetupRequest sample with the '-' after "gNB" in its RANNodeName
    replaced by the octet ff, as a damaged capture may hold it: tshark
    copies the octet into the field's show attribute as it is, so the PDML
    is not valid UTF-8."""
    return dict(iface="N2", port=0, expect=MATCH, message="NGSetupRequest",
                datagram=ngap_datagram(ng_setup_request_pdu(ran_node_name=b"gNB\xffpkt2html-sample"),
                                       ident=0x0901))


@_entry("http2-data-only", TEST_PACKETS)
def _http2_data_only():
    """The JSON POST's body in a segment of its own, the way SBI traffic
    often arrives: DATA frames without the HEADERS frame that says the body
    is JSON, so tshark shows it as raw bytes. Addresses, ports, sequence
    numbers and IP identification are the POST's."""
    _, headers, body = generate_auth_data()
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH,
                message=", ".join(["DATA[1]"] * http2.data_frame_count(body)),
                datagram=http2.datagram(AUSF_IP, UDM_IP, CLIENT_PORT, UDM_PORT,
                                        http2.data_frames(body), ident=0x0301))


@_entry("http2-problem-data-only", TEST_PACKETS)
def _http2_problem_data_only():
    """The 404's problem details without the HEADERS frame that names their
    type: the page decodes the JSON and finds title, status and cause."""
    _, body = user_not_found()
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH, message="DATA[1]",
                datagram=http2.datagram(UDM_IP, AMF_IP, UDM_PORT, CLIENT_PORT + 4,
                                        http2.data_frames(body), ident=0x0c01))


# Bodies the page's own readers take apart: a number of 401 digits (past
# what the readers once looped on), in an array, in a multipart part and
# in an object whose later members are problem details; keys given twice;
# text that opens like JSON in a field that is not JSON.
LONG_NUMBER = "1" * 401


def _data_only(body, ident, sport, stream_id=1):
    return http2.datagram(UDM_IP, AMF_IP, UDM_PORT, sport,
                          http2.data_frames(body, stream_id=stream_id), ident=ident)


@_entry("http2-long-number-array", TEST_PACKETS)
def _http2_long_number_array():
    body = ('{"k":[%s,1]}' % LONG_NUMBER).encode("ascii")
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH, message="DATA[1]",
                datagram=_data_only(body, 0x0e01, CLIENT_PORT + 6))


@_entry("http2-long-number-multipart", TEST_PACKETS)
def _http2_long_number_multipart():
    body = http2.multipart_related("pkt2html-long-number", [
        ([("Content-Type", "application/json")], ('{"k":[%s,1]}' % LONG_NUMBER).encode("ascii")),
        ([("Content-Type", "application/vnd.3gpp.5gnas")], b"\x7e\x00\x41"),
    ])
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH, message="DATA[1]",
                datagram=_data_only(body, 0x0f01, CLIENT_PORT + 7))


@_entry("http2-long-number-problem", TEST_PACKETS)
def _http2_long_number_problem():
    body = ('{"a":%s,"b":"x","status":500,"title":"T"}' % LONG_NUMBER).encode("ascii")
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH, message="DATA[1]",
                datagram=_data_only(body, 0x1001, CLIENT_PORT + 8))


@_entry("http2-duplicate-keys", TEST_PACKETS)
def _http2_duplicate_keys():
    """Problem details whose title and status are each given twice: the
    later member is the one JSON readers keep. The later title and one
    key end in a right-to-left override, which must not reorder what
    follows them on the page."""
    body = ('{"title":"First","status":404,"cause":"C","title":"T%s","status":500,"k%s":"v"}'
            % (RLO, RLO)).encode("utf-8")
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH, message="DATA[1]",
                datagram=_data_only(body, 0x1101, CLIENT_PORT + 9))


@_entry("pfcp-brace-network-instance", TEST_PACKETS)
def _pfcp_brace_network_instance():
    """A Network Instance whose octets are JSON holding a long number: the
    page decodes any leaf that is JSON, this one included."""
    name = ('{"k":[%s,1]}' % LONG_NUMBER).encode("ascii")
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Session Establishment Request",
                datagram=pfcp.datagram(SMF_IP, UPF_IP, session_establishment_request(name),
                                       ident=0x1201))


@_entry("http2-rlo-identifiers", TEST_PACKETS)
def _http2_rlo_identifiers():
    """A 404 whose problem details cause and title end in a right-to-left
    override. The page's header lists them in body order, each followed
    by other values on the same line. (tshark shows header values as
    escaped bytes, so only the JSON body carries the character itself.)"""
    body = b'{"cause":"USER_NOT_FOUND' + RLO.encode("utf-8") + b'","title":"Not Found' \
        + RLO.encode("utf-8") + b'","status":404}'
    headers = http2.response_headers(404, "application/problem+json", body)
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH,
                message="HEADERS[1]: 404 Not Found, DATA[1], JavaScript Object Notation (application/problem+json)",
                datagram=http2.datagram(UDM_IP, AMF_IP, UDM_PORT, CLIENT_PORT + 10,
                                        http2.request(headers, body), ident=0x1301))


@_entry("http2-hostile-metadata", None)
def _http2_hostile_metadata():
    """A 201 whose location and JSON body carry text that would end an
    attribute or the page's title if it were written unescaped: a quote
    and angle bracket, a closing title tag, an ampersand, a right-to-left
    override and characters outside ASCII. tshark shows the header's
    non-ASCII octets as U+FFFD; the JSON strings keep theirs."""
    hostile = '"></title><script>alert(1)</script>&amp;' + RLO + "\u00e9\u4e2d"
    body = http2.json_bytes({"supi": "imsi-001010000000001" + hostile,
                             "smContextRef": "ref" + hostile})
    headers = http2.response_headers(201, "application/json", body,
                                     extra=[("location", "http://%s:%d/nudm-uecm/v1/x%s"
                                             % (UDM_IP, UDM_PORT, hostile))])
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH,
                message="HEADERS[1]: 201 Created, DATA[1], JavaScript Object Notation (application/json)",
                datagram=http2.datagram(UDM_IP, AMF_IP, UDM_PORT, CLIENT_PORT + 12,
                                        http2.request(headers, body), ident=0x1401))


# ---------------------------------------------------------------------------
# Two segments of one connection
# ---------------------------------------------------------------------------

CORRELATION_HEADER = "3gpp-sbi-correlation-info"


def correlated_request(stream_id, header_field):
    """An SDM GET for SUPI on stream `stream_id` with the correlation header
    given as `header_field` (an HPACK field representation)."""
    path = "/nudm-sdm/v2/%s/am-data" % SUPI
    block = b"".join([
        http2.hpack_literal(http2.HPACK_METHOD, "GET"),
        http2.hpack_indexed(http2.HPACK_SCHEME_HTTP),
        http2.hpack_literal(http2.HPACK_AUTHORITY, "%s:%d" % (UDM_IP, UDM_PORT)),
        http2.hpack_literal(http2.HPACK_PATH, path),
        header_field,
    ])
    return path, http2.frame(http2.HEADERS, http2.END_HEADERS | http2.END_STREAM, stream_id, block)


@_entry("http2-connection-first", None)
def _http2_connection_first():
    """The first of two requests on one connection: its correlation header
    is a literal with incremental indexing, so a decoder that has seen this
    segment holds it at dynamic-table index 62."""
    field = (b"\x40" + http2.hpack_string(CORRELATION_HEADER)
             + http2.hpack_string("imsi-001010000000001"))
    path, payload = correlated_request(1, field)
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH, message="HEADERS[1]: GET %s" % path,
                datagram=http2.datagram(AMF_IP, UDM_IP, CLIENT_PORT + 5, UDM_PORT, payload,
                                        ident=0x0e01))


@_entry("http2-connection-second", None)
def _http2_connection_second():
    """The next segment of the same connection: its correlation header is
    dynamic-table index 62. Alone, that index names nothing; after the
    first segment in the same capture it names the correlation header, so
    each page must come from a decode of its own packet alone."""
    first_length = len(packet("http2-connection-first").datagram) - 40
    path, payload = correlated_request(3, http2.hpack_indexed(62))
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH, message="HEADERS[3]: GET %s" % path,
                datagram=http2.datagram(AMF_IP, UDM_IP, CLIENT_PORT + 5, UDM_PORT, payload,
                                        ident=0x0e02, seq=0x10000001 + first_length))


@_entry("http2-path-from-dynamic-table", None)
def _http2_path_from_dynamic_table():
    """A later request on a connection that repeats an SDM GET: its :path
    is dynamic-table index 63, which an earlier packet set, so one packet
    alone has no path."""
    block = b"".join([
        http2.hpack_literal(http2.HPACK_METHOD, "GET"),
        http2.hpack_indexed(http2.HPACK_SCHEME_HTTP),
        http2.hpack_literal(http2.HPACK_AUTHORITY, "%s:%d" % (UDM_IP, UDM_PORT)),
        http2.hpack_indexed(63),
    ])
    payload = http2.frame(http2.HEADERS, http2.END_HEADERS | http2.END_STREAM, 5, block)
    return dict(iface="SBI", port=UDM_PORT, expect=MATCH, message="HEADERS[5]",
                datagram=http2.datagram(AMF_IP, UDM_IP, CLIENT_PORT + 13, UDM_PORT, payload, ident=0x0e03))


@_entry("ngap-uplink-nas-ciphered", None)
def _ngap_uplink_nas_ciphered():
    """An UplinkNASTransport whose NAS PDU is integrity protected and
    ciphered (security header type 2, sequence number 7): past the MAC and
    the sequence number its 16 octets are ciphertext that one packet
    cannot read."""
    nas_pdu = (bytes([0x7E, 0x02]) + bytes.fromhex("5a3c9e01") + bytes([7])
               + bytes((0x9D * i + 0x31) % 256 for i in range(16)))
    pdu = ngap.initiating_message(ngap.PROC_UPLINK_NAS_TRANSPORT, ngap.CRIT_IGNORE,
                                  ngap.protocol_ie_container(ue_associated(nas_pdu)))
    return dict(iface="N2", port=0, expect=MATCH, message="UplinkNASTransport",
                datagram=ngap_datagram(pdu, ident=0x1001))


NAS_MAC = bytes.fromhex("734b75b0")


def downlink_nas(nas_pdu, ident, iface="N2", message="DownlinkNASTransport"):
    """A DownlinkNASTransport of nas_pdu to the samples' UE."""
    pdu = ngap.initiating_message(ngap.PROC_DOWNLINK_NAS_TRANSPORT, ngap.CRIT_IGNORE,
                                  ngap.protocol_ie_container(ue_associated(nas_pdu)))
    return dict(iface=iface, port=0, expect=MATCH, message=message, datagram=ngap_datagram(pdu, ident=ident))


@_entry("ngap-downlink-nas-null-ciphered-registration-accept", SAMPLES)
def _ngap_downlink_nas_null_ciphered_registration_accept():
    """The Registration accept of the plain sample, integrity protected and
    ciphered (security header type 2, SQN 2) under the null ciphering
    algorithm: the plain message follows the 7-octet security header as it
    is, which tshark, not told of the null cipher, calls encrypted."""
    plain = nas.registration_accept(nas.guti(PLMN, AMF_REGION, AMF_SET, AMF_POINTER, TMSI))
    return downlink_nas(nas.protected(nas.SECURITY_CIPHERED, NAS_MAC, 2, plain), 0x1401)


@_entry("ngap-downlink-nas-null-ciphered-pdu-session-reject", SAMPLES)
def _ngap_downlink_nas_null_ciphered_pdu_session_reject():
    """The PDU session establishment reject of the plain sample in its DL NAS
    transport, behind a null-ciphered security header (type 2, SQN 3)."""
    reject = nas.pdu_session_establishment_reject(PDU_SESSION_ID, PTI, nas.CAUSE_MISSING_OR_UNKNOWN_DNN)
    plain = nas.dl_nas_transport(nas.CONTAINER_N1_SM, reject, PDU_SESSION_ID)
    return downlink_nas(nas.protected(nas.SECURITY_CIPHERED, NAS_MAC, 3, plain), 0x1501, iface="N1")


@_entry("ngap-downlink-nas-security-mode-command", SAMPLES)
def _ngap_downlink_nas_security_mode_command():
    """The AMF's Security mode command, integrity protected with a new
    security context (header type 3): it selects 5G-EA0 (null ciphering)
    and 128-5G-IA2, and replays the UE's capabilities."""
    plain = nas.security_mode_command(0x01, bytes([0x80, 0x20]))
    return downlink_nas(nas.integrity_protected(NAS_MAC, 0, plain), 0x1601,
                        message="DownlinkNASTransport, Security mode command")


@_entry("ngap-two-messages", SAMPLES)
def _ngap_two_messages():
    """Two DownlinkNASTransports bundled in one SCTP packet, for two UEs,
    each with a null-ciphered NAS PDU: the Registration accept (SQN 1) and
    the DL NAS transport of the PDU session reject (SQN 2)."""
    accept = nas.registration_accept(nas.guti(PLMN, AMF_REGION, AMF_SET, AMF_POINTER, TMSI))
    reject = nas.dl_nas_transport(nas.CONTAINER_N1_SM, nas.pdu_session_establishment_reject(
        PDU_SESSION_ID, PTI, nas.CAUSE_MISSING_OR_UNKNOWN_DNN), PDU_SESSION_ID)
    pdus = []
    for amf_id, ran_id, sqn, plain in ((AMF_UE_NGAP_ID, RAN_UE_NGAP_ID, 1, accept),
                                        (AMF_UE_NGAP_ID + 1, RAN_UE_NGAP_ID + 1, 2, reject)):
        ies = [
            (ngap.IE_AMF_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.amf_ue_ngap_id(amf_id)),
            (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.ran_ue_ngap_id(ran_id)),
            (ngap.IE_NAS_PDU, ngap.CRIT_REJECT, ngap.octet_string(nas.protected(nas.SECURITY_CIPHERED, NAS_MAC, sqn, plain))),
        ]
        pdus.append(ngap.initiating_message(ngap.PROC_DOWNLINK_NAS_TRANSPORT, ngap.CRIT_IGNORE,
                                            ngap.protocol_ie_container(ies)))
    return dict(iface="N2", port=0, expect=MATCH, message="DownlinkNASTransport, DownlinkNASTransport",
                datagram=ngap.bundled_datagram(AMF_IP, GNB_IP, pdus, 0x1801, vtag=0x5A17C0DF, tsn=0x0000B010))


@_entry("ngap-uplink-nas-pdu-session-establishment-request", SAMPLES)
def _ngap_uplink_nas_pdu_session_establishment_request():
    """The UE asks for PDU session 5 in a UL NAS transport: an initial
    request on slice SST 1 SD 010203 to the DNN "internet"."""
    request = nas.pdu_session_establishment_request(PDU_SESSION_ID, PTI)
    nas_pdu = nas.ul_nas_transport(nas.CONTAINER_N1_SM, request, PDU_SESSION_ID, 1, SLICE_SD, "internet")
    pdu = ngap.initiating_message(ngap.PROC_UPLINK_NAS_TRANSPORT, ngap.CRIT_IGNORE,
                                  ngap.protocol_ie_container(ue_associated(nas_pdu)))
    return dict(iface="N2", port=0, expect=MATCH, message="UplinkNASTransport, UL NAS transport, PDU session establishment request",
                datagram=ngap_datagram(pdu, ident=0x1901))


@_entry("ngap-pdu-session-resource-setup-request-slice", SAMPLES)
def _ngap_pdu_session_resource_setup_request_slice():
    """PDU session setup on slice SST 222 (0xde), whose uplink tunnel has
    TEID 100000 (0x000186a0): values whose hex and decimal forms differ."""
    transfer = ngap.setup_request_transfer(ip_addr(UPF_N3_IP), 100000, QFI, FIVE_QI, ARP_LEVEL)
    ies = [
        (ngap.IE_AMF_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.amf_ue_ngap_id(AMF_UE_NGAP_ID)),
        (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.ran_ue_ngap_id(RAN_UE_NGAP_ID)),
        (ngap.IE_PDU_SESSION_RESOURCE_SETUP_LIST_SU_REQ, ngap.CRIT_REJECT,
         ngap.pdu_session_setup_list_su_req(PDU_SESSION_ID, 222, SLICE_SD, transfer)),
    ]
    pdu = ngap.initiating_message(ngap.PROC_PDU_SESSION_RESOURCE_SETUP, ngap.CRIT_REJECT,
                                  ngap.protocol_ie_container(ies))
    return dict(iface="N2", port=0, expect=MATCH, message="PDUSessionResourceSetupRequest",
                datagram=ngap_datagram(pdu, ident=0x1701))


@_entry("ngap-trailing-bytes", None)
def _ngap_trailing_bytes():
    """An NGSetupRequest followed, inside the same SCTP DATA chunk, by 24
    octets the NGAP PDU does not account for."""
    pdu = ng_setup_request_pdu() + bytes(range(0xA0, 0xB8))
    return dict(iface="N2", port=0, expect=MATCH, message="NGSetupRequest",
                datagram=ngap_datagram(pdu, ident=0x1101))


@_entry("http2-sm-context-data-only", None)
def _http2_sm_context_data_only():
    """An AMF's SmContextCreateData to the SMF without its HEADERS frame:
    the subscriber's identifiers (SUPI, PEI, GPSI), the DNN, S-NSSAI, PDU
    session ID and the AMF's NF instance ID, the last two inside objects,
    where only the page's own JSON view shows them."""
    body = http2.json_bytes({
        "supi": SUPI,
        "pei": "imeisv-4370816125816151",
        "gpsi": "msisdn-15555550100",
        "pduSessionId": 10,
        "dnn": "internet",
        "sNssai": {"sst": 1, "sd": "010203"},
        "servingNfId": AMF_INSTANCE,
        "guami": {"plmnId": {"mcc": "001", "mnc": "01"}, "amfId": "cafe00"},
        "n1SmMsg": {"contentId": "n1msg"},
        "smContextStatusUri": "http://%s:%d/namf-callback/v1/sm-status" % (AMF_IP, AMF_PORT),
        "amfNfInstance": {"nfInstanceId": AMF_INSTANCE},
    })
    return dict(iface="SBI", port=SMF_PORT, expect=MATCH, message="DATA[1]",
                datagram=http2.datagram(AMF_IP, SMF_IP, CLIENT_PORT + 6, SMF_PORT,
                                        http2.data_frames(body), ident=0x0e01))


@_entry("http2-body-keys-data-only", None)
def _http2_body_keys_data_only():
    """A body without its HEADERS whose identifiers come in other spellings
    and depths, as some NFs write them: the SUPI under "Supi", a nested
    zero PDU session ID beside "PduSessionID" at the top, an empty nested
    "supi", and two DNNs that differ."""
    body = http2.json_bytes({
        "UecmReg": {"pduSessionId": 0, "supi": "", "dnn": "ims"},
        "Supi": SUPI,
        "PduSessionID": SUPI + "-5",
        "Dnn": "internet",
    })
    return dict(iface="SBI", port=SMF_PORT, expect=MATCH, message="DATA[1]",
                datagram=http2.datagram(AMF_IP, SMF_IP, CLIENT_PORT + 11, SMF_PORT,
                                        http2.data_frames(body), ident=0x1201))


@_entry("http2-server-error-data-only", None)
def _http2_server_error_data_only():
    """An NF's 503 problem details without the HEADERS frame."""
    body = http2.json_bytes({
        "title": "Service Unavailable",
        "status": 503,
        "detail": "SMF overloaded, retry later",
        "cause": "NF_CONGESTION",
    })
    return dict(iface="SBI", port=SMF_PORT, expect=MATCH, message="DATA[1]",
                datagram=http2.datagram(SMF_IP, AMF_IP, SMF_PORT, CLIENT_PORT + 7,
                                        http2.data_frames(body), ident=0x0f01))


# ---------------------------------------------------------------------------
# Size limits
# ---------------------------------------------------------------------------

# Where the filler of max-datagram starts: IPv4 (20) + UDP (8) + PFCP header
# (8) + Recovery Time Stamp IE (8) + the enterprise IE's type, length and
# enterprise ID (6).
MAX_DATAGRAM_FILL_OFFSET = 50


@_entry("max-datagram", None)
def _max_datagram():
    """The largest IPv4 datagram, 65,535 bytes: UDP to the PFCP port carrying
    a Heartbeat Request (sequence 7) with a Recovery Time Stamp IE and one
    enterprise-specific IE (type 32769, enterprise 65535) whose data,
    bytes (7 * i) mod 256, fills the rest. Both checksums are right."""
    fill = IPV4_MAX_TOTAL_LENGTH - MAX_DATAGRAM_FILL_OFFSET
    message = pfcp.node_message(pfcp.HEARTBEAT_REQUEST, 7, [
        pfcp.ie(pfcp.IE_RECOVERY_TIME_STAMP, (0xE8D4A510).to_bytes(4, "big")),
        pfcp.enterprise_ie(0x8001, 65535, bytes((i * 7) & 0xFF for i in range(fill))),
    ])
    datagram = pfcp.datagram(SMF_IP, UPF_IP, message, ident=0x1234)
    assert len(datagram) == IPV4_MAX_TOTAL_LENGTH
    return dict(iface="N4", port=0, expect=MATCH, message="PFCP Heartbeat Request",
                datagram=datagram)
