// Feeds whole argument vectors to the option parser, declared as main()
// declares it. The input is split on NUL bytes into arguments, the way the
// kernel hands argv over, and each argument gets a heap block of exactly its
// size so that AddressSanitizer sees any read past its end.
//
// Checked on every input:
//  - kHelp writes the usage screen only; kOk writes nothing; kError writes
//    one known message, then the usage screen;
//  - a value that failed to parse is quoted, so its message stays one line;
//  - after kOk, nothing after the point where parsing stopped is read: the
//    vector followed by a non-option and another option parses to the same
//    options; and writing the parsed options back out as "-name value"
//    pairs parses to the same options;
//  - every argument read as an integer agrees with std::from_chars where
//    both read the same syntax (plain decimal, 0x hexadecimal), overflow
//    included.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flag_set.h"
#include "cli/options.h"
#include "cli/parse_int.h"

namespace {

using pkt2html::FlagSet;
using pkt2html::Options;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

struct Parsed {
  FlagSet::Outcome outcome;
  Options options;
  std::string diagnostics;
  std::string usage;
};

Parsed ParseWithMainsOptions(const std::vector<std::string_view>& args) {
  Parsed p;
  FlagSet flags("pkt2html");
  pkt2html::DeclareOptions(&flags, &p.options);
  p.outcome = flags.Parse(args, &p.diagnostics);
  p.usage = flags.Usage();
  return p;
}

bool SameOptions(const Options& a, const Options& b) {
  return a.timestamp == b.timestamp && a.port == b.port && a.interface_type == b.interface_type &&
         a.packet_hex == b.packet_hex && a.html_path == b.html_path;
}

// Plain decimal ("-12", "+7", "0") or "0x" hexadecimal without underscores
// are read by std::from_chars the same way; ParseInt must agree with it on
// the value and on overflow.
void CompareWithFromChars(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.size() > 1 && digits[0] == '0') {
    return;  // octal by leading zero: from_chars has no such rule
  }
  if (digits.empty() || digits.find_first_of("_+-") != std::string_view::npos) return;
  const std::string signed_text = (negative ? "-" : "") + std::string(digits);
  std::int64_t expected = 0;
  auto [end, ec] = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(),
                                   expected, base);
  if (end != signed_text.data() + signed_text.size()) return;  // not all digits
  const pkt2html::IntParseResult r = pkt2html::ParseInt(text);
  if (ec == std::errc::result_out_of_range) {
    Check(r.error == pkt2html::IntParseError::kRange, "overflow agrees with std::from_chars");
  } else if (ec == std::errc()) {
    Check(r.error == pkt2html::IntParseError::kNone && r.value == expected,
          "integer value agrees with std::from_chars");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::unique_ptr<char[]>> storage;
  std::vector<std::string_view> args;
  std::size_t start = 0;
  while (start < size) {
    const void* nul = std::memchr(data + start, 0, size - start);
    const std::size_t end = nul ? static_cast<const std::uint8_t*>(nul) - data : size;
    const std::size_t length = end - start;
    storage.push_back(std::make_unique<char[]>(length == 0 ? 1 : length));
    std::memcpy(storage.back().get(), data + start, length);
    args.emplace_back(storage.back().get(), length);
    start = end + 1;
  }

  for (std::string_view arg : args) CompareWithFromChars(arg);

  Parsed p = ParseWithMainsOptions(args);
  switch (p.outcome) {
    case FlagSet::Outcome::kHelp:
      Check(p.diagnostics == p.usage, "help writes the usage screen only");
      return 0;
    case FlagSet::Outcome::kError: {
      Check(p.diagnostics.size() > p.usage.size() &&
                p.diagnostics.compare(p.diagnostics.size() - p.usage.size(), p.usage.size(),
                                      p.usage) == 0,
            "an error ends with the usage screen");
      std::string_view message(p.diagnostics.data(), p.diagnostics.size() - p.usage.size());
      Check(!message.empty() && message.back() == '\n', "the message is a line of its own");
      message.remove_suffix(1);
      Check(message.starts_with("flag provided but not defined: -") ||
                message.starts_with("bad flag syntax: -") ||
                message.starts_with("flag needs an argument: -") ||
                message.starts_with("invalid value \""),
            "the message is one of the known ones");
      if (message.starts_with("invalid value \"")) {
        Check(message.find('\n') == std::string_view::npos &&
                  message.find('\r') == std::string_view::npos,
              "a rejected value is quoted onto one line");
      }
      return 0;
    }
    case FlagSet::Outcome::kOk:
      break;
  }

  Check(p.diagnostics.empty(), "success writes nothing");
  // Either the options took every argument, so that "x" now stops the
  // parsing, or parsing had already stopped: the "-t" after it is never read.
  std::vector<std::string_view> extended = args;
  extended.insert(extended.end(), {"x", "-t=1"});
  Parsed e = ParseWithMainsOptions(extended);
  Check(e.outcome == FlagSet::Outcome::kOk && SameOptions(e.options, p.options),
        "nothing after a non-option is read");

  // The parsed options, written back out, parse to the same options.
  const std::string t = std::to_string(p.options.timestamp);
  const std::string port = std::to_string(p.options.port);
  std::vector<std::string_view> again = {"-t", t, "-i", p.options.interface_type,
                                         "-p", port, "-d", p.options.packet_hex,
                                         "-f", p.options.html_path};
  Parsed q = ParseWithMainsOptions(again);
  Check(q.outcome == FlagSet::Outcome::kOk, "written-out options parse");
  Check(SameOptions(q.options, p.options), "written-out options parse to the same values");
  return 0;
}
