<?xml version="1.0" encoding="UTF-8"?>
<!--
  pdml2html.xsl: turns the PDML that tshark writes for one packet into a
  self-contained HTML page (packet details tree, byte view, search, filters).

  Runs under xsltproc (libxslt, XSLT 1.0):
    xsltproc pdml2html.xsl packet.pdml > packet.html

  Rules this file keeps, because packet text is attacker-controlled:
  - packet text is written only with xsl:value-of (text nodes) or attribute
    value templates into data-* attributes with fixed names, never into
    script, style, comments, ids, URLs or event attributes, and never with
    disable-output-escaping;
  - the page loads nothing: one inline <style> and one inline <script>, both
    allowed by hash in the Content-Security-Policy below.
  This file is the source; the build (stylesheet/assemble.cmake) inlines
  page.css and the page script (the modules of stylesheet/page/) at the
  placeholders below, writes their hashes into the policy, and installs
  the result.
  The page script builds the byte view, the selected-field panel, search,
  keyboard navigation and JSON views from the data-* attributes; without
  JavaScript the tree reads with every branch open.
-->
<!-- Texts the tree templates share, written once here (the build writes
     them out where they are used and leaves the DTD out):
     common-test      the test for the most frequent kind of node, a
                      field whose label ends in ": <show>" and whose value
                      is plain bytes (the common field);
     shown-common-test
                      the same for a node that is not hidden (the closed
                      subtrees take hidden children too);
     value-not-framed true when the page has the frame but cannot read the
                      field's value from it: a value longer than the prefix
                      data-v keeps, inside the frame, that is not the
                      frame's bytes at its place (one that PER decodes from
                      a bit offset, say). data-v then holds all of it. A
                      value that ends past the frame the page knows is not
                      in it. One in the frame's first 512 hex digits is
                      read from $frame-head rather than from a copy of the
                      whole frame (HPACK's header fields, say, whose
                      offsets are in their own buffer);
     value-not-framed-in-window
                      the same where the closed templates hand down a
                      window of the frame ($w from hex digit $w0, see
                      there): a value that is the window's bytes at its
                      place is the frame's, found without copying the
                      frame; the window is asked first as it answers for
                      nearly every field of a body in the frame, and for
                      the field's @size bytes, which spares measuring the
                      value (one of another length is not those bytes, and
                      goes on to the frame);
     no-value-label   the label of a node with no value: its showname, else
                      its name; for an HTTP/2 header that refers to an
                      entry of HPACK's dynamic table (past the static
                      table's 61) which an earlier packet of the connection
                      set, and which tshark shows as "<unknown>", what it
                      refers to. -->
<!DOCTYPE xsl:stylesheet [
  <!ENTITY no-value-label "concat(substring(@showname, 1, $all * not($unresolved)),
        substring(@name, 1, $all * (string(@showname) = '' and not($unresolved))),
        substring(concat('Header: dynamic-table entry (index ', $unresolved, ') was set by an earlier packet'), 1, $all * boolean($unresolved)))">
  <!ENTITY unresolved-index "self::*[@name = 'http2.header'][field[@name = 'http2.header.name']/@show = '&lt;unknown&gt;']
        /field[@name = 'http2.header.index'][@show &gt; 61]/@show">
  <!ENTITY common-test "not(@unmaskedvalue) and substring-after(@showname, ': ') = @show[. != '']">
  <!ENTITY shown-common-test "substring-after(@showname, ': ') = @show[. != ''] and not(@unmaskedvalue | @hide[. = 'yes'])">
  <!ENTITY value-not-framed "$framed and string-length(@value) &gt; $value-max
        and @pos + @size &lt;= $frame-len
        and (2 * @pos + string-length(@value) &lt;= 512 and substring($frame-head, 2 * @pos + 1, string-length(@value)) != @value
             or 2 * @pos + string-length(@value) &gt; 512 and substring($frame-hex, 2 * @pos + 1, string-length(@value)) != @value)">
  <!ENTITY value-not-framed-in-window "$framed and substring($w, 2 * @pos - $w0 + 1, 2 * @size) != @value
        and string-length(@value) &gt; $value-max
        and @pos + @size &lt;= $frame-len
        and (2 * @pos + string-length(@value) &lt;= 512 and substring($frame-head, 2 * @pos + 1, string-length(@value)) != @value
             or 2 * @pos + string-length(@value) &gt; 512 and substring($frame-hex, 2 * @pos + 1, string-length(@value)) != @value)">
]>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
  <!-- ASCII output: every other character becomes a character reference.
       Chromium decodes an all-ASCII page into 8-bit strings throughout; one
       non-Latin-1 character (tshark's "..." marker on a cut label, say)
       turns its part of the page into 16-bit text, which parses measurably
       slower on pages with thousands of fields. -->
  <xsl:output method="html" encoding="US-ASCII" indent="no" doctype-system="about:legacy-compat"/>

  <!-- Hashes of the inline <script> and <style>, written by the build. -->
  <xsl:variable name="script-hash">@SCRIPT_HASH@</xsl:variable>
  <xsl:variable name="style-hash">@STYLE_HASH@</xsl:variable>

  <!-- Levels of the protocol of interest that start open. -->
  <xsl:param name="open-levels" select="2"/>
  <!-- An NGAP message of at most this many nodes starts open throughout:
       every IE's value, and the NAS message inside with its cause, read
       without a click. Larger ones open as other protocols do, which
       keeps their pages fast. -->
  <xsl:param name="ngap-open-max" select="400"/>

  <xsl:variable name="pkt" select="/pdml/packet[1]"/>

  <!-- Idiom: substring(x, 1, $all * c) is x when c holds and '' when it
       does not (XSLT 1.0 has no conditional expression). -->
  <xsl:variable name="all" select="1000000000"/>

  <!-- Lower layers that never count as the protocol of interest. -->
  <xsl:variable name="plumbing"> geninfo frame sll eth ethertype vlan ip ipv6 sctp udp tcp data _ws.malformed _ws.short _ws.unreassembled _ws.expert </xsl:variable>
  <xsl:variable name="focus"
      select="string($pkt/proto[not(@hide='yes')][not(contains($plumbing, concat(' ', @name, ' ')))][last()]/@name)"/>

  <!-- True when the transport hands the whole payload over in one field
       (tcp.payload, udp.payload): the frame's bytes are then all on the
       page once, and long values of the fields above need not repeat them. -->
  <xsl:variable name="payload"
      select="($pkt/proto[@name='tcp']/field[@name='tcp.payload'] | $pkt/proto[@name='udp']/field[@name='udp.payload'])[1]"/>
  <xsl:variable name="carried" select="boolean($payload)"/>
  <xsl:variable name="payload-pos" select="number($payload/@pos)"/>
  <xsl:variable name="payload-hex" select="string($payload/@value)"/>

  <!-- Bytes captured (the byte view cannot show more), else the length. -->
  <xsl:variable name="caplen-field" select="string(($pkt/proto[@name='geninfo']/field[@name='caplen'] | $pkt/proto[@name='frame']/field[@name='frame.cap_len'])[1]/@show)"/>
  <xsl:variable name="caplen" select="concat($caplen-field, substring($pkt/proto[@name='geninfo']/field[@name='len']/@show, 1, $all * ($caplen-field = '')))"/>
  <xsl:variable name="frame-len" select="number($caplen)"/>

  <!-- The frame's bytes, from the file pkt2html writes beside the capture
       (<frame link-header="16" length="L">hex</frame>, the link header
       followed by the datagram), CAP.frame.xml for the PDML's
       capture_file CAP. The PDML may be anyone's, and document() takes the
       name as a URI, so that name is read only when it is a local absolute
       path and names that very file: it starts with one slash (no scheme,
       no authority) and holds no #, ? or % (document() would open the part
       before a fragment or a query, whatever its name, and an escape can
       hide either, or a NUL that cuts the name short). Whoever runs
       xsltproc may name another file instead (frame-file), read as given
       when absolute. Anything else reads document(''), this stylesheet,
       which has no <frame>. Without a usable file the page rebuilds the
       frame from the fields' values. -->
  <xsl:param name="frame-file" select="''"/>
  <xsl:variable name="capture-frame-file" select="concat(/pdml/@capture_file, '.frame.xml')"/>
  <xsl:variable name="frame-path" select="concat(
      substring($frame-file, 1, $all * starts-with($frame-file, '/')),
      substring($capture-frame-file, 1, $all * ($frame-file = ''
          and starts-with($capture-frame-file, '/') and not(starts-with($capture-frame-file, '//'))
          and translate($capture-frame-file, '#?%', '') = $capture-frame-file)))"/>
  <xsl:variable name="frame-el" select="document($frame-path)/frame"/>
  <xsl:variable name="frame-raw" select="string($frame-el)"/>
  <!-- The file is used only when it is well formed and is this packet's:
       lower-case hex of the stated length, a link header inside it, the
       captured length, and the IPv4 header fields' bytes where PDML puts
       them (a file left from another packet fails these). An IP field is
       read from the file's first 512 hex digits when it lies in them,
       rather than from a copy of the whole file each (and so is a value
       there, see value-not-framed). translate() looks each character up
       in its list from the start, so the hex digits are listed most
       frequent first as they come in these packets (text bodies are
       mostly 2x-7x bytes): the order changes nothing but the cost. -->
  <xsl:variable name="frame-head" select="substring($frame-raw, 1, 512)"/>
  <xsl:variable name="framed" select="boolean($frame-el)
      and string-length($frame-raw) = 2 * $frame-el/@length
      and translate($frame-raw, '62307514edc9afb8', '') = ''
      and $frame-el/@link-header &gt;= 0 and $frame-el/@link-header &lt;= $frame-el/@length
      and (not($pkt) or $frame-el/@length = $frame-len
           and not($ip/field[not(@unmaskedvalue)][string-length(@value) = 2 * @size]
                            [2 * @pos + string-length(@value) &lt;= 512 and substring($frame-head, 2 * @pos + 1, string-length(@value)) != @value
                             or 2 * @pos + string-length(@value) &gt; 512 and substring($frame-raw, 2 * @pos + 1, string-length(@value)) != @value]))"/>
  <xsl:variable name="frame-hex" select="string($frame-el[$framed])"/>
  <!-- Bytes in front of the datagram (the cooked header pkt2html adds):
       the file says; without it, a Linux cooked header at the start. -->
  <xsl:variable name="link-len" select="sum($frame-el[$framed]/@link-header)
      + not($framed) * sum($pkt/proto[@name='sll'][@pos = 0]/@size)"/>

  <!-- Longest data-v written, in hex digits (page/dom.json's lengths,
       written in by the build): with the frame on the page, 8 bytes tell
       whether a field lies in it; without it, with the payload carried
       whole, 16 bytes are enough to place a field (see the field
       template). -->
  <xsl:variable name="frame-value-max" select="@length:framedValuePrefix@"/>
  <xsl:variable name="unframed-value-max" select="@length:valuePrefix@"/>
  <xsl:variable name="value-max" select="$framed * $frame-value-max + not($framed) * ($unframed-value-max + $all * not($carried))"/>

  <!-- The extra attributes of the node writer's most frequent kinds of
       node other than a plain field, made once: a protocol, General
       information (no display filter), a node with an empty value. -->
  <xsl:variable name="extras-tree"><x class="p"/><x data-x="" class="p"/><x data-s=""/><x data-s="" class="ok"/><x data-s="" class="c4xx"/><x data-s="" class="c5xx"/></xsl:variable>
  <xsl:variable name="proto-extra" select="exsl:node-set($extras-tree)/x[1]"/>
  <xsl:variable name="geninfo-extra" select="exsl:node-set($extras-tree)/x[2]"/>
  <xsl:variable name="no-show-extra" select="exsl:node-set($extras-tree)/x[3]"/>
  <!-- An HTTP/2 header line holding a :status of 2xx, 4xx, 5xx (see
       outcome). -->
  <xsl:variable name="status-extras" select="exsl:node-set($extras-tree)/x[position() &gt; 3]"/>

  <!-- Expert severities as tshark writes them, and the class each gets
       (also looked up by the word in an expert item's label). -->
  <xsl:variable name="sev-error" select="'8388608'"/>
  <xsl:variable name="sev-warning" select="'6291456'"/>
  <xsl:variable name="sev-note" select="'4194304'"/>
  <xsl:variable name="sev-chat" select="'2097152'"/>
  <xsl:variable name="sev-comment" select="'1048576'"/>
  <xsl:variable name="severity-classes" select="concat(' ', $sev-error, '=se ', $sev-warning, '=sw ', $sev-note, '=sn ',
      $sev-chat, '=sc ', $sev-comment, '=sc Error=se Warning=sw Note=sn Chat=sc Comment=sc ')"/>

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

  <!-- Every field name in the packet but General information's, once
       each (one attribute node per name). Walks that look for one rare
       name ask here first. One walk from the packet, less General
       information's few names: walking from each protocol instead makes
       libxml2 check every field of one against all those of the others. -->
  <xsl:variable name="field-names" select="set:distinct(set:difference($pkt/descendant::field/@name, $pkt/proto[@name = 'geninfo']/field/@name))"/>

  <xsl:variable name="ip" select="$pkt/proto[@name='ip' or @name='ipv6'][1]"/>
  <xsl:variable name="l4" select="$pkt/proto[@name='tcp' or @name='udp' or @name='sctp'][1]"/>
  <xsl:variable name="src-port" select="string($l4/field[@name=concat($l4/@name, '.srcport')]/@show)"/>
  <xsl:variable name="dst-port" select="string($l4/field[@name=concat($l4/@name, '.dstport')]/@show)"/>
  <xsl:variable name="src">
    <xsl:value-of select="$ip/field[@name='ip.src' or @name='ipv6.src']/@show"/>
    <xsl:if test="$src-port != ''"><xsl:value-of select="concat(':', $src-port)"/></xsl:if>
  </xsl:variable>
  <xsl:variable name="dst">
    <xsl:value-of select="$ip/field[@name='ip.dst' or @name='ipv6.dst']/@show"/>
    <xsl:if test="$dst-port != ''"><xsl:value-of select="concat(':', $dst-port)"/></xsl:if>
  </xsl:variable>

  <!-- One-line description of the message, e.g. "NGAP NGSetupRequest". -->
  <xsl:variable name="summary">
    <xsl:choose>
      <xsl:when test="not($pkt)">No packet matched</xsl:when>
      <xsl:when test="$focus = 'ngap'">
        <xsl:text>NGAP </xsl:text>
        <xsl:for-each select="$pkt/proto[@name='ngap']">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:choose>
            <xsl:when test="contains(@showname, '(')">
              <xsl:value-of select="substring-before(substring-after(@showname, '('), ')')"/>
            </xsl:when>
            <xsl:otherwise><xsl:value-of select="@showname"/></xsl:otherwise>
          </xsl:choose>
        </xsl:for-each>
        <xsl:variable name="nas-types">
          <xsl:call-template name="spellings"><xsl:with-param name="names" select="'nas-5gs.mm.message_type nas-5gs.sm.message_type'"/></xsl:call-template>
        </xsl:variable>
        <xsl:variable name="nas-list" select="string($nas-types)"/>
        <xsl:for-each select="$pkt/descendant::field[contains($nas-list, concat(' ', @name, ' '))]">
          <xsl:choose>
            <xsl:when test="position() = 1"> / NAS </xsl:when>
            <xsl:otherwise>, </xsl:otherwise>
          </xsl:choose>
          <xsl:call-template name="enum-text"/>
        </xsl:for-each>
      </xsl:when>
      <xsl:when test="$focus = 'pfcp'">
        <xsl:for-each select="$pkt/proto[@name='pfcp']">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:for-each select="field[@name='pfcp.msg_type']"><xsl:call-template name="enum-text"/></xsl:for-each>
          <xsl:for-each select="field[@name='pfcp.seid']"> (SEID <xsl:value-of select="@show"/>)</xsl:for-each>
        </xsl:for-each>
      </xsl:when>
      <xsl:when test="$focus = 'http2'">
        <xsl:text>HTTP/2 </xsl:text>
        <xsl:for-each select="$pkt/proto[@name='http2']/field[@name='http2.stream']">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:variable name="s" select="substring-after(@showname, 'Stream: ')"/>
          <xsl:choose>
            <xsl:when test="contains($s, ',')"><xsl:value-of select="substring-before($s, ',')"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
          </xsl:choose>
          <xsl:for-each select="field[@name='http2.streamid']">[<xsl:value-of select="@show"/>]</xsl:for-each>
          <xsl:variable name="tail" select="substring-after(substring-after($s, ', Length '), ', ')"/>
          <xsl:if test="$tail != ''"><xsl:value-of select="concat(' ', $tail)"/></xsl:if>
        </xsl:for-each>
      </xsl:when>
      <xsl:when test="$focus != ''">
        <xsl:for-each select="$pkt/proto[@name=$focus][last()]">
          <xsl:value-of select="concat(@showname, substring(@name, 1, $all * (string(@showname) = '')))"/>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>Packet</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <!-- "Message Type: PFCP Heartbeat Request (1)" gives "PFCP Heartbeat Request". -->
  <xsl:template name="enum-text">
    <xsl:variable name="t">
      <xsl:choose>
        <xsl:when test="contains(@showname, ': ')"><xsl:value-of select="substring-after(@showname, ': ')"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="@show"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="contains($t, ' (') and substring($t, string-length($t)) = ')'">
        <xsl:call-template name="before-last-paren"><xsl:with-param name="s" select="$t"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$t"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="before-last-paren">
    <xsl:param name="s"/>
    <xsl:variable name="rest" select="substring-after($s, ' (')"/>
    <xsl:value-of select="substring-before($s, ' (')"/>
    <xsl:if test="contains($rest, ' (')">
      <xsl:text> (</xsl:text>
      <xsl:call-template name="before-last-paren"><xsl:with-param name="s" select="$rest"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/">
    <html lang="en">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <meta http-equiv="Content-Security-Policy"
              content="default-src 'none'; script-src '{$script-hash}'; style-src '{$style-hash}'; base-uri 'none'; form-action 'none'"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <meta name="color-scheme" content="light dark"/>
        <title>
          <xsl:call-template name="failure-title"/>
          <xsl:value-of select="$summary"/>
          <xsl:if test="$pkt and string($src) != ''"><xsl:value-of select="concat(' &#x2014; ', $src, ' &#x2192; ', $dst)"/></xsl:if>
        </title>
        <xsl:call-template name="style"/>
      </head>
      <body>
        <xsl:choose>
          <xsl:when test="$pkt"><xsl:apply-templates select="$pkt"/></xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="no-packet"/>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="script"/>
      </body>
    </html>
  </xsl:template>

  <!-- The page when tshark's display filter kept no packet: which route
       pkt2html took (told by the capture's name, /tmp/ng*, /tmp/pf* or
       /tmp/hp*) and the packet's bytes when the frame file has them. -->
  <xsl:variable name="capture-name">
    <xsl:call-template name="after-last-slash"><xsl:with-param name="s" select="string(/pdml/@capture_file)"/></xsl:call-template>
  </xsl:variable>
  <xsl:variable name="route" select="concat(
      substring('NGAP, display filter ngap (interfaces N1 and N2)', 1, $all * starts-with($capture-name, 'ng')),
      substring('PFCP, display filter pfcp (interface N4)', 1, $all * starts-with($capture-name, 'pf')),
      substring('HTTP/2 on the given TCP port, display filter http2 (every other interface)', 1, $all * starts-with($capture-name, 'hp')))"/>

  <xsl:template name="after-last-slash">
    <xsl:param name="s"/>
    <xsl:choose>
      <xsl:when test="contains($s, '/')">
        <xsl:call-template name="after-last-slash"><xsl:with-param name="s" select="substring-after($s, '/')"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="no-packet">
    <header class="hd">
      <h1>No packet matched</h1>
      <p class="nm">The decoder produced no packet for this request: the display filter matched nothing,
        or the capture was empty. Check the interface type and port given for this packet
        (N1/N2 decode as NGAP, N4 as PFCP, other interfaces as HTTP/2 on the given TCP port).</p>
      <dl class="kv">
        <div><dt>Route tried</dt><dd id="routeTried">
          <xsl:value-of select="$route"/>
          <xsl:if test="$route = ''">unknown (the capture is not one pkt2html names)</xsl:if>
        </dd></div>
        <xsl:if test="/pdml/@capture_file"><div><dt>Capture</dt><dd><xsl:value-of select="/pdml/@capture_file"/></dd></div></xsl:if>
        <xsl:if test="/pdml/@creator"><div><dt>Decoder</dt><dd><xsl:value-of select="/pdml/@creator"/></dd></div></xsl:if>
        <xsl:if test="$framed">
          <div><dt>Datagram</dt><dd><xsl:value-of select="$frame-el/@length - $link-len"/> bytes</dd></div>
        </xsl:if>
      </dl>
    </header>
    <main>
      <xsl:if test="$framed">
        <section class="bp" aria-label="Packet bytes">
          <div id="byteView" class="hx" data-link="{$link-len}"></div>
          <code id="frameHex" class="fx"><xsl:value-of select="$frame-hex"/></code>
          <p class="nj">The byte view is drawn by the page script; allow JavaScript to see it.</p>
        </section>
      </xsl:if>
    </main>
  </xsl:template>

  <xsl:template match="packet">
    <xsl:variable name="frame" select="proto[@name='frame']"/>
    <!-- The packet itself when it has expert items, else nothing: walks
         over every node that only such a packet needs start from it. A
         malformed protocol is one of them, as tshark marks it with an
         expert item. -->
    <xsl:variable name="with-expert" select="self::*[$field-names[. = '_ws.expert.severity']]"/>
    <!-- Expert items in the packet, by severity. -->
    <xsl:variable name="severities" select="$with-expert/descendant::field[@name='_ws.expert.severity']"/>
    <xsl:variable name="n-err" select="count($severities[@show = $sev-error])"/>
    <xsl:variable name="n-warn" select="count($severities[@show = $sev-warning])"/>
    <xsl:variable name="n-note" select="count($severities[@show = $sev-note])"/>
    <xsl:variable name="n-chat" select="count($severities[@show = $sev-chat or @show = $sev-comment])"/>
    <header class="hd">
      <h1><xsl:value-of select="$summary"/></h1>
      <xsl:for-each select="($with-expert/descendant::proto[@name='_ws.malformed'][not(@hide='yes')])[1]">
        <p class="bn" role="alert">
          <b>Malformed packet.</b><xsl:text> </xsl:text>
          <bdi><xsl:value-of select="@showname"/></bdi>
          <xsl:for-each select=".//field[@name='_ws.expert.message'][1]">: <bdi><xsl:value-of select="@show"/></bdi></xsl:for-each>
        </p>
      </xsl:for-each>
      <xsl:call-template name="identifiers"/>
      <dl class="kv">
        <xsl:if test="string($src) != ''">
          <div><dt>Source</dt><dd><xsl:value-of select="$src"/></dd></div>
          <div><dt>Destination</dt><dd><xsl:value-of select="$dst"/></dd></div>
        </xsl:if>
        <!-- The arrival time as its label reads: tshark 4.6 writes the show
             value in ISO 8601, the label as older versions do. -->
        <xsl:variable name="time" select="$frame/field[@name='frame.time']"/>
        <div><dt>Captured</dt><dd><xsl:choose>
          <xsl:when test="contains($time/@showname, ': ')"><xsl:value-of select="substring-after($time/@showname, ': ')"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$time/@show"/></xsl:otherwise>
        </xsl:choose></dd></div>
        <div><dt>Length</dt><dd>
          <xsl:value-of select="$frame/field[@name='frame.len']/@show"/> bytes<xsl:if
            test="$ip/field[@name='ip.len']"> (IP <xsl:value-of select="$ip/field[@name='ip.len']/@show"/>)</xsl:if>
        </dd></div>
        <div><dt>Protocols</dt><dd><xsl:value-of select="$frame/field[@name='frame.protocols']/@show"/></dd></div>
        <div><dt>Expert</dt><dd class="ex">
          <xsl:if test="$n-err"><span class="se"><xsl:value-of select="$n-err"/> error<xsl:if test="$n-err != 1">s</xsl:if></span></xsl:if>
          <xsl:if test="$n-warn"><span class="sw"><xsl:value-of select="$n-warn"/> warning<xsl:if test="$n-warn != 1">s</xsl:if></span></xsl:if>
          <xsl:if test="$n-note"><span class="sn"><xsl:value-of select="$n-note"/> note<xsl:if test="$n-note != 1">s</xsl:if></span></xsl:if>
          <xsl:if test="$n-chat"><span class="sc"><xsl:value-of select="$n-chat"/> chat</span></xsl:if>
          <xsl:if test="not($n-err or $n-warn or $n-note or $n-chat)">none</xsl:if>
        </dd></div>
      </dl>
      <xsl:if test="following-sibling::packet">
        <p class="nm">The decoder produced <xsl:value-of select="count(../packet)"/> packets; this page shows the first.</p>
      </xsl:if>
    </header>
    <main class="mn">
      <div class="tb" role="toolbar" aria-label="Tree tools">
        <input id="search" type="search" placeholder="Search fields, values, filter names  ( / )" aria-label="Search fields" autocomplete="off" spellcheck="false"/>
        <span id="searchCount" class="qn" aria-live="polite"></span>
        <button type="button" id="searchPrevious" aria-label="Previous match">&#x2191;</button>
        <button type="button" id="searchNext" aria-label="Next match">&#x2193;</button>
        <span class="sp"></span>
        <button type="button" id="expandAll">Expand all</button>
        <button type="button" id="collapseAll">Collapse all</button>
      </div>
      <section class="tp" aria-label="Packet details">
        <div id="tree" class="t" data-len="{$caplen}" data-link="{$link-len}">
          <xsl:attribute name="data-types"><xsl:for-each select="$field-names"><xsl:call-template name="type"/></xsl:for-each></xsl:attribute>
          <xsl:apply-templates select="proto[not(@hide='yes')]">
            <xsl:with-param name="o" select="$open-levels"/>
            <xsl:with-param name="open" select="$open-levels &gt; 0"/>
          </xsl:apply-templates>
        </div>
      </section>
      <aside class="sd">
        <section id="panel" class="pn" aria-label="Selected field">
          <p id="selectedLabel" class="sl">Select a field to see its filter name, value and bytes.</p>
          <dl class="kv">
            <div><dt>Filter name</dt><dd><code id="selectedFilterName"></code></dd></div>
            <div><dt>Value</dt><dd><code id="selectedValue"></code><button type="button" id="copyValue" disabled="disabled">Copy value</button></dd></div>
            <div><dt>Display filter</dt><dd><code id="selectedFilter"></code><button type="button" id="copyFilter" disabled="disabled">Copy filter</button></dd></div>
            <div><dt>Bytes</dt><dd id="selectedBytes"></dd></div>
            <div><dt>Copy</dt><dd><button type="button" id="copyBytes" disabled="disabled">Bytes as hex</button><button type="button" id="copySubtree" disabled="disabled">Subtree as text</button><button type="button" id="copyLink" disabled="disabled">Link to field</button></dd></div>
            <div><dt>Subtree</dt><dd><button type="button" id="expandSubtree" disabled="disabled">Expand all below</button><button type="button" id="collapseSubtree" disabled="disabled">Collapse all below</button></dd></div>
          </dl>
          <p id="copyStatus" class="cs" role="status"></p>
        </section>
        <section class="bp" aria-label="Packet bytes">
          <p class="bh"><button type="button" id="copyHexDump">Copy hex dump</button></p>
          <div id="byteView" class="hx"></div>
          <xsl:if test="$framed"><code id="frameHex" class="fx"><xsl:value-of select="$frame-hex"/></code></xsl:if>
          <p class="nj">The byte view is drawn by the page script; allow JavaScript to see it.</p>
        </section>
      </aside>
    </main>
  </xsl:template>

  <!-- One tree node per proto or field; nodes with visible children are
       <tree-node> (its label a <tree-label>, then its children, folded by
       the page script through the open attribute), the others <div>. $o
       counts the levels of the protocol of interest still to open, and $open says whether this node starts open: its parent opens
       it while levels remain, and also when it was open itself and this is
       its one child with children, so that a run of single branches opens
       down to the first interesting level. $away is true below a node that
       ends past the frame: such a node and everything in it were decoded
       from another buffer (a reassembled or decompressed body), so they
       can never be the frame's bytes, and their fields carry no data-v
       beyond what a hex show value needs.

       One template writes every node: "node", which is also the template
       of the most frequent kind, the common field (see the common-test
       entity). The proto and other field templates work out what differs
       for their kinds of node and call it by name. That holds where nodes
       open, near the top of the tree. Once a node's children start
       closed, so does everything below them, and most of a large packet
       is such a closed subtree: there the children are walked in mode
       "closed" (or "closed-away" past the frame), whose one template per
       mode writes the common field and a field with no value itself, as
       "node" writes them, and sends every other field to field-other with
       $o 0, $open false and $away set (see there). libxslt handles each
       declared param on every call, passed or not, which on a body of
       thousands of fields cost more than writing the nodes: the template
       past the frame declares none, the one in the frame only its window.

       The attributes, classes and ids the page script reads, and what
       each holds, are in page/dom.json (the build checks this file
       against it).

       The frequent kinds of node are written with attribute value
       templates and select expressions only: xsl:attribute with content
       and variables with content build result tree fragments per node,
       which is what makes libxslt slow on bodies with thousands of
       fields. Only the rarer fields of the field-other template build one. -->
  <xsl:template match="proto">
    <xsl:param name="o" select="0"/>
    <xsl:param name="open" select="false()"/>
    <xsl:param name="away" select="false()"/>
    <xsl:variable name="whole" select="parent::packet and @name = 'ngap' and $focus = 'ngap'
        and count(descendant::*[not(@hide='yes')]) &lt;= $ngap-open-max"/>
    <xsl:call-template name="node">
      <!-- Of the top-level protocols only the protocol of interest opens. -->
      <xsl:with-param name="o" select="$o * (not(parent::packet) or @name = $focus) + 1000 * $whole"/>
      <xsl:with-param name="open" select="$open and (not(parent::packet) or @name = $focus)"/>
      <xsl:with-param name="away" select="$away"/>
      <xsl:with-param name="label" select="concat(@showname, substring(@name, 1, $all * (string(@showname) = '')))"/>
      <!-- General information is no display filter field. -->
      <xsl:with-param name="extra" select="$proto-extra[current()/@name != 'geninfo'] | $geninfo-extra[current()/@name = 'geninfo']"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="field" name="field">
    <xsl:param name="o" select="0"/>
    <xsl:param name="open" select="false()"/>
    <xsl:param name="away" select="false()"/>
    <xsl:choose>
      <!-- A node with no value (an object, a stream, a group): its label
           is all there is, and data-s says the value is empty. PFCP IEs
           are such nodes; they open by their own rule. -->
      <xsl:when test="string(@show) = '' and not(@unmaskedvalue) and @name != '_ws.expert' and $focus != 'pfcp'">
        <!-- An HTTP/2 header line "Header: :status: 404 Not Found" takes
             its status's class: the first digit, 2, 4 or 5. -->
        <xsl:variable name="status" select="substring(self::*[@name = 'http2.header']/field[@name = 'http2.headers.status']/@show, 1, 1)"/>
        <xsl:variable name="classed" select="$status != '' and contains('245', $status)"/>
        <xsl:variable name="unresolved" select="&unresolved-index;"/>
        <xsl:call-template name="node">
          <xsl:with-param name="o" select="$o"/>
          <xsl:with-param name="open" select="$open"/>
          <xsl:with-param name="away" select="$away"/>
          <xsl:with-param name="label" select="&no-value-label;"/>
          <xsl:with-param name="extra" select="$no-show-extra[not($classed)] | $status-extras[$classed][string-length(substring-before('245', $status)) + 1]"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="field-other">
          <xsl:with-param name="o" select="$o"/>
          <xsl:with-param name="open" select="$open"/>
          <xsl:with-param name="away" select="$away"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- General information: what tshark knows of the record rather than a
       dissected field. Its names are no display filter fields, so each
       row carries the frame.* filter that matches (data-x, empty when the
       value is not a number), and its label shows the value. -->
  <xsl:template match="proto[@name='geninfo']/field" priority="1">
    <xsl:variable name="filter" select="concat(
        substring('frame.number == ', 1, 100 * (@name = 'num')),
        substring('frame.len == ', 1, 100 * (@name = 'len')),
        substring('frame.cap_len == ', 1, 100 * (@name = 'caplen')))"/>
    <div data-f="{@name}" data-p="{@pos} {@size}">
      <xsl:attribute name="data-x">
        <xsl:choose>
          <xsl:when test="@name = 'timestamp' and number(@value) = number(@value)"><xsl:value-of select="concat('frame.time_epoch == ', @value)"/></xsl:when>
          <xsl:when test="$filter != '' and number(@show) = number(@show)"><xsl:value-of select="concat($filter, @show)"/></xsl:when>
        </xsl:choose>
      </xsl:attribute>
      <xsl:value-of select="@showname"/>
      <xsl:if test="string(@show) != '' and not(contains(@showname, ': '))"><xsl:value-of select="concat(': ', @show)"/></xsl:if>
    </div>
  </xsl:template>

  <!-- Every other field: bit fields, values shown only in part or not in
       the label, quotes in the value, expert items, empty values. -->
  <xsl:template name="field-other">
    <xsl:param name="o"/>
    <xsl:param name="open"/>
    <xsl:param name="away"/>
    <!-- PFCP: a grouped IE (Create PDR, PDI, Create FAR, ...), an F-TEID,
         F-SEID or UE IP address opens at any depth; other IEs, and flag
         fields whose children are all bits, stay folded. -->
    <xsl:variable name="pfcp-ie" select="$focus = 'pfcp' and @name = '' and field[@name = 'pfcp.ie_type']"/>
    <!-- Whether the node starts open, after those rules. -->
    <xsl:variable name="pfcp-open" select="$open and not($pfcp-ie) and not($focus = 'pfcp' and not(*[not(@hide='yes')][not(@unmaskedvalue)]))
        or $pfcp-ie and (field[@name = ''] or contains(' 21 57 93 ', concat(' ', field[@name = 'pfcp.ie_type']/@show, ' ')))"/>
    <!-- Label: showname, else show, else the filter name (the show value
         as a node the predicate leaves out when there is a showname, so
         that a body's worth of it is not copied for nothing). -->
    <xsl:variable name="label" select="concat(@showname,
        @show[string(../@showname) = ''],
        substring(@name, 1, $all * (string(@showname) = '' and string(@show) = '')))"/>
    <!-- The value: the unmasked bytes of a bit field, else the bytes. Kept
         as the attribute node and its length as a number: these fields
         include payloads and bodies of tens of kilobytes, and libxslt
         copies a string variable at every use, and walks a string
         character by character for string-length() and for substring()
         up to where it starts. -->
    <xsl:variable name="v" select="@unmaskedvalue | @value[not(../@unmaskedvalue)]"/>
    <xsl:variable name="v-len" select="string-length($v)"/>
    <xsl:variable name="show-len" select="string-length(@show)"/>
    <!-- A label that ends in ": <show>" is longer than the show value:
         tested first, it spares copying a long show value tshark cut the
         label of. -->
    <xsl:variable name="show-in-label" select="$show-len != 0 and string-length(@showname) &gt; $show-len
        and substring-after(@showname, ': ') = @show"/>
    <xsl:variable name="quoted" select="not($show-in-label) and contains(@show, '&quot;')"/>
    <!-- A show value that is the colon-separated hex of the value: the
         same length, and the same bytes at both ends (comparing it whole
         means translating a body's worth of text, which cost more than
         the rest of the page). -->
    <xsl:variable name="hex" select="not($show-in-label) and not($quoted) and $v-len &gt;= 4
        and $show-len = $v-len * 1.5 - 1
        and substring(@show, 1, 5) = concat(substring($v, 1, 2), ':', substring($v, 3, 2))
        and substring(@show, $show-len - 4) = concat(substring($v, $v-len - 3, 2), ':', substring($v, $v-len - 1))"/>
    <!-- Where the page can read the field's bytes from the frame it gets
         a prefix of the value only. -->
    <xsl:variable name="in-frame" select="$framed and not($away)"/>
    <!-- Long byte strings shown as hex (payloads, bodies) keep their first
         16 bytes in data-v. When they are the transport payload's bytes at
         their offset (an HTTP/2 DATA frame, say) the page reads the rest
         from the frame; otherwise the whole hex goes into a hidden text
         node, which Chromium reads far faster than a long attribute. -->
    <xsl:variable name="long" select="$hex and $v-len &gt; 64 and not($in-frame)"/>
    <xsl:variable name="long-hex" select="$long and not(not($away) and $carried and count(. | $payload) != 1 and @pos &gt;= $payload-pos
        and substring($payload-hex, 2 * (@pos - $payload-pos) + 1, $v-len) = $v)"/>
    <!-- How many hex digits of the value go in data-v: a prefix where the
         page reads the bytes from the frame, all of them where the frame's
         bytes there are not the value; otherwise as described above, and
         inside a node past the frame only a hex show value's. -->
    <xsl:variable name="value-room" select="$in-frame * $frame-value-max
        + $all * ($in-frame and $v-len &gt; $frame-value-max
                  and @pos + @size &lt;= $frame-len
                  and (2 * @pos + $v-len &lt;= 512 and substring($frame-head, 2 * @pos + 1, $v-len) != $v
                       or 2 * @pos + $v-len &gt; 512 and substring($frame-hex, 2 * @pos + 1, $v-len) != $v))
        + not($in-frame) * ($unframed-value-max + $all * ((not($carried) or $hex) and not($long))) * (not($away) or $hex)"/>
    <!-- Expert items carry their severity as a class: from the severity
         field, else from the "(Error/...)" in the label. -->
    <xsl:variable name="severity" select="string(field[@name='_ws.expert.severity']/@show)"/>
    <xsl:variable name="severity-word" select="substring-before(substring-after(@showname, '('), '/')"/>
    <xsl:variable name="class" select="substring(concat(
        substring-before(substring-after($severity-classes, concat(' ', $severity, '=')), ' '),
        substring-before(substring-after($severity-classes, concat(' ', $severity-word, '=')), ' '),
        'sc'), 1, 2 * (@name = '_ws.expert'))"/>
    <xsl:variable name="extra">
      <x>
        <xsl:if test="$class != ''"><xsl:attribute name="class"><xsl:value-of select="$class"/></xsl:attribute></xsl:if>
        <!-- A cause or an outcome carries its class (see outcome); a
             cheap test of the name first, as this runs for every field
             of this kind. -->
        <xsl:if test="contains(@name, 'cause') or contains(@name, 'message_type') or @name = 'ngap.NGAP_PDU' or ../@name = 'ngap.Cause'
            or $pfcp-ie and field[@name = 'pfcp.cause']">
          <xsl:variable name="outcome"><xsl:call-template name="outcome"/></xsl:variable>
          <xsl:if test="$outcome != ''"><xsl:attribute name="class"><xsl:value-of select="$outcome"/></xsl:attribute></xsl:if>
        </xsl:if>
        <!-- data-h for a hex show value, data-s for a show value the
             label does not end in (and that has no quote). -->
        <xsl:if test="$hex"><xsl:attribute name="data-h"/></xsl:if>
        <xsl:if test="not($hex or $show-in-label or $quoted)"><xsl:attribute name="data-s"><xsl:value-of select="@show"/></xsl:attribute></xsl:if>
        <xsl:if test="$quoted"><i class="s"><xsl:value-of select="@show"/></i></xsl:if>
        <xsl:if test="$long-hex"><i class="x"><xsl:value-of select="$v"/></i></xsl:if>
      </x>
    </xsl:variable>
    <xsl:call-template name="node">
      <xsl:with-param name="o" select="$o"/>
      <xsl:with-param name="away" select="$away"/>
      <xsl:with-param name="open" select="$pfcp-open"/>
      <xsl:with-param name="label" select="$label"/>
      <xsl:with-param name="data-v" select="substring($v, 1, $value-room)"/>
      <xsl:with-param name="extra" select="exsl:node-set($extra)/x"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The node writer, and the template of the common field where nodes
       open. $open: whether a node with children starts open; $label: its
       text (by default the showname); $data-v: hex for data-v (by default
       the value's first $value-max digits, or all of them when
       value-not-framed holds; none past the frame); $extra: what only
       some nodes have, as an element <x> whose attributes (class, data-x,
       data-h, data-s) go on the node and whose children (the show value in
       a hidden <i class="s">, the whole hex in a hidden <i class="x">) go
       after its label. The rarer kinds pass what differs rather than
       declaring params of their own here, for libxslt's cost per declared
       param. Its children start open, with $o and $open, or are walked as
       a closed subtree. -->
  <xsl:template match="field[&common-test;]" name="node">
    <xsl:param name="o" select="0"/>
    <xsl:param name="open" select="false()"/>
    <xsl:param name="away" select="false()"/>
    <xsl:param name="label" select="@showname"/>
    <xsl:param name="data-v" select="substring(@value, 1, $value-max * not($away) + $all * (not($away) and &value-not-framed;))"/>
    <xsl:param name="extra"/>
    <xsl:variable name="kids" select="*[not(@hide='yes')]"/>
    <xsl:choose>
      <xsl:when test="$kids">
        <tree-node data-f="{@name}" data-p="{@pos} {@size}">
          <xsl:if test="$open"><xsl:attribute name="open"/></xsl:if>
          <xsl:if test="$data-v != ''"><xsl:attribute name="data-v"><xsl:value-of select="$data-v"/></xsl:attribute></xsl:if>
          <xsl:if test="$extra"><xsl:copy-of select="$extra/@*"/></xsl:if>
          <tree-label><xsl:value-of select="$label"/><xsl:if test="$extra"><xsl:copy-of select="$extra/*"/></xsl:if></tree-label>
          <xsl:variable name="kids-away" select="$away or @pos + @size &gt; $frame-len"/>
          <xsl:choose>
            <!-- General information's fields have a template of their own. -->
            <xsl:when test="self::proto[@name = 'geninfo']"><xsl:apply-templates select="$kids"/></xsl:when>
            <xsl:when test="$o &gt; 1 or $open and count($kids[*[not(@hide='yes')]]) = 1">
              <xsl:apply-templates select="$kids">
                <xsl:with-param name="o" select="$o - 1"/>
                <xsl:with-param name="open" select="true()"/>
                <xsl:with-param name="away" select="$kids-away"/>
              </xsl:apply-templates>
            </xsl:when>
            <xsl:when test="$kids-away"><xsl:apply-templates select="$kids" mode="closed-away"/></xsl:when>
            <xsl:otherwise><xsl:apply-templates select="$kids" mode="closed"/></xsl:otherwise>
          </xsl:choose>
        </tree-node>
      </xsl:when>
      <xsl:otherwise>
        <div data-f="{@name}" data-p="{@pos} {@size}">
          <xsl:if test="$data-v != ''"><xsl:attribute name="data-v"><xsl:value-of select="$data-v"/></xsl:attribute></xsl:if>
          <xsl:if test="$extra"><xsl:copy-of select="$extra/@*"/></xsl:if>
          <xsl:value-of select="$label"/><xsl:if test="$extra"><xsl:copy-of select="$extra/*"/></xsl:if>
        </div>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Closed subtrees (see above), in the frame ("closed") and past it
       ("closed-away"): one template a mode for every field, which tells the
       kinds apart in a choose, and takes every child, hidden ones included
       (they write nothing): a match pattern with a predicate costs libxslt
       more than the same test in a choose (it first counts the node's place
       among its siblings), and filtering the children costs a test of each
       child on top of its own. The common field and a field with no value
       are written here as "node" would write them with $open false; every
       other field goes to field-other, as the field template sends it.

       In the frame, a value longer than the prefix data-v keeps is checked
       against the frame's bytes at its place (value-not-framed). Checking
       it against $frame-hex copies the whole frame, which on a body of
       thousands of fields cost more than all the rest of the page; so each
       node hands its children a window, $w: hex known to be the frame's
       bytes from hex digit $w0 on (its own value once checked, or the part
       of its own window under its place). A child whose value is those
       bytes of the window is the frame's; only one that is not, or lies
       outside the window, is checked against the whole frame. $w0 is where
       substring() starts a value of the node's @pos, rounded as it rounds,
       so that the window never puts a child's bytes one digit off. -->
  <xsl:template match="field" mode="closed">
    <xsl:param name="w" select="''"/>
    <xsl:param name="w0" select="0"/>
    <xsl:choose>
      <xsl:when test="&shown-common-test;">
        <xsl:choose>
          <xsl:when test="*[not(@hide='yes')][1]">
            <xsl:choose>
              <xsl:when test="&value-not-framed-in-window;">
                <tree-node data-f="{@name}" data-p="{@pos} {@size}" data-v="{@value}">
                  <tree-label><xsl:value-of select="@showname"/></tree-label>
                  <xsl:apply-templates select="*" mode="closed"/>
                </tree-node>
              </xsl:when>
              <!-- A value long enough to have been checked, and found the
                   frame's bytes, is its children's window (unless the node
                   ends past the frame; without the frame no window is
                   read). -->
              <xsl:when test="string-length(@value) &gt; $value-max">
                <tree-node data-f="{@name}" data-p="{@pos} {@size}" data-v="{substring(@value, 1, $value-max)}">
                  <tree-label><xsl:value-of select="@showname"/></tree-label>
                  <xsl:choose>
                    <xsl:when test="@pos + @size &gt; $frame-len"><xsl:apply-templates select="*" mode="closed-away"/></xsl:when>
                    <xsl:otherwise>
                      <xsl:apply-templates select="*" mode="closed">
                        <xsl:with-param name="w" select="string(@value)"/>
                        <xsl:with-param name="w0" select="round(2 * @pos + 1) - 1"/>
                      </xsl:apply-templates>
                    </xsl:otherwise>
                  </xsl:choose>
                </tree-node>
              </xsl:when>
              <xsl:when test="@value != ''">
                <tree-node data-f="{@name}" data-p="{@pos} {@size}" data-v="{substring(@value, 1, $value-max)}">
                  <tree-label><xsl:value-of select="@showname"/></tree-label>
                  <xsl:call-template name="closed-kids"><xsl:with-param name="w" select="$w"/><xsl:with-param name="w0" select="$w0"/></xsl:call-template>
                </tree-node>
              </xsl:when>
              <xsl:otherwise>
                <tree-node data-f="{@name}" data-p="{@pos} {@size}">
                  <tree-label><xsl:value-of select="@showname"/></tree-label>
                  <xsl:call-template name="closed-kids"><xsl:with-param name="w" select="$w"/><xsl:with-param name="w0" select="$w0"/></xsl:call-template>
                </tree-node>
              </xsl:otherwise>
            </xsl:choose>
          </xsl:when>
          <xsl:when test="@value != ''">
            <div data-f="{@name}" data-p="{@pos} {@size}" data-v="{substring(@value, 1, $value-max + $all * (&value-not-framed-in-window;))}"><xsl:value-of select="@showname"/></div>
          </xsl:when>
          <xsl:otherwise>
            <div data-f="{@name}" data-p="{@pos} {@size}"><xsl:value-of select="@showname"/></div>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:when test="@hide = 'yes'"/>
      <!-- A node with no value, as the field template writes it. -->
      <xsl:when test="string(@show) = '' and not(@unmaskedvalue) and @name != '_ws.expert' and $focus != 'pfcp'">
        <xsl:variable name="status" select="substring(self::*[@name = 'http2.header']/field[@name = 'http2.headers.status']/@show, 1, 1)"/>
        <xsl:variable name="class" select="concat(substring('ok', 1, 2 * ($status = '2')), substring('c4xx', 1, 4 * ($status = '4')), substring('c5xx', 1, 4 * ($status = '5')))"/>
        <xsl:variable name="unresolved" select="&unresolved-index;"/>
        <xsl:variable name="label" select="&no-value-label;"/>
        <xsl:choose>
          <xsl:when test="*[not(@hide='yes')][1]">
            <tree-node data-f="{@name}" data-p="{@pos} {@size}">
              <xsl:if test="@value != ''"><xsl:attribute name="data-v"><xsl:value-of select="substring(@value, 1, $value-max + $all * (&value-not-framed-in-window;))"/></xsl:attribute></xsl:if>
              <xsl:attribute name="data-s"/>
              <xsl:if test="$class != ''"><xsl:attribute name="class"><xsl:value-of select="$class"/></xsl:attribute></xsl:if>
              <tree-label><xsl:value-of select="$label"/></tree-label>
              <xsl:call-template name="closed-kids">
                <!-- Its own part of the window, when the window starts
                     before it (a part cut short at the window's end still
                     starts where it says). -->
                <xsl:with-param name="w" select="substring($w, 2 * @pos - $w0 + 1, 2 * @size * (2 * @pos &gt;= $w0))"/>
                <xsl:with-param name="w0" select="round(2 * @pos + 1) - 1"/>
              </xsl:call-template>
            </tree-node>
          </xsl:when>
          <xsl:otherwise>
            <div data-f="{@name}" data-p="{@pos} {@size}">
              <xsl:if test="@value != ''"><xsl:attribute name="data-v"><xsl:value-of select="substring(@value, 1, $value-max + $all * (&value-not-framed-in-window;))"/></xsl:attribute></xsl:if>
              <xsl:attribute name="data-s"/>
              <xsl:if test="$class != ''"><xsl:attribute name="class"><xsl:value-of select="$class"/></xsl:attribute></xsl:if>
              <xsl:value-of select="$label"/>
            </div>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="field-other">
          <xsl:with-param name="o" select="0"/>
          <xsl:with-param name="open" select="false()"/>
          <xsl:with-param name="away" select="false()"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The children of a closed node in the frame, with the window $w from
       $w0: past the frame when the node ends past it. -->
  <xsl:template name="closed-kids">
    <xsl:param name="w"/>
    <xsl:param name="w0"/>
    <xsl:choose>
      <xsl:when test="@pos + @size &gt; $frame-len"><xsl:apply-templates select="*" mode="closed-away"/></xsl:when>
      <xsl:otherwise>
        <xsl:apply-templates select="*" mode="closed">
          <xsl:with-param name="w" select="$w"/>
          <xsl:with-param name="w0" select="$w0"/>
        </xsl:apply-templates>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Past the frame nothing has a data-v but a hex show value's (see
       field-other), and a field with no value is written with data-s=""
       whatever it holds (in PFCP it goes through the field template, for
       the IEs' own opening rule). -->
  <xsl:template match="field" mode="closed-away">
    <xsl:choose>
      <xsl:when test="&shown-common-test;">
        <xsl:choose>
          <xsl:when test="*[not(@hide='yes')][1]">
            <tree-node data-f="{@name}" data-p="{@pos} {@size}">
              <tree-label><xsl:value-of select="@showname"/></tree-label>
              <xsl:apply-templates select="*" mode="closed-away"/>
            </tree-node>
          </xsl:when>
          <xsl:otherwise>
            <div data-f="{@name}" data-p="{@pos} {@size}"><xsl:value-of select="@showname"/></div>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:when test="@hide = 'yes'"/>
      <xsl:when test="string(@show) = '' and not(@unmaskedvalue) and @name != '_ws.expert' and $focus != 'pfcp'">
        <xsl:choose>
          <xsl:when test="*[not(@hide='yes')][1]">
            <tree-node data-f="{@name}" data-p="{@pos} {@size}" data-s="">
              <tree-label><xsl:value-of select="concat(@showname, substring(@name, 1, $all * (string(@showname) = '')))"/></tree-label>
              <xsl:apply-templates select="*" mode="closed-away"/>
            </tree-node>
          </xsl:when>
          <xsl:otherwise>
            <div data-f="{@name}" data-p="{@pos} {@size}" data-s=""><xsl:value-of select="concat(@showname, substring(@name, 1, $all * (string(@showname) = '')))"/></div>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="field-other">
          <xsl:with-param name="o" select="0"/>
          <xsl:with-param name="open" select="false()"/>
          <xsl:with-param name="away" select="true()"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Every other kind of node in a closed subtree: a protocol, an
       unexpected element (a hidden one writes nothing). -->
  <xsl:template match="*" mode="closed">
    <xsl:if test="not(@hide = 'yes')">
      <xsl:apply-templates select=".">
        <xsl:with-param name="o" select="0"/>
      </xsl:apply-templates>
    </xsl:if>
  </xsl:template>

  <xsl:template match="*" mode="closed-away">
    <xsl:if test="not(@hide = 'yes')">
      <xsl:apply-templates select=".">
        <xsl:with-param name="o" select="0"/>
        <xsl:with-param name="away" select="true()"/>
      </xsl:apply-templates>
    </xsl:if>
  </xsl:template>

  <!-- Anything else in a packet, proto or field: tshark writes no such
       element today. Shown, not dropped, so the page never hides part of
       what the decoder said. -->
  <xsl:template match="*">
    <div class="uk" data-f="" data-p="">
      <xsl:value-of select="concat('Unexpected PDML element &lt;', name(), '&gt;')"/>
      <xsl:for-each select="@*"><xsl:value-of select="concat(' ', name(), '=&quot;', ., '&quot;')"/></xsl:for-each>
    </div>
  </xsl:template>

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

  <!-- A failure leads the page title, so that it shows on a tab and in a
       list of pages: the last value of the header whose class says
       something failed (a cause comes after the message it explains),
       as "Failed: Semantically incorrect message (95)", "Client error:
       404" or "Server error: 503", and a dash. -->
  <xsl:template name="failure-title">
    <xsl:for-each select="(exsl:node-set($identifier-rows)//span[contains(concat(@class, ' '), ' fail ') or contains(@class, ' c4xx') or contains(@class, ' c5xx')])[last()]">
      <xsl:value-of select="concat(substring('Failed', 1, 6 * contains(concat(@class, ' '), ' fail ')),
          substring('Client error', 1, 12 * contains(@class, ' c4xx')), substring('Server error', 1, 12 * contains(@class, ' c5xx')),
          ': ', ., ' &#x2014; ')"/>
    </xsl:for-each>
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
       status carries its class (see outcome). -->
  <xsl:template name="id-link">
    <xsl:param name="text">
      <xsl:call-template name="id-value"/>
    </xsl:param>
    <xsl:variable name="outcome"><xsl:call-template name="outcome"/></xsl:variable>
    <span class="{concat('il', substring(' ', 1, string-length($outcome)), $outcome)}" data-f="{@name}" data-p="{@pos} {@size}"><xsl:value-of select="$text"/></span>
  </xsl:template>

  <!-- The class of the context field when it is a cause or a status:
       "ok" success, "fail" failure or reject, "c4xx" and "c5xx" HTTP
       client and server errors; nothing for any other field.
       - PFCP cause, and the Cause IE that holds it: 1 to 63 accept the
         request, 64 and up reject it.
       - NAS: every 5GMM and 5GSM cause (each says why something was
         refused), and the reject and failure messages.
       - NGAP: the PDU and the message of a successful or unsuccessful
         outcome, and a cause in an unsuccessful outcome or in a list or
         transfer of what failed (a release's "user inactivity" is a
         reason, not a failure, and stays unmarked).
       - HTTP/2 :status, and the status member of problem details (by
         the number it holds), by their first digit (1xx and 3xx
         unmarked). -->
  <xsl:template name="outcome">
    <xsl:variable name="rest" select="substring-after(@name, '.')"/>
    <xsl:choose>
      <xsl:when test="@name = 'pfcp.cause' and number(@show) &gt; 0">
        <xsl:value-of select="concat(substring('ok', 1, 2 * (@show &lt; 64)), substring('fail', 1, 4 * (@show &gt;= 64)))"/>
      </xsl:when>
      <!-- The Cause IE, which PFCP pages show folded, as its cause. -->
      <xsl:when test="@name = '' and field[@name = 'pfcp.cause']">
        <xsl:for-each select="field[@name = 'pfcp.cause'][1]"><xsl:call-template name="outcome"/></xsl:for-each>
      </xsl:when>
      <xsl:when test="starts-with(@name, 'nas') and ($rest = 'mm.5gmm_cause' or $rest = 'sm.5gsm_cause')">fail</xsl:when>
      <xsl:when test="starts-with(@name, 'nas') and ($rest = 'mm.message_type' or $rest = 'sm.message_type')
          and (contains(translate(@showname, 'RF', 'rf'), 'reject') or contains(translate(@showname, 'RF', 'rf'), 'failure'))">fail</xsl:when>
      <xsl:when test="@name = 'ngap.NGAP_PDU'">
        <xsl:value-of select="concat(substring('ok', 1, 2 * (@show = '1')), substring('fail', 1, 4 * (@show = '2')))"/>
      </xsl:when>
      <xsl:when test="../../@name = 'ngap.successfulOutcome_element'">ok</xsl:when>
      <xsl:when test="../../@name = 'ngap.unsuccessfulOutcome_element'">fail</xsl:when>
      <xsl:when test="../@name = 'ngap.Cause' and ancestor::field[@name = 'ngap.unsuccessfulOutcome_element' or contains(@name, 'Fail')]">fail</xsl:when>
      <xsl:when test="@name = 'http2.headers.status' or @name = 'json.member' and @show = 'status'">
        <xsl:variable name="status" select="concat(@show[../@name = 'http2.headers.status'], field[@name = 'json.value.number']/@show)"/>
        <xsl:value-of select="concat(substring('ok', 1, 2 * starts-with($status, '2')),
            substring('c4xx', 1, 4 * starts-with($status, '4')), substring('c5xx', 1, 4 * starts-with($status, '5')))"/>
      </xsl:when>
    </xsl:choose>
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
        <xsl:with-param name="set" select="$pkt/descendant::proto[@name='json']/field[@name='json.object']/field[@name = current()/@names][@show = 'title' or @show = 'status' or @show = 'cause']"/>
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

  <!-- The page's style and script: stylesheet/page.css and the modules of
       stylesheet/page/ bundled into one script, put in by the build. -->
  <xsl:template name="style">
<style>@PAGE_STYLE@</style>
  </xsl:template>

  <xsl:template name="script">
<script>@PAGE_SCRIPT@</script>
  </xsl:template>

  <!-- The field type table (stylesheet/field_types.xml), put in by the build. -->
  <xsl:variable name="field-types">@FIELD_TYPES@</xsl:variable>

  <!-- The header identifier table (stylesheet/identifiers.xml), put in by
       the build. -->
  <xsl:variable name="identifier-table">@IDENTIFIERS@</xsl:variable>
</xsl:stylesheet>
