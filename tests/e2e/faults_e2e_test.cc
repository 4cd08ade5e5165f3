// Faults a caller meets in the field, and input at the size limits, run
// against the built pkt2html with the real sh, tshark and xsltproc and this
// tree's stylesheet at the fixed path. Each
// fault must give its one line on standard output and exit status 1, and the
// next run, once the fault is put right, must succeed with the same timestamp
// (so whatever the failed run left behind is in the way).
//
// pkt2html is started here without a shell in between, each argument its own
// word, so that arguments near the kernel's per-argument limit reach exec
// exactly as given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace pkt2html::e2e {
namespace {

using pkt2html::testing_support::ReadFile;
using pkt2html::testing_support::RunOptions;
using pkt2html::testing_support::RunProgram;
using pkt2html::testing_support::TempDir;

// Linux's limit on one argument string, its terminating NUL included
// (MAX_ARG_STRLEN, 32 pages of 4 KiB).
constexpr std::size_t kMaxArgStrlen = 131072;

// Runs pkt2html (this tree's, unless `binary` names a copy) with `args`, with
// `env` (NAME=VALUE) added to its environment, in the private mount
// namespace `sandbox` describes.
RunOutcome RunPkt2Html(const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {}, const Sandbox& sandbox = {},
                       const std::string& binary = kBinary) {
  std::vector<std::string> argv = Sandboxed(sandbox);
  argv.push_back(binary);
  argv.insert(argv.end(), args.begin(), args.end());
  RunOptions options;
  options.env = env;
  return RunProgram(argv, options);
}

void ExpectPageNames(const std::string& html, const std::string& message) {
  const std::string page = ReadFile(html);
  EXPECT_NE(page.find("<html"), std::string::npos) << html << " is not a page";
  EXPECT_NE(page.find(message), std::string::npos) << html << " does not name " << message;
}

// The mounts this process sees, to show that a namespace's tmpfs stayed in it.
std::string Mounts() { return ReadFile("/proc/self/mountinfo"); }

TEST(FaultTest, StylesheetMissingFromItsInstallPath) {
  const std::string mounts = Mounts();
  const Packet p = SamplePacket("ngap-ng-setup-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  TempDir out;
  const std::string html = out.Join("page.html");
  const std::vector<std::string> args = {"-t", ts, "-i", "N2", "-d", p.hex, "-f", html};

  // xsltproc itself, finding no stylesheet, exits 4 ("cannot parse").
  Sandbox hidden;
  hidden.stylesheet = false;
  RunOutcome r = RunPkt2Html(args, {}, hidden);
  EXPECT_EQ(r.exit, "exit status 1");
  EXPECT_EQ(r.out, "Error: exit status 4 xsltproc /usr/local/vux/etc/schema/pdml2html.xsl " +
                       files.pdml() + " > '" + html + "'\n");
  EXPECT_EQ(r.err, "");
  EXPECT_NE(ReadFile(files.pdml()).find("<packet>"), std::string::npos) << "tshark ran";
  EXPECT_TRUE(Exists(html) && ReadFile(html).empty()) << "the shell's redirection made it";
  ASSERT_EQ(Mounts(), mounts) << "the tmpfs must not leak out";

  // Put right (the stylesheet is back at its path): the same call succeeds
  // over the empty page the failed redirection left.
  RunOutcome again = RunPkt2Html(args);
  EXPECT_EQ(again.exit, "exit status 0") << again.out;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "");
  ExpectPageNames(html, "NGSetupRequest");
}

// /tmp full, as it gets when nothing clears the files every run leaves
// there: a small tmpfs over /tmp for the failing run only. Too small for the
// capture, the write fails and nothing runs; room for the capture but not the
// PDML, tshark fails writing it (its exit status 2). With room again, the
// same call succeeds.
TEST(FaultTest, TmpFullStopsTheRunWithOneLine) {
  const Packet p = SamplePacket("http2-large-json");
  // The tmpfs hides all of /tmp, this tree's binary too when the build tree
  // lies there, so the failing run starts a copy kept in /var/tmp.
  const std::filesystem::path copy_dir =
      "/var/tmp/pkt2html-e2e-" + std::to_string(static_cast<long long>(::getpid()));
  std::filesystem::create_directories(copy_dir);
  const std::string binary = (copy_dir / "pkt2html").string();
  std::filesystem::copy_file(kBinary, binary, std::filesystem::copy_options::overwrite_existing);
  struct RemoveCopy {
    std::filesystem::path dir;
    ~RemoveCopy() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  } remove_copy{copy_dir};
  struct Case {
    std::string tmpfs_size;
    std::string line;  // %s stands for the capture path
  };
  for (const Case& c : std::vector<Case>{
           {"4k", "tshark failed with write %s: no space left on device"},
           {"100k", "tshark failed with exit status 2"},
       }) {
    SCOPED_TRACE("/tmp of " + c.tmpfs_size);
    const std::string ts = UniqueTimestamp();
    TmpFiles files("SBI", ts);
    TempDir out;
    const std::string html = out.Join("page.html");
    const std::vector<std::string> args = {"-t", ts, "-i", p.iface, "-p", p.port,
                                           "-d", p.hex, "-f", html};

    Sandbox small_tmp;
    small_tmp.tmp_options = "size=" + c.tmpfs_size;
    RunOutcome r = RunPkt2Html(args, {}, small_tmp, binary);
    std::string line = c.line;
    if (std::size_t at = line.find("%s"); at != std::string::npos) {
      line.replace(at, 2, files.capture());
    }
    EXPECT_EQ(r.exit, "exit status 1");
    EXPECT_EQ(r.out, line + "\n");
    EXPECT_EQ(r.err, "");

    RunOutcome again = RunPkt2Html(args);
    EXPECT_EQ(again.exit, "exit status 0") << again.out;
    EXPECT_EQ(again.out, "");
    ExpectPageNames(html, "/nnrf-nfm/v1/nf-instances/");
  }
}

// One fault in a run's surroundings: what is done to bring it about, the line
// it gives, what the failed run must have left (or not done), and how the
// fault is put right.
struct Scene {
  TmpFiles* files;
  std::string html;
  std::string bin;    // an empty directory for PATH experiments
  std::string marks;  // where fake programs leave a mark that they ran
};

struct FaultCase {
  std::string name;
  std::function<std::vector<std::string>(const Scene&)> cause;  // returns env for the run
  std::function<std::string(const Scene&)> line;
  std::function<void(const Scene&)> left;
  std::function<void(const Scene&)> put_right;
};

TEST(FaultTest, EachFaultGivesOneLineAndTheNextRunSucceeds) {
  const Packet p = SamplePacket("pfcp-session-establishment-request");
  const std::vector<FaultCase> cases = {
      {"tshark not installed",
       [](const Scene& s) {
         // The real sh is there; tshark is not, so sh reports 127.
         std::filesystem::create_symlink("/bin/sh", s.bin + "/sh");
         return std::vector<std::string>{"PATH=" + s.bin};
       },
       [](const Scene&) { return std::string("tshark failed with exit status 127"); },
       [](const Scene& s) { EXPECT_FALSE(Exists(s.html)) << "xsltproc ran"; },
       [](const Scene&) {}},
      {"no sh on PATH",
       [](const Scene& s) { return std::vector<std::string>{"PATH=" + s.bin}; },
       [](const Scene&) {
         return std::string("tshark failed with exec: \"sh\": executable file not found in $PATH");
       },
       [&p](const Scene& s) {
         EXPECT_EQ(ReadFile(s.files->capture()).size(), 56 + p.hex.size() / 2)
             << "the capture is written first";
       },
       [](const Scene&) {}},
      {"capture path taken by a directory",
       [](const Scene& s) {
         EXPECT_EQ(::mkdir(s.files->capture().c_str(), 0755), 0);
         // A tshark that leaves a mark, to show that none runs.
         std::filesystem::copy_file(kFakes + "/tshark-marks-run", s.bin + "/tshark");
         return std::vector<std::string>{"PATH=" + s.bin + ":" + std::getenv("PATH"),
                                         "PKT2HTML_TEST_MARK_DIR=" + s.marks};
       },
       [](const Scene& s) {
         return "tshark failed with open " + s.files->capture() + ": is a directory";
       },
       [](const Scene& s) {
         EXPECT_TRUE(std::filesystem::is_empty(s.marks)) << "tshark ran";
         EXPECT_FALSE(Exists(s.html)) << "xsltproc ran";
       },
       [](const Scene& s) { EXPECT_EQ(::rmdir(s.files->capture().c_str()), 0); }},
      {"page directory missing",
       [](const Scene& s) {
         std::filesystem::remove(std::filesystem::path(s.html).parent_path());
         return std::vector<std::string>{};
       },
       [](const Scene& s) {
         // The shell cannot open the redirection target and exits 2.
         return "Error: exit status 2 xsltproc /usr/local/vux/etc/schema/pdml2html.xsl " +
                s.files->pdml() + " > '" + s.html + "'";
       },
       [](const Scene& s) {
         EXPECT_NE(ReadFile(s.files->pdml()).find("<packet>"), std::string::npos) << "tshark ran";
       },
       [](const Scene& s) {
         std::filesystem::create_directory(std::filesystem::path(s.html).parent_path());
       }},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ts = UniqueTimestamp();
    TmpFiles files("N4", ts);
    TempDir out, bin, marks;
    const Scene scene{&files, out.Join("pages/p.html"), bin.path(), marks.path()};
    const std::vector<std::string> args = {"-t", ts, "-i", "N4", "-d", p.hex, "-f", scene.html};
    std::filesystem::create_directory(out.Join("pages"));

    const std::vector<std::string> env = c.cause(scene);
    RunOutcome r = RunPkt2Html(args, env);
    EXPECT_EQ(r.exit, "exit status 1");
    EXPECT_EQ(r.out, c.line(scene) + "\n");
    EXPECT_EQ(r.err, "");
    c.left(scene);

    c.put_right(scene);
    RunOutcome again = RunPkt2Html(args);
    EXPECT_EQ(again.exit, "exit status 0") << again.out;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "");
    ExpectPageNames(scene.html, "Session Establishment Request");
  }
}

std::string Hex(const std::uint8_t* p, std::size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    text.push_back(kDigits[p[i] >> 4]);
    text.push_back(kDigits[p[i] & 0xF]);
  }
  return text;
}

// The largest IPv4 datagram, 65,535 bytes, from the sample generator's
// catalogue (max-datagram): UDP to the PFCP port carrying a PFCP Heartbeat
// Request (sequence 7) with a Recovery Time Stamp IE and one
// enterprise-specific IE (type 32769, enterprise 65535) whose data, from byte
// 50 on, fills the rest. Both checksums are right.
struct Datagram {
  std::vector<std::uint8_t> bytes;
  std::size_t fill_offset;
  std::size_t fill_size;
};

Datagram LargestPfcpDatagram() {
  const std::string command =
      "python3 '" + kSourceDir + "/samples/make_samples.py' --hex max-datagram";
  std::string hex;
  if (FILE* out = ::popen(command.c_str(), "r")) {
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) hex.append(buffer, n);
    EXPECT_EQ(::pclose(out), 0) << command;
  }
  if (!hex.empty() && hex.back() == '\n') hex.pop_back();
  EXPECT_EQ(hex.size(), 2u * 65535) << command;
  Datagram d{{}, 50, 0};
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    d.bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  d.fill_size = d.bytes.size() > d.fill_offset ? d.bytes.size() - d.fill_offset : 0;
  return d;
}

// The "show" attribute of the first PDML field named `name`.
std::string FieldShow(const std::string& pdml, const std::string& name) {
  const std::size_t at = pdml.find("name=\"" + name + "\"");
  if (at == std::string::npos) return "(missing)";
  const std::size_t show = pdml.find(" show=\"", at);
  return pdml.substr(show + 7, pdml.find('"', show + 7) - show - 7);
}

TEST(SizeLimitTest, LargestDatagramDecodesWhole) {
  const Datagram d = LargestPfcpDatagram();
  const std::string hex = Hex(d.bytes.data(), d.bytes.size());
  ASSERT_EQ(hex.size(), 131070u);  // one character short of the argument limit
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N4", ts);
  TempDir out;
  const std::string html = out.Join("largest.html");

  RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N4", "-d", hex, "-f", html});
  ASSERT_EQ(r.exit, "exit status 0") << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  struct stat st;
  ASSERT_EQ(::stat(files.capture().c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 56 + 65535) << "the whole datagram in the record";
  const std::string pdml = ReadFile(files.pdml());
  EXPECT_EQ(FieldShow(pdml, "frame.len"), "65551");  // the SLL header's 16 bytes included
  EXPECT_EQ(FieldShow(pdml, "frame.cap_len"), "65551");
  EXPECT_EQ(FieldShow(pdml, "ip.len"), "65535");
  EXPECT_EQ(FieldShow(pdml, "pfcp.msg_type"), "1");
  EXPECT_EQ(FieldShow(pdml, "pfcp.ie_len"), "4");
  // The last IE's data, to its final byte, is in the decode.
  const std::string fill = Hex(d.bytes.data() + d.fill_offset, d.fill_size);
  EXPECT_NE(pdml.find("name=\"pfcp.enterprise_ie_data\""), std::string::npos);
  EXPECT_NE(pdml.find("value=\"" + fill + "\""), std::string::npos) << "IE data cut short";
  // No malformed, truncated or expert-flagged part.
  EXPECT_EQ(pdml.find("_ws.malformed"), std::string::npos);
  EXPECT_EQ(pdml.find("_ws.short"), std::string::npos);
  EXPECT_EQ(pdml.find("_ws.expert"), std::string::npos);
  ExpectPageNames(html, "Heartbeat Request");
}

// Around the kernel's limit for one argument: 131,071 characters plus the
// NUL is the most exec takes. That text reaches pkt2html as "-d HEX", which
// refuses it as an odd count; as "-d=HEX" the three characters of "-d=" leave
// room for 131,068 digits, a 65,534-byte datagram, which decodes whole (cut
// from the largest datagram, it is a truncated one, but every byte of it is in
// the capture).
TEST(SizeLimitTest, ArgumentsAtTheKernelLimit) {
  const Datagram d = LargestPfcpDatagram();
  const std::string hex = Hex(d.bytes.data(), d.bytes.size());
  struct Case {
    std::string name;
    std::vector<std::string> data_args;
    std::string exit;
    std::string err;
    long capture_size;  // -1: none
  };
  for (const Case& c : std::vector<Case>{
           {"as -d HEX, one digit over", {"-d", hex + "0"}, "exit status 2",
            "invalid packet data: odd number of hex digits (131071)\n", -1},
           {"as -d=HEX", {"-d=" + hex.substr(0, 131068)}, "exit status 0", "", 56 + 65534},
       }) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.data_args.back().size() + 1, kMaxArgStrlen);
    const std::string ts = UniqueTimestamp();
    TmpFiles files("N4", ts);
    TempDir out;
    std::vector<std::string> args = {"-t", ts, "-i", "N4", "-f", out.Join("p.html")};
    args.insert(args.end(), c.data_args.begin(), c.data_args.end());
    RunOutcome r = RunPkt2Html(args);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    struct stat st;
    if (c.capture_size < 0) {
      EXPECT_FALSE(Exists(files.capture()));
      EXPECT_EQ(out.Entries(), std::set<std::string>{});
    } else {
      ASSERT_EQ(::stat(files.capture().c_str(), &st), 0);
      EXPECT_EQ(st.st_size, c.capture_size);
      EXPECT_NE(ReadFile(out.Join("p.html")).find("<html"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace pkt2html::e2e
