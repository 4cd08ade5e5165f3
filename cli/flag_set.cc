// Argument-vector walk for FlagSet and the text of its messages.
#include "cli/flag_set.h"

#include <algorithm>

#include "cli/parse_int.h"
#include "util/quote.h"

namespace pkt2html {

// Each entry carries one target pointer, and the other is stored as null. Set() and Usage() later
// tell a string option from an integer one by testing string_target alone.
void FlagSet::String(std::string name, std::string* target, std::string usage) {
  flags_.push_back(Flag{std::move(name), std::move(usage), target, nullptr});
}

void FlagSet::Int(std::string name, std::int64_t* target, std::string usage) {
  flags_.push_back(Flag{std::move(name), std::move(usage), nullptr, target});
}

// Linear search for the name without its dashes. If a name was declared twice, the first
// declaration is found. The pointer refers into flags_, so declaring another option may invalidate
// it.
const FlagSet::Flag* FlagSet::Find(std::string_view name) const {
  for (const Flag& f : flags_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::string FlagSet::Set(const Flag& flag, std::string_view value) const {
  if (flag.string_target != nullptr) {
    // An empty value is accepted here, so "-f=" stores an empty string, while "-t=" fails in
    // ParseInt().
    flag.string_target->assign(value);
    return {};
  }
  IntParseResult r = ParseInt(value);
  switch (r.error) {
    case IntParseError::kNone:
      *flag.int_target = r.value;
      return {};
    case IntParseError::kSyntax:
      return "parse error";
    case IntParseError::kRange:
      return "value out of range";
  }
  return "parse error";
}

FlagSet::Outcome FlagSet::Fail(const std::string& message, std::string* diagnostics) const {
  diagnostics->append(message).append("\n").append(Usage());
  return Outcome::kError;
}

FlagSet::Outcome FlagSet::Parse(std::span<const std::string_view> args, std::string* diagnostics) {
  std::size_t i = 0;
  while (i < args.size()) {
    std::string_view arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') break;  // a non-option or a lone "-"
    std::size_t dashes = 1;
    if (arg[1] == '-') {
      dashes = 2;
      if (arg.size() == 2) {  // "--" ends the options and is consumed
        ++i;
        break;
      }
    }
    std::string_view name = arg.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return Fail("bad flag syntax: " + std::string(arg), diagnostics);
    }
    ++i;

    bool has_value = false;
    std::string_view value;
    // The name cannot begin with '=', so the search starts at its second byte.
    if (std::size_t eq = name.find('=', 1); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }

    const Flag* flag = Find(name);
    if (flag == nullptr) {
      if (name == "help" || name == "h") {
        diagnostics->append(Usage());
        return Outcome::kHelp;
      }
      return Fail("flag provided but not defined: -" + std::string(name), diagnostics);
    }
    if (!has_value && i < args.size()) {
      value = args[i++];  // may itself begin with a dash
      has_value = true;
    }
    if (!has_value) {
      return Fail("flag needs an argument: -" + std::string(name), diagnostics);
    }
    if (std::string reason = Set(*flag, value); !reason.empty()) {
      return Fail("invalid value " + QuoteString(value) + " for flag -" + std::string(name) +
                      ": " + reason,
                  diagnostics);
    }
  }
  return Outcome::kOk;
}

std::string FlagSet::Usage() const {
  std::vector<const Flag*> sorted;
  for (const Flag& f : flags_) sorted.push_back(&f);
  // Sorting pointers leaves flags_ in declaration order.
  std::sort(sorted.begin(), sorted.end(),
            [](const Flag* a, const Flag* b) { return a->name < b->name; });

  std::string out = "Usage of " + program_name_ + ":\n";
  for (const Flag* f : sorted) {
    out.append("  -").append(f->name);
    out.append(f->string_target != nullptr ? " string" : " int");
    out.append("\n    \t").append(f->usage).append("\n");
  }
  return out;
}

}  // namespace pkt2html
