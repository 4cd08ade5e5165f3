// Writing JSON text: an appender with the commas and the string escaping,
// ASCII out whatever the input (every other character as \uXXXX).
#ifndef PKT2HTML_INDEX_JSON_WRITER_H_
#define PKT2HTML_INDEX_JSON_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pkt2html::index {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Reserve(std::size_t bytes);
  // A member's name, in an object; the value follows. Names are ASCII
  // without quotes or backslashes: they are written as they are.
  void Key(std::string_view name);
  void String(std::string_view value);  // UTF-8 in; invalid bytes become U+FFFD
  void Int(std::int64_t value);
  void Bool(bool value);
  void Null();
  // A string, or null when empty.
  void StringOrNull(std::string_view value);
  void StringArray(const std::vector<std::string>& values);
  // Values another writer wrote, comma-separated, put in as they are.
  void Values(std::string_view json);

  const std::string& text() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  void Separate();
  std::string out_;
  std::vector<bool> first_;  // per open container: no member written yet
  bool after_key_ = false;
};

// `text` with '&', '<' and '>' written as &amp; &lt; &gt;.
std::string EscapeHtmlText(std::string_view text);
// As EscapeHtmlText, appending to `out`, with room for `spare` more bytes.
void AppendEscapedHtmlText(std::string_view text, std::size_t spare, std::string* out);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_JSON_WRITER_H_
