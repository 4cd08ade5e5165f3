"""HTTP/2 frames and HPACK header blocks (literals only, no Huffman), and
the TCP segment that carries them."""

import json
import struct

from encoders.inet import PROTO_TCP, TCP_ACK, TCP_PSH, ipv4, tcp

DATA, HEADERS = 0x0, 0x1
END_STREAM, END_HEADERS = 0x1, 0x4
MAX_FRAME = 16384          # SETTINGS_MAX_FRAME_SIZE before any SETTINGS
LARGEST_FRAME = (1 << 24) - 1  # the most SETTINGS_MAX_FRAME_SIZE may allow

# Static table entries.
HPACK_AUTHORITY = 1
HPACK_METHOD = 2              # name only: ":method"
HPACK_METHOD_POST = 3
HPACK_PATH = 4                # name only (value "/")
HPACK_SCHEME_HTTP = 6
HPACK_STATUS = 8              # name ":status" (value 200)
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


def frame(frame_type, flags, stream_id, payload, max_frame=MAX_FRAME):
    """One frame; `max_frame` is the receiver's SETTINGS_MAX_FRAME_SIZE."""
    if not MAX_FRAME <= max_frame <= LARGEST_FRAME:
        raise ValueError("SETTINGS_MAX_FRAME_SIZE out of its range")
    if len(payload) > max_frame:
        raise ValueError("frame payload larger than the maximum frame size")
    return (struct.pack("!I", len(payload))[1:]
            + struct.pack("!BBI", frame_type, flags, stream_id & 0x7FFFFFFF)
            + payload)


def data_frames(body, stream_id=1, max_frame=MAX_FRAME):
    """The body in DATA frames no larger than the maximum frame size (the
    default one unless the receiver allowed more), END_STREAM on the last
    one."""
    chunks = [body[i:i + max_frame] for i in range(0, len(body), max_frame)]
    return b"".join(frame(DATA, END_STREAM if i == len(chunks) - 1 else 0, stream_id, chunk,
                          max_frame)
                    for i, chunk in enumerate(chunks))


def request(header_block, body, stream_id=1, max_frame=MAX_FRAME):
    """HEADERS (END_HEADERS), then the body's DATA frames."""
    return (frame(HEADERS, END_HEADERS, stream_id, header_block, max_frame)
            + data_frames(body, stream_id, max_frame))


def data_frame_count(body, max_frame=MAX_FRAME):
    return -(-len(body) // max_frame)


def json_bytes(obj):
    return json.dumps(obj, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def json_headers(method, authority, path, body, user_agent, extra=()):
    """Header block of a service-based interface request with a JSON body:
    method, scheme http, authority, path, content type and accept JSON, the
    body's length, the user agent, then `extra` (name, value) pairs."""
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


def response_headers(status, content_type, body, extra=()):
    """Header block of a response with a body: status, content type, the
    body's length, then `extra` (name, value) pairs."""
    block = [
        hpack_literal(HPACK_STATUS, str(status)),
        hpack_literal(HPACK_CONTENT_TYPE, content_type),
        hpack_literal(HPACK_CONTENT_LENGTH, str(len(body))),
    ]
    block += [hpack_literal(name, value) for name, value in extra]
    return b"".join(block)


def multipart_related(boundary, parts):
    """multipart/related body: each part its header lines, a blank line and
    its octets, between CRLF-delimited boundaries (RFC 2046)."""
    out = bytearray()
    for headers, data in parts:
        out += b"--" + boundary.encode("ascii") + b"\r\n"
        for name, value in headers:
            out += ("%s: %s\r\n" % (name, value)).encode("ascii")
        out += b"\r\n" + data + b"\r\n"
    out += b"--" + boundary.encode("ascii") + b"--\r\n"
    return bytes(out)


def datagram(src, dst, sport, dport, payload, ident, seq=0x10000001, ack=0x20000001):
    """`payload` in one TCP segment (PSH, ACK) in IPv4."""
    segment = tcp(src, dst, sport, dport, seq, ack, TCP_PSH | TCP_ACK, payload)
    return ipv4(src, dst, PROTO_TCP, segment, ident)
