"""The procedure samples: whole procedures across N2, SBI and N4, packet by
packet in the order they arrive, with the capture time of each. Importing
this module adds them to the catalogue's PROCEDURES table.

Two UEs register and set up a PDU session, interleaved, on two gNBs that
give both the same RAN UE NGAP ID; a third UE is refused because the UDM
does not know it. Every transport counter (SCTP TSN, TCP sequence and
acknowledgement numbers, HTTP/2 stream IDs, PFCP sequence numbers, IP
identification) runs on from one packet of its connection to the next.
"""

import dataclasses
import functools

import catalogue
from catalogue import AMF_IP, AUSF_IP, MATCH, PLMN, PROCEDURES, SMF_IP, UDM_IP, UPF_IP, UPF_N3_IP
from encoders import http2, nas, ngap, pfcp
from encoders.inet import ip_addr

# 2026-01-05 08:00:00 UTC: the gNBs' NG Setup; the UEs come later.
T0 = 1767600000

PCF_IP = "198.51.100.70"
AUSF_PORT, UDM_PORT, PCF_PORT, SMF_PORT, AMF_PORT = 29509, 29503, 29507, 29502, 29518
AMF_INSTANCE = catalogue.AMF_INSTANCE
SMF_INSTANCE = catalogue.SMF_INSTANCE
SERVING_NETWORK = "5G:mnc001.mcc001.3gppnetwork.org"
DNN = "internet"
SLICE = (1, b"\x01\x02\x03")
AMF_REGION, AMF_SET, AMF_POINTER = 0xCA, 0x3FE, 0x01
QFI, FIVE_QI, ARP_LEVEL, PTI, NGKSI = 1, 9, 8, 1, 0
UE_SECURITY_CAPABILITY = b"\x80\x20"     # 5G-EA0, 128-5G-IA2 (NAS)


@dataclasses.dataclass(frozen=True)
class Gnb:
    label: str
    ip: str                # its NGAP and N3 address
    gnb_id: int            # 22 bits
    vtag_up: int
    vtag_down: int
    tsn_up: int            # the first TSN of each direction
    tsn_down: int


GNBS = {
    "gnb1": Gnb("gnb1", "192.0.2.10", 0x000001, 0x5A170001, 0x5A171001, 0x00001000, 0x00002000),
    "gnb2": Gnb("gnb2", "192.0.2.20", 0x000002, 0x5A170002, 0x5A171002, 0x00003000, 0x00004000),
}


@dataclasses.dataclass(frozen=True)
class Ue:
    label: str
    gnb: str
    msin: str
    ran_ue_ngap_id: int
    amf_ue_ngap_id: int
    start: int             # seconds after T0
    auth_ctx_id: str
    # Registered UEs only: the 5G-TMSI, policy and session.
    tmsi: int = 0
    policy_id: str = ""
    psi: int = 0
    sm_context_ref: str = ""
    ue_ip: str = ""
    cp_seid: int = 0       # the SMF's F-SEID
    up_seid: int = 0       # the UPF's F-SEID
    ul_teid: int = 0       # at the UPF's N3 address
    dl_teid: int = 0       # at the gNB

    @property
    def suci(self):
        return "suci-0-001-01-0000-0-0-%s" % self.msin

    @property
    def supi(self):
        return "imsi-00101%s" % self.msin


# UE 1 and UE 2 have the same RAN UE NGAP ID, each on its own gNB's
# association; the AMF gives them different AMF UE NGAP IDs.
UE1 = Ue("ue1", "gnb1", "0000000011", 1, 1001, 2, "5a0b6c1d-0000-4e2f-8a3b-000000000011",
         tmsi=0xC0000011, policy_id="amp-0011", psi=1,
         sm_context_ref="6f1e2d3c-0000-4b5a-9c8d-000000000011", ue_ip="203.0.113.11",
         cp_seid=0x11, up_seid=0x1011, ul_teid=0x00000111, dl_teid=0x00000211)
UE2 = Ue("ue2", "gnb2", "0000000012", 1, 1002, 3, "5a0b6c1d-0000-4e2f-8a3b-000000000012",
         tmsi=0xC0000012, policy_id="amp-0012", psi=5,
         sm_context_ref="6f1e2d3c-0000-4b5a-9c8d-000000000012", ue_ip="203.0.113.12",
         cp_seid=0x12, up_seid=0x1012, ul_teid=0x00000112, dl_teid=0x00000212)
# The UDM has no subscription for UE 3.
UE3 = Ue("ue3", "gnb1", "0000000099", 2, 1003, 8, "5a0b6c1d-0000-4e2f-8a3b-000000000099")


class Network:
    """The counters that run on from packet to packet: per direction of
    each SCTP association and TCP connection, PFCP's sequence numbers and
    the IP identification."""

    def __init__(self):
        self._ident = 0x2000
        self.tsn = {}
        self.tcp = {}
        self.streams = {}
        self.pfcp_seq = 0
        self.pending = {}  # what a response needs of its request

    def ident(self):
        self._ident += 1
        return self._ident

    def next_tsn(self, gnb, up):
        key = (gnb.label, up)
        first = gnb.tsn_up if up else gnb.tsn_down
        self.tsn[key] = self.tsn[key] + 1 if key in self.tsn else first
        return self.tsn[key]

    def next_stream(self, conn):
        self.streams[conn] = self.streams.get(conn, -1) + 2
        return self.streams[conn]

    def tcp_segment(self, conn, from_client, payload):
        """Sequence and acknowledgement numbers for the next segment of
        `conn` in one direction, then moves that direction on."""
        client_seq, server_seq = self.tcp.get(conn, (0x10000001, 0x20000001))
        seq, ack = (client_seq, server_seq) if from_client else (server_seq, client_seq)
        if from_client:
            client_seq += len(payload)
        else:
            server_seq += len(payload)
        self.tcp[conn] = (client_seq, server_seq)
        return seq, ack


# ---------------------------------------------------------------------------
# N2: NGAP on a gNB's association
# ---------------------------------------------------------------------------


def n2(gnb_label, up, pdu, message):
    def build(net):
        gnb = GNBS[gnb_label]
        src, dst = (gnb.ip, AMF_IP) if up else (AMF_IP, gnb.ip)
        datagram = ngap.datagram(src, dst, pdu(), net.ident(),
                                 vtag=gnb.vtag_up if up else gnb.vtag_down,
                                 tsn=net.next_tsn(gnb, up))
        return dict(iface="N2", port=0, message=message, datagram=datagram)
    return build


def ue_ids(ue):
    return [
        (ngap.IE_AMF_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.amf_ue_ngap_id(ue.amf_ue_ngap_id)),
        (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.ran_ue_ngap_id(ue.ran_ue_ngap_id)),
    ]


def nas_transport(ue, procedure, nas_pdu):
    ies = ue_ids(ue) + [(ngap.IE_NAS_PDU, ngap.CRIT_REJECT, ngap.octet_string(nas_pdu))]
    return ngap.initiating_message(procedure, ngap.CRIT_IGNORE, ngap.protocol_ie_container(ies))


def downlink_nas(ue, nas_pdu, message):
    return n2(ue.gnb, False, lambda: nas_transport(ue, ngap.PROC_DOWNLINK_NAS_TRANSPORT, nas_pdu),
              "DownlinkNASTransport, " + message)


def uplink_nas(ue, nas_pdu, message):
    return n2(ue.gnb, True, lambda: nas_transport(ue, ngap.PROC_UPLINK_NAS_TRANSPORT, nas_pdu),
              "UplinkNASTransport, " + message)


def initial_ue_message(ue):
    def pdu():
        gnb = GNBS[ue.gnb]
        nas_pdu = nas.registration_request(nas.suci_null_scheme(PLMN, "0000", ue.msin))
        ies = [
            (ngap.IE_RAN_UE_NGAP_ID, ngap.CRIT_REJECT, ngap.ran_ue_ngap_id(ue.ran_ue_ngap_id)),
            (ngap.IE_NAS_PDU, ngap.CRIT_REJECT, ngap.octet_string(nas_pdu)),
            # NR cell identity: the 22-bit gNB ID, then cell 1.
            (ngap.IE_USER_LOCATION_INFORMATION, ngap.CRIT_REJECT,
             ngap.user_location_nr(PLMN, gnb.gnb_id << 14 | 1, b"\x00\x00\x01")),
            (ngap.IE_RRC_ESTABLISHMENT_CAUSE, ngap.CRIT_IGNORE,
             ngap.enumerated(ngap.RRC_MO_SIGNALLING, ngap.RRC_ROOT_VALUES)),
            (ngap.IE_UE_CONTEXT_REQUEST, ngap.CRIT_IGNORE, ngap.enumerated(0, 1)),
        ]
        return ngap.initiating_message(ngap.PROC_INITIAL_UE_MESSAGE, ngap.CRIT_IGNORE,
                                       ngap.protocol_ie_container(ies))
    return n2(ue.gnb, True, pdu, "InitialUEMessage, Registration request")


def pseudo_random(seed, n):
    """`n` octets that look random and are the same on every run."""
    return bytes((seed * 37 + i * 101 + (i * i) % 13) % 256 for i in range(n))


def initial_context_setup_request(ue):
    def pdu():
        accept = nas.registration_accept(
            nas.guti(PLMN, AMF_REGION, AMF_SET, AMF_POINTER, ue.tmsi))
        ies = ue_ids(ue) + [
            (ngap.IE_GUAMI, ngap.CRIT_REJECT, ngap.guami(PLMN, AMF_REGION, AMF_SET, AMF_POINTER)),
            (ngap.IE_ALLOWED_NSSAI, ngap.CRIT_REJECT, ngap.allowed_nssai([SLICE])),
            (ngap.IE_UE_SECURITY_CAPABILITIES, ngap.CRIT_REJECT,
             ngap.ue_security_capabilities(0xE000, 0xE000, 0xE000, 0xE000)),
            (ngap.IE_SECURITY_KEY, ngap.CRIT_REJECT,
             ngap.security_key(pseudo_random(ue.amf_ue_ngap_id, 32))),
            (ngap.IE_NAS_PDU, ngap.CRIT_IGNORE, ngap.octet_string(accept)),
        ]
        return ngap.initiating_message(ngap.PROC_INITIAL_CONTEXT_SETUP, ngap.CRIT_REJECT,
                                       ngap.protocol_ie_container(ies))
    return n2(ue.gnb, False, pdu, "InitialContextSetupRequest, Registration accept")


def initial_context_setup_response(ue):
    def pdu():
        return ngap.successful_outcome(ngap.PROC_INITIAL_CONTEXT_SETUP, ngap.CRIT_REJECT,
                                       ngap.protocol_ie_container(ue_ids(ue)))
    return n2(ue.gnb, True, pdu, "InitialContextSetupResponse")


def pdu_session_resource_setup_request(ue):
    def pdu():
        accept = nas.pdu_session_establishment_accept(ue.psi, PTI, QFI, ip_addr(ue.ue_ip),
                                                      SLICE[0], SLICE[1], DNN)
        transfer = ngap.setup_request_transfer(ip_addr(UPF_N3_IP), ue.ul_teid, QFI, FIVE_QI,
                                               ARP_LEVEL)
        ies = ue_ids(ue) + [
            (ngap.IE_PDU_SESSION_RESOURCE_SETUP_LIST_SU_REQ, ngap.CRIT_REJECT,
             ngap.pdu_session_setup_list_su_req(
                 ue.psi, SLICE[0], SLICE[1], transfer,
                 nas_pdu=nas.dl_nas_transport(nas.CONTAINER_N1_SM, accept, ue.psi))),
        ]
        return ngap.initiating_message(ngap.PROC_PDU_SESSION_RESOURCE_SETUP, ngap.CRIT_REJECT,
                                       ngap.protocol_ie_container(ies))
    return n2(ue.gnb, False, pdu,
              "PDUSessionResourceSetupRequest, DL NAS transport, PDU session establishment accept")


def pdu_session_resource_setup_response(ue):
    def pdu():
        transfer = ngap.setup_response_transfer(ip_addr(GNBS[ue.gnb].ip), ue.dl_teid, QFI)
        ies = ue_ids(ue) + [
            (ngap.IE_PDU_SESSION_RESOURCE_SETUP_LIST_SU_RES, ngap.CRIT_IGNORE,
             ngap.pdu_session_setup_list_su_res(ue.psi, transfer)),
        ]
        return ngap.successful_outcome(ngap.PROC_PDU_SESSION_RESOURCE_SETUP, ngap.CRIT_REJECT,
                                       ngap.protocol_ie_container(ies))
    return n2(ue.gnb, True, pdu, "PDUSessionResourceSetupResponse")


# ---------------------------------------------------------------------------
# SBI: HTTP/2 requests and responses on long-lived connections
# ---------------------------------------------------------------------------

# Connections by name: client address and port, server address and port.
CONNECTIONS = {
    "amf-ausf": (AMF_IP, 42001, AUSF_IP, AUSF_PORT),
    "ausf-udm": (AUSF_IP, 42002, UDM_IP, UDM_PORT),
    "amf-udm": (AMF_IP, 42003, UDM_IP, UDM_PORT),
    "amf-pcf": (AMF_IP, 42004, PCF_IP, PCF_PORT),
    "amf-smf": (AMF_IP, 42005, SMF_IP, SMF_PORT),
    "smf-amf": (SMF_IP, 42006, AMF_IP, AMF_PORT),
}
REASONS = {200: "OK", 201: "Created", 403: "Forbidden", 404: "Not Found"}
JSON = "application/json"
PROBLEM = "application/problem+json"


def json_info(stream, first, content_type):
    return "HEADERS[%d]: %s, DATA[%d], JavaScript Object Notation (%s)" % (
        stream, first, stream, content_type)


def sbi_request(ue, conn, method, path, body, user_agent):
    """A request with a JSON body on the next stream of `conn`; the
    response of `ue` on `conn` answers on the same stream."""
    def build(net):
        client, cport, server, sport = CONNECTIONS[conn]
        stream = net.next_stream(conn)
        net.pending[(ue.label, conn)] = stream
        data = http2.json_bytes(body)
        headers = http2.json_headers(method, "%s:%d" % (server, sport), path, data, user_agent)
        payload = http2.request(headers, data, stream_id=stream)
        seq, ack = net.tcp_segment(conn, True, payload)
        return dict(iface="SBI", port=sport,
                    message=json_info(stream, "%s %s" % (method, path), JSON),
                    datagram=http2.datagram(client, server, cport, sport, payload,
                                            net.ident(), seq=seq, ack=ack))
    return build


def sbi_response(ue, conn, status, body, location=None, content_type=JSON):
    def build(net):
        client, cport, server, sport = CONNECTIONS[conn]
        stream = net.pending.pop((ue.label, conn))
        data = http2.json_bytes(body)
        extra = [("location", location)] if location else []
        payload = http2.request(http2.response_headers(status, content_type, data, extra),
                                data, stream_id=stream)
        seq, ack = net.tcp_segment(conn, False, payload)
        return dict(iface="SBI", port=sport,
                    message=json_info(stream, "%d %s" % (status, REASONS[status]), content_type),
                    datagram=http2.datagram(server, client, sport, cport, payload,
                                            net.ident(), seq=seq, ack=ack))
    return build


def base(conn):
    _, _, server, sport = CONNECTIONS[conn]
    return "http://%s:%d" % (server, sport)


def problem(status, title, cause, detail):
    return {"type": "https://pkt2html.invalid/problem/%s" % cause.lower(), "title": title,
            "status": status, "detail": detail, "cause": cause}


# ---------------------------------------------------------------------------
# N4: PFCP between the SMF and the UPF
# ---------------------------------------------------------------------------


def n4(from_smf, message, make):
    """`make(net)` returns the PFCP message."""
    def build(net):
        src, dst = (SMF_IP, UPF_IP) if from_smf else (UPF_IP, SMF_IP)
        return dict(iface="N4", port=0, message=message,
                    datagram=pfcp.datagram(src, dst, make(net), net.ident()))
    return build


def smf_request(ue_label, make_with_seq):
    """A request from the SMF with the next sequence number, kept for the
    UPF's response."""
    def make(net):
        net.pfcp_seq += 1
        net.pending[(ue_label, "pfcp")] = net.pfcp_seq
        return make_with_seq(net.pfcp_seq)
    return make


def association_setup(request):
    def make(net):
        if request:
            net.pfcp_seq += 1
            net.pending[("n4", "pfcp")] = net.pfcp_seq
            return pfcp.node_message(pfcp.ASSOCIATION_SETUP_REQUEST, net.pfcp_seq, [
                pfcp.ie(pfcp.IE_NODE_ID, b"\x00" + ip_addr(SMF_IP)),
                pfcp.ie(pfcp.IE_RECOVERY_TIME_STAMP, (0xECF3F000).to_bytes(4, "big")),
            ])
        return pfcp.node_message(pfcp.ASSOCIATION_SETUP_RESPONSE, net.pending.pop(("n4", "pfcp")), [
            pfcp.ie(pfcp.IE_NODE_ID, b"\x00" + ip_addr(UPF_IP)),
            pfcp.ie(pfcp.IE_CAUSE, bytes([pfcp.CAUSE_REQUEST_ACCEPTED])),
            pfcp.ie(pfcp.IE_RECOVERY_TIME_STAMP, (0xECF3E000).to_bytes(4, "big")),
        ])
    kind = "Request" if request else "Response"
    return n4(request, "PFCP Association Setup " + kind, make)


def session_establishment_request(ue):
    return n4(True, "PFCP Session Establishment Request", smf_request(
        ue.label, lambda seq: catalogue.session_establishment_request(
            network_instance=DNN.encode("ascii"), cp_seid=ue.cp_seid, seq=seq,
            ul_teid=ue.ul_teid, ue_ip=ue.ue_ip, downlink=None)))


def session_establishment_response(ue):
    def make(net):
        return pfcp.session_message(pfcp.SESSION_ESTABLISHMENT_RESPONSE, ue.cp_seid,
                                    net.pending.pop((ue.label, "pfcp")), [
            pfcp.ie(pfcp.IE_NODE_ID, b"\x00" + ip_addr(UPF_IP)),
            pfcp.ie(pfcp.IE_CAUSE, bytes([pfcp.CAUSE_REQUEST_ACCEPTED])),
            pfcp.ie(pfcp.IE_F_SEID, b"\x02" + ue.up_seid.to_bytes(8, "big") + ip_addr(UPF_IP)),
            pfcp.grouped(
                pfcp.IE_CREATED_PDR,
                pfcp.ie(pfcp.IE_PDR_ID, (1).to_bytes(2, "big")),
                pfcp.ie(pfcp.IE_F_TEID, b"\x01" + ue.ul_teid.to_bytes(4, "big")
                        + ip_addr(UPF_N3_IP)),
            ),
        ])
    return n4(False, "PFCP Session Establishment Response", make)


def session_modification_request(ue):
    """The downlink FAR gets the gNB's tunnel end, addressed to the UPF's
    SEID."""
    def make(seq):
        update_far = pfcp.grouped(
            pfcp.IE_UPDATE_FAR,
            pfcp.ie(pfcp.IE_FAR_ID, (2).to_bytes(4, "big")),
            pfcp.ie(pfcp.IE_APPLY_ACTION, bytes([pfcp.APPLY_FORW])),
            pfcp.grouped(
                pfcp.IE_UPDATE_FORWARDING_PARAMETERS,
                pfcp.ie(pfcp.IE_DESTINATION_INTERFACE, bytes([pfcp.IFACE_ACCESS])),
                catalogue.outer_header_creation(ue.dl_teid, GNBS[ue.gnb].ip),
            ),
        )
        return pfcp.session_message(pfcp.SESSION_MODIFICATION_REQUEST, ue.up_seid, seq,
                                    [update_far])
    return n4(True, "PFCP Session Modification Request", smf_request(ue.label, make))


def session_modification_response(ue):
    def make(net):
        return pfcp.session_message(pfcp.SESSION_MODIFICATION_RESPONSE, ue.cp_seid,
                                    net.pending.pop((ue.label, "pfcp")), [
            pfcp.ie(pfcp.IE_CAUSE, bytes([pfcp.CAUSE_REQUEST_ACCEPTED])),
        ])
    return n4(False, "PFCP Session Modification Response", make)


# ---------------------------------------------------------------------------
# The procedures: (seconds after the UE's start, name, builder)
# ---------------------------------------------------------------------------


def authentication_start(ue):
    """The AMF asks the AUSF to authenticate the SUCI; the AUSF gets a
    vector from the UDM, which answers with the SUPI."""
    return [
        (0, "initial-ue-message", initial_ue_message(ue)),
        (0, "ausf-authenticate", sbi_request(
            ue, "amf-ausf", "POST", "/nausf-auth/v1/ue-authentications",
            {"supiOrSuci": ue.suci, "servingNetworkName": SERVING_NETWORK}, "AMF")),
        (0, "udm-generate-auth-data", sbi_request(
            ue, "ausf-udm", "POST",
            "/nudm-ueau/v1/%s/security-information/generate-auth-data" % ue.suci,
            {"servingNetworkName": SERVING_NETWORK,
             "ausfInstanceId": catalogue.AUSF_INSTANCE}, "AUSF")),
    ]


def registration(ue):
    auth_ctx = "%s/nausf-auth/v1/ue-authentications/%s" % (base("amf-ausf"), ue.auth_ctx_id)
    rand, autn = pseudo_random(ue.amf_ue_ngap_id, 16), pseudo_random(ue.amf_ue_ngap_id + 1, 16)
    res_star = pseudo_random(ue.amf_ue_ngap_id + 2, 16)
    sm_context = "%s/nsmf-pdusession/v1/sm-contexts/%s" % (base("amf-smf"), ue.sm_context_ref)
    return authentication_start(ue) + [
        (0, "udm-auth-data", sbi_response(ue, "ausf-udm", 200, {
            "authType": "5G_AKA", "supi": ue.supi,
            "authenticationVector": {"avType": "5G_HE_AKA", "rand": rand.hex(),
                                     "autn": autn.hex(), "xresStar": res_star.hex(),
                                     "kausf": pseudo_random(ue.amf_ue_ngap_id + 3, 32).hex()}})),
        (0, "ausf-authentication-created", sbi_response(ue, "amf-ausf", 201, {
            "authType": "5G_AKA",
            "5gAuthData": {"rand": rand.hex(), "autn": autn.hex(),
                           "hxresStar": pseudo_random(ue.amf_ue_ngap_id + 4, 16).hex()},
            "_links": {"5g-aka": {"href": auth_ctx + "/5g-aka-confirmation"}}},
            location=auth_ctx)),
        (0, "authentication-request", downlink_nas(
            ue, nas.authentication_request(NGKSI, rand, autn), "Authentication request")),
        (1, "authentication-response", uplink_nas(
            ue, nas.authentication_response(res_star), "Authentication response")),
        (1, "ausf-confirm", sbi_request(
            ue, "amf-ausf", "PUT",
            "/nausf-auth/v1/ue-authentications/%s/5g-aka-confirmation" % ue.auth_ctx_id,
            {"resStar": res_star.hex()}, "AMF")),
        (1, "ausf-confirmed", sbi_response(ue, "amf-ausf", 200, {
            "authResult": "AUTHENTICATION_SUCCESS", "supi": ue.supi,
            "kseaf": pseudo_random(ue.amf_ue_ngap_id + 5, 32).hex()})),
        (1, "security-mode-command", downlink_nas(
            ue, nas.integrity_protected(pseudo_random(ue.amf_ue_ngap_id + 6, 4), 0,
                                        nas.security_mode_command(NGKSI, UE_SECURITY_CAPABILITY)),
            "Security mode command")),
        (1, "security-mode-complete", uplink_nas(
            ue, nas.security_mode_complete(), "Security mode complete")),
        (1, "udm-registration", sbi_request(
            ue, "amf-udm", "PUT", "/nudm-uecm/v1/%s/registrations/amf-3gpp-access" % ue.supi,
            {"amfInstanceId": AMF_INSTANCE,
             "deregCallbackUri": "http://%s:%d/namf-callback/v1/%s/dereg-notify"
                                 % (AMF_IP, AMF_PORT, ue.supi),
             "guami": {"plmnId": {"mcc": "001", "mnc": "01"}, "amfId": "cafe01"},
             "ratType": "NR", "initialRegistrationInd": True}, "AMF")),
        (1, "udm-registration-created", sbi_response(ue, "amf-udm", 201, {
            "amfInstanceId": AMF_INSTANCE, "ratType": "NR"},
            location="%s/nudm-uecm/v1/%s/registrations/amf-3gpp-access"
                     % (base("amf-udm"), ue.supi))),
        (1, "pcf-am-policy", sbi_request(
            ue, "amf-pcf", "POST", "/npcf-am-policy-control/v1/policies",
            {"supi": ue.supi, "notificationUri": "http://%s:%d/namf-callback/v1/am-policy/%s"
                                                 % (AMF_IP, AMF_PORT, ue.supi),
             "accessType": "3GPP_ACCESS", "ratType": "NR", "servingPlmn": {"mcc": "001", "mnc": "01"},
             "suppFeat": "0"}, "AMF")),
        (1, "pcf-am-policy-created", sbi_response(ue, "amf-pcf", 201, {
            "suppFeat": "0", "rfsp": 1},
            location="%s/npcf-am-policy-control/v1/policies/%s" % (base("amf-pcf"), ue.policy_id))),
        (2, "initial-context-setup-request", initial_context_setup_request(ue)),
        (2, "initial-context-setup-response", initial_context_setup_response(ue)),
        (3, "pdu-session-establishment-request", uplink_nas(
            ue, nas.ul_nas_transport(nas.CONTAINER_N1_SM,
                                     nas.pdu_session_establishment_request(ue.psi, PTI),
                                     ue.psi, SLICE[0], SLICE[1], DNN),
            "UL NAS transport, PDU session establishment request")),
        (3, "smf-create-sm-context", sbi_request(
            ue, "amf-smf", "POST", "/nsmf-pdusession/v1/sm-contexts",
            {"supi": ue.supi, "pduSessionId": ue.psi, "dnn": DNN,
             "sNssai": {"sst": SLICE[0], "sd": SLICE[1].hex()}, "servingNfId": AMF_INSTANCE,
             "servingNetwork": {"mcc": "001", "mnc": "01"}, "anType": "3GPP_ACCESS",
             "smContextStatusUri": "http://%s:%d/namf-callback/v1/sm-status/%s/%d"
                                   % (AMF_IP, AMF_PORT, ue.supi, ue.psi),
             "n1SmMsg": {"contentId": "n1msg"}}, "AMF")),
        (3, "smf-sm-context-created", sbi_response(ue, "amf-smf", 201, {
            "pduSessionId": ue.psi, "sNssai": {"sst": SLICE[0], "sd": SLICE[1].hex()},
            "upCnxState": "ACTIVATING"}, location=sm_context)),
        (3, "pfcp-session-establishment-request", session_establishment_request(ue)),
        (3, "pfcp-session-establishment-response", session_establishment_response(ue)),
        (3, "amf-n1n2-transfer", sbi_request(
            ue, "smf-amf", "POST", "/namf-comm/v1/ue-contexts/%s/n1-n2-messages" % ue.supi,
            {"pduSessionId": ue.psi, "n1MessageContainer": {
                "n1MessageClass": "SM", "n1MessageContent": {"contentId": "n1msg"}},
             "n2InfoContainer": {"n2InformationClass": "SM", "smInfo": {
                 "pduSessionId": ue.psi, "n2InfoContent": {
                     "ngapIeType": "PDU_RES_SETUP_REQ", "ngapData": {"contentId": "n2msg"}}}}},
            "SMF")),
        (3, "amf-n1n2-transfer-ok", sbi_response(ue, "smf-amf", 200, {
            "cause": "N1_N2_TRANSFER_INITIATED"})),
        (3, "pdu-session-resource-setup-request", pdu_session_resource_setup_request(ue)),
        (4, "pdu-session-resource-setup-response", pdu_session_resource_setup_response(ue)),
        (4, "smf-update-sm-context", sbi_request(
            ue, "amf-smf", "POST", "/nsmf-pdusession/v1/sm-contexts/%s/modify" % ue.sm_context_ref,
            {"n2SmInfoType": "PDU_RES_SETUP_RSP", "n2SmInfo": {"contentId": "n2msg"}}, "AMF")),
        (4, "pfcp-session-modification-request", session_modification_request(ue)),
        (4, "pfcp-session-modification-response", session_modification_response(ue)),
        (4, "smf-sm-context-updated", sbi_response(ue, "amf-smf", 200, {
            "upCnxState": "ACTIVATED"})),
    ]


def registration_refused(ue):
    """The UDM does not know the subscriber: 404 to the AUSF, 403 to the
    AMF, and the AMF rejects the registration."""
    return authentication_start(ue) + [
        (0, "udm-user-not-found", sbi_response(ue, "ausf-udm", 404, problem(
            404, "Not Found", "USER_NOT_FOUND", "no subscription for %s" % ue.suci),
            content_type=PROBLEM)),
        (0, "ausf-authentication-rejected", sbi_response(ue, "amf-ausf", 403, problem(
            403, "Forbidden", "AUTHENTICATION_REJECTED", "the home network refused the UE"),
            content_type=PROBLEM)),
        (0, "registration-reject", downlink_nas(
            ue, nas.registration_reject(nas.CAUSE_ILLEGAL_UE), "Registration reject (Illegal UE)")),
    ]


def ng_setup(gnb_label):
    gnb = GNBS[gnb_label]
    return [
        (0, "ng-setup-request", n2(gnb_label, True, lambda: catalogue.ng_setup_request_pdu(
            gnb.gnb_id, "gNB-pkt2html-%s" % gnb_label), "NGSetupRequest")),
        (0, "ng-setup-response", n2(gnb_label, False, catalogue.ng_setup_response_pdu,
                                    "NGSetupResponse")),
    ]


@dataclasses.dataclass(frozen=True)
class Step:
    time: int
    name: str
    build: object


@functools.cache
def steps():
    """Every packet of the procedures in arrival order: each party's steps
    keep their order; steps of one second from different parties take
    turns."""
    parties = [
        ("gnb1", 0, ng_setup("gnb1")),
        ("gnb2", 0, ng_setup("gnb2")),
        ("n4", 1, [(0, "association-setup-request", association_setup(True)),
                   (0, "association-setup-response", association_setup(False))]),
        (UE1.label, UE1.start, registration(UE1)),
        (UE2.label, UE2.start, registration(UE2)),
        (UE3.label, UE3.start, registration_refused(UE3)),
    ]
    keyed = []
    for rank, (label, start, party_steps) in enumerate(parties):
        in_second = {}
        for i, (offset, what, build) in enumerate(party_steps):
            time = T0 + start + offset
            turn = in_second[time] = in_second.get(time, -1) + 1
            name = "%s-%02d-%s" % (label, i + 1, what) if label.startswith("ue") \
                else "%s-%s" % (label, what)
            keyed.append(((time, turn, rank), Step(time, name, build)))
    return [step for _, step in sorted(keyed, key=lambda k: k[0])]


@functools.cache
def built():
    """The packets of steps(), built in arrival order, by name."""
    net = Network()
    return {step.name: dict(step.build(net), time=step.time, expect=MATCH) for step in steps()}


for _step in steps():
    catalogue.register(_step.name, PROCEDURES, functools.partial(lambda n: built()[n], _step.name))
