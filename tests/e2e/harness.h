// What the end-to-end tests share: the bundled packets, timestamps that no
// parallel test process uses, and clean-up of the files a run leaves in /tmp.
#ifndef PKT2HTML_TESTS_E2E_HARNESS_H_
#define PKT2HTML_TESTS_E2E_HARNESS_H_

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline/commands.h"
#include "pipeline/route.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace pkt2html::e2e {

using testing_support::RunOutcome;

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

// The capture, frame and PDML files of one run, named by the product's own
// functions and removed when the test ends; the program leaves them behind on
// purpose.
class TmpFiles {
 public:
  TmpFiles(const std::string& interface_type, const std::string& timestamp)
      : capture_(CapturePath(RouteFor(interface_type), std::stoll(timestamp))) {}
  ~TmpFiles() {
    std::error_code ignored;
    for (const std::string& path : {capture_, frame(), pdml()}) {
      std::filesystem::remove_all(path, ignored);
    }
  }
  TmpFiles(const TmpFiles&) = delete;
  TmpFiles& operator=(const TmpFiles&) = delete;
  const std::string& capture() const { return capture_; }
  std::string frame() const { return FramePath(capture_); }
  std::string pdml() const { return PdmlPath(capture_); }

 private:
  std::string capture_;
};

inline const std::string kFakes = kSourceDir + "/tests/e2e/fakes";

// A directory put first on PATH, holding fake programs under real names.
class FakeBin {
 public:
  FakeBin& Add(const std::string& fake, const std::string& as) {
    std::filesystem::copy_file(kFakes + "/" + fake, dir_.Join(as));
    return *this;
  }
  std::string Path() const { return "PATH=" + dir_.path() + ":" + std::getenv("PATH"); }
  // Lets other users in, for runs as another user.
  void OpenToAll() const { std::filesystem::permissions(dir_.path(), std::filesystem::perms::all); }

 private:
  testing_support::TempDir dir_;
};

}  // namespace pkt2html::e2e

#endif  // PKT2HTML_TESTS_E2E_HARNESS_H_
