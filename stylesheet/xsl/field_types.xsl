<?xml version="1.0" encoding="UTF-8"?>
<!-- Field types: the class of each field name, for the display filters the
     page offers, from the table stylesheet/field_types.xml. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
  <!-- Field types, for the display filters the page offers: the table at
       the end of this file (stylesheet/field_types.xml, put in by the
       build). The tree's data-types lists "name:class" for every field
       name in the packet that is not an integer (see
       make_field_types.py): s string, b bytes, a bare value, n bare name
       (also for a name the table does not cover). Types changed between
       tshark versions, so for such names the page takes the class of the
       tshark that wrote the PDML. Each name is looked up once (set:distinct,
       EXSLT, which xsltproc has), through a key on the prefix entries and
       one search of that prefix's list. The table is a variable rather than
       read with document(''), which makes libxslt parse this file again. -->
  <xsl:variable name="types" select="exsl:node-set($field-types)/ft:types"/>
  <xsl:key name="field-type-prefix" match="ft:p" use="@name"/>
  <xsl:variable name="tshark" select="substring-after(/pdml/@creator, '/')"/>
  <xsl:variable name="tshark-k" select="100 * substring-before($tshark, '.') + substring-before(concat(substring-after($tshark, '.'), '.'), '.')"/>
  <xsl:variable name="type-col" select="count($types/ft:v[@k &lt;= $tshark-k])"/>

  <!-- "name:class " for the field name in context (an attribute node),
       nothing for an integer: the letters after " rest:" in the c list of
       the name's prefix, one for every version or one per version. -->
  <xsl:template name="type">
    <xsl:variable name="name" select="string(.)"/>
    <!-- key() looks in the document of the context node: the table's. -->
    <xsl:for-each select="$types">
      <xsl:variable name="p" select="key('field-type-prefix', substring-before($name, '.'))"/>
      <xsl:variable name="letters" select="substring-before(substring-after($p/@c, concat(' ', substring-after($name, '.'), ':')), ' ')"/>
      <!-- The letter of this tshark's column (of the only one when the
           class never changed); the bare name for a prefix the table does
           not cover, and for a tshark older than every version read where
           the class changed; nothing for a name the list leaves out. One
           expression: libxslt makes an object of every variable. -->
      <xsl:variable name="c" select="substring(concat(substring('n', 1, not($p)),
          substring($letters, 1 + ($type-col - 1) * (string-length($letters) &gt; 1), 1),
          substring('n', 1, $letters != '')), 1, 1)"/>
      <xsl:if test="$c != '' and $c != 'i' and $name != ''"><xsl:value-of select="concat($name, ':', $c, ' ')"/></xsl:if>
    </xsl:for-each>
  </xsl:template>

  <!-- The field type table (stylesheet/field_types.xml), put in by the build. -->
  <xsl:variable name="field-types">@FIELD_TYPES@</xsl:variable>
</xsl:stylesheet>
