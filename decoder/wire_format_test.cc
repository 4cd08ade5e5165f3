/*
 * Holds both ends of the wire format to the same bytes. One request is encoded, compared byte for
 * byte and decoded again; a table of handwritten datagrams then goes through DecodeRequest, which
 * must accept or refuse each as marked. The rest covers the names of carried variables and the
 * status replies in both directions. A change of the version string or of the required keys has to
 * be made in the literals here too.
 */
#include "decoder/wire_format.h"

#include <gtest/gtest.h>

#include <string>

namespace pkt2html::decoder {
namespace {

using namespace std::string_literals;

TEST(WireFormatTest, EncodesEntriesAfterTheVersion) {
  Request request;
  // Only a protocol that takes a port shows the port entry, so this request uses one.
  request.protocol = "http2";
  request.port = 29503;
  request.capture_name = "/tmp/hp7.pcap";
  request.environment = {{"TZ", "Europe/Paris"}, {"LC_ALL", "C.UTF-8"}};
  request.tshark = "2049:1835";
  request.zone = "none";
  request.xsltproc = "2049:1840";
  // The s suffix keeps the whole literal: as a plain C string it would end at the first NUL.
  // Entries stand in the order in which EncodeRequest adds them, with the environment last.
  EXPECT_EQ(EncodeRequest(request),
            "pkt2html-decoder/5\0protocol=http2\0port=29503\0capture=/tmp/hp7.pcap\0"
            "tshark=2049:1835\0zone=none\0xsltproc=2049:1840\0env.TZ=Europe/Paris\0env.LC_ALL=C.UTF-8\0"s);
  const std::optional<Request> back = DecodeRequest(EncodeRequest(request));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->protocol, "http2");
  EXPECT_EQ(back->port, 29503);
  EXPECT_EQ(back->capture_name, "/tmp/hp7.pcap");
  // The vectors compare in order, so this also holds the variables to the caller's order.
  EXPECT_EQ(back->environment, request.environment);
  EXPECT_EQ(back->tshark, "2049:1835");
  EXPECT_EQ(back->zone, "none");
  EXPECT_EQ(back->xsltproc, "2049:1840");
}

TEST(WireFormatTest, DecodesOnlyRequestsItServes) {
  // In these literals a digit straight after \0 would be read as part of the octal escape; the
  // keys begin with letters, so each \0 stays a NUL of its own.
  const std::string head = "pkt2html-decoder/5\0"s;
  // Every request says which tshark, zone file and xsltproc the caller has.
  const std::string checks = "tshark=2049:1835\0zone=0123456789abcdef\0xsltproc=2049:1840\0"s;
  struct Case {
    std::string datagram;
    bool served;
  };
  // DecodeRequest returns at the first rule an entry breaks, and looks for missing keys only once
  // all entries are read. Rows expected to be served therefore need all of the checks entries. The
  // long values sit just past their limits: 65 characters against 64 for the zone, 257 against 256
  // for LANG. The capture of kMaxRequestBytes characters makes the datagram itself too long, which
  // is refused before any entry is read.
  const Case cases[] = {
      {head + "protocol=ngap\0capture=/tmp/ng1.pcap\0"s + checks, true},
      {head + "protocol=http2\0port=0\0capture=/tmp/hp1.pcap\0"s + checks, true},
      {head + "protocol=ngap\0capture=/tmp/ng1.pcap\0"s, false},
      {head + "protocol=ngap\0capture=c\0tshark=2049:1835\0"s, false},
      {head + "protocol=ngap\0capture=c\0zone=none\0"s, false},
      {head + "protocol=ngap\0capture=c\0tshark=\0zone=none\0"s, false},
      {head + "protocol=ngap\0capture=c\0tshark=1:2\0zone=" + std::string(65, 'f') + "\0"s, false},
      {head + "protocol=ngap\0capture=c\0"s + checks + "tshark=1:2\0"s, false},
      {head + "protocol=ngap\0capture=c\0tshark=1:2\0zone=none\0"s, false},  // no xsltproc
      {head + "protocol=ngap\0capture=c\0tshark=1:2\0zone=none\0xsltproc=\0"s, false},
      {head + "protocol=ngap\0capture=c\0tshark=1:2\0zone=none\0xsltproc=none\0"s, true},
      {head + "protocol=ngap\0capture=c\0"s + checks + "xsltproc=1:2\0"s, false},
      {"pkt2html-decoder/2\0protocol=ngap\0capture=c\0"s + checks, false},
      {head + "protocol=http2\0port=65535\0capture=c\0env.TZ=:Asia/Kolkata\0env.TZ_x=1\0"s, false},
      {head + "protocol=pfcp\0capture=c\0env.TZ=EST5EDT\0env.LANG=de_DE.UTF-8\0"s + checks, true},
      {"pkt2html-decoder/3\0protocol=ngap\0capture=c\0"s + checks, false},
      {"pkt2html-decoder/4\0protocol=ngap\0capture=c\0"s + checks, false},
      {"pkt2html-decoder/6\0protocol=ngap\0capture=c\0"s + checks, false},
      {head + "protocol=ip\0capture=c\0"s, false},
      {head + "protocol=ngap;tcp\0capture=c\0"s, false},
      {head + "protocol=http2\0capture=c\0"s, false},              // no port
      {head + "protocol=ngap\0port=80\0capture=c\0"s, false},      // port off the route
      {head + "protocol=http2\0port=65536\0capture=c\0"s, false},
      {head + "protocol=http2\0port=-1\0capture=c\0"s, false},
      {head + "protocol=http2\0port=+80\0capture=c\0"s, false},
      {head + "protocol=http2\0port=080x\0capture=c\0"s, false},
      {head + "protocol=ngap\0"s, false},                          // no capture
      {head + "protocol=ngap\0capture=\0"s, false},
      {head + "protocol=ngap\0capture=c\0capture=d\0"s, false},    // repeated key
      {head + "protocol=ngap\0capture=c\0color=1\0"s, false},      // unknown key
      {head + "protocol=ngap\0capture=c\0noequals\0"s, false},
      {head + "protocol=ngap\0capture=c"s, false},                 // not NUL-terminated
      {head + "protocol=ngap\0capture=c\0env.PATH=/bin\0"s, false},
      {head + "protocol=ngap\0capture=c\0env.TZ=/etc/localtime\0"s, false},
      {head + "protocol=ngap\0capture=c\0env.TZ=:/home/u/zone\0"s, false},
      {head + "protocol=ngap\0capture=c\0env.TZ=../../home/u/zone\0"s, false},
      {head + "protocol=ngap\0capture=c\0env.TZ=Europe/../../x\0"s, false},
      {head + "protocol=ngap\0capture=c\0env.LC_ALL=/home/u/locale\0"s, false},
      {head + "protocol=ngap\0capture=c\0env.LANG=" + std::string(257, 'x') + "\0"s, false},
      {head + "protocol=ngap\0capture=" + std::string(kMaxRequestBytes, 'c') + "\0"s, false},
      {""s, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeRequest(c.datagram).has_value(), c.served) << c.datagram;
  }
}

TEST(WireFormatTest, CarriedVariables) {
  for (const char* name : {"TZ", "LANG", "LANGUAGE", "LC_ALL", "LC_TIME", "LC_CTYPE"}) {
    EXPECT_TRUE(IsCarriedVariable(name)) << name;
  }
  // "LC_" lacks a category after the prefix, "TZDIR" only begins like a carried name, "XLC_ALL"
  // has the prefix in the wrong place, and "lc_all" shows that case counts.
  for (const char* name : {"LC_", "TZDIR", "PATH", "HOME", "lc_all", "XLC_ALL"}) {
    EXPECT_FALSE(IsCarriedVariable(name)) << name;
  }
}

TEST(WireFormatTest, StatusReplies) {
  EXPECT_EQ(EncodeStatusReply(kReplyPage, 0), "page 0");
  // 141 is 128 + 13, the shell's status for a program killed by SIGPIPE.
  EXPECT_EQ(EncodeStatusReply(kReplyWritten, 141), "written 141");
  struct Case {
    std::string_view reply;
    int status;
  };
  // All rows are decoded with the word "page", so "written 6" fails on the word and "pages 6" on
  // the missing space after it. "page 6 " fails because a character is left after the number, and
  // "page 256" because it parses but lies above 255.
  const Case cases[] = {
      {"page 0", 0},   {"page 6", 6},     {"page 255", 255}, {"page 256", -1},   {"page -1", -1},
      {"page ", -1},   {"page", -1},      {"page 6 ", -1},   {"page 0006", -1},  {"pages 6", -1},
      {"written 6", -1}, {"page x", -1}, {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeStatusReply(kReplyPage, c.reply), c.status) << c.reply;
  // The same reply form under the other word, with a status of three digits, the longest accepted.
  EXPECT_EQ(DecodeStatusReply(kReplyWritten, "written 141"), 141);
}

}  // namespace
}  // namespace pkt2html::decoder
