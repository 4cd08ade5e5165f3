// The command-line option parser: one or two leading dashes, a value after '='
// or in the next argument, parsing stops at the first non-option, a lone "-"
// or a consumed "--", and the last of repeated options wins.
#ifndef PKT2HTML_CLI_FLAG_SET_H_
#define PKT2HTML_CLI_FLAG_SET_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pkt2html {

class FlagSet {
 public:
  enum class Outcome {
    kOk,    // all options parsed; what follows them is left alone
    kHelp,  // -h or -help was given; the usage screen was written
    kError  // a message line and the usage screen were written
  };

  // `program_name` fills the first line of the usage screen.
  explicit FlagSet(std::string program_name) : program_name_(std::move(program_name)) {}

  // Declare options. Every option takes a value. The targets keep their
  // current values as defaults and must outlive Parse().
  void String(std::string name, std::string* target, std::string usage);
  void Int(std::string name, std::int64_t* target, std::string usage);

  // Parses `args` (without the program name). Diagnostics, if any, are
  // appended to *diagnostics exactly as they should reach standard error.
  Outcome Parse(std::span<const std::string_view> args, std::string* diagnostics);

  // "Usage of NAME:\n" then two lines per option, sorted by name.
  std::string Usage() const;

 private:
  struct Flag {
    std::string name;
    std::string usage;
    std::string* string_target = nullptr;
    std::int64_t* int_target = nullptr;
  };

  const Flag* Find(std::string_view name) const;
  // Sets the flag's value; on failure returns the reason ("parse error"...).
  std::string Set(const Flag& flag, std::string_view value) const;
  Outcome Fail(const std::string& message, std::string* diagnostics) const;

  std::string program_name_;
  std::vector<Flag> flags_;
};

}  // namespace pkt2html

#endif  // PKT2HTML_CLI_FLAG_SET_H_
