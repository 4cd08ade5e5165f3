// JSON strings are decoded as UTF-8 and written back as ASCII, so that the
// index's files never carry a byte a reader could misread as markup or
// another encoding.
#include "index/json_writer.h"

#include <cstring>

namespace pkt2html::index {
namespace {

void AppendEscape(std::string& out, std::uint32_t unit) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// The code point at s[*i], moving *i past it; U+FFFD for a byte that does
// not start a well-formed sequence.
std::uint32_t NextCodePoint(std::string_view s, std::size_t* i) {
  unsigned char c = static_cast<unsigned char>(s[*i]);
  if (c < 0x80) {
    ++*i;
    return c;
  }
  int n = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (n < 0 || *i + static_cast<std::size_t>(n) >= s.size()) {
    ++*i;
    return 0xFFFD;
  }
  std::uint32_t cp = c & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[*i + k]);
    if ((d & 0xC0) != 0x80) { ++*i; return 0xFFFD; }
    cp = (cp << 6) | (d & 0x3F);
  }
  static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  *i += static_cast<std::size_t>(n) + 1;
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

void JsonWriter::Separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

void JsonWriter::Reserve(std::size_t bytes) { out_.reserve(bytes); }

void JsonWriter::BeginObject() { Separate(); out_ += '{'; first_.push_back(true); }
void JsonWriter::EndObject() { out_ += '}'; first_.pop_back(); }
void JsonWriter::BeginArray() { Separate(); out_ += '['; first_.push_back(true); }
void JsonWriter::EndArray() { out_ += ']'; first_.pop_back(); }

void JsonWriter::Key(std::string_view name) {
  // Member names are this program's own, plain ASCII.
  Separate();
  out_ += '"';
  out_.append(name);
  out_ += "\":";
  after_key_ = true;
}

void JsonWriter::String(std::string_view value) {
  Separate();
  out_ += '"';
  for (std::size_t i = 0; i < value.size();) {
    // Runs of printable ASCII other than the two escaped ones go in whole.
    std::size_t run = i;
    while (run < value.size() && value[run] >= 0x20 && value[run] < 0x7F && value[run] != '"' && value[run] != '\\') {
      ++run;
    }
    if (run > i) {
      out_.append(value.substr(i, run - i));
      i = run;
      continue;
    }
    std::uint32_t cp = NextCodePoint(value, &i);
    switch (cp) {
      case '"': out_ += "\\\""; continue;
      case '\\': out_ += "\\\\"; continue;
      case '\n': out_ += "\\n"; continue;
      case '\t': out_ += "\\t"; continue;
      case '\r': out_ += "\\r"; continue;
      default: break;
    }
    if (cp >= 0x20 && cp < 0x7F) {
      out_ += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      AppendEscape(out_, cp);
    } else {
      cp -= 0x10000;
      AppendEscape(out_, 0xD800 + (cp >> 10));
      AppendEscape(out_, 0xDC00 + (cp & 0x3FF));
    }
  }
  out_ += '"';
}

void JsonWriter::Int(std::int64_t value) { Separate(); out_ += std::to_string(value); }
void JsonWriter::Bool(bool value) { Separate(); out_ += value ? "true" : "false"; }
void JsonWriter::Null() { Separate(); out_ += "null"; }

void JsonWriter::Values(std::string_view json) {
  Separate();
  out_.append(json);
}

void JsonWriter::StringOrNull(std::string_view value) {
  if (value.empty()) Null(); else String(value);
}

void JsonWriter::StringArray(const std::vector<std::string>& values) {
  BeginArray();
  for (const auto& v : values) String(v);
  EndArray();
}

std::string EscapeHtmlText(std::string_view text) {
  std::string out;
  AppendEscapedHtmlText(text, 0, &out);
  return out;
}

void AppendEscapedHtmlText(std::string_view text, std::size_t spare, std::string* out) {
  // Counted first, so that the text is copied once into room of its final
  // size, in runs between the characters found by memchr: index.html's
  // text is the whole index.
  static constexpr char kSpecial[] = {'&', '<', '>'};
  static constexpr std::string_view kReference[] = {"&amp;", "&lt;", "&gt;"};
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto next = [&](const char* from, int k) {
    const void* p = from < end ? std::memchr(from, kSpecial[k], static_cast<std::size_t>(end - from)) : nullptr;
    return p ? static_cast<const char*>(p) : end;
  };
  std::size_t extra = 0;
  for (int k = 0; k < 3; ++k) {
    for (const char* p = next(begin, k); p != end; p = next(p + 1, k)) extra += kReference[k].size() - 1;
  }
  out->reserve(out->size() + text.size() + extra + spare);
  const char* at[3] = {next(begin, 0), next(begin, 1), next(begin, 2)};
  for (const char* p = begin;;) {
    int k = at[0] <= at[1] ? (at[0] <= at[2] ? 0 : 2) : (at[1] <= at[2] ? 1 : 2);
    out->append(p, static_cast<std::size_t>(at[k] - p));
    if (at[k] == end) break;
    out->append(kReference[k]);
    p = at[k] + 1;
    at[k] = next(p, k);
  }
}

}  // namespace pkt2html::index
