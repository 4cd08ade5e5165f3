<?xml version="1.0" encoding="UTF-8"?>
<!-- Identifiers: the header's values an engineer looks for first, found
     and written as the table stylesheet/identifiers.xml says. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
  <!-- ====================================================================
       Identifiers: the values an engineer looks for first, lifted out of
       the tree into the header. Which values, under which labels and how
       each reads is the table at the end of this file
       (stylesheet/identifiers.xml, put in by the build); the templates
       here find a row's fields and write them. Each value is a link
       (data-f, data-p: the field it came from) that the page script turns
       into "select this field"; without the script the values still read.

       A row is walked in three modes: "id" finds the fields of its names
       (every spelling) in this packet, "id-set" picks the values from
       them and writes the row (id-row), and "id-one" writes one value.
       A plain row goes through the templates for row; a composite one
       (row[@build]) has templates of its own for "id-set", "id-one" or
       both. The table is a variable rather than read with document(''),
       which makes libxslt parse this file again.
       ==================================================================== -->
  <xsl:variable name="id-table" select="exsl:node-set($identifier-table)/id:identifiers"/>

  <!-- The rows of the first group that applies to this packet, made once
       for the header and the title. -->
  <xsl:variable name="identifier-rows">
    <xsl:if test="$pkt">
      <xsl:apply-templates select="$id-table/id:group[@focus = $focus or $pkt/proto/@name = @proto][1]/id:row" mode="id"/>
    </xsl:if>
  </xsl:variable>

  <xsl:template name="identifiers">
    <xsl:if test="string($identifier-rows) != ''">
      <dl class="kv ids" aria-label="Identifiers"><xsl:copy-of select="$identifier-rows"/></dl>
    </xsl:if>
  </xsl:template>

  <!-- Every spelling of the filter names in $names (space separated),
       each with a space either side: the names, the older prefix of a
       renamed one, and the packet's field names that a split one became
       (see spelling in the table). A field is one of them when
       contains($list, concat(' ', @name, ' ')), which libxml2 does far
       faster than comparing a name with a node-set. String operations
       only: a template that tokenizes and loops costs more than the rows
       it serves. -->
  <xsl:template name="spellings">
    <xsl:param name="names"/>
    <xsl:variable name="list" select="concat(' ', normalize-space($names), ' ')"/>
    <xsl:value-of select="$list"/>
    <xsl:for-each select="$id-table/id:spelling[@prefix != ''][contains($list, concat(' ', @prefix))]">
      <xsl:value-of select="substring(str:replace($list, concat(' ', @prefix), concat(' ', @was)), 2)"/>
    </xsl:for-each>
    <xsl:for-each select="$id-table/id:spelling[@name != ''][contains($list, concat(' ', @name, ' '))]">
      <xsl:variable name="starts" select="string(@starts)"/>
      <xsl:variable name="ends" select="string(@ends)"/>
      <xsl:for-each select="$field-names[starts-with(., $starts) and substring(., string-length(.) - string-length($ends) + 1) = $ends]">
        <xsl:value-of select="concat(., ' ')"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- A row: the fields of its names in this packet, in document order,
       handed to "id-set". Looked up through a key over the packet's
       fields, or, where the row or its group names the fields its values
       sit in (@under, a field of the packet's top-level protocols such as
       an HTTP/2 stream), by a walk inside those: a key indexes every field
       of the document, a JSON body of thousands included. Then only those
       inside (@within) or outside (@outside) a field of the names given,
       and only in a packet that has a field @when showing one of @is. A
       name=show in @within or @outside stands for a field with a child of
       that name and show value (an NGAP IE by its id, a PFCP IE by its
       type). -->
  <xsl:key name="field-by-name" match="field" use="@name"/>
  <xsl:template match="id:row" mode="id">
    <xsl:choose>
      <!-- Most rows name fields that every tshark version spells alike:
           their list is written in place, sparing the result tree of
           the spellings template (a row costs little, and there are many
           of them). -->
      <xsl:when test="not($id-table/id:spelling[@prefix != '' and contains(concat(' ', current()/@names), concat(' ', @prefix))
          or contains(concat(' ', normalize-space(current()/@names), ' '), concat(' ', @name, ' '))])">
        <xsl:call-template name="id-find">
          <xsl:with-param name="list" select="concat(' ', normalize-space(@names), ' ')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="names">
          <xsl:call-template name="spellings"><xsl:with-param name="names" select="@names"/></xsl:call-template>
        </xsl:variable>
        <xsl:call-template name="id-find">
          <xsl:with-param name="list" select="string($names)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The lookup for the row in context, of the fields whose names $list
       holds (see spellings). -->
  <xsl:template name="id-find">
    <xsl:param name="list"/>
    <xsl:variable name="row" select="."/>
    <xsl:variable name="under" select="string((../@under | @under)[last()])"/>
    <xsl:choose>
      <!-- key() looks in the document of the context node: the packet's. -->
      <xsl:when test="not(@within or @outside or @when)">
        <xsl:for-each select="$pkt">
          <xsl:apply-templates select="$row" mode="id-set">
            <xsl:with-param name="found" select="$pkt[$under != '']/proto/field[@name = $under][not(@hide='yes')]/descendant::field[contains($list, concat(' ', @name, ' '))]
                | key('field-by-name', str:tokenize(substring($list, 1, $all * ($under = '')), ' '))"/>
          </xsl:apply-templates>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="in">
          <xsl:call-template name="spellings"><xsl:with-param name="names" select="@within"/></xsl:call-template>
        </xsl:variable>
        <xsl:variable name="out">
          <xsl:call-template name="spellings"><xsl:with-param name="names" select="@outside"/></xsl:call-template>
        </xsl:variable>
        <xsl:variable name="when">
          <xsl:call-template name="spellings"><xsl:with-param name="names" select="@when"/></xsl:call-template>
        </xsl:variable>
        <xsl:variable name="w" select="string($in)"/>
        <xsl:variable name="o" select="string($out)"/>
        <xsl:variable name="is" select="concat(' ', normalize-space(@is), ' ')"/>
        <xsl:for-each select="$pkt">
          <xsl:if test="not($row/@when) or key('field-by-name', str:tokenize($when, ' '))[count(ancestor::packet[1] | $pkt) = 1][contains($is, concat(' ', @show, ' '))]">
            <xsl:variable name="found" select="$pkt[$under != '']/proto/field[@name = $under][not(@hide='yes')]/descendant::field[contains($list, concat(' ', @name, ' '))]
                | key('field-by-name', str:tokenize(substring($list, 1, $all * ($under = '')), ' '))"/>
            <xsl:apply-templates select="$row" mode="id-set">
              <xsl:with-param name="found" select="$found
                  [not($row/@within) or ancestor::field[contains($w, concat(' ', @name, ' ')) or field[contains($w, concat(' ', @name, '=', @show, ' '))]]]
                  [not($row/@outside) or not(ancestor::field[contains($o, concat(' ', @name, ' ')) or field[contains($o, concat(' ', @name, '=', @show, ' '))]])]"/>
            </xsl:apply-templates>
          </xsl:if>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A plain row's values: the fields found, at @depth below their
       protocol when the row gives one, or the alternative each CHOICE
       holds. -->
  <xsl:template match="id:row" mode="id-set">
    <xsl:param name="found"/>
    <xsl:variable name="row" select="."/>
    <xsl:variable name="at" select="$found[not($row/@depth) or count(ancestor::field) - count(ancestor::proto[1]/ancestor::field) = $row/@depth]"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="set" select="$at[not($row/@take = 'choice')] | $at[$row/@take = 'choice']/field[not(@hide='yes')][1]"/>
    </xsl:call-template>
  </xsl:template>

  <!-- One label and its values: $set in document order, less hidden fields
       and those of other packets, one link each. Unless $all, a value is
       left out when an earlier one has its show value, or, for values made
       of several fields ($same "text"), reads the same. The context node
       is the table row. -->
  <xsl:template name="id-row">
    <xsl:param name="set"/>
    <xsl:param name="all" select="@all = 'yes'"/>
    <xsl:param name="same" select="'show'"/>
    <xsl:variable name="row" select="."/>
    <xsl:variable name="vis" select="$set[not(ancestor-or-self::*[@hide='yes'])][count(ancestor::packet[1] | $pkt) = 1]"/>
    <xsl:if test="$vis">
      <div>
        <dt><xsl:value-of select="@label"/></dt>
        <dd>
          <xsl:choose>
            <xsl:when test="$same = 'text' and not($all)">
              <xsl:variable name="each">
                <xsl:for-each select="$vis">
                  <v><xsl:apply-templates select="$row" mode="id-one"><xsl:with-param name="field" select="."/></xsl:apply-templates></v>
                </xsl:for-each>
              </xsl:variable>
              <xsl:for-each select="exsl:node-set($each)/v[not(. = preceding-sibling::v)]">
                <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
                <xsl:copy-of select="node()"/>
              </xsl:for-each>
            </xsl:when>
            <xsl:otherwise>
              <xsl:for-each select="$vis">
                <xsl:if test="$all or generate-id($vis[@show = current()/@show][1]) = generate-id()">
                  <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
                  <xsl:apply-templates select="$row" mode="id-one">
                    <xsl:with-param name="field" select="."/>
                  </xsl:apply-templates>
                </xsl:if>
              </xsl:for-each>
            </xsl:otherwise>
          </xsl:choose>
        </dd>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- A plain row's value: one link that reads as @value says. -->
  <xsl:template match="id:row" mode="id-one">
    <xsl:param name="field"/>
    <xsl:variable name="value" select="string(@value)"/>
    <xsl:for-each select="$field">
      <xsl:call-template name="id-link">
        <xsl:with-param name="text"><xsl:call-template name="id-text"><xsl:with-param name="how" select="$value"/></xsl:call-template></xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- The text of the context field as $how says: "show" the bare show
       value, "showname" the whole label, "bits" a BIT STRING's decimal
       value and length ("1 (22 bits)"), "plmn" a PLMN identity's MCC and
       MNC, "hex" a hex show value in its last $digits digits (tshark
       writes a 36-bit NR cell identity in 16 digits, and labels it in 10
       or 9 depending on its version); otherwise as tshark shows it. -->
  <xsl:template name="id-text">
    <xsl:param name="how"/>
    <xsl:param name="digits" select="0"/>
    <xsl:choose>
      <xsl:when test="$how = 'hex' and starts-with(@show, '0x') and string-length(@show) &gt;= $digits + 2">
        <xsl:value-of select="concat('0x', substring(@show, string-length(@show) - $digits + 1))"/>
      </xsl:when>
      <xsl:when test="$how = 'show'"><xsl:value-of select="@show"/></xsl:when>
      <xsl:when test="$how = 'showname'"><xsl:value-of select="@showname"/></xsl:when>
      <xsl:when test="$how = 'bits' and contains(@showname, 'decimal value ') and contains(@showname, '[bit length ')">
        <xsl:value-of select="concat(substring-before(substring-after(@showname, 'decimal value '), ']'), ' (',
            substring-before(substring-after(@showname, '[bit length '), ','), ' bits)')"/>
      </xsl:when>
      <xsl:when test="$how = 'plmn' and field[substring(@name, string-length(@name) - 3) = '.mcc']"><xsl:call-template name="plmn-text"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="id-value"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A value that selects its field: the context node. A cause or
       status carries its class (see outcome in outcomes.xsl). -->
  <xsl:template name="id-link">
    <xsl:param name="text">
      <xsl:call-template name="id-value"/>
    </xsl:param>
    <xsl:variable name="outcome"><xsl:call-template name="outcome"/></xsl:variable>
    <span class="{concat('il', substring(' ', 1, string-length($outcome)), $outcome)}" data-f="{@name}" data-p="{@pos} {@size}"><xsl:value-of select="$text"/></span>
  </xsl:template>

  <!-- The value as tshark shows it: the label after "Name: ", else show. -->
  <xsl:template name="id-value">
    <xsl:choose>
      <xsl:when test="contains(@showname, ': ')"><xsl:value-of select="substring-after(@showname, ': ')"/></xsl:when>
      <xsl:when test="string(@show) != ''"><xsl:value-of select="@show"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="@showname"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "Unknown (010)" gives "010": an MNC as sent, leading zeros kept
       (the show value drops them). tshark writes an MCC of 001 as "(1)",
       so MCCs are padded back to their three digits. -->
  <xsl:template name="paren-tail">
    <xsl:param name="s" select="@showname"/>
    <xsl:choose>
      <xsl:when test="contains($s, '(')"><xsl:call-template name="paren-tail"><xsl:with-param name="s" select="substring-after($s, '(')"/></xsl:call-template></xsl:when>
      <xsl:when test="contains($s, ')')"><xsl:value-of select="substring-before($s, ')')"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "MCC 001 MNC 01" from the context node's first MCC and MNC children
       (e212.mcc, e212.guami.mcc, e212.5gstai.mcc, ...). -->
  <xsl:template name="plmn-text">
    <xsl:variable name="mcc"><xsl:for-each select="field[substring(@name, string-length(@name) - 3) = '.mcc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
    <xsl:variable name="mnc"><xsl:for-each select="field[substring(@name, string-length(@name) - 3) = '.mnc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
    <xsl:value-of select="concat('MCC ', substring(concat('00', $mcc), string-length($mcc)), ' MNC ', $mnc)"/>
  </xsl:template>

  <!-- The show value of the context node's first child among the
       spellings of $name (a name of the table's spelling), else nothing. -->
  <xsl:template name="child-show">
    <xsl:param name="name"/>
    <xsl:variable name="names">
      <xsl:call-template name="spellings"><xsl:with-param name="names" select="$name"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="list" select="string($names)"/>
    <xsl:value-of select="field[contains($list, concat(' ', @name, ' '))][1]/@show"/>
  </xsl:template>

  <!-- NGAP: the message in the PDU's value, with the PDU's kind. -->
  <xsl:template match="id:row[@build = 'ngap-message']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:variable name="row" select="."/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="set" select="$found[count(ancestor::field) - count(ancestor::proto[1]/ancestor::field) = $row/@depth]/field[1]"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="id:row[@build = 'ngap-message']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field">
      <xsl:call-template name="id-link">
        <xsl:with-param name="text" select="concat(@showname, ' (', ../../@showname, ')')"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- NAS: a 5GS mobile identity, the parent of its type of identity
       field: 1 a SUCI, 2 a 5G-GUTI. -->
  <xsl:template match="id:row[@build = 'suci']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="set" select="$found[@show = '1']/parent::field"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="id:row[@build = '5g-guti']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="set" select="$found[@show = '2']/parent::field"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- SUCI: PLMN and protection scheme, then the MSIN, NAI or scheme
       output, whichever it holds. -->
  <xsl:template match="id:row[@build = 'suci']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field">
      <xsl:variable name="plmn"><xsl:call-template name="plmn-text"/></xsl:variable>
      <xsl:variable name="scheme-names">
        <xsl:call-template name="spellings"><xsl:with-param name="names" select="'nas-5gs.mm.suci.scheme_id'"/></xsl:call-template>
      </xsl:variable>
      <xsl:variable name="scheme-list" select="string($scheme-names)"/>
      <xsl:variable name="scheme"><xsl:for-each select="field[contains($scheme-list, concat(' ', @name, ' '))][1]"><xsl:call-template name="id-value"/></xsl:for-each></xsl:variable>
      <xsl:call-template name="id-link">
        <xsl:with-param name="text" select="concat($plmn, substring(concat(', ', $scheme), 1, 1000 * ($scheme != '')))"/>
      </xsl:call-template>
      <xsl:for-each select="field[starts-with(@name, 'nas') and contains(' msin nai scheme_output ', concat(' ', substring-after(@name, '.mm.suci.'), ' '))][not(@hide='yes')][1]">
        <xsl:text>, </xsl:text>
        <xsl:choose>
          <xsl:when test="substring-after(@name, '.mm.suci.') = 'msin'">MSIN </xsl:when>
          <xsl:when test="substring-after(@name, '.mm.suci.') = 'nai'">NAI </xsl:when>
          <xsl:otherwise>scheme output </xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="id-link"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- 5G-GUTI: the GUAMI's PLMN and the AMF's region, set and pointer. -->
  <xsl:template match="id:row[@build = '5g-guti']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field">
      <xsl:variable name="plmn"><xsl:call-template name="plmn-text"/></xsl:variable>
      <xsl:variable name="region"><xsl:call-template name="child-show"><xsl:with-param name="name" select="'nas-5gs.amf_region_id'"/></xsl:call-template></xsl:variable>
      <xsl:variable name="set"><xsl:call-template name="child-show"><xsl:with-param name="name" select="'nas-5gs.amf_set_id'"/></xsl:call-template></xsl:variable>
      <xsl:variable name="pointer"><xsl:call-template name="child-show"><xsl:with-param name="name" select="'nas-5gs.amf_pointer'"/></xsl:call-template></xsl:variable>
      <xsl:call-template name="id-link">
        <xsl:with-param name="text" select="concat($plmn, ', AMF Region ID ', $region, ', AMF Set ID ', $set, ', AMF Pointer ', $pointer)"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- A value made of parts (id:part children of the row): for each part,
       @before and then every field of its names inside the value, each a
       link that reads as the part's @value says. A part with no field is
       left out. Values that read the same are listed once unless
       all="yes". -->
  <xsl:template match="id:row[@build = 'parts']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="set" select="$found"/>
      <xsl:with-param name="same" select="'text'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="id:row[@build = 'parts']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="id:part">
      <xsl:variable name="part" select="."/>
      <xsl:variable name="names">
        <xsl:call-template name="spellings"><xsl:with-param name="names" select="@names"/></xsl:call-template>
      </xsl:variable>
      <xsl:variable name="list" select="string($names)"/>
      <xsl:for-each select="$field/descendant::field[contains($list, concat(' ', @name, ' '))][not(@hide='yes')]">
        <xsl:choose>
          <xsl:when test="position() = 1"><xsl:value-of select="$part/@before"/></xsl:when>
          <xsl:otherwise><xsl:text>, </xsl:text></xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="id-link">
          <xsl:with-param name="text">
            <xsl:call-template name="id-text">
              <xsl:with-param name="how" select="string($part/@value)"/>
              <xsl:with-param name="digits" select="number($part/@digits)"/>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- PFCP: an IE of flag bits (Report Type, say): the flags that are set,
       each named as its label names it ("DLDR (Downlink Data Report)"),
       spare bits left out. An IE with none set is not listed. -->
  <xsl:template match="id:row[@build = 'pfcp-flags']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="set" select="$found[@show = current()/@ie]/parent::field[field[@unmaskedvalue][@show = '1' or @show = 'True'][not(contains(@name, '.spare'))]]"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- tshark 4.0 shows a set flag as 1, later versions as True. -->
  <xsl:template match="id:row[@build = 'pfcp-flags']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field/field[@unmaskedvalue][@show = '1' or @show = 'True'][not(contains(@name, '.spare'))][contains(@showname, ' = ')]">
      <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
      <xsl:variable name="flag" select="substring-after(@showname, ' = ')"/>
      <xsl:call-template name="id-link">
        <xsl:with-param name="text" select="concat(substring-before($flag, ': '), substring($flag, 1, $all * not(contains($flag, ': '))))"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- PFCP: the IEs of type @ie, the parents of their IE type fields. -->
  <xsl:template match="id:row[@build = 'pfcp-ie']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="set" select="$found[@show = current()/@ie]/parent::field"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A PFCP IE: its own summary after "F-TEID : " when tshark wrote one,
       else its addresses (with the S/D flag of a UE IP address) or CHOOSE
       for an F-TEID the UP function is to allocate. -->
  <xsl:template match="id:row[@build = 'pfcp-ie']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:variable name="row" select="."/>
    <xsl:for-each select="$field">
      <xsl:variable name="own" select="substring-after(@show, ' : ')"/>
      <xsl:variable name="addr" select="field[@name='pfcp.ue_ip_addr_ipv4' or @name='pfcp.ue_ip_addr_ipv6' or @name='pfcp.f_teid.ipv4_addr' or @name='pfcp.f_teid.ipv6_addr' or @name='pfcp.f_seid.ipv4' or @name='pfcp.f_seid.ipv6']"/>
      <xsl:variable name="text">
        <xsl:choose>
          <xsl:when test="$own != ''"><xsl:value-of select="$own"/></xsl:when>
          <xsl:otherwise>
            <xsl:for-each select="field[@name='pfcp.seid' or @name='pfcp.f_teid.teid']"><xsl:call-template name="id-value"/><xsl:if test="$addr">, </xsl:if></xsl:for-each>
            <xsl:for-each select="$addr"><xsl:if test="position() &gt; 1">, </xsl:if><xsl:value-of select="@show"/></xsl:for-each>
            <xsl:for-each select="field[@name='pfcp.ue_ip_address_flag.sd'][$addr]"> (<xsl:call-template name="id-value"/>)</xsl:for-each>
            <xsl:for-each select="field[@name='pfcp.f_teid_flags.ch'][@show = '1']">CHOOSE<xsl:for-each select="../field[@name='pfcp.f_teid.choose_id']">, Choose Id <xsl:value-of select="@show"/></xsl:for-each></xsl:for-each>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:call-template name="id-link"><xsl:with-param name="text" select="string($text)"/></xsl:call-template>
      <!-- The rule the IE belongs to (@of, named @of-label): the field of
           that name in the nearest grouped IE around it that has one. -->
      <xsl:for-each select="ancestor::field[field/field[@name = $row/@of]][1]/field/field[@name = $row/@of][1]">
        <xsl:value-of select="concat(' (', $row/@of-label, ' ')"/>
        <xsl:call-template name="id-link"/>
        <xsl:text>)</xsl:text>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- HTTP/2: each :method with the :path of its stream, two links. -->
  <xsl:template match="id:row[@build = 'request-line']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="set" select="$found"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="id:row[@build = 'request-line']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field">
      <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
      <xsl:for-each select="ancestor::field[@name='http2.stream'][1]//field[@name='http2.headers.path'][1]">
        <xsl:text> </xsl:text>
        <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Problem details (RFC 7807, as 3GPP's ProblemDetails) of a body
       tshark decoded, when the headers say it is one: the title, status
       and cause members of its top object, each as "name value". The body
       is no part of a stream, and is looked at only for such a packet. -->
  <xsl:template match="id:row[@build = 'problem-details']" mode="id">
    <xsl:if test="$pkt/proto[@name='http2']/field[@name='http2.stream'][not(@hide='yes')]/descendant::field[@name='http2.headers.content_type'][contains(@show, 'problem+json')]">
      <xsl:call-template name="id-row">
        <xsl:with-param name="set" select="$pkt/descendant::proto[@name='json']/field[@name='json.object']/field[@name = current()/@names][@show = 'title' or @show = 'status' or @show = 'detail' or @show = 'cause']"/>
        <xsl:with-param name="all" select="true()"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template match="id:row[@build = 'problem-details']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field">
      <xsl:value-of select="concat(@show, ' ')"/>
      <xsl:call-template name="id-link">
        <xsl:with-param name="text" select="field[starts-with(@name, 'json.value.')][1]/@show"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- The header identifier table (stylesheet/identifiers.xml), put in by
       the build. -->
  <xsl:variable name="identifier-table">@IDENTIFIERS@</xsl:variable>
</xsl:stylesheet>
