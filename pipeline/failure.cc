// The established prefixes of the two failure lines, written here only.
#include "pipeline/failure.h"

#include <string>

namespace pkt2html {

Status DissectionFailed(const Status& cause) {
  return Status::Error("tshark failed with " + cause.message());
}

Status RenderingFailed(const Status& ended, std::string_view shown_command) {
  std::string line = "Error: ";
  line.append(ended.message()).append(" ").append(shown_command);
  return Status::Error(std::move(line));
}

}  // namespace pkt2html
