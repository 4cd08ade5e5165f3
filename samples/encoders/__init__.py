"""Protocol encoders for the test packets: generic, with no packet's values.

inet   checksums, IPv4, UDP, TCP and SCTP
per    the ALIGNED variant of PER, as far as NGAP needs it
ngap   NGAP PDUs and the information elements the catalogue uses
pfcp   PFCP headers and TLV information elements
http2  HTTP/2 frames and HPACK header blocks
"""
