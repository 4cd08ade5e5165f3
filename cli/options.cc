// Declaration order is the order callers have always seen; the usage screen
// sorts by name regardless.
#include "cli/options.h"

namespace pkt2html {

void DeclareOptions(FlagSet* flags, Options* options) {
  flags->Int("t", &options->timestamp, "timestamp");
  flags->String("i", &options->interface_type, "interface type");
  flags->Int("p", &options->port, "data port");
  flags->String("d", &options->packet_hex, "ip packet data");
  flags->String("f", &options->html_path, "html file path");
}

}  // namespace pkt2html
