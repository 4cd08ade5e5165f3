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
       for the header and the title. A packet of two NGAP messages or more
       (SCTP bundles them) has the rows of each message in a list of its
       own, whose data-p is that message's place (the script adds its NAS
       rows there): a message's values read apart from the other's. -->
  <xsl:variable name="ngap-messages" select="$pkt[$focus = 'ngap']/proto[@name = 'ngap'][count(../proto[@name = 'ngap']) &gt; 1]"/>
  <xsl:variable name="identifier-rows">
    <xsl:if test="$pkt">
      <xsl:variable name="rows" select="$id-table/id:group[@focus = $focus or $pkt/proto/@name = @proto][1]/id:row"/>
      <xsl:for-each select="$ngap-messages">
        <xsl:variable name="scope" select="."/>
        <xsl:variable name="own">
          <xsl:apply-templates select="$rows" mode="id"><xsl:with-param name="scope" select="$scope"/></xsl:apply-templates>
        </xsl:variable>
        <xsl:if test="string($own) != ''">
          <dl class="kv ids" aria-label="Identifiers of NGAP message {position()}" data-p="{@pos} {@size}"><xsl:copy-of select="$own"/></dl>
        </xsl:if>
      </xsl:for-each>
      <xsl:if test="not($ngap-messages)">
        <xsl:apply-templates select="$rows" mode="id"/>
      </xsl:if>
    </xsl:if>
  </xsl:variable>

  <xsl:template name="identifiers">
    <xsl:choose>
      <xsl:when test="$ngap-messages"><xsl:copy-of select="$identifier-rows"/></xsl:when>
      <xsl:when test="string($identifier-rows) != ''">
        <dl class="kv ids" aria-label="Identifiers"><xsl:copy-of select="$identifier-rows"/></dl>
      </xsl:when>
    </xsl:choose>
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
    <xsl:param name="scope" select="/.."/>
    <xsl:choose>
      <!-- Most rows name fields that every tshark version spells alike:
           their list is written in place, sparing the result tree of
           the spellings template (a row costs little, and there are many
           of them). -->
      <xsl:when test="not($id-table/id:spelling[@prefix != '' and contains(concat(' ', current()/@names), concat(' ', @prefix))
          or contains(concat(' ', normalize-space(current()/@names), ' '), concat(' ', @name, ' '))])">
        <xsl:call-template name="id-find">
          <xsl:with-param name="list" select="concat(' ', normalize-space(@names), ' ')"/>
          <xsl:with-param name="scope" select="$scope"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="names">
          <xsl:call-template name="spellings"><xsl:with-param name="names" select="@names"/></xsl:call-template>
        </xsl:variable>
        <xsl:call-template name="id-find">
          <xsl:with-param name="list" select="string($names)"/>
          <xsl:with-param name="scope" select="$scope"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The lookup for the row in context, of the fields whose names $list
       holds (see spellings). -->
  <xsl:template name="id-find">
    <xsl:param name="list"/>
    <xsl:param name="scope"/>
    <xsl:variable name="row" select="."/>
    <xsl:variable name="under" select="string((../@under | @under)[last()])"/>
    <xsl:choose>
      <!-- key() looks in the document of the context node: the packet's. -->
      <xsl:when test="not(@within or @outside or @when)">
        <xsl:for-each select="$pkt">
          <xsl:apply-templates select="$row" mode="id-set">
            <xsl:with-param name="scope" select="$scope"/>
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
              <xsl:with-param name="scope" select="$scope"/>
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
       holds; one that shows nothing (a Network Instance of no octets) is
       none, unless the row reads whole labels. -->
  <xsl:template match="id:row" mode="id-set">
    <xsl:param name="found"/>
    <xsl:param name="scope"/>
    <xsl:variable name="row" select="."/>
    <xsl:variable name="at" select="$found[not($row/@depth) or count(ancestor::field) - count(ancestor::proto[1]/ancestor::field) = $row/@depth]"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
      <xsl:with-param name="set" select="$at[not($row/@take = 'choice')][string(@show) != '' or $row/@value = 'showname'] | $at[$row/@take = 'choice']/field[not(@hide='yes')][1]"/>
    </xsl:call-template>
  </xsl:template>

  <!-- One label and its values: $set in document order, less hidden fields
       and those of other packets (and of other messages than $scope, when
       given), one link each. Unless $all, a value is
       left out when an earlier one has its show value, or, for values made
       of several fields ($same "text"), reads the same. The context node
       is the table row. -->
  <xsl:template name="id-row">
    <xsl:param name="set"/>
    <xsl:param name="scope" select="/.."/>
    <xsl:param name="all" select="@all = 'yes'"/>
    <xsl:param name="same" select="'show'"/>
    <xsl:variable name="row" select="."/>
    <xsl:variable name="vis" select="$set[not(ancestor-or-self::*[@hide='yes'])][count(ancestor::packet[1] | $pkt) = 1]
        [not($scope) or count(ancestor::proto[@name = 'ngap'][last()] | $scope) = 1]"/>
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
       or 9 depending on its version), "decimal" a one-byte field's bytes
       as a decimal number (an SST, which configuration files, NAS and the
       SBI's JSON write so), "0x" the field's bytes as one hex number (a
       TEID, written as PFCP writes it, so that one copied finds its
       peer), "bit-value" a BIT STRING's decimal value alone; otherwise as
       tshark shows it. -->
  <xsl:template name="id-text">
    <xsl:param name="how"/>
    <xsl:param name="digits" select="0"/>
    <xsl:choose>
      <xsl:when test="$how = 'hex' and starts-with(@show, '0x') and string-length(@show) &gt;= $digits + 2">
        <xsl:value-of select="concat('0x', substring(@show, string-length(@show) - $digits + 1))"/>
      </xsl:when>
      <xsl:when test="$how = 'show'"><xsl:value-of select="@show"/></xsl:when>
      <xsl:when test="$how = 'decimal' and string-length(@value) = 2 and translate(@value, '0123456789abcdef', '') = ''">
        <xsl:value-of select="16 * string-length(substring-before('0123456789abcdef', substring(@value, 1, 1)))
            + string-length(substring-before('0123456789abcdef', substring(@value, 2, 1)))"/>
      </xsl:when>
      <xsl:when test="$how = '0x' and @value != '' and translate(@value, '0123456789abcdef', '') = ''">
        <xsl:value-of select="concat('0x', @value)"/>
      </xsl:when>
      <xsl:when test="$how = 'showname'"><xsl:value-of select="@showname"/></xsl:when>
      <xsl:when test="$how = 'bits' and contains(@showname, 'decimal value ') and contains(@showname, '[bit length ')">
        <xsl:value-of select="concat(substring-before(substring-after(@showname, 'decimal value '), ']'), ' (',
            substring-before(substring-after(@showname, '[bit length '), ','), ' bits)')"/>
      </xsl:when>
      <xsl:when test="$how = 'bit-value' and contains(@showname, 'decimal value ')">
        <xsl:value-of select="substring-before(substring-after(@showname, 'decimal value '), ']')"/>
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
    <xsl:param name="scope"/>
    <xsl:variable name="row" select="."/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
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
    <xsl:param name="scope"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
      <xsl:with-param name="set" select="$found[@show = '1']/parent::field"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="id:row[@build = '5g-guti']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:param name="scope"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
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

  <!-- The SUPI a SUCI of the null scheme holds in clear: "imsi-" with the
       MCC, the MNC and the MSIN, a link to the MSIN. -->
  <xsl:template match="id:row[@build = 'suci-supi']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:param name="scope"/>
    <xsl:variable name="scheme-names">
      <xsl:call-template name="spellings"><xsl:with-param name="names" select="'nas-5gs.mm.suci.scheme_id nas-5gs.mm.suci.msin'"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="list" select="string($scheme-names)"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
      <xsl:with-param name="set" select="$found[@show = '1']/parent::field[field[contains($list, concat(' ', @name, ' '))][contains(@name, 'scheme_id')][@show = '0']]
          /field[contains($list, concat(' ', @name, ' '))][contains(@name, '.msin')][translate(@show, '0123456789', '') = '']"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="id:row[@build = 'suci-supi']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field">
      <xsl:variable name="mcc"><xsl:for-each select="../field[substring(@name, string-length(@name) - 3) = '.mcc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
      <xsl:variable name="mnc"><xsl:for-each select="../field[substring(@name, string-length(@name) - 3) = '.mnc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
      <xsl:call-template name="id-link">
        <xsl:with-param name="text" select="concat('imsi-', substring(concat('00', $mcc), string-length($mcc)), $mnc, @show)"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- NAS: an S-NSSAI as "SST 1 SD 19cde1", from its SST and the SD
       beside it, each a link; one that reads the same as an earlier one is
       left out. -->
  <xsl:template match="id:row[@build = 'nas-s-nssai']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:param name="scope"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
      <xsl:with-param name="set" select="$found"/>
      <xsl:with-param name="same" select="'text'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="id:row[@build = 'nas-s-nssai']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field">
      <xsl:text>SST </xsl:text>
      <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
      <xsl:for-each select="following-sibling::field[1][contains(@name, 'mm_sd') or substring(@name, string-length(@name) - 2) = '.sd']">
        <xsl:text> SD </xsl:text>
        <xsl:call-template name="id-link"><xsl:with-param name="text" select="@value"/></xsl:call-template>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- HTTP/2: the service the path names ("/nausf-auth/v1/..."), with the
       NF that offers it: "AUSF (nausf-auth)". -->
  <xsl:template match="id:row[@build = 'sbi-service']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field">
      <xsl:variable name="service" select="substring-before(concat(substring-after(@show, '/'), '/'), '/')"/>
      <xsl:variable name="nf" select="substring-before(substring($service, 2), '-')"/>
      <xsl:call-template name="id-link">
        <xsl:with-param name="text" select="concat(translate($nf, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'), substring(' (', 1, 2 * ($nf != '')),
            $service, substring(')', 1, $nf != ''))"/>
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
    <xsl:param name="scope"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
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
    <xsl:param name="scope"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
      <xsl:with-param name="set" select="$found[@show = current()/@ie]/parent::field[field[@unmaskedvalue][@show = '1' or @show = 'True'][not(contains(@name, '.spare'))]]"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- tshark 4.0 shows a set flag as 1, later versions as True. -->
  <xsl:template match="id:row[@build = 'pfcp-flags']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:variable name="row" select="."/>
    <xsl:for-each select="$field/field[@unmaskedvalue][@show = '1' or @show = 'True'][not(contains(@name, '.spare'))][contains(@showname, ' = ')]">
      <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
      <xsl:variable name="flag" select="substring-after(@showname, ' = ')"/>
      <xsl:call-template name="id-link">
        <xsl:with-param name="text" select="concat(substring-before($flag, ': '), substring($flag, 1, $all * not(contains($flag, ': '))))"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="$field"><xsl:call-template name="pfcp-rule-of"><xsl:with-param name="row" select="$row"/></xsl:call-template></xsl:for-each>
  </xsl:template>

  <!-- The rule a PFCP IE (the context node) belongs to, when the row
       names one (@of, labelled @of-label): the field of that name in the
       nearest grouped IE around it that has one. -->
  <xsl:template name="pfcp-rule-of">
    <xsl:param name="row"/>
    <xsl:for-each select="ancestor::field[field/field[@name = $row/@of]][1]/field/field[@name = $row/@of][1]">
      <xsl:value-of select="concat(' (', $row/@of-label, ' ')"/>
      <xsl:call-template name="id-link"/>
      <xsl:text>)</xsl:text>
    </xsl:for-each>
  </xsl:template>

  <!-- PFCP: the IEs of type @ie, the parents of their IE type fields.
       Two that read the same (the UE's address as the source of two
       PDRs' packets) are listed once. -->
  <xsl:template match="id:row[@build = 'pfcp-ie']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:param name="scope"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
      <xsl:with-param name="set" select="$found[@show = current()/@ie]/parent::field"/>
      <xsl:with-param name="same" select="'text'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A PFCP IE, each part a link to the named field it comes from (tshark
       names the IE itself not at all, so it offers no filter): the SEID
       or TEID ("SEID: 0x..."), then its addresses ("IPv4 198.51.100.20";
       a UE IP address bare, with its S/D flag), or CHOOSE for an F-TEID
       the UP function is to allocate. An IE of none of these (Node ID,
       Failed Rule ID) reads as tshark sums it up after "Node ID : ", a
       link to its last named field with a value. -->
  <xsl:template match="id:row[@build = 'pfcp-ie']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:variable name="row" select="."/>
    <xsl:for-each select="$field">
      <xsl:variable name="id" select="field[@name='pfcp.seid' or @name='pfcp.f_teid.teid' or @name='pfcp.outer_hdr_creation.teid']"/>
      <xsl:variable name="ue" select="field[@name='pfcp.ue_ip_addr_ipv4' or @name='pfcp.ue_ip_addr_ipv6']"/>
      <xsl:variable name="addr" select="$ue | field[@name='pfcp.f_teid.ipv4_addr' or @name='pfcp.f_teid.ipv6_addr' or @name='pfcp.f_seid.ipv4' or @name='pfcp.f_seid.ipv6'
          or @name='pfcp.outer_hdr_creation.ipv4' or @name='pfcp.outer_hdr_creation.ipv6']"/>
      <xsl:variable name="choose" select="field[@name='pfcp.f_teid_flags.ch'][@show = '1' or @show = 'True']"/>
      <xsl:choose>
        <xsl:when test="$id or $addr or $choose">
          <xsl:for-each select="$id">
            <xsl:value-of select="concat(substring-before(@showname, ': '), ': ')"/>
            <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
          </xsl:for-each>
          <xsl:for-each select="$addr">
            <xsl:if test="position() &gt; 1 or $id">, </xsl:if>
            <xsl:if test="not($ue)"><xsl:value-of select="concat('IPv', substring(@name, string-length(@name) - string-length(substring-after(@name, 'ipv')) + 1, 1), ' ')"/></xsl:if>
            <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
          </xsl:for-each>
          <xsl:for-each select="field[@name='pfcp.ue_ip_address_flag.sd'][$ue]"> (<xsl:call-template name="id-value"/>)</xsl:for-each>
          <xsl:for-each select="$choose[not($id)]">
            <xsl:call-template name="id-link"><xsl:with-param name="text" select="'CHOOSE'"/></xsl:call-template>
            <xsl:for-each select="../field[@name='pfcp.f_teid.choose_id']">
              <xsl:text>, Choose Id </xsl:text>
              <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
            </xsl:for-each>
          </xsl:for-each>
        </xsl:when>
        <xsl:otherwise>
          <xsl:variable name="own" select="substring-after(@show, ' : ')"/>
          <xsl:for-each select="(field[@name != '' and @show != ''][not(@name = 'pfcp.ie_type' or @name = 'pfcp.ie_len')] | .)[last()]">
            <xsl:call-template name="id-link"><xsl:with-param name="text" select="$own"/></xsl:call-template>
          </xsl:for-each>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:call-template name="pfcp-rule-of"><xsl:with-param name="row" select="$row"/></xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- HTTP/2: each :method with the :path of its stream, two links. -->
  <xsl:template match="id:row[@build = 'request-line']" mode="id-set">
    <xsl:param name="found"/>
    <xsl:param name="scope"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="scope" select="$scope"/>
      <xsl:with-param name="set" select="$found"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A stream whose :path is an entry of HPACK's dynamic table that an
       earlier packet set has no path here: the line says so, naming the
       entries it could be, each a link to its header line. -->
  <xsl:template match="id:row[@build = 'request-line']" mode="id-one">
    <xsl:param name="field"/>
    <xsl:for-each select="$field">
      <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
      <xsl:variable name="stream" select="ancestor::field[@name='http2.stream'][1]"/>
      <xsl:for-each select="$stream//field[@name='http2.headers.path'][1]">
        <xsl:text> </xsl:text>
        <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
      </xsl:for-each>
      <xsl:for-each select="$stream[not(.//field[@name='http2.headers.path'])]//field[@name = 'http2.header'][field[@name = 'http2.header.name']/@show = '&lt;unknown&gt;']
          /field[@name = 'http2.header.index'][@show &gt; 61]">
        <xsl:choose>
          <xsl:when test="position() = 1">, path in the dynamic table: index </xsl:when>
          <xsl:otherwise> or </xsl:otherwise>
        </xsl:choose>
        <xsl:for-each select="..">
          <xsl:call-template name="id-link"><xsl:with-param name="text" select="field[@name = 'http2.header.index']/@show"/></xsl:call-template>
        </xsl:for-each>
        <xsl:if test="position() = last()">, set by an earlier packet</xsl:if>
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

  <!-- Members of the top object of a JSON body tshark decoded (under the
       HTTP/2 protocol, no part of a stream) whose key is @key: their
       values, each once. A path of children, not a walk: a large body has
       thousands of fields. -->
  <xsl:template match="id:row[@build = 'json-key']" mode="id">
    <xsl:variable name="k" select="string(@key)"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="set" select="$pkt/proto[@name = 'http2']/proto[@name = 'json']/field[@name = 'json.object']/field[@name = 'json.member'][@show = $k]
          /field[starts-with(@name, 'json.value.')][1]"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The header identifier table (stylesheet/identifiers.xml), put in by
       the build. -->
  <xsl:variable name="identifier-table">@IDENTIFIERS@</xsl:variable>
</xsl:stylesheet>
