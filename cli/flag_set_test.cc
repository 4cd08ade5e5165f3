#include "cli/flag_set.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace pkt2html {
namespace {

// Options appear here sorted by name, d f i p t, although DeclareOptions() declares them as t i p
// d f. Changing an option's name, type or usage text means changing this copy too.
constexpr char kUsage[] =
    "Usage of pkt2html:\n"
    "  -d string\n"
    "    \tip packet data\n"
    "  -f string\n"
    "    \thtml file path\n"
    "  -i string\n"
    "    \tinterface type\n"
    "  -p int\n"
    "    \tdata port\n"
    "  -t int\n"
    "    \ttimestamp\n";

struct Parsed {
  FlagSet::Outcome outcome;
  Options options;
  std::string diagnostics;
};

Parsed ParseArgs(const std::vector<std::string>& argv) {
  Parsed p;
  FlagSet flags("pkt2html");
  DeclareOptions(&flags, &p.options);
  std::vector<std::string_view> views(argv.begin(), argv.end());
  p.outcome = flags.Parse(views, &p.diagnostics);
  return p;
}

TEST(FlagSetTest, UsageScreenIsByteExact) {
  Options options;
  FlagSet flags("pkt2html");
  DeclareOptions(&flags, &options);
  EXPECT_EQ(flags.Usage(), kUsage);

  // A path with a space shows that the program name is printed unquoted and unshortened. Sharing
  // options with the first parser is harmless, since Usage() never reads the targets' values.
  FlagSet other("/opt/bin/pkt 2");
  DeclareOptions(&other, &options);
  EXPECT_EQ(other.Usage().substr(0, other.Usage().find('\n') + 1), "Usage of /opt/bin/pkt 2:\n");
}

struct ValueCase {
  std::vector<std::string> argv;
  std::int64_t timestamp;
  std::string interface_type;
  std::int64_t port;
  std::string packet_hex;
  std::string html_path;
};

// The argument vector, as ctest shows the case.
void PrintArgv(const std::vector<std::string>& argv, std::ostream* os) {
  *os << "argv";
  for (const std::string& a : argv) *os << ' ' << testing::PrintToString(a);
}

void PrintTo(const ValueCase& c, std::ostream* os) { PrintArgv(c.argv, os); }

class FlagSetValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(FlagSetValueTest, SetsValues) {
  const ValueCase& c = GetParam();
  Parsed p = ParseArgs(c.argv);
  ASSERT_EQ(p.outcome, FlagSet::Outcome::kOk) << p.diagnostics;
  EXPECT_EQ(p.diagnostics, "");
  EXPECT_EQ(p.options.timestamp, c.timestamp);
  EXPECT_EQ(p.options.interface_type, c.interface_type);
  EXPECT_EQ(p.options.port, c.port);
  EXPECT_EQ(p.options.packet_hex, c.packet_hex);
  EXPECT_EQ(p.options.html_path, c.html_path);
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, FlagSetValueTest,
    testing::Values(
        ValueCase{{}, 0, "", 0, "", ""},
        // One or two dashes, value after '=' or in the next argument.
        ValueCase{{"-t", "42"}, 42, "", 0, "", ""},
        ValueCase{{"-t=42"}, 42, "", 0, "", ""},
        ValueCase{{"--t", "42"}, 42, "", 0, "", ""},
        ValueCase{{"--t=42"}, 42, "", 0, "", ""},
        // A value in the next argument may begin with a dash.
        ValueCase{{"-t", "-7", "-i", "N2"}, -7, "N2", 0, "", ""},
        ValueCase{{"-d", "-f", "-f", "--"}, 0, "", 0, "-f", "--"},
        // Empty values and values holding '='.
        ValueCase{{"-f=", "-i", ""}, 0, "", 0, "", ""},
        ValueCase{{"-f=a=b", "--i==N4"}, 0, "=N4", 0, "", "a=b"},
        // The last of repeated options wins.
        ValueCase{{"-p", "1", "--p=2", "-p", "3"}, 0, "", 3, "", ""},
        // Parsing stops at a non-option, at a lone "-", and after a consumed
        // "--": the options after them are not read.
        ValueCase{{"x", "-d", "45"}, 0, "", 0, "", ""},
        ValueCase{{"-i", "N1", "-", "-d", "45"}, 0, "N1", 0, "", ""},
        ValueCase{{"-i", "N1", "--", "-d", "45"}, 0, "N1", 0, "", ""},
        ValueCase{{"--", "-t", "5"}, 0, "", 0, "", ""},
        ValueCase{{"-f", "out file.html", "-d", "4500"}, 0, "", 0, "4500", "out file.html"}));

INSTANTIATE_TEST_SUITE_P(
    Integers, FlagSetValueTest,
    testing::Values(
        ValueCase{{"-p", "0x50"}, 0, "", 80, "", ""},
        ValueCase{{"-p", "0X50"}, 0, "", 80, "", ""},
        ValueCase{{"-p", "0o17"}, 0, "", 15, "", ""},
        ValueCase{{"-p", "0O17"}, 0, "", 15, "", ""},
        ValueCase{{"-p", "017"}, 0, "", 15, "", ""},
        ValueCase{{"-p", "0b101"}, 0, "", 5, "", ""},
        ValueCase{{"-p", "0B101"}, 0, "", 5, "", ""},
        ValueCase{{"-p", "0"}, 0, "", 0, "", ""},
        ValueCase{{"-p", "+8080"}, 0, "", 8080, "", ""},
        ValueCase{{"-p", "-0x10"}, 0, "", -16, "", ""},
        ValueCase{{"-p", "1_000"}, 0, "", 1000, "", ""},
        ValueCase{{"-p", "0x_1F"}, 0, "", 31, "", ""},
        ValueCase{{"-t", "9223372036854775807"}, INT64_MAX, "", 0, "", ""},
        ValueCase{{"-t", "-9223372036854775808"}, INT64_MIN, "", 0, "", ""},
        ValueCase{{"-t", "0x7fffffffffffffff"}, INT64_MAX, "", 0, "", ""},
        ValueCase{{"-t", "-0x8000000000000000"}, INT64_MIN, "", 0, "", ""}));

struct ErrorCase {
  std::vector<std::string> argv;
  std::string message;  // the line before the usage screen
};

void PrintTo(const ErrorCase& c, std::ostream* os) { PrintArgv(c.argv, os); }

class FlagSetErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(FlagSetErrorTest, WritesMessageThenUsage) {
  const ErrorCase& c = GetParam();
  Parsed p = ParseArgs(c.argv);
  EXPECT_EQ(p.outcome, FlagSet::Outcome::kError);
  // Comparing the whole text also proves that nothing comes before the message and that the usage
  // screen follows it once.
  EXPECT_EQ(p.diagnostics, c.message + "\n" + kUsage);
}

// Names are reported with one dash however many were typed, and without a "=value" part. "0x" is
// too short to count as a prefix, so it is read as octal and fails at 'x'; "08" fails because 8 is
// not an octal digit. "1__0" passes the digit loop and is refused by the underscore check
// afterwards. 9223372036854775808 fits in 64 unsigned bits and fails only at the signed limit.
INSTANTIATE_TEST_SUITE_P(
    Messages, FlagSetErrorTest,
    testing::Values(
        ErrorCase{{"-x", "1"}, "flag provided but not defined: -x"},
        ErrorCase{{"--verbose"}, "flag provided but not defined: -verbose"},
        ErrorCase{{"-T", "1"}, "flag provided but not defined: -T"},
        ErrorCase{{"-t", "1", "-zz=3"}, "flag provided but not defined: -zz"},
        ErrorCase{{"---t", "1"}, "bad flag syntax: ---t"},
        ErrorCase{{"-=x"}, "bad flag syntax: -=x"},
        ErrorCase{{"--=x"}, "bad flag syntax: --=x"},
        ErrorCase{{"-t"}, "flag needs an argument: -t"},
        ErrorCase{{"-i", "N2", "--d"}, "flag needs an argument: -d"},
        ErrorCase{{"-t", "abc"}, "invalid value \"abc\" for flag -t: parse error"},
        ErrorCase{{"-t="}, "invalid value \"\" for flag -t: parse error"},
        ErrorCase{{"-p", "0x"}, "invalid value \"0x\" for flag -p: parse error"},
        ErrorCase{{"-p", "08"}, "invalid value \"08\" for flag -p: parse error"},
        ErrorCase{{"-p", "0b2"}, "invalid value \"0b2\" for flag -p: parse error"},
        ErrorCase{{"-p", " 1"}, "invalid value \" 1\" for flag -p: parse error"},
        ErrorCase{{"-p", "1_"}, "invalid value \"1_\" for flag -p: parse error"},
        ErrorCase{{"-p", "_1"}, "invalid value \"_1\" for flag -p: parse error"},
        ErrorCase{{"-p", "1__0"}, "invalid value \"1__0\" for flag -p: parse error"},
        ErrorCase{{"-p", "+-1"}, "invalid value \"+-1\" for flag -p: parse error"},
        ErrorCase{{"-p", "-"}, "invalid value \"-\" for flag -p: parse error"},
        ErrorCase{{"-t", "9223372036854775808"},
                  "invalid value \"9223372036854775808\" for flag -t: value out of range"},
        ErrorCase{{"-t", "-9223372036854775809"},
                  "invalid value \"-9223372036854775809\" for flag -t: value out of range"},
        ErrorCase{{"-p", "0x10000000000000000"},
                  "invalid value \"0x10000000000000000\" for flag -p: value out of range"},
        // Overflow is met before the bad digit, as the digits are read.
        ErrorCase{{"-p", "99999999999999999999x"},
                  "invalid value \"99999999999999999999x\" for flag -p: value out of range"},
        // The value is quoted so that control characters cannot forge lines.
        ErrorCase{{"-t", "1\n2"}, "invalid value \"1\\n2\" for flag -t: parse error"},
        ErrorCase{{"-t", "\"\\\t"}, "invalid value \"\\\"\\\\\\t\" for flag -t: parse error"}));

// Help is no error, so no message line precedes the screen. "-help=yes" counts because the value
// is cut off before the name is compared, and "-t 5 -h" shows that help is noticed after other
// options have been stored.
TEST(FlagSetTest, HelpWritesUsageOnly) {
  for (std::vector<std::string> argv : std::vector<std::vector<std::string>>{
           {"-h"}, {"--h"}, {"-help"}, {"--help"}, {"-t", "5", "-h"}, {"-help=yes"}}) {
    Parsed p = ParseArgs(argv);
    EXPECT_EQ(p.outcome, FlagSet::Outcome::kHelp) << argv[0];
    EXPECT_EQ(p.diagnostics, kUsage) << argv[0];
  }
  // After the options end, -h is only an argument.
  Parsed p = ParseArgs({"x", "-h"});
  EXPECT_EQ(p.outcome, FlagSet::Outcome::kOk);
}

}  // namespace
}  // namespace pkt2html
