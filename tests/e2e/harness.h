// What the end-to-end tests share: the bundled packets, timestamps that no
// parallel test process uses, and clean-up of the files a run leaves in /tmp.
#ifndef PKT2HTML_TESTS_E2E_HARNESS_H_
#define PKT2HTML_TESTS_E2E_HARNESS_H_

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace pkt2html::e2e {

// How a run of pkt2html ended and what it printed.
struct RunOutcome {
  std::string exit;  // "exit status N", "signal: ...", or why it could not start
  std::string out;
  std::string err;
};

inline const std::string kBinary = PKT2HTML_BINARY;
inline const std::string kSourceDir = PKT2HTML_SOURCE_DIR;

// One row of samples/packets.tsv or tests/fixtures/hostile.tsv.
struct Packet {
  std::string name, iface, port, expect, message, hex;
};

// The row called `name` in `tsv` (relative to the source tree), its cells
// found by the column names in the header line.
inline Packet FindPacket(const std::string& tsv, const std::string& name) {
  std::ifstream in(kSourceDir + "/" + tsv);
  std::vector<std::string> columns;
  std::string line;
  for (bool header = true; std::getline(in, line); header = false) {
    std::map<std::string, std::string> row;
    std::istringstream cells(line);
    std::string cell;
    for (std::size_t i = 0; std::getline(cells, cell, '\t'); ++i) {
      if (header) {
        columns.push_back(cell);
      } else if (i < columns.size()) {
        row[columns[i]] = cell;
      }
    }
    if (!header && row["name"] == name) {
      return {row["name"], row["iface"], row["port"], row["expect"], row["message"], row["hex"]};
    }
  }
  ADD_FAILURE() << "no packet " << name << " in " << tsv;
  return {};
}

inline Packet SamplePacket(const std::string& name) {
  return FindPacket("samples/packets.tsv", name);
}

// A timestamp no other test process uses, so /tmp files of parallel runs differ.
inline std::string UniqueTimestamp() {
  static int counter = 0;
  return std::to_string(static_cast<long long>(::getpid()) * 1000 + counter++);
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The capture and PDML files of one run, removed when the test ends; the
// program leaves them behind on purpose.
class TmpFiles {
 public:
  // prefix: "ng", "pf" or "hp".
  TmpFiles(const std::string& prefix, const std::string& timestamp)
      : capture_("/tmp/" + prefix + timestamp + ".pcap") {}
  ~TmpFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(capture_, ignored);
    std::filesystem::remove_all(pdml(), ignored);
  }
  TmpFiles(const TmpFiles&) = delete;
  TmpFiles& operator=(const TmpFiles&) = delete;
  const std::string& capture() const { return capture_; }
  std::string pdml() const { return capture_ + ".pdml"; }

 private:
  std::string capture_;
};

}  // namespace pkt2html::e2e

#endif  // PKT2HTML_TESTS_E2E_HARNESS_H_
