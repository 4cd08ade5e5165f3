// What the end-to-end tests share: the bundled packets, timestamps that no
// parallel test process uses, the names of the files a run leaves in /tmp and
// their clean-up, and a private mount namespace in which runs render with
// this tree's stylesheet.
#ifndef PKT2HTML_TESTS_E2E_HARNESS_H_
#define PKT2HTML_TESTS_E2E_HARNESS_H_

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace pkt2html::e2e {

using testing_support::RunOutcome;

inline const std::string kBinary = PKT2HTML_BINARY;
inline const std::string kSourceDir = PKT2HTML_SOURCE_DIR;
// The stylesheet this tree built; Sandboxed() puts it at the fixed path.
inline const std::string kBuildStylesheet = PKT2HTML_BUILD_STYLESHEET;
// The fixed path, spelled out as the failure lines show it.
inline const std::string kStylesheetPath = "/usr/local/vux/etc/schema/pdml2html.xsl";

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

// The capture, frame and PDML files of one run, spelled out here as callers
// know them (/tmp/ngT.pcap for N1 and N2, /tmp/pfT.pcap for N4, /tmp/hpT.pcap
// otherwise), and removed when the test ends; the program leaves them behind
// on purpose.
class TmpFiles {
 public:
  TmpFiles(const std::string& interface_type, const std::string& timestamp)
      : capture_("/tmp/" + Prefix(interface_type) + timestamp + ".pcap") {}
  ~TmpFiles() {
    std::error_code ignored;
    for (const std::string& path : {capture_, frame(), pdml()}) {
      std::filesystem::remove_all(path, ignored);
    }
  }
  TmpFiles(const TmpFiles&) = delete;
  TmpFiles& operator=(const TmpFiles&) = delete;
  const std::string& capture() const { return capture_; }
  std::string frame() const { return capture_ + ".frame.xml"; }
  std::string pdml() const { return capture_ + ".pdml"; }

 private:
  static std::string Prefix(const std::string& interface_type) {
    if (interface_type == "N1" || interface_type == "N2") return "ng";
    if (interface_type == "N4") return "pf";
    return "hp";
  }
  std::string capture_;
};

// The frame file a run writes for the packet `hex` (lower-case hex digits):
// the cooked-capture header pkt2html puts in front, then the packet.
inline std::string ExpectedFrameXml(const std::string& hex) {
  std::string lower = hex;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<frame link-header=\"16\" length=\"" +
         std::to_string(16 + hex.size() / 2) + "\">00000304000600000000000000000800" + lower +
         "</frame>\n";
}

// What a run sees of the machine, besides what every run sees.
struct Sandbox {
  // The fixed path holds this tree's stylesheet; false: nothing is there.
  bool stylesheet = true;
  // Shell commands run once the stylesheet is in place, before the program.
  std::string setup;
  // Mount options of a fresh tmpfs over /tmp; empty: the real /tmp.
  std::string tmp_options;
  // Shell commands run after the program, whose exit status is kept; empty:
  // the program replaces the shell.
  std::string after;
};

// A command prefix that runs its arguments in a private mount namespace
// arranged as `sandbox` says: a fresh tmpfs over /usr/local/vux (over the
// nearest directory above it that exists, when it does not), holding this
// tree's stylesheet at the fixed path, so that runs render with the
// stylesheet under test whatever is installed, and anything a run writes
// there harms no one. unshare(1) makes the namespace's mounts private, so
// nothing propagates back to the machine or to a parallel ctest. As root a
// plain mount namespace does; otherwise a user namespace mapping us to root
// may, where the kernel allows it. Empty when neither can be had.
inline std::vector<std::string> SandboxPrefix(const Sandbox& sandbox) {
  // The set-up finds its tools on a PATH of its own: a test may have given
  // the run an empty PATH, or one with a fake sh first. The run gets the
  // caller's back.
  std::string script =
      "o=$PATH; PATH=/usr/sbin:/usr/bin:/sbin:/bin; set -e; "
      "top=/usr/local/vux; while [ ! -d \"$top\" ]; do top=${top%/*}; done; "
      "mount -t tmpfs -o mode=0755 tmpfs \"$top\"; mkdir -p /usr/local/vux/etc/schema; ";
  if (sandbox.stylesheet) {
    script += "cp \"$0\" " + kStylesheetPath + "; chmod 0644 " + kStylesheetPath + "; ";
  }
  if (!sandbox.setup.empty()) script += sandbox.setup + "; ";
  if (!sandbox.tmp_options.empty()) {
    script += "mount -t tmpfs -o " + sandbox.tmp_options + " tmpfs /tmp; ";
  }
  script += sandbox.after.empty()
                ? "PATH=$o; exec \"$@\""
                : "set +e; PATH=$o \"$@\"; s=$?; " + sandbox.after + "; exit $s";
  std::vector<std::string> prefix = {"unshare", "-m"};
  if (::geteuid() != 0) prefix.push_back("-r");
  prefix.insert(prefix.end(), {"/bin/sh", "-c", script, kBuildStylesheet});
  return prefix;
}

inline std::vector<std::string> Sandboxed(const Sandbox& sandbox = {}) {
  static const bool available = [] {
    std::vector<std::string> probe = SandboxPrefix({});
    probe.push_back("true");
    return testing_support::RunProgram(probe).exit == "exit status 0";
  }();
  if (!available) return {};
  return SandboxPrefix(sandbox);
}

constexpr char kNoNamespace[] =
    "no private mount namespace (needs root, or unprivileged user namespaces, for unshare -m)";

// Skips every test of the executable when runs cannot be given this tree's
// stylesheet: the one installed, if any, is not the one under test.
class NeedsSandbox : public testing::Environment {
 public:
  void SetUp() override {
    if (Sandboxed().empty()) GTEST_SKIP() << kNoNamespace;
  }
};
inline testing::Environment* const kNeedsSandbox =
    testing::AddGlobalTestEnvironment(new NeedsSandbox);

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
