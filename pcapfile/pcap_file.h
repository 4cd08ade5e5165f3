// The one-record capture file: a classic little-endian libpcap file whose only
// record is the packet behind a Linux cooked-capture (SLL) header.
#ifndef PKT2HTML_PCAPFILE_PCAP_FILE_H_
#define PKT2HTML_PCAPFILE_PCAP_FILE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "util/status.h"

namespace pkt2html {

// Bytes before the packet: 24 of file header, 16 of record header, 16 of SLL.
inline constexpr std::size_t kPcapPrefixSize = 56;

// The file image: packet_length + 56 bytes. The timestamp is stored as one
// unsigned 64-bit little-endian value across the record's seconds and
// microseconds fields; both record lengths are the low 32 bits of
// packet_length + 16. The first min(packet_length, packet.size()) packet bytes
// are copied to offset 56; the rest stays zero.
std::vector<std::uint8_t> BuildPcapImage(std::int64_t timestamp, std::size_t packet_length,
                                         std::span<const std::uint8_t> packet);

// Whether a file of `file_size` bytes that starts with `head` (its first
// bytes, at least 40 when it has them) is laid out as BuildPcapImage lays
// one out: the little-endian microsecond magic, version 2.4, the Linux
// cooked-capture link type, and exactly one record, whose two lengths agree
// and which ends where the file ends. Any other capture format (pcapng,
// compressed, another link type, several records) is not.
bool IsOneRecordPcap(std::span<const std::uint8_t> head, std::uint64_t file_size);

// Writes BuildPcapImage(...) to `path` as a fresh file of this run (mode 0644
// less the umask), as CreateFreshFile does: what was at `path` is removed,
// never followed or opened. On failure returns its error, e.g.
// "open /tmp/pf7.pcap: is a directory".
Status WriteEmptyPcap(const std::string& path, std::int64_t timestamp, std::size_t packet_length,
                      std::span<const std::uint8_t> packet);

// The frame file: the bytes of the capture record's data (the SLL header, then
// `packet`) for the page's bytes pane, in which PDML positions count from the
// SLL header's first byte. Exactly, with L = 16 + packet.size() and HEX those
// L bytes in lower-case hex without separators:
//   <?xml version="1.0" encoding="US-ASCII"?>\n<frame link-header="16" length="L">HEX</frame>\n
std::string BuildFrameXml(std::span<const std::uint8_t> packet);

// Writes BuildFrameXml(packet) to `path` the way WriteEmptyPcap writes the
// capture, with the same errors ("open /tmp/pf7.pcap.frame.xml: ...").
Status WriteFrameFile(const std::string& path, std::span<const std::uint8_t> packet);

}  // namespace pkt2html

#endif  // PKT2HTML_PCAPFILE_PCAP_FILE_H_
