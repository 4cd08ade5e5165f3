"""Checksums, IPv4 and the transports: each function returns wire bytes with
every length and checksum filled in."""

import struct

PROTO_TCP = 6
PROTO_UDP = 17
PROTO_SCTP = 132

IPV4_MAX_TOTAL_LENGTH = 0xFFFF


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


def ip_addr(text):
    return bytes(int(part) for part in text.split("."))


def ipv4(src, dst, proto, payload, ident, ttl=64, tos=0):
    """IPv4 header without options, Don't Fragment set, checksum filled in."""
    total = 20 + len(payload)
    if total > IPV4_MAX_TOTAL_LENGTH:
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
    return sctp_data_chunks(sport, dport, vtag, stream, ppid, [(tsn, ssn, payload)])


def sctp_data_chunks(sport, dport, vtag, stream, ppid, messages):
    """SCTP packet with a DATA chunk for each (tsn, ssn, payload) of
    messages, each an unfragmented message, as a sender bundles them."""
    chunks = b""
    for tsn, ssn, payload in messages:
        chunk = struct.pack("!BBHIHHI", 0, 0x03, 16 + len(payload), tsn, stream,
                            ssn, ppid) + payload
        chunks += chunk + b"\x00" * (-len(chunk) % 4)   # padding is not counted in the length
    packet = struct.pack("!HHII", sport, dport, vtag, 0) + chunks
    # The CRC32c goes into the checksum field least significant byte first,
    # as the network stacks that implement SCTP put it on the wire.
    return packet[:8] + struct.pack("<I", crc32c(packet)) + packet[12:]
