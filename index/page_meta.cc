// The metadata block's reader: a small tag scanner over the head of the
// file, strict about what may come before and inside the block, since the
// rest of the page is never read.
#include "index/page_meta.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>

#include "util/status.h"

namespace pkt2html::index {
namespace {

// Turns the first bytes of a file into a list of metadata entries or a reason for refusing it.
// ReadPageMeta grows a buffer and hands the whole of it to ParseHead on each round, until
// ParseHead stops asking for more. ParseHead walks the buffer with ScanTag, first through the
// prelude and then through the block, and decodes keys and values only after the tags are split,
// so a decoded quote or bracket cannot change the markup. Nothing is carried over between rounds
// except the bytes themselves.
constexpr std::string_view kFirstName = "pkt2html";
constexpr std::string_view kKeyPrefix = "pkt2html.";
constexpr std::string_view kKnownVersion = "1";
// The first read; pages put the block in their first two or three KiB.
constexpr std::size_t kFirstRead = 8 * 1024;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

void AppendUtf8(std::string& out, std::uint32_t cp) {
  // Zero, surrogates and values past the Unicode range become U+FFFD here, so callers may pass
  // whatever number they parsed.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+05D0 splits into 0x17 and 0x10, which gives the bytes D7 90.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Whether `s` is well-formed UTF-8 (a page is ASCII; other text files are
// UTF-8 or ASCII; anything else is taken for binary).
bool IsUtf8(std::string_view s, bool at_end) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes that follow the lead byte; 9 marks a byte that cannot start
    // a sequence.
    std::size_t n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
    // Leads C0 and C1 could only encode ASCII in two bytes, an overlong form.
    if (n == 9 || (n == 1 && c < 0xC2)) return false;
    if (i + n >= s.size()) return !at_end;  // a sequence the read cut is fine, the file's end is not
    for (std::size_t k = 1; k <= n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

// One tag as the scanner sees it.
struct Tag {
  std::string name;  // lower case; "!doctype", "!--" for a comment
  std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values raw
  std::string_view Attribute(std::string_view name) const {
    // The first attribute of a name wins when it is repeated. The returned view points into this
    // tag and lasts only until the next ScanTag clears it.
    for (const auto& [n, v] : attributes) {
      if (n == name) return v;
    }
    return {};
  }
  bool HasAttribute(std::string_view name) const {
    for (const auto& a : attributes) {
      if (a.first == name) return true;
    }
    return false;
  }
};

// kIncomplete means the tag runs past the bytes at hand and may be completed by a longer head;
// kNotTag means no further bytes would help. In both cases ScanTag leaves *pos where it was.
enum class Scan { kTag, kIncomplete, kNotTag };

// Reads the tag at head[*pos] == '<', moving *pos past it.
Scan ScanTag(std::string_view head, std::size_t* pos, Tag* tag) {
  std::size_t i = *pos + 1;
  tag->name.clear();
  tag->attributes.clear();
  if (head.substr(i, 3) == "!--") {
    std::size_t end = head.find("-->", i + 3);
    if (end == std::string_view::npos) return Scan::kIncomplete;
    tag->name = "!--";
    *pos = end + 3;
    return Scan::kTag;
  }
  while (i < head.size() && !IsSpace(head[i]) && head[i] != '>' && head[i] != '/') {
    tag->name += Lower(head[i++]);
  }
  // Running out of bytes is tested before the empty name, so a lone '<' at the end counts as
  // incomplete. A closing tag such as "</head>" stops at its slash with an empty name and is not a
  // tag here.
  if (i >= head.size()) return Scan::kIncomplete;
  if (tag->name.empty()) return Scan::kNotTag;
  for (;;) {
    while (i < head.size() && (IsSpace(head[i]) || head[i] == '/')) ++i;
    if (i >= head.size()) return Scan::kIncomplete;
    if (head[i] == '>') {
      *pos = i + 1;
      return Scan::kTag;
    }
    std::string name;
    while (i < head.size() && !IsSpace(head[i]) && head[i] != '>' && head[i] != '=' && head[i] != '/') {
      name += Lower(head[i++]);
    }
    while (i < head.size() && IsSpace(head[i])) ++i;
    if (i >= head.size()) return Scan::kIncomplete;
    std::string value;
    if (head[i] == '=') {
      ++i;
      while (i < head.size() && IsSpace(head[i])) ++i;
      if (i >= head.size()) return Scan::kIncomplete;
      if (head[i] == '"' || head[i] == '\'') {
        // The value ends at the same kind of quote that opened it, so content='a"b' keeps its
        // double quote and a '>' inside quotes does not end the tag.
        std::size_t end = head.find(head[i], i + 1);
        if (end == std::string_view::npos) return Scan::kIncomplete;
        value.assign(head.substr(i + 1, end - i - 1));
        i = end + 1;
      } else {
        while (i < head.size() && !IsSpace(head[i]) && head[i] != '>') value += head[i++];
        if (i >= head.size()) return Scan::kIncomplete;
      }
    }
    tag->attributes.emplace_back(std::move(name), std::move(value));
  }
}

ReadResult Skip(SkipReason reason, std::string detail) {
  ReadResult r;
  r.reason = reason;
  r.detail = std::move(detail);
  return r;
}

bool IsMetaNamed(const Tag& tag, std::string_view name) {
  return tag.name == "meta" && tag.Attribute("name") == name;
}

bool ParseDecimal(std::string_view s, long long* value) {
  if (s.empty()) return false;
  // The end check refuses trailing characters, so "12a" fails. A leading minus is accepted, and
  // callers that need a count test the sign themselves.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

const std::string& PageMeta::First(std::string_view key) const {
  // A static string gives the returned reference something lasting to point at on a miss. A
  // missing key and an empty value look alike here; Has tells them apart.
  static const std::string kNone;
  for (const auto& [k, v] : entries) {
    if (k == key) return v;
  }
  return kNone;
}

bool PageMeta::Has(std::string_view key) const {
  for (const auto& e : entries) {
    if (e.first == key) return true;
  }
  return false;
}

std::vector<std::string> PageMeta::All(std::string_view key) const {
  std::vector<std::string> values;
  for (const auto& [k, v] : entries) {
    if (k == key) values.push_back(v);
  }
  return values;
}

const char* SkipReasonName(SkipReason reason) {
  switch (reason) {
    case SkipReason::kNone: return "";
    case SkipReason::kUnreadable: return "unreadable";
    case SkipReason::kNotRegular: return "not-regular";
    case SkipReason::kEmpty: return "empty";
    case SkipReason::kBinary: return "binary";
    case SkipReason::kNotAPage: return "not-a-page";
    case SkipReason::kUnknownVersion: return "unknown-version";
    case SkipReason::kTruncated: return "truncated";
    case SkipReason::kTooLarge: return "too-large";
    case SkipReason::kBadMetadata: return "bad-metadata";
  }
  return "";
}

SkipReason SkipReasonFromName(std::string_view name) {
  // The loop relies on the enumerators being contiguous, with kUnreadable first and kBadMetadata
  // last. A reason added outside that range would not be found by its name.
  for (int r = static_cast<int>(SkipReason::kUnreadable); r <= static_cast<int>(SkipReason::kBadMetadata); ++r) {
    if (name == SkipReasonName(static_cast<SkipReason>(r))) return static_cast<SkipReason>(r);
  }
  return SkipReason::kNone;
}

std::string DecodeReferences(std::string_view text) {
  // The names include the semicolon, so "&amp" without one stays literal.
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '&') {
      out += c;
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i + 1);
    bool done = false;
    for (const auto& [name, ch] : kNamed) {
      if (rest.substr(0, name.size()) == name) {
        out += ch;
        // Decoded output is not scanned again, so "&amp;lt;" yields "&lt;" and not "<".
        i += 1 + name.size();
        done = true;
        break;
      }
    }
    if (done) continue;
    if (!rest.empty() && rest[0] == '#') {
      bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
      std::size_t start = hex ? 2 : 1, k = start;
      std::uint32_t cp = 0;
      bool overflow = false;
      for (; k < rest.size(); ++k) {
        char d = rest[k];
        int digit = (d >= '0' && d <= '9') ? d - '0'
                    : (hex && Lower(d) >= 'a' && Lower(d) <= 'f') ? Lower(d) - 'a' + 10 : -1;
        if (digit < 0) break;
        // Testing before the multiplication keeps cp far below the 32-bit limit however many
        // digits follow. A value that passes the range only on its last digit, such as &#x110000;,
        // leaves overflow false and is replaced in AppendUtf8.
        if (cp > 0x10FFFF) overflow = true; else cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
      }
      // At least one digit and the semicolon are required; "&#;" and "&#12 " fall through and keep
      // their '&'.
      if (k > start && k < rest.size() && rest[k] == ';') {
        AppendUtf8(out, overflow ? 0xFFFD : cp);
        // Skips the '&', the k characters before the semicolon and the semicolon: for "&#65;" k is
        // 3 and i moves by 5.
        i += 1 + k + 1;
        continue;
      }
    }
    out += '&';
    ++i;
  }
  return out;
}

ReadResult ParseHead(std::string_view head, bool at_end, bool* more) {
  *more = false;
  if (head.empty() && at_end) return Skip(SkipReason::kEmpty, "the file is empty");
  // False once the head reaches the limit, so more can no longer be set and the caller's loop
  // ends.
  bool can_grow = !at_end && head.size() < kMetaLimit;
  // Only what the reader looks at counts: bytes after the block's end are
  // the page's, and never read for it.
  auto binary = [](std::string_view seen) { return seen.find('\0') != std::string_view::npos; };
  // A file that fails the prelude is judged on all the bytes read so far, which separates binary
  // files from text that merely is not a page.
  auto not_a_page = [&](std::string detail) {
    if (binary(head) || !IsUtf8(head, at_end)) return Skip(SkipReason::kBinary, "the file is not text");
    return Skip(SkipReason::kNotAPage, std::move(detail));
  };

  // The prelude: the doctype, <html>, <head>, comments and other <meta>
  // elements, then the block's first entry.
  std::size_t pos = 0;
  // Steps over a UTF-8 byte order mark.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  Tag tag;
  for (;;) {
    while (pos < head.size() && IsSpace(head[pos])) ++pos;
    if (pos >= head.size()) {
      if (can_grow) { *more = true; return {}; }
      return not_a_page("no pkt2html metadata where a page has it");
    }
    if (head[pos] != '<') return not_a_page("no pkt2html metadata where a page has it");
    Scan s = ScanTag(head, &pos, &tag);
    if (s == Scan::kIncomplete) {
      if (can_grow) { *more = true; return {}; }
      return not_a_page("no pkt2html metadata where a page has it");
    }
    if (s == Scan::kNotTag) return not_a_page("no pkt2html metadata where a page has it");
    // This test has to come before the list below, which would skip the first entry as just
    // another <meta>. After the break, tag still holds that entry for the version check.
    if (IsMetaNamed(tag, kFirstName)) break;
    if (tag.name == "!doctype" || tag.name == "!--" || tag.name == "html" || tag.name == "head" ||
        tag.name == "meta") {
      continue;
    }
    return not_a_page("no pkt2html metadata before <" + tag.name + ">");
  }
  std::string version = DecodeReferences(tag.Attribute("content"));
  if (version != kKnownVersion) {
    return Skip(SkipReason::kUnknownVersion, "metadata format version \"" + version + "\", not 1");
  }

  // The block: entries up to the end entry, nothing else between them.
  ReadResult result;
  // Ending inside the block has three outcomes: ask for more bytes, give up at the limit, or
  // report that the file itself stops here.
  auto cut = [&]() -> ReadResult {
    if (can_grow) { *more = true; return {}; }
    if (head.size() >= kMetaLimit) {
      return Skip(SkipReason::kTooLarge, "the metadata has no end within the first 64 KiB");
    }
    return Skip(SkipReason::kTruncated, "the file ends inside the metadata");
  };
  for (;;) {
    while (pos < head.size() && IsSpace(head[pos])) ++pos;
    if (pos >= head.size()) return cut();
    if (head[pos] != '<') return Skip(SkipReason::kTruncated, "the metadata stops before its end entry");
    Scan s = ScanTag(head, &pos, &tag);
    if (s == Scan::kIncomplete) return cut();
    std::string_view name = tag.Attribute("name");
    // Comments and foreign tags are tolerated in the prelude but not here. The prefix match also
    // guarantees that the name is long enough for the substr below.
    if (s == Scan::kNotTag || tag.name != "meta" || name.substr(0, kKeyPrefix.size()) != kKeyPrefix ||
        !tag.HasAttribute("content")) {
      return Skip(SkipReason::kTruncated, "the metadata stops before its end entry");
    }
    std::string key = DecodeReferences(name.substr(kKeyPrefix.size()));
    if (key.empty()) return Skip(SkipReason::kBadMetadata, "an entry of the metadata has no key");
    std::string value = DecodeReferences(tag.Attribute("content"));
    if (key == "end") {
      long long count = -1;
      // The end entry is not itself counted, because it is never appended: time, iface and two msg
      // entries need a count of 4.
      if (!ParseDecimal(value, &count) || count < 0 ||
          static_cast<unsigned long long>(count) != result.meta.entries.size()) {
        return Skip(SkipReason::kTruncated, "the end entry counts \"" + value + "\" entries, the block has " +
                                                std::to_string(result.meta.entries.size()));
      }
      break;
    }
    result.meta.entries.emplace_back(std::move(key), std::move(value));
  }
  // Looks only as far as the end entry, so NUL bytes later in the buffer do not matter.
  if (binary(head.substr(0, pos))) return Skip(SkipReason::kBinary, "the metadata holds a NUL byte");
  long long time = 0;
  // First gives an empty string when time is missing, which ParseDecimal refuses, so one test
  // covers both cases.
  if (!ParseDecimal(result.meta.First("time"), &time)) {
    return Skip(SkipReason::kBadMetadata, "the metadata's time is missing or not a decimal number");
  }
  return result;
}

ReadResult ReadPageMeta(int fd) {
  std::string head;
  std::size_t want = kFirstRead;
  bool at_end = false;
  for (;;) {
    while (!at_end && head.size() < want) {
      std::size_t old = head.size();
      head.resize(want);
      // pread takes its own offset, so the descriptor's position is neither used nor moved. A
      // short read just goes round the loop again.
      ssize_t n = ::pread(fd, head.data() + old, want - old, static_cast<off_t>(old));
      if (n < 0 && errno == EINTR) {
        // Drops the zero bytes that resize added, which would otherwise be taken for file content.
        head.resize(old);
        continue;
      }
      if (n < 0) {
        // Copied at once, since building the message could change errno.
        int err = errno;
        return Skip(SkipReason::kUnreadable, "read: " + ErrnoReason(err));
      }
      head.resize(old + static_cast<std::size_t>(n));
      // Only a read of zero bytes proves the end. A file of exactly 8 KiB fills the first round
      // with at_end still false.
      if (n == 0) at_end = true;
    }
    bool more = false;
    ReadResult r = ParseHead(head, at_end, &more);
    if (!more) return r;
    // The rounds read up to 8, 16, 32 and 64 KiB.
    want = std::min(want * 2, kMetaLimit);
  }
}

}  // namespace pkt2html::index
