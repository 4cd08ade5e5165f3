// JSON text from hostile strings: ASCII out, escapes spelled out; and the
// HTML escaping of the text the index page carries.
#include "index/json_writer.h"

#include <gtest/gtest.h>

namespace pkt2html::index {
namespace {

std::string Json(std::string_view s) {
  JsonWriter w;
  w.String(s);
  return w.Take();
}

TEST(JsonWriterTest, StringsComeOutAscii) {
  struct Case {
    std::string in;
    const char* out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"\t\n\r\x01\x1f\x7f", "\"\\t\\n\\r\\u0001\\u001f\\u007f\""},
      {"</script><!--", "\"</script><!--\""},
      {"\xD7\x90", "\"\\u05d0\""},
      {"\xE2\x80\xAE\xE2\x81\xA6", "\"\\u202e\\u2066\""},
      {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},
      {"\xFF", "\"\\ufffd\""},
      {"\xC0\xAF", "\"\\ufffd\""},                  // overlong: one sequence, one replacement
      {"\xED\xA0\x80", "\"\\ufffd\""},              // a surrogate
      {"\xE2\x80", "\"\\ufffd\\ufffd\""},           // cut short
      {std::string("a\0b", 3), "\"a\\u0000b\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Json(c.in), c.out) << c.in;
}

TEST(JsonWriterTest, ContainersSeparateTheirMembers) {
  JsonWriter w;
  w.BeginObject();
  w.Key("a");
  w.BeginArray();
  w.Int(1);
  w.Null();
  w.Bool(false);
  w.StringOrNull("");
  w.EndArray();
  w.Key("b");
  w.StringArray({"x", "y"});
  w.Key("c");
  w.BeginObject();
  w.EndObject();
  w.EndObject();
  EXPECT_EQ(w.text(), "{\"a\":[1,null,false,null],\"b\":[\"x\",\"y\"],\"c\":{}}");
}

TEST(JsonWriterTest, HtmlTextEscapesTheThreeCharacters) {
  EXPECT_EQ(EscapeHtmlText("{\"t\":\"</template><script>a&&b\"}"),
            "{\"t\":\"&lt;/template&gt;&lt;script&gt;a&amp;&amp;b\"}");
}

}  // namespace
}  // namespace pkt2html::index
