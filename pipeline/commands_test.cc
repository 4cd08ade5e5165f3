#include "pipeline/commands.h"

#include <gtest/gtest.h>

#include <string>

namespace pkt2html {
namespace {

TEST(CommandsTest, DissectionLineForEachRoute) {
  EXPECT_EQ(DissectionCommand("/tmp/hp42.pcap", "http2", 80),
            "tshark -r /tmp/hp42.pcap -T pdml -d tcp.port==80,http2  -Y \"http2\" > "
            "/tmp/hp42.pcap.pdml");
  EXPECT_EQ(DissectionCommand("/tmp/hp-1.pcap", "http2", -29503),
            "tshark -r /tmp/hp-1.pcap -T pdml -d tcp.port==-29503,http2  -Y \"http2\" > "
            "/tmp/hp-1.pcap.pdml");
  EXPECT_EQ(DissectionCommand("/tmp/ng7.pcap", "ngap", 80),
            "tshark -r /tmp/ng7.pcap -T pdml -Y \"ngap\" > /tmp/ng7.pcap.pdml");
  EXPECT_EQ(DissectionCommand("/tmp/pf42.pcap", "pfcp", 0),
            "tshark -r /tmp/pf42.pcap -T pdml -Y \"pfcp\" > /tmp/pf42.pcap.pdml");
}

TEST(CommandsTest, RenderingLineQuotesTheHtmlPath) {
  EXPECT_EQ(RenderingCommand("/tmp/pf42.pcap.pdml", "/var/www/p 1.html"),
            "xsltproc /usr/local/vux/etc/schema/pdml2html.xsl /tmp/pf42.pcap.pdml > "
            "'/var/www/p 1.html'");
  EXPECT_EQ(RenderingCommand("/tmp/ng1.pcap.pdml", "it's.html"),
            "xsltproc /usr/local/vux/etc/schema/pdml2html.xsl /tmp/ng1.pcap.pdml > 'it'\\''s.html'");
  EXPECT_EQ(RenderingCommand("/tmp/ng1.pcap.pdml", ""),
            "xsltproc /usr/local/vux/etc/schema/pdml2html.xsl /tmp/ng1.pcap.pdml > ''");
}

TEST(CommandsTest, VisibleRenderingLineDiffersOnlyInThePagePath) {
  EXPECT_EQ(VisibleRenderingCommand("/tmp/pf42.pcap.pdml", "/var/www/p 1.html"),
            RenderingCommand("/tmp/pf42.pcap.pdml", "/var/www/p 1.html"));
  EXPECT_EQ(VisibleRenderingCommand("/tmp/ng1.pcap.pdml", "a\nb.html"),
            "xsltproc /usr/local/vux/etc/schema/pdml2html.xsl /tmp/ng1.pcap.pdml > 'a'$'\\n''b.html'");
}

}  // namespace
}  // namespace pkt2html
