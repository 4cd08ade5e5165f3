/*
 * Checks how a caller's environment decides which decoder socket is used, whether personal
 * Wireshark settings rule the decoder out, and what a decoder request carries. The functions under
 * test take an `environ`-style array, so each test builds one and leaves its own process
 * environment alone. Where the answer depends on files, the test first plants them in a temporary
 * directory and then points HOME, PATH or a similar variable there. Working directory and file
 * modes are real process or disk state, so the tests that change them put them back.
 */
#include "pipeline/decoder_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

// An environment as `environ` holds it.
class Env {
 public:
  // The pointers are taken from the member after the move, so they refer to strings this object
  // owns. A copied Env would still point into the strings of the one it was copied from.
  explicit Env(std::vector<std::string> entries) : entries_(std::move(entries)) {
    for (std::string& e : entries_) pointers_.push_back(e.data());
    // Readers of an `environ` array stop at the null pointer, so even an empty list needs one.
    pointers_.push_back(nullptr);
  }
  // Valid only while the Env lives. A temporary lasts to the end of the full expression, which is
  // enough for a call that takes `Env({...}).get()` directly.
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

// Null `text` makes a directory and "" makes an empty file, a difference the tables below depend
// on. Parents come first because ofstream does not create them.
void Plant(const std::string& path, const char* text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (text == nullptr) {
    std::filesystem::create_directories(path);
  } else {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // code under test looks.
    std::ofstream(path) << text;
  }
}

TEST(DecoderClientTest, SocketPath) {
  EXPECT_EQ(DecoderSocketPath(Env({"HOME=/root"}).get()), "/run/pkt2html/decoder.sock");
  EXPECT_EQ(DecoderSocketPath(Env({"PKT2HTML_DECODER_SOCKET=/tmp/d.sock"}).get()), "/tmp/d.sock");
  // Set but empty is not the same as unset: the result is an empty path, not the default.
  EXPECT_EQ(DecoderSocketPath(Env({"PKT2HTML_DECODER_SOCKET="}).get()), "");
  EXPECT_EQ(DecoderSocketPath(Env({"PKT2HTML_DECODER_SOCKETX=/x"}).get()), "/run/pkt2html/decoder.sock");
}

TEST(DecoderClientTest, PersonalSettingsAsTsharkFindsThem) {
  struct Case {
    const char* name;
    std::vector<std::string> env;     // "{h}" stands for the temporary home
    const char* planted;              // relative to the home; nullptr: nothing
    const char* text;                 // file text; nullptr: a directory
    // True when PersonalDissectionSettings must return a non-empty text.
    bool falls_back;
  };
  // Presence counts, not content: an empty preferences file is enough, while an empty
  // configuration directory is not. The rows with /x plant nothing, so there the variable alone
  // decides.
  const Case cases[] = {
      {"nothing anywhere", {"HOME={h}"}, nullptr, nullptr, false},
      {"~/.config/wireshark/preferences", {"HOME={h}"}, ".config/wireshark/preferences", "x: 1\n", true},
      {"~/.config/wireshark/decode_as_entries", {"HOME={h}"}, ".config/wireshark/decode_as_entries", "", true},
      {"~/.config/wireshark/disabled_protos", {"HOME={h}"}, ".config/wireshark/disabled_protos", "ngap\n", true},
      {"~/.config/wireshark/profiles", {"HOME={h}"}, ".config/wireshark/profiles", nullptr, true},
      {"only recent files", {"HOME={h}"}, ".config/wireshark/recent_common", "", false},
      {"~/.wireshark/preferences", {"HOME={h}"}, ".wireshark/preferences", "x: 1\n", true},
      {"XDG_CONFIG_HOME", {"HOME={h}", "XDG_CONFIG_HOME={h}/xdg"}, "xdg/wireshark/preferences", "", true},
      {"XDG_CONFIG_HOME hides ~/.config",
       {"HOME={h}", "XDG_CONFIG_HOME={h}/xdg"}, ".config/wireshark/preferences", "", false},
      {"empty XDG_CONFIG_HOME means ~/.config",
       {"HOME={h}", "XDG_CONFIG_HOME="}, ".config/wireshark/preferences", "", true},
      {"WIRESHARK_CONFIG_DIR", {"HOME={h}", "WIRESHARK_CONFIG_DIR={h}/ws"}, "ws/preferences", "", true},
      {"WIRESHARK_CONFIG_DIR empty", {"HOME={h}", "WIRESHARK_CONFIG_DIR={h}/ws"}, "ws", nullptr, false},
      {"WIRESHARK_CONFIG_DIR hides the others",
       {"HOME={h}", "WIRESHARK_CONFIG_DIR={h}/ws"}, ".wireshark/preferences", "", false},
      {"personal plugins", {"HOME={h}"}, ".local/lib/wireshark/plugins", nullptr, true},
      {"WIRESHARK_DATA_DIR", {"HOME={h}", "WIRESHARK_DATA_DIR=/usr/share/wireshark"}, nullptr, nullptr, true},
      {"WIRESHARK_PLUGIN_DIR", {"HOME={h}", "WIRESHARK_PLUGIN_DIR=/x"}, nullptr, nullptr, true},
      {"TZDIR", {"HOME={h}", "TZDIR=/x"}, nullptr, nullptr, true},
      {"LOCPATH", {"HOME={h}", "LOCPATH=/x"}, nullptr, nullptr, true},
      {"LD_PRELOAD", {"HOME={h}", "LD_PRELOAD=/x.so"}, nullptr, nullptr, true},
      {"LD_LIBRARY_PATH", {"HOME={h}", "LD_LIBRARY_PATH=/x"}, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    // A new home for each row keeps one row's planted files from deciding the next.
    testing_support::TempDir home;
    std::vector<std::string> entries;
    for (std::string e : c.env) {
      // Works on a copy of the entry. With home /tmp/t1, "XDG_CONFIG_HOME={h}/xdg" becomes
      // "XDG_CONFIG_HOME=/tmp/t1/xdg".
      for (std::size_t at; (at = e.find("{h}")) != std::string::npos;) e.replace(at, 3, home.path());
      entries.push_back(e);
    }
    if (c.planted != nullptr) Plant(home.path() + "/" + c.planted, c.text);
    Env env(entries);
    EXPECT_EQ(!PersonalDissectionSettings(env.get()).empty(), c.falls_back)
        << c.name << ": " << PersonalDissectionSettings(env.get());
  }
}

TEST(DecoderClientTest, UnreadableConfigurationDirectoryFallsBack) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any directory";
  testing_support::TempDir home;
  Plant(home.path() + "/.config/wireshark/preferences", "");
  ::chmod((home.path() + "/.config/wireshark").c_str(), 0);
  Env env({"HOME=" + home.path()});
  // A directory that cannot be searched counts as having settings. The check is non-fatal, so the
  // mode is restored even when it fails.
  EXPECT_NE(PersonalDissectionSettings(env.get()), "");
  ::chmod((home.path() + "/.config/wireshark").c_str(), 0700);
}

TEST(DecoderClientTest, RequestCarriesTheCallersZoneAndLocale) {
  // TZDIRX shares its first letters with TZ but must not be carried; neither must PATH or HOME.
  Env env({"PATH=/bin", "TZ=Asia/Kolkata", "LANG=de_DE.UTF-8", "LC_TIME=C", "TZDIRX=1", "HOME=/h"});
  const decoder::Request ngap = MakeDecoderRequest("/tmp/ng5.pcap", "ngap", 29503, env.get());
  EXPECT_EQ(ngap.protocol, "ngap");
  // For ngap the given 29503 is dropped and -1 sent; for http2 even 0 goes through unchanged, so 0
  // and -1 stay distinct.
  EXPECT_EQ(ngap.port, -1);
  EXPECT_EQ(ngap.capture_name, "/tmp/ng5.pcap");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TZ", "Asia/Kolkata"}, {"LANG", "de_DE.UTF-8"}, {"LC_TIME", "C"}};
  // Vector equality also fixes the order, here that of the environment.
  EXPECT_EQ(ngap.environment, expected);
  EXPECT_EQ(MakeDecoderRequest("/tmp/hp5.pcap", "http2", 0, env.get()).port, 0);
  EXPECT_EQ(MakeDecoderRequest("/tmp/hp5.pcap", "http2", 29503, env.get()).port, 29503);
}

// "DEV:INO" of `path`, as the request carries it.
std::string IdentityOf(const std::string& path) {
  struct stat st;
  // This text can never equal a "DEV:INO" pair, so a missing file fails the comparison and shows
  // its path.
  if (::stat(path.c_str(), &st) != 0) return "unstat-able " + path;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

TEST(DecoderClientTest, RequestNamesTheProgramsTheLinesShellWouldRun) {
  // The shell of the lines gets PATH's absolute entries only, and no sh
  // means no line runs at all: then there is no tshark and no xsltproc.
  testing_support::TempDir dir;
  // The copies in rel/ and at the top are decoys: a relative or empty PATH entry would find them,
  // and their inode numbers differ from those in bin/.
  for (const char* program : {"bin/tshark", "bin/xsltproc", "rel/tshark", "rel/xsltproc", "tshark", "xsltproc",
                              "nosh/tshark", "nosh/xsltproc", "noxslt/tshark"}) {
    Plant(dir.Join(program), "#!/bin/sh\n");
    ::chmod(dir.Join(program).c_str(), 0755);
  }
  // nosh gets no shell, so its tshark and xsltproc must go unreported although both are
  // executable.
  for (const char* shell : {"bin/sh", "noxslt/sh"}) {
    std::filesystem::create_symlink("/bin/sh", dir.Join(shell));
  }
  struct Case {
    const char* name;
    std::vector<std::string> env;  // "{d}" stands for the temporary directory
    std::string tshark, xsltproc;  // expected: paths under it; "" none
  };
  const Case cases[] = {
      {"both in one directory", {"PATH={d}/bin"}, "bin/tshark", "bin/xsltproc"},
      {"a relative entry first", {"PATH=rel:{d}/bin"}, "bin/tshark", "bin/xsltproc"},
      {"an empty entry first", {"PATH=:{d}/bin"}, "bin/tshark", "bin/xsltproc"},
      {"no xsltproc", {"PATH={d}/noxslt"}, "noxslt/tshark", ""},
      {"no sh", {"PATH={d}/nosh"}, "", ""},
      {"sh only relative", {"PATH=bin"}, "", ""},
      {"PATH unset", {}, "", ""},
  };
  char* cwd = ::getcwd(nullptr, 0);
  // Makes the relative entries resolve to the decoys and "PATH=bin" to a real sh; from elsewhere
  // those rows would prove nothing.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  for (const Case& c : cases) {
    std::vector<std::string> entries;
    for (std::string e : c.env) {
      for (std::size_t at; (at = e.find("{d}")) != std::string::npos;) e.replace(at, 3, dir.path());
      entries.push_back(e);
    }
    Env env(entries);
    const decoder::Request request = MakeDecoderRequest("/tmp/ng5.pcap", "ngap", 0, env.get());
    EXPECT_EQ(request.tshark, c.tshark.empty() ? "" : IdentityOf(dir.Join(c.tshark))) << c.name;
    // A missing xsltproc is sent as "none" but a missing tshark as "". The "no xsltproc" row thus
    // expects the identity of noxslt/tshark and "none".
    EXPECT_EQ(request.xsltproc, c.xsltproc.empty() ? "none" : IdentityOf(dir.Join(c.xsltproc))) << c.name;
  }
  // The working directory belongs to the whole process, so it is restored before the temporary
  // directory goes out of scope.
  ASSERT_EQ(::chdir(cwd), 0);
  std::free(cwd);
}

}  // namespace
}  // namespace pkt2html
