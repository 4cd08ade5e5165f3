// Everything that calls libwireshark: its start-up in the order tshark uses,
// the one epan session the zygote makes before it forks, and one capture
// read into PDML in a child.
#ifndef PKT2HTML_DECODER_DISSECT_H_
#define PKT2HTML_DECODER_DISSECT_H_

#include <cstdio>
#include <string>
#include <vector>

namespace pkt2html::decoder {

// Initialises libwiretap and libwireshark (all protocols, the global
// preferences, the name files) and makes the epan session. Call once, in the
// zygote, before any fork. `program_path` stands for tshark's argv[0]: from
// the program's place the library finds its data and documentation
// directories (which the PDML's comment names) and decides whether it runs
// from a build tree, so the installed tshark's path gives what tshark gets.
// On failure returns false and sets `error`.
bool StartDissection(const char* program_path, std::string* error);

// The directories of Wireshark's global configuration this process read at
// start-up: the data directory and the global plugin directory.
std::vector<std::string> GlobalConfigurationDirectories();

// The version of the libwireshark this process runs, e.g. "4.0.17".
std::string LibraryVersion();

// Whether the libwireshark file this process mapped at start has since been
// replaced or removed on disk (a package upgrade renames a new file over it).
bool LibraryReplaced();

// What one child dissects.
struct Dissection {
  std::string capture_path;  // a path the child may open: /proc/self/fd/N
  std::string display_name;  // the capture_file attribute of <pdml>
  std::string protocol;      // display filter: "ngap", "pfcp" or "http2"
  int http2_port = -1;       // decode tcp.port==P as HTTP/2; -1 for none
};

// Reads the capture, dissects each record, and writes to `out` the PDML that
// `tshark -r CAP -T pdml [-d tcp.port==P,http2] -Y PROTOCOL` writes: the
// preamble, each record that passes the filter, the finale. Changes the
// process's dissector tables, so it belongs in a child that exits afterwards.
// On failure (the capture cannot be opened or read, the filter does not
// compile, `out` cannot be written) returns false and sets `error`; `out`
// may then hold part of the PDML.
bool WritePdml(const Dissection& dissection, FILE* out, std::string* error);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_DISSECT_H_
