<?xml version="1.0" encoding="UTF-8"?>
<!-- The floor any page writer pays: one nested element per proto and field
     of the first packet, carrying its filter name, place, value and label,
     and nothing else. The page benchmarks measure the stylesheet against it. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="US-ASCII" indent="no"/>
  <xsl:template match="/"><html><body><xsl:apply-templates select="pdml/packet[1]/proto"/></body></html></xsl:template>
  <xsl:template match="proto|field"><div data-f="{@name}" data-p="{@pos} {@size}" data-v="{@value}"><xsl:value-of select="@showname"/><xsl:apply-templates select="*"/></div></xsl:template>
</xsl:stylesheet>
