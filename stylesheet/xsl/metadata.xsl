<?xml version="1.0" encoding="UTF-8"?>
<!-- The page's metadata block: <meta name="pkt2html.KEY" content="VALUE">
     entries in <head> that other programs (pkt2html-index) read without the
     tree or the script. The contract, keys and normal forms, is
     docs/page-metadata.md. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
  <!-- The format version, and the limits that keep the block within the
       page's first 64 KiB whatever the packet holds: a value's characters,
       a key's entries, and the bytes of all entries as the serialiser
       writes them at most (a character outside ASCII as &#N; takes up to
       ten). -->
  <xsl:variable name="meta-version" select="1"/>
  <xsl:variable name="meta-value-max" select="256"/>
  <xsl:variable name="meta-key-max" select="32"/>
  <xsl:variable name="meta-bytes-max" select="60000"/>
  <xsl:variable name="meta-printable"> !"#$%&amp;'()*+,-./0123456789:;&lt;=&gt;?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~</xsl:variable>
  <xsl:variable name="meta-upper">ABCDEFGHIJKLMNOPQRSTUVWXYZ</xsl:variable>
  <xsl:variable name="meta-lower">abcdefghijklmnopqrstuvwxyz</xsl:variable>

  <!-- The block: the version entry, every entry the packet gives (a key
       and value once, except where their order counts; a key's first
       $meta-key-max), an omitted entry when the byte limit left some out,
       and the end entry with the count of entries between it and the
       first. The entries are made as <m k v/> elements first, looked up
       by these keys within that fragment. -->
  <xsl:key name="meta-kv" match="m" use="concat(@k, ' ', @v)"/>
  <xsl:key name="meta-k" match="m" use="@k"/>
  <xsl:template name="metadata">
    <xsl:variable name="raw"><xsl:call-template name="meta-entries"/></xsl:variable>
    <xsl:variable name="unique">
      <xsl:for-each select="exsl:node-set($raw)/m[@k != ''][@v != '']">
        <xsl:if test="@keep or generate-id() = generate-id(key('meta-kv', concat(@k, ' ', @v))[1])">
          <m k="{@k}" v="{@v}" s="{31 + string-length(@k) + string-length(@v)
              + 9 * string-length(translate(@v, $meta-printable, ''))
              + 5 * (string-length(@v) - string-length(translate(@v, '&amp;&lt;&gt;&quot;', '')))}"/>
        </xsl:if>
      </xsl:for-each>
    </xsl:variable>
    <xsl:variable name="capped">
      <xsl:for-each select="exsl:node-set($unique)/m">
        <xsl:variable name="first" select="key('meta-k', @k)[position() &lt;= $meta-key-max]"/>
        <xsl:if test="count(. | $first) = count($first)"><xsl:copy-of select="."/></xsl:if>
      </xsl:for-each>
    </xsl:variable>
    <xsl:variable name="kept" select="exsl:node-set($capped)/m"/>
    <xsl:variable name="entries" select="$kept[sum($kept/@s) &lt;= $meta-bytes-max
        or sum(preceding-sibling::m/@s) + @s &lt;= $meta-bytes-max]"/>
    <xsl:variable name="omitted" select="count($kept) - count($entries)"/>
    <meta name="pkt2html" content="{$meta-version}"/>
    <xsl:for-each select="$entries">
      <meta name="pkt2html.{@k}" content="{@v}"/>
    </xsl:for-each>
    <xsl:if test="$omitted &gt; 0"><meta name="pkt2html.omitted" content="{$omitted}"/></xsl:if>
    <meta name="pkt2html.end" content="{count($entries) + ($omitted &gt; 0)}"/>
  </xsl:template>

  <!-- One entry: $v with tabs and line ends as spaces, and cut to
       $meta-value-max characters, the last of a cut one an ellipsis. -->
  <xsl:template name="meta-entry">
    <xsl:param name="k"/>
    <xsl:param name="v"/>
    <xsl:param name="keep" select="false()"/>
    <xsl:variable name="flat" select="translate($v, '&#9;&#10;&#13;', '   ')"/>
    <m k="{$k}" v="{concat(substring($flat, 1, $meta-value-max - 1 + (string-length($flat) &lt;= $meta-value-max)),
        substring('&#x2026;', 1, string-length($flat) &gt; $meta-value-max))}">
      <xsl:if test="$keep"><xsl:attribute name="keep">1</xsl:attribute></xsl:if>
    </m>
  </xsl:template>

  <!-- Every entry of the packet, key by key, as <m k v/>. -->
  <xsl:template name="meta-entries">
    <xsl:variable name="capture-time" select="substring-before(substring($capture-name, 3), '.pcap')"/>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'time'"/>
      <xsl:with-param name="v">
        <xsl:choose>
          <xsl:when test="$route != '' and $capture-time != '' and translate($capture-time, '-0123456789', '') = ''
              and not(contains(substring($capture-time, 2), '-'))"><xsl:value-of select="$capture-time"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="substring-before($pkt/proto[@name='frame']/field[@name='frame.time_epoch']/@show, '.')"/></xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'iface'"/>
      <xsl:with-param name="v" select="concat(substring('N2', 1, 2 * starts-with($capture-name, 'ng')),
          substring('N4', 1, 2 * starts-with($capture-name, 'pf')), substring('SBI', 1, 3 * starts-with($capture-name, 'hp')))"/>
    </xsl:call-template>
    <xsl:if test="$pkt">
      <xsl:call-template name="meta-entry">
        <xsl:with-param name="k" select="'proto'"/>
        <xsl:with-param name="v" select="substring($focus, 1, $all * contains(' ngap pfcp http2 ', concat(' ', $focus, ' ')))"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'title'"/>
      <xsl:with-param name="v" select="$summary"/>
    </xsl:call-template>
    <xsl:if test="$pkt">
      <!-- The page's permalink to its protocol of interest, as the page
           script writes one: filter name, @, offset from the datagram's
           first byte (no other node of that name sits there before it). -->
      <xsl:for-each select="$pkt/proto[@name = $focus][@pos][1]">
        <xsl:call-template name="meta-entry">
          <xsl:with-param name="k" select="'anchor'"/>
          <xsl:with-param name="v" select="concat(@name, '@', @pos - $link-len)"/>
        </xsl:call-template>
      </xsl:for-each>
      <xsl:call-template name="meta-messages"/>
      <xsl:call-template name="meta-transport"/>
      <xsl:call-template name="meta-outcome"/>
      <xsl:choose>
        <xsl:when test="$focus = 'ngap'"><xsl:call-template name="meta-ngap"/></xsl:when>
        <xsl:when test="$focus = 'pfcp'"><xsl:call-template name="meta-pfcp"/></xsl:when>
        <xsl:when test="$pkt/proto[@name = 'http2']"><xsl:call-template name="meta-http2"/></xsl:when>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- msg: each message in packet order; procedure: each NGAP PDU's
       procedure code, name and kind. -->
  <xsl:template name="meta-messages">
    <xsl:variable name="nas-types">
      <xsl:call-template name="spellings"><xsl:with-param name="names" select="'nas-5gs.mm.message_type nas-5gs.sm.message_type'"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="nas-list" select="string($nas-types)"/>
    <xsl:for-each select="$pkt/proto[@name = 'ngap'] | $pkt/proto[@name = 'pfcp']/field[@name = 'pfcp.msg_type']
        | $pkt/proto[@name = 'http2']/field[@name = 'http2.stream']/field[@name = 'http2.type']
        | $pkt/proto[@name = 'ngap']/descendant::field[contains($nas-list, concat(' ', @name, ' '))]">
      <xsl:call-template name="meta-entry">
        <xsl:with-param name="k" select="'msg'"/>
        <xsl:with-param name="keep" select="true()"/>
        <xsl:with-param name="v">
          <xsl:choose>
            <xsl:when test="self::proto">
              <xsl:value-of select="concat('NGAP ', substring-before(substring-after(@showname, '('), ')'))"/>
            </xsl:when>
            <xsl:when test="@name = 'http2.type'">HTTP/2 <xsl:call-template name="enum-text"/></xsl:when>
            <xsl:when test="@name = 'pfcp.msg_type'"><xsl:call-template name="enum-text"/></xsl:when>
            <xsl:otherwise>NAS <xsl:call-template name="enum-text"/></xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="$pkt/proto[@name = 'ngap']/field[@name = 'ngap.NGAP_PDU']">
      <xsl:variable name="code" select="(descendant::field[@name = 'ngap.procedureCode'])[1]"/>
      <xsl:variable name="label" select="substring-after($code/@showname, ': ')"/>
      <xsl:variable name="name">
        <xsl:call-template name="before-last-paren">
          <xsl:with-param name="s" select="concat(substring-after($label, 'id-'), substring($label, 1, $all * not(starts-with($label, 'id-'))))"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:call-template name="meta-entry">
        <xsl:with-param name="k" select="'procedure'"/>
        <xsl:with-param name="keep" select="true()"/>
        <xsl:with-param name="v" select="substring(concat($code/@show, ' ', $name, ' ',
            substring('initiatingMessage', 1, 17 * (@show = '0')), substring('successfulOutcome', 1, 17 * (@show = '1')),
            substring('unsuccessfulOutcome', 1, 19 * (@show = '2'))), 1, $all * boolean($code))"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- Addresses, ports and the transport's own sequence number. -->
  <xsl:template name="meta-transport">
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'src'"/>
      <xsl:with-param name="v" select="$ip/field[@name='ip.src' or @name='ipv6.src']/@show"/>
    </xsl:call-template>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'dst'"/>
      <xsl:with-param name="v" select="$ip/field[@name='ip.dst' or @name='ipv6.dst']/@show"/>
    </xsl:call-template>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'transport'"/>
      <xsl:with-param name="v" select="$l4/@name"/>
    </xsl:call-template>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'sport'"/>
      <xsl:with-param name="v" select="$src-port"/>
    </xsl:call-template>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'dport'"/>
      <xsl:with-param name="v" select="$dst-port"/>
    </xsl:call-template>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'sctp_tsn'"/>
      <xsl:with-param name="v" select="($l4[@name = 'sctp']/descendant::field[@name = 'sctp.data_tsn_raw'])[1]/@show"/>
    </xsl:call-template>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'tcp_seq'"/>
      <xsl:with-param name="v" select="$l4[@name = 'tcp']/field[@name = 'tcp.seq_raw']/@show"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The page's outcome class for the packet, the worst its header shows,
       and the failing value the title leads with. -->
  <xsl:template name="meta-outcome">
    <xsl:variable name="classes">
      <xsl:for-each select="exsl:node-set($identifier-rows)//span[contains(@class, ' ')]"><xsl:value-of select="concat(@class, ' ')"/></xsl:for-each>
    </xsl:variable>
    <xsl:variable name="worst">
      <xsl:choose>
        <xsl:when test="contains($classes, ' fail ')">fail</xsl:when>
        <xsl:when test="contains($classes, ' c5xx ')">c5xx</xsl:when>
        <xsl:when test="contains($classes, ' c4xx ')">c4xx</xsl:when>
        <xsl:when test="contains($classes, ' ok ')">ok</xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'outcome'"/>
      <xsl:with-param name="v" select="$worst"/>
    </xsl:call-template>
    <xsl:call-template name="meta-entry">
      <xsl:with-param name="k" select="'cause'"/>
      <xsl:with-param name="v" select="string($failing-value)"/>
    </xsl:call-template>
  </xsl:template>

  <!-- "0x" and the last $width hex digits of the decimal $n. -->
  <xsl:template name="meta-hex">
    <xsl:param name="n"/>
    <xsl:param name="width"/>
    <xsl:param name="digits" select="''"/>
    <xsl:choose>
      <xsl:when test="$width &gt; 0">
        <xsl:call-template name="meta-hex">
          <xsl:with-param name="n" select="floor($n div 16)"/>
          <xsl:with-param name="width" select="$width - 1"/>
          <xsl:with-param name="digits" select="concat(substring('0123456789abcdef', $n mod 16 + 1, 1), $digits)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$digits"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A field's bytes as lower-case hex: its value attribute, else its
       show value without separators or 0x. -->
  <xsl:template name="meta-bytes">
    <xsl:param name="field" select="."/>
    <xsl:variable name="show" select="translate($field/@show, ':ABCDEF', 'abcdef')"/>
    <xsl:value-of select="concat(translate($field/@value, 'ABCDEF', 'abcdef'),
        substring(concat(substring-after($show, '0x'), substring($show, 1, $all * not(starts-with($show, '0x')))), 1, $all * not($field/@value)))"/>
  </xsl:template>

  <!-- TEID@ADDRESS entries under $k for each of $tunnels: $teid-name and
       $addr-names (space separated) name their fields inside it. -->
  <xsl:template name="meta-tunnels">
    <xsl:param name="k"/>
    <xsl:param name="tunnels"/>
    <xsl:param name="teid-name"/>
    <xsl:param name="addr-names"/>
    <xsl:for-each select="$tunnels">
      <xsl:variable name="teid"><xsl:call-template name="meta-bytes"><xsl:with-param name="field" select="descendant::field[@name = $teid-name][1]"/></xsl:call-template></xsl:variable>
      <xsl:for-each select="descendant::field[contains($addr-names, concat(' ', @name, ' '))][string-length($teid) = 8]">
        <xsl:call-template name="meta-entry">
          <xsl:with-param name="k" select="$k"/>
          <xsl:with-param name="v" select="concat('0x', $teid, '@', @show)"/>
        </xsl:call-template>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- MCC (three digits) and MNC of the context identity, as "001-01". -->
  <xsl:template name="meta-plmn">
    <xsl:variable name="mcc"><xsl:for-each select="field[substring(@name, string-length(@name) - 3) = '.mcc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
    <xsl:variable name="mnc"><xsl:for-each select="field[substring(@name, string-length(@name) - 3) = '.mnc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
    <xsl:value-of select="concat(substring(concat('00', $mcc), string-length($mcc)), '-', $mnc)"/>
  </xsl:template>

  <!-- The show value of the context node's child named $name (nas_5gs.*
       or nas-5gs.*, as tshark 4.0 or later spells it). -->
  <xsl:template name="meta-nas-child">
    <xsl:param name="name"/>
    <xsl:value-of select="field[@name = concat('nas_5gs.', $name) or @name = concat('nas-5gs.', $name)][1]/@show"/>
  </xsl:template>

  <!-- "SET-POINTER-TMSI" of the context identity (a 5G-GUTI or 5G-S-TMSI). -->
  <xsl:template name="meta-s-tmsi">
    <xsl:variable name="set"><xsl:call-template name="meta-nas-child"><xsl:with-param name="name" select="'amf_set_id'"/></xsl:call-template></xsl:variable>
    <xsl:variable name="pointer"><xsl:call-template name="meta-nas-child"><xsl:with-param name="name" select="'amf_pointer'"/></xsl:call-template></xsl:variable>
    <xsl:variable name="tmsi"><xsl:call-template name="meta-nas-child"><xsl:with-param name="name" select="'5g_tmsi'"/></xsl:call-template></xsl:variable>
    <xsl:if test="number($set) = number($set) and number($pointer) = number($pointer) and number($tmsi) = number($tmsi)">
      <xsl:call-template name="meta-hex"><xsl:with-param name="n" select="number($set)"/><xsl:with-param name="width" select="3"/></xsl:call-template>
      <xsl:text>-</xsl:text>
      <xsl:call-template name="meta-hex"><xsl:with-param name="n" select="number($pointer)"/><xsl:with-param name="width" select="2"/></xsl:call-template>
      <xsl:text>-</xsl:text>
      <xsl:call-template name="meta-hex"><xsl:with-param name="n" select="number($tmsi)"/><xsl:with-param name="width" select="8"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- NGAP and PFCP fields come through the index of every field by
       name, which the header's identifiers build for these pages anyway;
       as there, hidden ones and those of another packet in the PDML are
       left out. -->
  <xsl:template name="meta-ngap">
    <xsl:for-each select="(key('field-by-name', 'ngap.RAN_UE_NGAP_ID') | key('field-by-name', 'ngap.rAN_UE_NGAP_ID'))[count(ancestor::packet[1] | $pkt) = 1][not(ancestor-or-self::*[@hide = 'yes'])]">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'ran_ue_ngap_id'"/><xsl:with-param name="v" select="@show"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="(key('field-by-name', 'ngap.AMF_UE_NGAP_ID') | key('field-by-name', 'ngap.aMF_UE_NGAP_ID'))[count(ancestor::packet[1] | $pkt) = 1][not(ancestor-or-self::*[@hide = 'yes'])]">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'amf_ue_ngap_id'"/><xsl:with-param name="v" select="@show"/></xsl:call-template>
    </xsl:for-each>
    <!-- NAS 5GS mobile identities, by their type: 1 SUCI, 2 5G-GUTI,
         4 5G-S-TMSI. A SUCI of an IMSI gives suci-0-MCC-MNC-ROUTING-
         SCHEME-KEY-MSIN, the MSIN part the scheme output in hex unless the
         scheme is null; a null-scheme one implies the SUPI. -->
    <xsl:variable name="identities" select="(key('field-by-name', 'nas_5gs.mm.type_id') | key('field-by-name', 'nas-5gs.mm.type_id'))[count(ancestor::packet[1] | $pkt) = 1][not(ancestor-or-self::*[@hide = 'yes'])]/parent::field"/>
    <xsl:for-each select="$identities[field[substring(@name, 8) = '.mm.type_id'][@show = '1']]
        [field[substring(@name, 8) = '.mm.suci.supi_fmt'][@show = '0']]">
      <xsl:variable name="plmn"><xsl:call-template name="meta-plmn"/></xsl:variable>
      <xsl:variable name="ri"><xsl:call-template name="meta-nas-child"><xsl:with-param name="name" select="'mm.suci.routing_indicator'"/></xsl:call-template></xsl:variable>
      <xsl:variable name="scheme"><xsl:call-template name="meta-nas-child"><xsl:with-param name="name" select="'mm.suci.scheme_id'"/></xsl:call-template></xsl:variable>
      <xsl:variable name="key-id"><xsl:call-template name="meta-nas-child"><xsl:with-param name="name" select="'mm.suci.pki'"/></xsl:call-template></xsl:variable>
      <xsl:variable name="msin"><xsl:call-template name="meta-nas-child"><xsl:with-param name="name" select="'mm.suci.msin'"/></xsl:call-template></xsl:variable>
      <xsl:variable name="output"><xsl:for-each select="field[substring(@name, 8) = '.mm.suci.scheme_output'][1]"><xsl:call-template name="meta-bytes"/></xsl:for-each></xsl:variable>
      <xsl:variable name="tail" select="concat(substring($msin, 1, $all * ($scheme = '0')), substring($output, 1, $all * ($scheme != '0')))"/>
      <xsl:if test="$tail != ''">
        <xsl:call-template name="meta-entry">
          <xsl:with-param name="k" select="'suci'"/>
          <xsl:with-param name="v" select="concat('suci-0-', $plmn, '-', $ri, '-', $scheme, '-', $key-id, '-', $tail)"/>
        </xsl:call-template>
        <xsl:if test="$scheme = '0'">
          <xsl:call-template name="meta-entry">
            <xsl:with-param name="k" select="'supi'"/>
            <xsl:with-param name="v" select="concat('imsi-', translate($plmn, '-', ''), $msin)"/>
          </xsl:call-template>
        </xsl:if>
      </xsl:if>
    </xsl:for-each>
    <xsl:for-each select="$identities[field[substring(@name, 8) = '.mm.type_id'][@show = '2']]">
      <xsl:variable name="plmn"><xsl:call-template name="meta-plmn"/></xsl:variable>
      <xsl:variable name="region"><xsl:call-template name="meta-nas-child"><xsl:with-param name="name" select="'amf_region_id'"/></xsl:call-template></xsl:variable>
      <xsl:variable name="s-tmsi"><xsl:call-template name="meta-s-tmsi"/></xsl:variable>
      <xsl:if test="$s-tmsi != '' and number($region) = number($region)">
        <xsl:call-template name="meta-entry">
          <xsl:with-param name="k" select="'guti'"/>
          <xsl:with-param name="v">
            <xsl:value-of select="concat($plmn, '-')"/>
            <xsl:call-template name="meta-hex"><xsl:with-param name="n" select="number($region)"/><xsl:with-param name="width" select="2"/></xsl:call-template>
            <xsl:value-of select="concat('-', $s-tmsi)"/>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:if>
    </xsl:for-each>
    <xsl:for-each select="$identities[field[substring(@name, 8) = '.mm.type_id'][@show = '2' or @show = '4']]">
      <xsl:call-template name="meta-entry">
        <xsl:with-param name="k" select="'s_tmsi'"/>
        <xsl:with-param name="v"><xsl:call-template name="meta-s-tmsi"/></xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="(key('field-by-name', 'ngap.pDUSessionID') | key('field-by-name', 'nas_5gs.pdu_session_id') | key('field-by-name', 'nas-5gs.pdu_session_id'))[count(ancestor::packet[1] | $pkt) = 1][not(ancestor-or-self::*[@hide = 'yes'])]">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'pdu_session_id'"/><xsl:with-param name="v" select="@show"/></xsl:call-template>
    </xsl:for-each>
    <!-- The user plane's tunnel ends, as the header's identifiers find
         them: the UPF's uplink one (IE 139 or 186), the gNB's downlink. -->
    <xsl:variable name="tunnels" select="key('field-by-name', 'ngap.gTPTunnel_element')[count(ancestor::packet[1] | $pkt) = 1][not(ancestor-or-self::*[@hide = 'yes'])]"/>
    <xsl:call-template name="meta-tunnels">
      <xsl:with-param name="k" select="'ul_teid'"/>
      <xsl:with-param name="tunnels" select="$tunnels[ancestor::field[@name = 'ngap.uL_NGU_UP_TNLInformation' or @name = 'ngap.uLNGU_UP_TNLInformation'
          or field[@name = 'ngap.id'][@show = '139' or @show = '186']]]"/>
      <xsl:with-param name="teid-name" select="'ngap.gTP_TEID'"/>
      <xsl:with-param name="addr-names" select="' ngap.TransportLayerAddressIPv4 ngap.TransportLayerAddressIPv6 '"/>
    </xsl:call-template>
    <xsl:call-template name="meta-tunnels">
      <xsl:with-param name="k" select="'dl_teid'"/>
      <xsl:with-param name="tunnels" select="$tunnels[ancestor::field[@name = 'ngap.dLQosFlowPerTNLInformation_element' or @name = 'ngap.additionalDLQosFlowPerTNLInformation'
          or @name = 'ngap.dL_NGU_UP_TNLInformation' or @name = 'ngap.additionalDL_NGU_UP_TNLInformation']]"/>
      <xsl:with-param name="teid-name" select="'ngap.gTP_TEID'"/>
      <xsl:with-param name="addr-names" select="' ngap.TransportLayerAddressIPv4 ngap.TransportLayerAddressIPv6 '"/>
    </xsl:call-template>
    <xsl:for-each select="(key('field-by-name', 'nas_5gs.sm.pdu_addr_inf_ipv4') | key('field-by-name', 'nas-5gs.sm.pdu_addr_inf_ipv4'))[count(ancestor::packet[1] | $pkt) = 1][not(ancestor-or-self::*[@hide = 'yes'])]">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'ue_ip'"/><xsl:with-param name="v" select="@show"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="(key('field-by-name', 'nas_5gs.cmn.dnn') | key('field-by-name', 'nas-5gs.cmn.dnn') | key('field-by-name', 'ngap.dNN'))[count(ancestor::packet[1] | $pkt) = 1][not(ancestor-or-self::*[@hide = 'yes'])]">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'dnn'"/><xsl:with-param name="v" select="translate(@show, $meta-upper, $meta-lower)"/></xsl:call-template>
    </xsl:for-each>
    <!-- S-NSSAI: NGAP's SST and SD are octet strings, NAS's SST decimal. -->
    <xsl:for-each select="(key('field-by-name', 'ngap.sST') | key('field-by-name', 'nas_5gs.mm.sst') | key('field-by-name', 'nas-5gs.mm.sst'))[count(ancestor::packet[1] | $pkt) = 1][not(ancestor-or-self::*[@hide = 'yes'])]">
      <xsl:variable name="sst">
        <xsl:choose>
          <xsl:when test="@name = 'ngap.sST'">
            <xsl:variable name="h"><xsl:call-template name="meta-bytes"/></xsl:variable>
            <xsl:value-of select="16 * string-length(substring-before('0123456789abcdef', substring($h, 1, 1)))
                + string-length(substring-before('0123456789abcdef', substring($h, 2, 1)))"/>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="@show"/></xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:variable name="sd"><xsl:call-template name="meta-bytes"><xsl:with-param name="field" select="../field[@name = 'ngap.sD' or substring(@name, 8) = '.mm.mm_sd'][1]"/></xsl:call-template></xsl:variable>
      <xsl:call-template name="meta-entry">
        <xsl:with-param name="k" select="'snssai'"/>
        <xsl:with-param name="v" select="concat($sst, substring(concat('-', $sd), 1, 7 * (string-length($sd) = 6)))"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- PFCP: the header's SEID and sequence number, and the IEs by type. -->
  <xsl:template name="meta-pfcp">
    <xsl:for-each select="$pkt/proto[@name = 'pfcp']/field[@name = 'pfcp.seid']">
      <xsl:call-template name="meta-entry">
        <xsl:with-param name="k" select="'seid'"/>
        <xsl:with-param name="v"><xsl:value-of select="'0x'"/><xsl:call-template name="meta-bytes"/></xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="$pkt/proto[@name = 'pfcp']/field[@name = 'pfcp.seqno']">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'pfcp_seq'"/><xsl:with-param name="v" select="@show"/></xsl:call-template>
    </xsl:for-each>
    <xsl:variable name="ies" select="key('field-by-name', 'pfcp.ie_type')[count(ancestor::packet[1] | $pkt) = 1][not(ancestor-or-self::*[@hide = 'yes'])]/parent::field"/>
    <xsl:for-each select="$ies[field[@name = 'pfcp.ie_type'][@show = '57']]">
      <xsl:variable name="seid"><xsl:call-template name="meta-bytes"><xsl:with-param name="field" select="field[@name = 'pfcp.seid'][1]"/></xsl:call-template></xsl:variable>
      <xsl:for-each select="field[@name = 'pfcp.f_seid.ipv4' or @name = 'pfcp.f_seid.ipv6'][string-length($seid) = 16]">
        <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'fseid'"/><xsl:with-param name="v" select="concat('0x', $seid, '@', @show)"/></xsl:call-template>
      </xsl:for-each>
    </xsl:for-each>
    <!-- An F-TEID the UP function is to choose (CH set) names no tunnel. -->
    <xsl:call-template name="meta-tunnels">
      <xsl:with-param name="k" select="'f_teid'"/>
      <xsl:with-param name="tunnels" select="$ies[field[@name = 'pfcp.ie_type'][@show = '21']][not(field[@name = 'pfcp.f_teid_flags.ch'][@show = '1' or @show = 'True'])]"/>
      <xsl:with-param name="teid-name" select="'pfcp.f_teid.teid'"/>
      <xsl:with-param name="addr-names" select="' pfcp.f_teid.ipv4_addr pfcp.f_teid.ipv6_addr '"/>
    </xsl:call-template>
    <xsl:call-template name="meta-tunnels">
      <xsl:with-param name="k" select="'ohc_teid'"/>
      <xsl:with-param name="tunnels" select="$ies[field[@name = 'pfcp.ie_type'][@show = '84']]"/>
      <xsl:with-param name="teid-name" select="'pfcp.outer_hdr_creation.teid'"/>
      <xsl:with-param name="addr-names" select="' pfcp.outer_hdr_creation.ipv4 pfcp.outer_hdr_creation.ipv6 '"/>
    </xsl:call-template>
    <xsl:for-each select="$ies[field[@name = 'pfcp.ie_type'][@show = '93']]/field[@name = 'pfcp.ue_ip_addr_ipv4' or @name = 'pfcp.ue_ip_addr_ipv6']">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'ue_ip'"/><xsl:with-param name="v" select="@show"/></xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- HTTP/2: each stream's ID and headers as "STREAM VALUE"; the
       identifiers its :path and location name (a SUPI or SUCI segment, the
       segment after sm-contexts, ue-authentications or nf-instances); and
       those a JSON body holds in its top object or an object in that, the
       member names matched without regard to case. -->
  <xsl:template name="meta-http2">
    <xsl:variable name="streams" select="$pkt/proto[@name = 'http2']/field[@name = 'http2.stream'][not(@hide = 'yes')]"/>
    <xsl:for-each select="$streams/field[@name = 'http2.streamid']">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'stream'"/><xsl:with-param name="v" select="@show"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="$streams/descendant::field[starts-with(@name, 'http2.headers.')]
        [contains(' method path authority status location content_type ', concat(' ', substring-after(@name, 'http2.headers.'), ' '))]">
      <xsl:call-template name="meta-entry">
        <xsl:with-param name="k" select="substring-after(@name, 'http2.headers.')"/>
        <xsl:with-param name="v" select="concat(ancestor::field[@name = 'http2.stream'][1]/field[@name = 'http2.streamid']/@show, ' ', @show)"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="$streams/descendant::field[@name = 'http2.headers.path' or @name = 'http2.headers.location']">
      <xsl:variable name="uri" select="substring-before(concat(@show, '?'), '?')"/>
      <xsl:for-each select="str:tokenize($uri, '/')">
        <xsl:variable name="before" select="string(preceding-sibling::token[1])"/>
        <!-- A segment may be both: free5GC's authCtxId is the SUCI. -->
        <xsl:call-template name="meta-entry">
          <xsl:with-param name="k" select="concat(substring('supi', 1, 4 * (starts-with(., 'imsi-') or starts-with(., 'nai-'))),
              substring('suci', 1, 4 * starts-with(., 'suci-')))"/>
          <xsl:with-param name="v" select="."/>
        </xsl:call-template>
        <xsl:call-template name="meta-entry">
          <xsl:with-param name="k" select="concat(substring('sm_context_ref', 1, 14 * ($before = 'sm-contexts')),
              substring('auth_ctx_id', 1, 11 * ($before = 'ue-authentications')),
              substring('nf_instance_id', 1, 14 * ($before = 'nf-instances')))"/>
          <xsl:with-param name="v" select="."/>
        </xsl:call-template>
      </xsl:for-each>
    </xsl:for-each>
    <!-- Members of the body's top object and of the objects in it: the
         field-by-name index, which an HTTP/2 page's header does not build,
         would cost more than the rest of the block on a large body. -->
    <xsl:variable name="top" select="$pkt/proto[@name = 'http2']/proto[@name = 'json']/field[@name = 'json.object']/field[@name = 'json.member']"/>
    <xsl:variable name="members" select="$top | $top/field[@name = 'json.object']/field[@name = 'json.member']"/>
    <xsl:for-each select="$members[translate(@show, $meta-upper, $meta-lower) = 'pdusessionid']/field[@name = 'json.value.number']">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'pdu_session_id'"/><xsl:with-param name="v" select="@show"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="$members[translate(@show, $meta-upper, $meta-lower) = 'dnn']/field[@name = 'json.value.string']">
      <xsl:call-template name="meta-entry"><xsl:with-param name="k" select="'dnn'"/><xsl:with-param name="v" select="translate(@show, $meta-upper, $meta-lower)"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="$members[translate(@show, $meta-upper, $meta-lower) = 'snssai']/field[@name = 'json.object']">
      <xsl:variable name="sst" select="string(field[@name = 'json.member'][@show = 'sst']/field[@name = 'json.value.number']/@show)"/>
      <xsl:variable name="sd" select="translate(field[@name = 'json.member'][@show = 'sd']/field[@name = 'json.value.string']/@show, 'ABCDEF', 'abcdef')"/>
      <xsl:call-template name="meta-entry">
        <xsl:with-param name="k" select="'snssai'"/>
        <xsl:with-param name="v" select="substring(concat($sst, substring(concat('-', $sd), 1, 7 * (string-length($sd) = 6))), 1, $all * ($sst != ''))"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="$members[field[@name = 'json.value.string']]
        [contains(' supi supiorsuci smcontextref authctxid nfinstanceid ', concat(' ', translate(@show, $meta-upper, $meta-lower), ' '))]">
      <xsl:variable name="member" select="translate(@show, $meta-upper, $meta-lower)"/>
      <xsl:variable name="v" select="string(field[@name = 'json.value.string'][1]/@show)"/>
      <xsl:call-template name="meta-entry">
        <xsl:with-param name="k" select="concat(substring('supi', 1, 4 * (starts-with($member, 'supi') and not(starts-with($v, 'suci-')))),
            substring('suci', 1, 4 * (starts-with($member, 'supi') and starts-with($v, 'suci-'))),
            substring('sm_context_ref', 1, 14 * ($member = 'smcontextref')),
            substring('auth_ctx_id', 1, 11 * ($member = 'authctxid')),
            substring('nf_instance_id', 1, 14 * ($member = 'nfinstanceid')))"/>
        <xsl:with-param name="v" select="$v"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
