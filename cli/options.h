// The program's five options and their defaults.
#ifndef PKT2HTML_CLI_OPTIONS_H_
#define PKT2HTML_CLI_OPTIONS_H_

#include <cstdint>
#include <string>

#include "cli/flag_set.h"

namespace pkt2html {

struct Options {
  std::int64_t timestamp = 0;  // -t: names the /tmp files, stamps the record
  std::string interface_type;  // -i: N1, N2, N4 or a service-based interface
  std::int64_t port = 0;       // -p: TCP port decoded as HTTP/2
  std::string packet_hex;      // -d: the IPv4 datagram as hexadecimal text
  std::string html_path;       // -f: where the page is written
};

// Declares -t, -i, -p, -d and -f on `flags`, bound to the fields of *options.
void DeclareOptions(FlagSet* flags, Options* options);

}  // namespace pkt2html

#endif  // PKT2HTML_CLI_OPTIONS_H_
