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
    allowed by hash in the Content-Security-Policy below. After editing
    either block run `node stylesheet/update-csp-hashes.mjs`.
  The page script builds the byte view, the selected-field panel, search,
  keyboard navigation and JSON views from the data-* attributes; without
  JavaScript the tree still reads and folds through <details>/<summary>.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <!-- ASCII output: every other character becomes a character reference.
       Chromium decodes an all-ASCII page into 8-bit strings throughout; one
       non-Latin-1 character (tshark's "..." marker on a cut label, say)
       turns its part of the page into 16-bit text, which parses measurably
       slower on pages with thousands of fields. -->
  <xsl:output method="html" encoding="US-ASCII" indent="no" doctype-system="about:legacy-compat"/>

  <!-- Hashes of the inline <script> and <style> below, rewritten by
       stylesheet/update-csp-hashes.mjs. -->
  <xsl:variable name="script-hash">sha256-dMiwwu2vwq7bZOcyKXuauQ9lvq/23IhoWDKTXSbyF58=</xsl:variable>
  <xsl:variable name="style-hash">sha256-hVmYe1vVAFey9mh52zfGa0sx4Y0Igvc+8WT3TcpSiM0=</xsl:variable>

  <!-- Levels of the protocol of interest that start open. -->
  <xsl:param name="open-levels" select="2"/>

  <xsl:variable name="pkt" select="/pdml/packet[1]"/>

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

  <!-- Longest data-v written: with the payload carried whole, 16 bytes
       are enough to place a field (see the field template). -->
  <xsl:variable name="value-max" select="32 + 1000000000 * not($carried)"/>

  <!-- Bytes captured (the byte view cannot show more), else the length. -->
  <xsl:variable name="caplen-field" select="string(($pkt/proto[@name='geninfo']/field[@name='caplen'] | $pkt/proto[@name='frame']/field[@name='frame.cap_len'])[1]/@show)"/>
  <xsl:variable name="caplen" select="concat($caplen-field, substring($pkt/proto[@name='geninfo']/field[@name='len']/@show, 1, 1000 * ($caplen-field = '')))"/>
  <xsl:variable name="frame-len" select="number($caplen)"/>

  <xsl:key name="severity" match="field[@name='_ws.expert.severity']" use="@show"/>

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
        <xsl:for-each select="$pkt//field[@name='nas_5gs.mm.message_type' or @name='nas_5gs.sm.message_type']">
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
          <xsl:value-of select="concat(@showname, substring(@name, 1, 1000000000 * (string(@showname) = '')))"/>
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
          <xsl:value-of select="$summary"/>
          <xsl:if test="$pkt and string($src) != ''"><xsl:value-of select="concat(' &#x2014; ', $src, ' &#x2192; ', $dst)"/></xsl:if>
        </title>
        <xsl:call-template name="style"/>
      </head>
      <body>
        <xsl:choose>
          <xsl:when test="$pkt"><xsl:apply-templates select="$pkt"/></xsl:when>
          <xsl:otherwise>
            <header class="hd">
              <h1>No packet matched</h1>
              <p class="nm">The decoder produced no packet for this request: the display filter matched nothing,
                or the capture was empty. Check the interface type and port given for this packet
                (N1/N2 decode as NGAP, N4 as PFCP, other interfaces as HTTP/2 on the given TCP port).</p>
              <xsl:if test="/pdml/@creator">
                <dl class="kv"><div><dt>Decoder</dt><dd><xsl:value-of select="/pdml/@creator"/></dd></div></dl>
              </xsl:if>
            </header>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="script"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="packet">
    <xsl:variable name="frame" select="proto[@name='frame']"/>
    <xsl:variable name="n-err" select="count(key('severity', '8388608'))"/>
    <xsl:variable name="n-warn" select="count(key('severity', '6291456'))"/>
    <xsl:variable name="n-note" select="count(key('severity', '4194304'))"/>
    <xsl:variable name="n-chat" select="count(key('severity', '2097152') | key('severity', '1048576'))"/>
    <header class="hd">
      <h1><xsl:value-of select="$summary"/></h1>
      <xsl:for-each select=".//proto[@name='_ws.malformed'][not(@hide='yes')][1]">
        <p class="bn" role="alert">
          <b>Malformed packet.</b><xsl:text> </xsl:text>
          <xsl:value-of select="@showname"/>
          <xsl:for-each select=".//field[@name='_ws.expert.message'][1]"><xsl:value-of select="concat(': ', @show)"/></xsl:for-each>
        </p>
      </xsl:for-each>
      <xsl:call-template name="identifiers"/>
      <dl class="kv">
        <xsl:if test="string($src) != ''">
          <div><dt>Source</dt><dd><xsl:value-of select="$src"/></dd></div>
          <div><dt>Destination</dt><dd><xsl:value-of select="$dst"/></dd></div>
        </xsl:if>
        <div><dt>Captured</dt><dd><xsl:value-of select="$frame/field[@name='frame.time']/@show"/></dd></div>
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
    <div class="tb" role="toolbar" aria-label="Tree tools">
      <input id="q" type="search" placeholder="Search fields, values, filter names  ( / )" aria-label="Search fields" autocomplete="off" spellcheck="false"/>
      <span id="qn" class="qn" aria-live="polite"></span>
      <button type="button" id="qp" aria-label="Previous match">&#x2191;</button>
      <button type="button" id="qx" aria-label="Next match">&#x2193;</button>
      <span class="sp"></span>
      <button type="button" id="ea">Expand all</button>
      <button type="button" id="ca">Collapse all</button>
    </div>
    <main class="mn">
      <section class="tp" aria-label="Packet details">
        <div id="t" class="t" data-len="{$caplen}">
          <xsl:apply-templates select="proto[not(@hide='yes')]">
            <xsl:with-param name="o" select="$open-levels"/>
          </xsl:apply-templates>
        </div>
      </section>
      <aside class="sd">
        <section id="sp" class="pn" aria-label="Selected field">
          <p id="sl" class="sl">Select a field to see its filter name, value and bytes.</p>
          <dl class="kv">
            <div><dt>Filter name</dt><dd><code id="sf"></code></dd></div>
            <div><dt>Value</dt><dd><code id="sv"></code><button type="button" id="cv" disabled="disabled">Copy value</button></dd></div>
            <div><dt>Display filter</dt><dd><code id="sx"></code><button type="button" id="cf" disabled="disabled">Copy filter</button></dd></div>
            <div><dt>Bytes</dt><dd id="sb"></dd></div>
          </dl>
          <p id="cs" class="cs" aria-live="polite"></p>
        </section>
        <section class="bp" aria-label="Packet bytes">
          <div id="hx" class="hx"></div>
          <p class="nj">The byte view is drawn by the page script; allow JavaScript to see it.</p>
        </section>
      </aside>
    </main>
  </xsl:template>

  <!-- One tree node per proto or field; nodes with visible children are
       <details>. $o counts the levels of the protocol of interest still to
       open, and $chain keeps a run of single branches open so the first
       interesting level shows. $away is true below a node that ends past
       the frame: such a node and everything in it were decoded from
       another buffer (a reassembled or decompressed body), so they can
       never be the frame's bytes, and their fields carry no data-v beyond
       what a hex show value needs.

       Attributes the page script reads:
       data-f  filter name ("" for text items)
       data-p  "offset length" of the bytes in the frame (length 0: none)
       data-v  hex of the bytes (the unmasked bytes for bit fields); absent
               when there are none. When the
               transport carries its payload whole, values over 16 bytes
               whose show is not the bytes keep their first 16 bytes only:
               enough to tell whether they lie in the frame.
       data-s  show value; absent when the label ends in ": <show>", or
               when a double quote in it sends it to a hidden <i class="s">
               (so every data-* attribute stays double-quoted)
       data-h  show value is the colon-separated hex of the bytes; when
               they are over 32 bytes the whole hex is in a hidden
               <i class="x"> at the end of the label

       Written with attribute value templates and select expressions only:
       xsl:attribute with content and variables with content build result
       tree fragments per node, which is what makes libxslt slow on bodies
       with thousands of fields. -->
  <xsl:template match="proto">
    <xsl:param name="o" select="0"/>
    <xsl:param name="chain" select="false()"/>
    <xsl:param name="away" select="false()"/>
    <xsl:variable name="kids" select="*[not(@hide='yes')]"/>
    <xsl:variable name="lvl" select="$o * (not(parent::packet) or @name = $focus)"/>
    <xsl:variable name="open" select="$lvl &gt; 0 or $chain"/>
    <xsl:variable name="label" select="concat(@showname, substring(@name, 1, 1000000000 * (string(@showname) = '')))"/>
    <xsl:choose>
      <xsl:when test="$kids">
        <details class="p" data-f="{@name}" data-p="{@pos} {@size}">
          <xsl:if test="$open"><xsl:attribute name="open"/></xsl:if>
          <summary><xsl:value-of select="$label"/></summary>
          <xsl:apply-templates select="$kids">
            <xsl:with-param name="o" select="$lvl - 1"/>
            <xsl:with-param name="chain" select="$open and count($kids[*[not(@hide='yes')]]) = 1"/>
            <xsl:with-param name="away" select="$away or @pos + @size &gt; $frame-len"/>
          </xsl:apply-templates>
        </details>
      </xsl:when>
      <xsl:otherwise>
        <div class="p" data-f="{@name}" data-p="{@pos} {@size}"><xsl:value-of select="$label"/></div>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="field">
    <xsl:param name="o" select="0"/>
    <xsl:param name="chain" select="false()"/>
    <xsl:param name="away" select="false()"/>
    <xsl:variable name="kids" select="*[not(@hide='yes')]"/>
    <xsl:choose>
      <!-- The common case, kept to a few expressions: the label ends in
           ": <show>" and the value is plain bytes. -->
      <xsl:when test="not(@unmaskedvalue) and string(@show) != '' and substring-after(@showname, ': ') = @show">
        <xsl:choose>
          <xsl:when test="$kids">
            <details data-f="{@name}" data-p="{@pos} {@size}">
              <xsl:if test="not($away) and string(@value) != ''"><xsl:attribute name="data-v"><xsl:value-of select="substring(@value, 1, $value-max)"/></xsl:attribute></xsl:if>
              <xsl:if test="$o &gt; 0 or $chain"><xsl:attribute name="open"/></xsl:if>
              <summary><xsl:value-of select="@showname"/></summary>
              <xsl:apply-templates select="$kids">
                <xsl:with-param name="o" select="$o - 1"/>
                <xsl:with-param name="chain" select="($o &gt; 0 or $chain) and count($kids[*[not(@hide='yes')]]) = 1"/>
                <xsl:with-param name="away" select="$away or @pos + @size &gt; $frame-len"/>
              </xsl:apply-templates>
            </details>
          </xsl:when>
          <xsl:otherwise>
            <div data-f="{@name}" data-p="{@pos} {@size}">
              <xsl:if test="not($away) and string(@value) != ''"><xsl:attribute name="data-v"><xsl:value-of select="substring(@value, 1, $value-max)"/></xsl:attribute></xsl:if>
              <xsl:value-of select="@showname"/>
            </div>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="field-other">
          <xsl:with-param name="o" select="$o"/>
          <xsl:with-param name="chain" select="$chain"/>
          <xsl:with-param name="away" select="$away"/>
          <xsl:with-param name="kids" select="$kids"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Every other field: bit fields, values shown only in part or not in
       the label, quotes in the value, expert items, empty values. -->
  <xsl:template name="field-other">
    <xsl:param name="o"/>
    <xsl:param name="chain"/>
    <xsl:param name="away"/>
    <xsl:param name="kids"/>
    <xsl:variable name="open" select="$o &gt; 0 or $chain"/>
    <!-- Label: showname, else show, else the filter name. -->
    <xsl:variable name="label" select="concat(@showname,
        substring(@show, 1, 1000000000 * (string(@showname) = '')),
        substring(@name, 1, 1000000000 * (string(@showname) = '' and string(@show) = '')))"/>
    <xsl:variable name="v" select="concat(@unmaskedvalue, substring(@value, 1, 1000000000 * not(@unmaskedvalue)))"/>
    <xsl:variable name="show-in-label" select="string(@show) != '' and substring-after(@showname, ': ') = @show"/>
    <xsl:variable name="quoted" select="not($show-in-label) and contains(@show, '&quot;')"/>
    <xsl:variable name="hex" select="not($show-in-label) and not($quoted) and string-length($v) &gt;= 4
        and string-length(@show) = string-length($v) * 1.5 - 1 and translate(@show, ':', '') = $v"/>
    <!-- Long byte strings shown as hex (payloads, bodies) keep their first
         16 bytes in data-v. When they are the transport payload's bytes at
         their offset (an HTTP/2 DATA frame, say) the page reads the rest
         from the frame; otherwise the whole hex goes into a hidden text
         node, which Chromium reads far faster than a long attribute. -->
    <xsl:variable name="long" select="$hex and string-length($v) &gt; 64"/>
    <xsl:variable name="long-hex" select="$long and not(not($away) and $carried and count(. | $payload) != 1 and @pos &gt;= $payload-pos
        and substring($payload-hex, 2 * (@pos - $payload-pos) + 1, string-length($v)) = $v)"/>
    <xsl:variable name="data-v" select="substring($v, 1, (32 + 1000000000 * ((not($carried) or $hex) and not($long))) * (not($away) or $hex))"/>
    <xsl:choose>
      <xsl:when test="$kids">
        <details data-f="{@name}" data-p="{@pos} {@size}">
          <xsl:if test="$data-v != ''"><xsl:attribute name="data-v"><xsl:value-of select="$data-v"/></xsl:attribute></xsl:if>
          <xsl:if test="$open"><xsl:attribute name="open"/></xsl:if>
          <xsl:call-template name="field-attrs">
            <xsl:with-param name="show-in-label" select="$show-in-label"/>
            <xsl:with-param name="quoted" select="$quoted"/>
            <xsl:with-param name="hex" select="$hex"/>
          </xsl:call-template>
          <summary><xsl:value-of select="$label"/><xsl:if test="$quoted"><i class="s"><xsl:value-of select="@show"/></i></xsl:if><xsl:if test="$long-hex"><i class="x"><xsl:value-of select="$v"/></i></xsl:if></summary>
          <xsl:apply-templates select="$kids">
            <xsl:with-param name="o" select="$o - 1"/>
            <xsl:with-param name="chain" select="$open and count($kids[*[not(@hide='yes')]]) = 1"/>
            <xsl:with-param name="away" select="$away or @pos + @size &gt; $frame-len"/>
          </xsl:apply-templates>
        </details>
      </xsl:when>
      <xsl:otherwise>
        <div data-f="{@name}" data-p="{@pos} {@size}">
          <xsl:if test="$data-v != ''"><xsl:attribute name="data-v"><xsl:value-of select="$data-v"/></xsl:attribute></xsl:if>
          <xsl:call-template name="field-attrs">
            <xsl:with-param name="show-in-label" select="$show-in-label"/>
            <xsl:with-param name="quoted" select="$quoted"/>
            <xsl:with-param name="hex" select="$hex"/>
          </xsl:call-template>
          <xsl:value-of select="$label"/>
          <xsl:if test="$quoted"><i class="s"><xsl:value-of select="@show"/></i></xsl:if>
          <xsl:if test="$long-hex"><i class="x"><xsl:value-of select="$v"/></i></xsl:if>
        </div>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The attributes only some fields need: expert severity class, data-s
       and data-h. -->
  <xsl:template name="field-attrs">
    <xsl:param name="show-in-label"/>
    <xsl:param name="quoted"/>
    <xsl:param name="hex"/>
    <xsl:if test="@name = '_ws.expert'">
      <xsl:variable name="sev" select="string(field[@name='_ws.expert.severity']/@show)"/>
      <xsl:attribute name="class">
        <xsl:choose>
          <xsl:when test="$sev = '8388608' or contains(@showname, '(Error/')">se</xsl:when>
          <xsl:when test="$sev = '6291456' or contains(@showname, '(Warning/')">sw</xsl:when>
          <xsl:when test="$sev = '4194304' or contains(@showname, '(Note/')">sn</xsl:when>
          <xsl:otherwise>sc</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
    </xsl:if>
    <xsl:choose>
      <xsl:when test="$show-in-label or $quoted"/>
      <xsl:when test="$hex"><xsl:attribute name="data-h"/></xsl:when>
      <xsl:otherwise><xsl:attribute name="data-s"><xsl:value-of select="@show"/></xsl:attribute></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ====================================================================
       Identifiers: the values an engineer looks for first, lifted out of
       the tree into the header. Each value is a link (data-f, data-p: the
       field it came from) that the page script turns into "select this
       field"; without the script the values still read. Values are shown
       as tshark shows them (the text after "Name: " in the label), labels
       as 3GPP names the information elements. A value that occurs several
       times with the same show value is listed once.
       ==================================================================== -->
  <xsl:key name="field-by-name" match="field" use="@name"/>

  <xsl:template name="identifiers">
    <xsl:variable name="items">
      <xsl:choose>
        <xsl:when test="$focus = 'ngap'"><xsl:call-template name="ids-ngap"/><xsl:call-template name="ids-nas"/></xsl:when>
        <xsl:when test="$focus = 'pfcp'"><xsl:call-template name="ids-pfcp"/></xsl:when>
        <xsl:when test="$pkt/proto[@name='http2']"><xsl:call-template name="ids-http2"/></xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="string($items) != ''">
      <dl class="kv ids" aria-label="Identifiers"><xsl:copy-of select="$items"/></dl>
    </xsl:if>
  </xsl:template>

  <!-- One label and its values: $set in document order, one link each,
       repeated show values left out unless $all. The link reads the value
       as tshark shows it, or the bare show value ($show), or the whole
       label ($whole, for a CHOICE such as "radioNetwork: ..."). -->
  <xsl:template name="id-row">
    <xsl:param name="label"/>
    <xsl:param name="set"/>
    <xsl:param name="all" select="false()"/>
    <xsl:param name="show" select="false()"/>
    <xsl:param name="whole" select="false()"/>
    <xsl:variable name="vis" select="$set[not(ancestor-or-self::*[@hide='yes'])][count(ancestor::packet[1] | $pkt) = 1]"/>
    <xsl:if test="$vis">
      <div>
        <dt><xsl:value-of select="$label"/></dt>
        <dd>
          <xsl:for-each select="$vis">
            <xsl:if test="$all or generate-id($vis[@show = current()/@show][1]) = generate-id()">
              <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
              <xsl:choose>
                <xsl:when test="$show"><xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template></xsl:when>
                <xsl:when test="$whole"><xsl:call-template name="id-link"><xsl:with-param name="text" select="@showname"/></xsl:call-template></xsl:when>
                <xsl:otherwise><xsl:call-template name="id-link"/></xsl:otherwise>
              </xsl:choose>
            </xsl:if>
          </xsl:for-each>
        </dd>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- A value that selects its field: the context node. -->
  <xsl:template name="id-link">
    <xsl:param name="text">
      <xsl:call-template name="id-value"/>
    </xsl:param>
    <span class="il" data-f="{@name}" data-p="{@pos} {@size}"><xsl:value-of select="$text"/></span>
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

  <xsl:template name="ids-ngap">
    <xsl:variable name="pdus" select="$pkt/proto[@name='ngap']/field[@name='ngap.NGAP_PDU']"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">Procedure</xsl:with-param>
      <xsl:with-param name="set" select="$pdus/field/field[@name='ngap.procedureCode']"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
    <xsl:variable name="msgs" select="$pdus/field/field[@name='ngap.value_element']/field[1]"/>
    <xsl:if test="$msgs">
      <div>
        <dt>Message</dt>
        <dd>
          <xsl:for-each select="$msgs">
            <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
            <xsl:call-template name="id-link">
              <xsl:with-param name="text" select="concat(@showname, ' (', ../../@showname, ')')"/>
            </xsl:call-template>
          </xsl:for-each>
        </dd>
      </div>
    </xsl:if>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">AMF UE NGAP ID</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'ngap.AMF_UE_NGAP_ID')"/>
    </xsl:call-template>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">RAN UE NGAP ID</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'ngap.RAN_UE_NGAP_ID')"/>
    </xsl:call-template>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">PDU Session ID</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'ngap.pDUSessionID') | key('field-by-name', 'nas_5gs.pdu_session_id')"/>
      <xsl:with-param name="show" select="true()"/>
    </xsl:call-template>
    <!-- Cause is a CHOICE: its one visible child names group and value. -->
    <xsl:variable name="causes" select="key('field-by-name', 'ngap.Cause')[not(ancestor-or-self::*[@hide='yes'])]/field[not(@hide='yes')][1]"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">Cause</xsl:with-param>
      <xsl:with-param name="set" select="$causes"/>
      <xsl:with-param name="all" select="true()"/>
      <xsl:with-param name="whole" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="ids-nas">
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">NAS message</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'nas_5gs.mm.message_type') | key('field-by-name', 'nas_5gs.sm.message_type')"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
    <!-- 5GS mobile identity holding a SUCI (type of identity 1). -->
    <xsl:variable name="suci" select="key('field-by-name', 'nas_5gs.mm.type_id')[@show = '1']/parent::field[not(ancestor-or-self::*[@hide='yes'])]"/>
    <xsl:if test="$suci">
      <div>
        <dt>SUCI</dt>
        <dd>
          <xsl:for-each select="$suci">
            <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
            <xsl:variable name="mcc"><xsl:for-each select="field[@name='e212.mcc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
            <xsl:variable name="mnc"><xsl:for-each select="field[@name='e212.mnc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
            <xsl:variable name="scheme"><xsl:for-each select="field[@name='nas_5gs.mm.suci.scheme_id'][1]"><xsl:call-template name="id-value"/></xsl:for-each></xsl:variable>
            <xsl:call-template name="id-link">
              <xsl:with-param name="text" select="concat('MCC ', substring(concat('00', $mcc), string-length($mcc)), ' MNC ', $mnc, substring(concat(', ', $scheme), 1, 1000 * ($scheme != '')))"/>
            </xsl:call-template>
            <xsl:for-each select="field[@name='nas_5gs.mm.suci.msin' or @name='nas_5gs.mm.suci.nai' or @name='nas_5gs.mm.suci.scheme_output'][not(@hide='yes')][1]">
              <xsl:text>, </xsl:text>
              <xsl:choose>
                <xsl:when test="@name = 'nas_5gs.mm.suci.msin'">MSIN </xsl:when>
                <xsl:when test="@name = 'nas_5gs.mm.suci.nai'">NAI </xsl:when>
                <xsl:otherwise>scheme output </xsl:otherwise>
              </xsl:choose>
              <xsl:call-template name="id-link"/>
            </xsl:for-each>
          </xsl:for-each>
        </dd>
      </div>
    </xsl:if>
    <!-- 5GS mobile identity holding a 5G-GUTI (type of identity 2). -->
    <xsl:variable name="guti" select="key('field-by-name', 'nas_5gs.mm.type_id')[@show = '2']/parent::field[not(ancestor-or-self::*[@hide='yes'])]"/>
    <xsl:if test="$guti">
      <div>
        <dt>5G-GUTI</dt>
        <dd>
          <xsl:for-each select="$guti">
            <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
            <xsl:variable name="mcc"><xsl:for-each select="field[@name='e212.guami.mcc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
            <xsl:variable name="mnc"><xsl:for-each select="field[@name='e212.guami.mnc'][1]"><xsl:call-template name="paren-tail"/></xsl:for-each></xsl:variable>
            <xsl:call-template name="id-link">
              <xsl:with-param name="text" select="concat('MCC ', substring(concat('00', $mcc), string-length($mcc)), ' MNC ', $mnc,
                  ', AMF Region ID ', field[@name='nas_5gs.amf_region_id']/@show, ', AMF Set ID ', field[@name='nas_5gs.amf_set_id']/@show,
                  ', AMF Pointer ', field[@name='nas_5gs.amf_pointer']/@show)"/>
            </xsl:call-template>
          </xsl:for-each>
        </dd>
      </div>
    </xsl:if>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">5G-TMSI</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'nas_5gs.5g_tmsi') | key('field-by-name', 'ngap.fiveG_TMSI')"/>
    </xsl:call-template>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">5GMM cause</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'nas_5gs.mm.5gmm_cause')"/>
    </xsl:call-template>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">5GSM cause</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'nas_5gs.sm.5gsm_cause')"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="ids-pfcp">
    <xsl:variable name="pf" select="$pkt/proto[@name='pfcp']"/>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">Message</xsl:with-param>
      <xsl:with-param name="set" select="$pf/field[@name='pfcp.msg_type']"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">SEID</xsl:with-param>
      <xsl:with-param name="set" select="$pf/field[@name='pfcp.seid']"/>
      <xsl:with-param name="all" select="true()"/>
    </xsl:call-template>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">Cause</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'pfcp.cause')"/>
    </xsl:call-template>
    <xsl:call-template name="ids-pfcp-ie">
      <xsl:with-param name="label">F-SEID</xsl:with-param>
      <xsl:with-param name="type" select="'57'"/>
    </xsl:call-template>
    <xsl:call-template name="ids-pfcp-ie">
      <xsl:with-param name="label">F-TEID</xsl:with-param>
      <xsl:with-param name="type" select="'21'"/>
    </xsl:call-template>
    <xsl:call-template name="ids-pfcp-ie">
      <xsl:with-param name="label">UE IP address</xsl:with-param>
      <xsl:with-param name="type" select="'93'"/>
    </xsl:call-template>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">PDR ID</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'pfcp.pdr_id')"/>
    </xsl:call-template>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">FAR ID</xsl:with-param>
      <xsl:with-param name="set" select="key('field-by-name', 'pfcp.far_id')"/>
    </xsl:call-template>
  </xsl:template>

  <!-- PFCP IEs of one type: the IE's own summary after "F-TEID : " when
       tshark wrote one, else its addresses (with the S/D flag of a UE IP
       address) or CHOOSE for an F-TEID the UP function is to allocate. -->
  <xsl:template name="ids-pfcp-ie">
    <xsl:param name="label"/>
    <xsl:param name="type"/>
    <xsl:variable name="ies" select="key('field-by-name', 'pfcp.ie_type')[@show = $type]/parent::field[not(ancestor-or-self::*[@hide='yes'])]"/>
    <xsl:if test="$ies">
      <div>
        <dt><xsl:value-of select="$label"/></dt>
        <dd>
          <xsl:for-each select="$ies">
            <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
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
          </xsl:for-each>
        </dd>
      </div>
    </xsl:if>
  </xsl:template>

  <xsl:template name="ids-http2">
    <xsl:variable name="h" select="$pkt/proto[@name='http2']/field[@name='http2.stream'][not(@hide='yes')]"/>
    <xsl:variable name="methods" select="$h//field[@name='http2.headers.method']"/>
    <xsl:if test="$methods">
      <div>
        <dt>Request</dt>
        <dd>
          <xsl:for-each select="$methods">
            <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
            <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
            <xsl:for-each select="ancestor::field[@name='http2.stream'][1]//field[@name='http2.headers.path'][1]">
              <xsl:text> </xsl:text>
              <xsl:call-template name="id-link"><xsl:with-param name="text" select="@show"/></xsl:call-template>
            </xsl:for-each>
          </xsl:for-each>
        </dd>
      </div>
    </xsl:if>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">Status</xsl:with-param>
      <xsl:with-param name="set" select="$h//field[@name='http2.headers.status']"/>
      <xsl:with-param name="all" select="true()"/>
      <xsl:with-param name="show" select="true()"/>
    </xsl:call-template>
    <xsl:call-template name="id-row">
      <xsl:with-param name="label">Content-Type</xsl:with-param>
      <xsl:with-param name="set" select="$h//field[@name='http2.headers.content_type']"/>
      <xsl:with-param name="show" select="true()"/>
    </xsl:call-template>
    <!-- Problem details (RFC 7807, as 3GPP's ProblemDetails): title,
         status and cause of the body tshark decoded. -->
    <xsl:if test="$h//field[@name='http2.headers.content_type'][contains(@show, 'problem+json')]">
      <xsl:variable name="members" select="$pkt//proto[@name='json']/field[@name='json.object']/field[@name='json.member']"/>
      <xsl:variable name="pd" select="$members[@show = 'title' or @show = 'status' or @show = 'cause']"/>
      <xsl:if test="$pd">
        <div>
          <dt>ProblemDetails</dt>
          <dd>
            <xsl:for-each select="$pd">
              <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
              <xsl:value-of select="concat(@show, ' ')"/>
              <xsl:call-template name="id-link">
                <xsl:with-param name="text" select="field[starts-with(@name, 'json.value.')][1]/@show"/>
              </xsl:call-template>
            </xsl:for-each>
          </dd>
        </div>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <xsl:template name="style">
<style><![CDATA[
:root{--bg:#fff;--fg:#1d2127;--mu:#5f6873;--ln:#d5dae0;--pbg:#f5f7f9;--sel:#cfe2ff;--selfg:inherit;--hit:#fff0a0;--cur:#ffc46b;--hl:#9cc8ff;--unk:#a0a7b0;--p:#0b4f8a;--ce:#b3261e;--cw:#8a5a00;--cn:#00707a;--cc:#3d5fc4;--be:#fde4e2;--bw:#fff1cc;--bn:#e0f4f5;--bc:#e6ecff;--mono:ui-monospace,"DejaVu Sans Mono","Liberation Mono",Menlo,Consolas,monospace}
@media (prefers-color-scheme:dark){:root{--bg:#14171b;--fg:#d7dde4;--mu:#8d97a3;--ln:#303740;--pbg:#1b1f24;--sel:#1f3f66;--hit:#5b4c00;--cur:#8a5300;--hl:#2c5d94;--unk:#5e6670;--p:#8cc4ff;--ce:#ff8a80;--cw:#ffc857;--cn:#5fd3dc;--cc:#a3b8ff;--be:#4a1f1c;--bw:#463500;--bn:#0f3a3d;--bc:#25305a}}
*{box-sizing:border-box}
html{color-scheme:light dark}
body{margin:0;background:var(--bg);color:var(--fg);font:13px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif}
code,.t,.hx,.kv dd{font-family:var(--mono);font-size:12.5px}
.hd{padding:12px 16px 8px;border-bottom:1px solid var(--ln)}
h1{margin:0 0 6px;font-size:17px;font-weight:600;overflow-wrap:anywhere;unicode-bidi:isolate}
.kv{margin:0;display:flex;flex-wrap:wrap;gap:2px 22px}
.kv div{display:flex;gap:6px;min-width:0}
.kv dt{color:var(--mu)}
.kv dd{margin:0;overflow-wrap:anywhere;unicode-bidi:isolate}
.ex span{margin-right:8px;padding:0 6px;border-radius:8px}
.nm{color:var(--mu);max-width:70em}
.bn{margin:6px 0;padding:6px 10px;border-radius:4px;background:var(--be);color:var(--ce);border:1px solid var(--ce);unicode-bidi:isolate}
.tb{display:none;position:sticky;top:0;z-index:2;align-items:center;gap:6px;padding:6px 16px;background:var(--pbg);border-bottom:1px solid var(--ln)}
.js .tb{display:flex}
#q{flex:0 1 34em;min-width:10em;padding:4px 8px;font:inherit;color:inherit;background:var(--bg);border:1px solid var(--ln);border-radius:4px}
.qn{min-width:7em;color:var(--mu)}
.tb .sp{flex:1}
button{font:inherit;color:inherit;background:var(--bg);border:1px solid var(--ln);border-radius:4px;padding:2px 9px;cursor:pointer}
button:hover{border-color:var(--mu)}
.mn{display:grid;grid-template-columns:minmax(0,1fr) auto;align-items:start}
.tp{min-width:0;padding:6px 8px 40px}
.sd{position:sticky;top:40px;max-height:calc(100vh - 40px);overflow:auto;border-left:1px solid var(--ln);background:var(--pbg);width:calc(78ch + 40px)}
@media (max-width:1100px){.mn{grid-template-columns:1fr}.sd{position:static;max-height:none;width:auto;border-left:0;border-top:1px solid var(--ln)}}
.t details>:not(summary){margin-left:18px}
.t details{content-visibility:auto;contain-intrinsic-block-size:auto 19px}
.t summary,.t div{display:block;padding:0 6px 0 18px;border-radius:3px;white-space:pre-wrap;overflow-wrap:anywhere;unicode-bidi:isolate;cursor:default}
.t summary{list-style:none;position:relative}
.t summary::-webkit-details-marker{display:none}
.t summary::before{content:"\25B8";position:absolute;left:4px;width:12px;color:var(--mu);cursor:pointer}
.t details[open]>summary::before{content:"\25BE"}
.t .p>summary{font-weight:600;color:var(--p)}
.t .s,.t .x{display:none}
.t summary:hover,.t div:hover{background:var(--pbg)}
.t .sel>summary,.t div.sel{background:var(--sel)}
.t .hit>summary,.t div.hit{background:var(--hit)}
.t .cur>summary,.t div.cur{background:var(--cur);outline:1px solid var(--cw)}
.t .sel>summary,.t div.sel{box-shadow:inset 3px 0 var(--p)}
.t summary:focus-visible,.t div:focus-visible{outline:2px solid var(--p);outline-offset:-2px}
.t .nf>summary::after,.t div.nf::after{content:" \00B7 not in frame";color:var(--mu);font-style:italic;font-size:11px}
.t .tr>summary::after,.t div.tr::after{content:" \00B7 full value in panel";color:var(--mu);font-style:italic;font-size:11px}
.t .nf.tr>summary::after,.t div.nf.tr::after{content:" \00B7 not in frame \00B7 full value in panel"}
.t .se>summary,.t div.se{color:var(--ce);background:var(--be)}
.t .sw>summary,.t div.sw{color:var(--cw);background:var(--bw)}
.t .sn>summary,.t div.sn{color:var(--cn);background:var(--bn)}
.t .sc>summary,.t div.sc{color:var(--cc);background:var(--bc)}
.t .ae>summary{box-shadow:inset 3px 0 var(--ce)}
.t .aw>summary{box-shadow:inset 3px 0 var(--cw)}
.t .an>summary{box-shadow:inset 3px 0 var(--cn)}
.t .ac>summary{box-shadow:inset 3px 0 var(--cc)}
.t .ae>summary::before{color:var(--ce)}
.t .aw>summary::before{color:var(--cw)}
.t .jv>summary{color:var(--cn);font-style:italic}
.t .tx{white-space:pre-wrap}
.ex .se,.sb .se{color:var(--ce);background:var(--be)}
.ex .sw{color:var(--cw);background:var(--bw)}
.ex .sn{color:var(--cn);background:var(--bn)}
.ex .sc{color:var(--cc);background:var(--bc)}
.pn{display:none;padding:8px 12px;border-bottom:1px solid var(--ln)}
.js .pn{display:block}
.sl{margin:0 0 6px;font-weight:600;white-space:pre-wrap;overflow-wrap:anywhere;unicode-bidi:isolate}
.pn .kv{display:grid;grid-template-columns:auto 1fr;gap:3px 10px}
.pn .kv div{display:contents}
.pn code{white-space:pre-wrap;overflow-wrap:anywhere;unicode-bidi:isolate;max-height:12em;overflow:auto;display:inline-block;vertical-align:top;max-width:100%}
.pn button{margin-left:8px;font-size:11.5px;padding:0 6px}
.cs{margin:4px 0 0;color:var(--mu);min-height:1.2em}
.bp{padding:8px 12px}
.js .nj{display:none}
.nj{color:var(--mu)}
.cb{position:fixed;left:-9999px;top:0}
.hx{white-space:pre;line-height:1.35;user-select:none}
.hx .r{content-visibility:auto;contain-intrinsic-size:auto 17px;cursor:pointer}
.hx .r::before{content:attr(data-o);color:var(--mu);margin-right:2ch;cursor:default}
.hx i{font-style:normal}
.hx .u{color:var(--unk)}
.hx .k{background:var(--hl);border-radius:2px}
.hx .m{outline:1px solid var(--p)}
@media print{.tb,.sd{display:none}.mn{display:block}.t details::details-content{content-visibility:visible;display:block}.t details>summary::before{content:""}body{font-size:11px}}
]]></style>
  </xsl:template>

  <xsl:template name="script">
<script><![CDATA[
"use strict";
(function () {
  var doc = document, root = doc.documentElement;
  root.classList.add("js");
  var tree = doc.getElementById("t");
  if (!tree) { root.dataset.ready = performance.now().toFixed(1); return; }

  var L = parseInt(tree.getAttribute("data-len"), 10) || 0;
  var nodes = [];                       // tree nodes in document order
  var bytes = new Int16Array(L).fill(-1); // frame bytes, -1 where unknown
  var SEV = { sc: 1, sn: 2, sw: 3, se: 4 }, SEVRE = /(?:^| )(s[cnwe])(?: |$)/, ANC = ["", "ac", "an", "aw", "ae"];
  var current = null, focused = null;
  var fh = "";                          // the frame as hex, once rebuilt (frameHex)

  function hexVal(s, i) {
    var a = s.charCodeAt(i), b = s.charCodeAt(i + 1);
    a = a < 58 ? a - 48 : (a | 32) - 87; b = b < 58 ? b - 48 : (b | 32) - 87;
    return (a >= 0 && a < 16 && b >= 0 && b < 16) ? a * 16 + b : -1;
  }
  function pad(v, w) { return v.toString(16).padStart(w, "0"); }
  // Two hex digits and the text-column character of every byte value.
  var HEX2 = [], CHR = [];
  for (var b = 0; b < 256; b++) {
    HEX2.push(pad(b, 2));
    CHR.push(b >= 32 && b < 127 ? String.fromCharCode(b) : ".");
  }
  function isBranch(n) { return n.el.tagName === "DETAILS"; }
  function labelText(n) {
    var f = n.lab.firstChild;
    if (f && f.nodeType === 1 && f.tagName === "BDI") return f.textContent;
    return f && f.nodeType === 3 ? f.nodeValue : "";
  }
  // Text with bidi controls (an RLO in a header value, say) is fenced in
  // its own isolate so it cannot reorder the marks after it on the line.
  var BIDI = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/;
  function fence(n) {
    var f = n.lab.firstChild;
    if (!f || f.nodeType !== 3 || !BIDI.test(f.nodeValue)) return;
    var b = doc.createElement("bdi");
    n.lab.insertBefore(b, f);
    b.appendChild(f);
  }

  // ---- reading the tree -------------------------------------------------
  function addNode(el, parent) {
    var n = { el: el, lab: el.tagName === "DETAILS" ? el.firstElementChild : el, parent: parent,
              depth: parent ? parent.depth + 1 : 0, idx: nodes.length, pos: -1, size: 0,
              hex: null, full: false, nif: false, json: null, hay: null, prep: false };
    var p = el.getAttribute("data-p"), sp = p ? p.indexOf(" ") : -1;
    if (sp > 0) { n.pos = +p.slice(0, sp); n.size = +p.slice(sp + 1) || 0; }
    // Inside a node that ends past the frame: decoded from another buffer
    // (the stylesheet writes no values there either).
    n.inAway = !!parent && (parent.inAway || parent.pos >= 0 && parent.pos + parent.size > L);
    var v = el.getAttribute("data-v"), x = n.lab.lastElementChild;
    if (x && x.className === "x") v = x.textContent;
    n.hex = v || null;
    // Values are complete when they span the field; a 32-digit value on a
    // longer field is the leading 16 bytes the stylesheet kept.
    n.full = !!v && v.length === 2 * n.size;
    n.prefix = !!v && !n.full && v.length === 32 && n.size > 16;
    el.pnode = n;
    nodes.push(n);
    return n;
  }
  // Depth-first, document order, without recursion (trees can be deep):
  // a branch is entered past its summary, and climbing out of one goes
  // back to the level of its parent.
  function readTree() {
    var el = tree.firstElementChild, parent = null;
    while (el) {
      var down = null;
      if (el.tagName === "DETAILS") {
        var n = addNode(el, parent), s = el.firstElementChild;
        if (s && s.nextElementSibling) { parent = n; down = s.nextElementSibling; }
      } else if (el.tagName === "DIV") addNode(el, parent);
      if (down) { el = down; continue; }
      while (el !== tree && !el.nextElementSibling) {
        el = el.parentElement;
        parent = el === tree ? null : el.pnode.parent;
      }
      el = el === tree ? null : el.nextElementSibling;
    }
  }

  // PDML carries no frame dump, so the frame is rebuilt from the fields'
  // bytes. Lower layers come first in document order and carry the frame,
  // so the first field to claim a byte wins.
  // Stops as soon as every byte is known, which on a transport carrying
  // its payload whole is right after the payload field.
  function fillBytes() {
    var missing = L;
    for (var i = 0; i < nodes.length && missing > 0; i++) {
      var n = nodes[i], h = n.hex, p = n.pos;
      if (!(n.full || n.prefix) || n.inAway || p < 0 || p + n.size > L) continue;
      var m = h.length >> 1;
      for (var j = 0; j < m; j++) {
        if (bytes[p + j] >= 0) continue;
        var v = hexVal(h, 2 * j);
        if (v >= 0) { bytes[p + j] = v; missing--; }
      }
    }
  }
  // The frame as lower-case hex, "??" for unknown bytes: a field lies in
  // the frame when its value is this text at twice its offset.
  function frameHex() {
    var parts = new Array(L);
    for (var i = 0; i < L; i++) parts[i] = bytes[i] < 0 ? "??" : HEX2[bytes[i]];
    return parts.join("");
  }
  function matchesFrame(n) {
    return fh.startsWith(n.hex, 2 * n.pos) || fh.startsWith(n.hex.toLowerCase(), 2 * n.pos);
  }
  function within(a, b) { return b.pos >= a.pos && b.pos + b.size <= a.pos + a.size; }
  // A field is "not in frame" when its bytes are not the frame's bytes at
  // its offset: it ends past the frame, its value differs from the frame
  // (decompressed HTTP/2 headers, reassembled bodies, bit-aligned PER
  // values), or it is a container whose checked descendants nearly all
  // differ (a proto decoded from another data source), or it lies inside
  // a node that ends past the frame.
  function markFrame() {
    var i, n, a;
    for (i = 0; i < nodes.length; i++) {
      n = nodes[i]; n.ok = 0; n.bad = 0;
      if (n.size <= 0 || n.pos < 0) continue;
      if (n.inAway) { n.nif = true; continue; }
      if (n.pos + n.size > L) { n.nif = true; continue; }
      if (!(n.full || n.prefix)) continue;
      if (!matchesFrame(n)) n.nif = true;
      for (a = n.parent; a; a = a.parent) {
        if (a.size > 0 && !(a.full || a.prefix) && within(a, n)) { if (n.nif) a.bad++; else a.ok++; }
      }
    }
    for (i = 0; i < nodes.length; i++) {
      n = nodes[i];
      if (n.size > 0 && !n.nif && !(n.full || n.prefix) && n.bad > 0 && n.ok * 8 < n.bad) n.nif = true;
    }
  }
  // The deepest in-frame field covering byte i (ties go to the later one).
  function ownerOf(i) {
    var best = null;
    for (var k = 0; k < nodes.length; k++) {
      var n = nodes[k];
      if (!n.nif && n.size > 0 && n.pos <= i && i < n.pos + n.size && (!best || n.depth >= best.depth)) best = n;
    }
    return best;
  }
  // Hex of the field's bytes: its own value, or the frame when the page
  // kept only a prefix. Null when neither is whole.
  function fullHex(n) {
    if (n.full) return n.hex;
    if (!n.nif && n.size > 0 && n.pos >= 0 && n.pos + n.size <= L) {
      var h = fh.substr(2 * n.pos, 2 * n.size);
      return h.indexOf("?") < 0 ? h : null;
    }
    return null;
  }
  function colonHex(h) { return h.replace(/(..)(?!$)/g, "$1:"); }

  // The show value tshark gave (see data-s / data-h in the stylesheet).
  function showOf(n) {
    if (n.json) return n.json.v;
    var el = n.el;
    if (el.classList.contains("p")) return "";
    var s = el.getAttribute("data-s");
    if (s !== null) return s;
    var q = n.lab.firstElementChild;
    if (q && q.className === "s") return q.textContent;
    if (el.hasAttribute("data-h")) {
      var h = fullHex(n);
      return h ? colonHex(h) : colonHex(n.hex || "") + "\u2026";
    }
    var t = labelText(n), k = t.indexOf(": ");
    return k >= 0 ? t.slice(k + 2) : t;
  }
  function isCut(n) {
    var t = labelText(n);
    if (!/(\u2026|\.\.\.)$/.test(t)) return false;
    // A hex value cut short in the label; no need to spell it out.
    if (n.el.hasAttribute("data-h") && n.size > 0) return t.length < 3 * n.size - 1;
    var v = showOf(n);
    return v.length > 0 && t.indexOf(v) < 0;
  }

  // ---- display filters --------------------------------------------------
  function quote(s) {
    return '"' + s.replace(/[\\"]/g, "\\$&").replace(/[\x00-\x1f\x7f]/g, function (c) {
      return "\\x" + pad(c.charCodeAt(0), 2);
    }) + '"';
  }
  function hexBytes(h) {
    var u = new Uint8Array(h.length >> 1);
    for (var i = 0; i < u.length; i++) { var b = hexVal(h, 2 * i); if (b < 0) return null; u[i] = b; }
    return u;
  }
  function utf8(u) {
    try { return new TextDecoder("utf-8", { fatal: true }).decode(u); } catch (e) { return null; }
  }
  var BARE = /^(-?\d+(\.\d+)?([eE][-+]?\d+)?|0x[0-9a-fA-F]+|[0-9a-fA-F]{2}([:.-][0-9a-fA-F]{2})*|\d{1,3}(\.\d{1,3}){3}(\/\d+)?|[0-9a-fA-F]*:[0-9a-fA-F:]*:[0-9a-fA-F:.]*)$/;
  // Written as Wireshark takes them: numbers, addresses and byte strings
  // bare, text quoted. A text field is one whose bytes spell its value.
  function filterOf(n) {
    if (n.json) return n.json.f;
    var name = n.el.getAttribute("data-f");
    if (!name) return "";
    if (n.el.classList.contains("p")) return name;
    var v = showOf(n);
    if (v === "") return name;
    if (/\u2026$/.test(v) && n.el.hasAttribute("data-h")) return name;
    var u = n.full && n.hex.length <= 8192 ? hexBytes(n.hex) : null;
    var text = u ? utf8(u) === v : false;
    return name + " == " + (!text && BARE.test(v) ? v : quote(v));
  }

  // ---- byte view --------------------------------------------------------
  // One row per 16 bytes: its offset in data-o, shown by the style sheet,
  // and one line of text holding the hex column (48 characters,
  // "xx xx ... xx  xx ... xx") and the text column.
  // Runs of bytes in a special state (unknown, highlighted, clicked) get an
  // <i> each; a plain row is a single text node, which keeps big frames
  // cheap to draw.
  var hx = doc.getElementById("hx"), rows = [], lit = [0, 0], mark = -1, HEXW = 48, GAP = 2;
  function byteCls(i) {
    return (bytes[i] < 0 ? 1 : 0) | (i >= lit[0] && i < lit[1] ? 2 : 0) | (i === mark ? 4 : 0);
  }
  var CLS = ["", "u", "k", "u k", "m", "u m", "k m", "u k m"];
  var SPACES = "                                                      ";
  // The frame's hex spaced out and its text column, made once in a few
  // string calls (buildHex); plain rows are cut from them.
  var spaced = "", ftext = "";
  // The row's text when none of its bytes is in a special state, else null.
  function plainRow(r) {
    var start = r * 16, n = Math.min(16, L - start);
    if (start < lit[1] && start + n > lit[0] || (mark >= start && mark < start + n)) return null;
    var h = spaced.substr(48 * r, 3 * n - 1);
    if (h.indexOf("?") >= 0) return null;
    if (n > 8) h = h.slice(0, 24) + " " + h.slice(24);
    return h + SPACES.slice(0, HEXW - h.length + GAP) + ftext.substr(start, n);
  }
  function drawRow(r) {
    var row = rows[r], start = r * 16, end = Math.min(start + 16, L), segs = [], i, c, k;
    var plain = plainRow(r);
    while (row.firstChild) row.removeChild(row.firstChild);
    if (plain !== null) {
      row.appendChild(doc.createTextNode(plain));
      return;
    }
    function add(cls, text) {
      var last = segs[segs.length - 1];
      if (last && last.c === cls) last.t += text; else segs.push({ c: cls, t: text });
    }
    for (i = start; i < end; i++) {
      k = i - start; c = byteCls(i);
      if (k) add(byteCls(i - 1) === c ? c : 0, k === 8 ? "  " : " ");
      add(c, bytes[i] < 0 ? "??" : HEX2[bytes[i]]);
    }
    var used = (end - start) * 3 - 1 + (end - start > 8 ? 1 : 0);
    add(0, SPACES.slice(0, HEXW - used + GAP));
    for (i = start; i < end; i++) {
      var b = bytes[i];
      add(byteCls(i), b < 0 ? "?" : CHR[b]);
    }
    for (i = 0; i < segs.length; i++) {
      if (!segs[i].c) { row.appendChild(doc.createTextNode(segs[i].t)); continue; }
      var e = doc.createElement("i");
      e.className = CLS[segs[i].c]; e.textContent = segs[i].t;
      row.appendChild(e);
    }
  }
  // The offset of each row is an attribute the style sheet shows.
  function buildHex() {
    var frag = doc.createDocumentFragment(), w = L > 0xffff ? 6 : 4, i, r, parts = [];
    for (i = 0; i < L; i += 8192) parts.push(String.fromCharCode.apply(null, bytes.subarray(i, Math.min(L, i + 8192))));
    ftext = parts.join("").replace(/[^\x20-\x7e]/g, ".");
    spaced = fh.replace(/../g, "$& ");
    for (r = 0; r * 16 < L; r++) {
      var row = doc.createElement("div");
      row.className = "r";
      row.setAttribute("data-o", pad(r * 16, w));
      row.rowIndex = r;
      rows.push(row); frag.appendChild(row);
      drawRow(r);
    }
    hx.appendChild(frag);
  }
  function redraw(a0, a1, b0, b1) {
    var seen = {};
    [[a0, a1], [b0, b1]].forEach(function (g) {
      if (g[1] <= g[0]) return;
      for (var r = Math.max(0, g[0]) >> 4; r <= (g[1] - 1) >> 4 && r < rows.length; r++) if (!seen[r]) { seen[r] = 1; drawRow(r); }
    });
  }
  function highlight(n) {
    var old = lit.slice();
    lit = (n && !n.nif && n.size > 0 && n.pos >= 0 && n.pos + n.size <= L) ? [n.pos, n.pos + n.size] : [0, 0];
    redraw(old[0], old[1], lit[0], lit[1]);
    if (lit[1] > lit[0]) rows[lit[0] >> 4].scrollIntoView({ block: "nearest" });
  }
  // Which byte a click landed on: the character under the pointer, counted
  // from the start of the row's text and mapped through the row layout.
  function byteAt(x, y) {
    var cr = doc.caretRangeFromPoint ? doc.caretRangeFromPoint(x, y) : null;
    if (!cr || cr.startContainer.nodeType !== 3) return -1;
    var t = cr.startContainer, row = t.parentNode;
    if (row.tagName === "I") row = row.parentNode;
    if (!row || row.className !== "r") return -1;
    // The caret sits between characters: take the character whose box
    // holds the pointer, the one after the caret or the one before it.
    var rg = doc.createRange(), at = -1;
    for (var d = 0; d >= -1 && at < 0; d--) {
      var o = cr.startOffset + d;
      if (o < 0 || o >= t.length) continue;
      rg.setStart(t, o); rg.setEnd(t, o + 1);
      var b = rg.getBoundingClientRect();
      if (x >= b.left && x < b.right) at = o;
    }
    if (at < 0) return -1;
    for (var n = row.firstChild; n; n = n.nextSibling) {
      var tn = n.nodeType === 3 ? n : n.firstChild;
      if (tn === t) break;
      at += n.textContent.length;
    }
    var k;
    if (at < HEXW) { if ((at < 24 ? at % 3 : (at - 1) % 3) === 2 || at === 23) return -1; k = at < 24 ? Math.floor(at / 3) : Math.floor((at - 1) / 3); }
    else if (at >= HEXW + GAP) k = at - HEXW - GAP;
    else return -1;
    var idx = row.rowIndex * 16 + k;
    return k < 16 && idx < L ? idx : -1;
  }

  // ---- accessibility, prepared as nodes become visible -----------------
  function prep(n) {
    if (n.prep) return;
    n.prep = true;
    var l = n.lab;
    l.setAttribute("role", "treeitem");
    l.setAttribute("aria-level", n.depth + 1);
    if (l !== focusedLab()) l.tabIndex = -1;
    if (isBranch(n)) l.setAttribute("aria-expanded", n.el.open ? "true" : "false");
    fence(n);
    if (n.nif) n.el.classList.add("nf");
    if (!n.json && isCut(n)) n.el.classList.add("tr");
  }
  function focusedLab() { return focused ? focused.lab : null; }
  function prepVisible(container) {
    var st = [container];
    while (st.length) {
      var c = st.pop(), kids = c.children;
      for (var i = 0; i < kids.length; i++) {
        var n = kids[i].pnode;
        if (!n) continue;
        prep(n);
        if (isBranch(n) && n.el.open) st.push(n.el);
      }
    }
  }

  // ---- selection and the panel -----------------------------------------
  var P = {};
  ["sl", "sf", "sv", "sx", "sb", "cs", "cv", "cf"].forEach(function (id) { P[id] = doc.getElementById(id); });
  function openTo(n) { for (var a = n.parent; a; a = a.parent) if (!a.el.open) a.el.open = true; }
  function focusNode(n) {
    if (focused && focused !== n) focused.lab.tabIndex = -1;
    focused = n; prep(n); n.lab.tabIndex = 0;
  }
  function select(n, opts) {
    opts = opts || {};
    if (current) { current.el.classList.remove("sel"); current.lab.removeAttribute("aria-selected"); }
    current = n;
    if (!n) return;
    openTo(n);
    n.el.classList.add("sel"); focusNode(n); n.lab.setAttribute("aria-selected", "true");
    if (!opts.noScroll) n.lab.scrollIntoView({ block: "nearest" });
    if (opts.focus) n.lab.focus({ preventScroll: true });
    var name = n.json ? n.json.name : (n.el.getAttribute("data-f") || "");
    P.sl.textContent = labelText(n);
    P.sf.textContent = name || "(text item, no filter name)";
    P.sv.textContent = showOf(n);
    P.sx.textContent = filterOf(n);
    P.cv.disabled = P.sv.textContent === "";
    P.cf.disabled = P.sx.textContent === "";
    var where = n.size > 0 && n.pos >= 0
      ? "offset " + n.pos + " (0x" + pad(n.pos, 4) + "), " + n.size + " byte" + (n.size === 1 ? "" : "s")
      : "none (generated field)";
    if (n.nif) where += " \u2014 not in frame: the value is not the frame's bytes at this offset (decompressed or reassembled data, or a bit-aligned value), so no bytes are highlighted";
    P.sb.textContent = where;
    P.cs.textContent = "";
    highlight(n);
  }
  function copy(text, what) {
    function done() { P.cs.textContent = what + " copied."; }
    function fallback() {
      var ta = doc.createElement("textarea");
      ta.value = text; ta.readOnly = true; ta.className = "cb";
      doc.body.appendChild(ta); ta.select();
      var ok = false;
      try { ok = doc.execCommand("copy"); } catch (e) { ok = false; }
      doc.body.removeChild(ta);
      P.cs.textContent = ok ? what + " copied." : "Copy was refused; select the text above instead.";
    }
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).then(done, fallback);
    else fallback();
  }

  // ---- bodies the dissectors left as bytes -------------------------------
  function utf8Offsets(s) {
    var off = new Int32Array(s.length + 1), b = 0;
    for (var i = 0; i < s.length; i++) {
      off[i] = b;
      var c = s.charCodeAt(i);
      if (c < 0x80) b += 1; else if (c < 0x800) b += 2;
      else if (c >= 0xd800 && c < 0xdc00) { b += 4; off[++i] = b - 2; } else b += 3;
    }
    off[s.length] = b;
    return off;
  }
  // Structure and positions of JSON text that JSON.parse has accepted.
  function parseJson(s) {
    var i = 0, depth = 0;
    function ws() { while (i < s.length && (s[i] === " " || s[i] === "\t" || s[i] === "\n" || s[i] === "\r")) i++; }
    function str() {
      var st = i; i++;
      while (s[i] !== '"') i += s[i] === "\\" ? 2 : 1;
      i++;
      return JSON.parse(s.slice(st, i));
    }
    function val() {
      ws();
      var st = i, c = s[i];
      if (c === "{" || c === "[") {
        if (++depth > 256) throw new Error("nesting too deep");
        var kids = [], obj = c === "{";
        i++; ws();
        if (s[i] !== (obj ? "}" : "]")) {
          for (;;) {
            ws();
            var key = null, kst = i;
            if (obj) { key = str(); ws(); i++; }
            var child = val();
            child.key = key; child.kst = obj ? kst : child.st;
            kids.push(child);
            ws();
            if (s[i] === ",") { i++; continue; }
            break;
          }
        }
        i++; depth--;
        return { t: obj ? "o" : "a", kids: kids, st: st, en: i };
      }
      if (c === '"') { var v = str(); return { t: "s", v: v, st: st, en: i }; }
      var m = /^(true|false|null|-?\d+(\.\d+)?([eE][-+]?\d+)?)/.exec(s.slice(i, i + 400));
      i += m[0].length;
      return { t: m[0] === "null" ? "n" : (m[0] === "true" || m[0] === "false") ? "b" : "d", v: m[0], st: st, en: i };
    }
    return val();
  }
  function addJson(anchor, text) {
    var j = parseJson(text), off = utf8Offsets(text), a = anchor, inFrame = !a.nif && a.pos >= 0;
    var wrap = doc.createElement("details"), sum = doc.createElement("summary");
    wrap.className = "jv"; wrap.open = true;
    sum.textContent = "JSON body, decoded by this page (" + a.size + " bytes)";
    wrap.appendChild(sum);
    a.el.parentNode.insertBefore(wrap, a.el.nextSibling);
    var wn = addNode(wrap, a.parent);
    wn.pos = a.pos; wn.size = a.size; wn.nif = a.nif;
    wn.json = { name: "", v: "", f: "" };
    var work = [[j, wrap, wn, ""]], opened = 0;
    while (work.length) {
      var w = work.pop(), x = w[0], host = w[1], hn = w[2], path = w[3], later = [];
      for (var k = 0; k < x.kids.length; k++) {
        var c = x.kids[k], key = x.t === "o" ? c.key : null;
        var label = (key !== null ? key : "[" + k + "]") + ": ", cpath = path + "/" + (key !== null ? key : k);
        var box = c.t === "o" || c.t === "a", el;
        if (box) {
          el = doc.createElement("details");
          if (opened < 200 && hn.depth - wn.depth < 2) { el.open = true; opened++; }
          var su = doc.createElement("summary");
          su.textContent = label + (c.t === "o" ? "{" + c.kids.length + "}" : "[" + c.kids.length + "]");
          el.appendChild(su);
        } else {
          el = doc.createElement("div");
          el.textContent = label + (c.t === "s" ? JSON.stringify(c.v) : c.v);
        }
        el.className = "jn";
        host.appendChild(el);
        var n = addNode(el, hn);
        if (inFrame) { n.pos = a.pos + off[c.kst]; n.size = off[c.en] - off[c.kst]; }
        var sv = box ? "" : c.v, f;
        if (box) f = key !== null ? "json.key == " + quote(key) : "";
        else if (key !== null) f = "json.member_with_value == " + quote(key + ":" + sv);
        else f = (c.t === "s" ? "json.value.string == " : "json.value.number == ") + quote(sv);
        n.json = { name: "json" + cpath, v: sv, f: f };
        n.hay = (label + sv + "\n" + cpath).toLowerCase();
        if (box) later.push([c, el, n, cpath]);
      }
      for (var q = later.length - 1; q >= 0; q--) work.push(later[q]);
    }
  }
  function addText(anchor, text) {
    var a = anchor, wrap = doc.createElement("details"), sum = doc.createElement("summary"), body = doc.createElement("div");
    wrap.className = "jv";
    sum.textContent = "Text body, decoded by this page (" + a.size + " bytes, not complete JSON)";
    body.className = "tx";
    body.textContent = text;
    wrap.appendChild(sum); wrap.appendChild(body);
    a.el.parentNode.insertBefore(wrap, a.el.nextSibling);
    var wn = addNode(wrap, a.parent), bn = addNode(body, wn);
    wn.pos = bn.pos = a.pos; wn.size = bn.size = a.size; wn.nif = bn.nif = a.nif;
    wn.json = { name: "", v: "", f: "" };
    bn.json = { name: "", v: text, f: "" };
  }
  // Bodies tshark did not decode (an HTTP/2 DATA frame without its HEADERS,
  // raw data): valid UTF-8 JSON gets a JSON tree, other text a text view.
  function decodeBodies() {
    var seen = {}, count = nodes.length;
    for (var i = 0; i < count; i++) {
      var n = nodes[i];
      if (n.el.tagName !== "DIV" || !n.hex || n.size < 2 || !(n.full || n.prefix)) continue;
      var name = n.el.getAttribute("data-f") || "", isData = /(^|\.)data(\.data)?$/.test(name);
      var k = 0, b0 = hexVal(n.hex, 0);
      while ((b0 === 32 || b0 === 9 || b0 === 10 || b0 === 13) && k + 4 <= n.hex.length) { k += 2; b0 = hexVal(n.hex, k); }
      var looksJson = b0 === 0x7b || b0 === 0x5b;
      if (!looksJson && !isData) continue;
      var h = fullHex(n);
      if (!h || seen[n.pos + ":" + h.length + ":" + h.slice(0, 64)]) continue;
      seen[n.pos + ":" + h.length + ":" + h.slice(0, 64)] = 1;
      var pr = n.parent;
      while (pr && !pr.el.classList.contains("p")) pr = pr.parent;
      if (pr && pr.el.querySelector(":scope > [data-f=json]")) continue;
      var text = utf8(hexBytes(h));
      if (text === null) continue;
      var ok = false;
      if (looksJson) { try { JSON.parse(text); ok = true; } catch (e) { ok = false; } }
      try {
        if (ok) addJson(n, text);
        else if (isData && n.size >= 8 && /^[\t\n\r\x20-\x7e\u00a0-\uffff]*$/.test(text)) addText(n, text);
      } catch (e) { /* nesting too deep: the raw bytes stay */ }
    }
  }

  // ---- expert severity shown on every ancestor -------------------------
  function carryExpert() {
    var rank = new Int8Array(nodes.length), i, a;
    for (i = 0; i < nodes.length; i++) {
      var m = SEVRE.exec(nodes[i].el.className), r = m ? SEV[m[1]] : 0;
      if (!r) continue;
      for (a = nodes[i].parent; a; a = a.parent) { if (rank[a.idx] >= r) break; rank[a.idx] = r; }
    }
    for (i = 0; i < nodes.length; i++) if (rank[i]) nodes[i].el.classList.add(ANC[rank[i]]);
  }

  // ---- search -----------------------------------------------------------
  var qi = doc.getElementById("q"), qn = doc.getElementById("qn");
  var hits = [], hitAt = -1, timer = 0;
  // What a search matches: the label, the filter name and, where the label
  // does not hold it, the shown value.
  function hay(n) {
    if (n.hay === null) {
      var el = n.el, s = el.getAttribute("data-s"), q = n.lab.firstElementChild;
      if (s === null && q && q.className === "s") s = q.textContent;
      n.hay = (labelText(n) + "\n" + (el.getAttribute("data-f") || "") + (s ? "\n" + s : "")).toLowerCase();
    }
    return n.hay;
  }
  function search() {
    for (var i = 0; i < hits.length; i++) hits[i].el.classList.remove("hit", "cur");
    hits = []; hitAt = -1;
    var q = qi.value.trim().toLowerCase();
    if (!q) { qn.textContent = ""; return; }
    for (i = 0; i < nodes.length; i++) if (hay(nodes[i]).indexOf(q) >= 0) hits.push(nodes[i]);
    for (i = 0; i < hits.length; i++) { hits[i].el.classList.add("hit"); openTo(hits[i]); }
    if (hits.length) step(1); else qn.textContent = "no match";
  }
  function step(d) {
    if (!hits.length) return;
    if (hitAt >= 0) hits[hitAt].el.classList.remove("cur");
    hitAt = (hitAt + d + hits.length) % hits.length;
    var n = hits[hitAt];
    n.el.classList.add("cur");
    qn.textContent = (hitAt + 1) + " of " + hits.length;
    select(n);
  }
  qi.addEventListener("input", function () {
    clearTimeout(timer);
    timer = setTimeout(function () { timer = 0; search(); }, nodes.length > 4000 ? 150 : 40);
  });
  qi.addEventListener("keydown", function (e) {
    if (e.key === "Enter") {
      e.preventDefault();
      if (timer) { clearTimeout(timer); timer = 0; search(); if (e.shiftKey) step(-1); }
      else step(e.shiftKey ? -1 : 1);
    } else if (e.key === "Escape") { qi.value = ""; search(); }
  });
  doc.getElementById("qp").addEventListener("click", function () { step(-1); });
  doc.getElementById("qx").addEventListener("click", function () { step(1); });
  doc.getElementById("ea").addEventListener("click", function () { setAll(true); });
  doc.getElementById("ca").addEventListener("click", function () { setAll(false); });
  function setAll(open) {
    var ds = tree.getElementsByTagName("details");
    for (var i = 0; i < ds.length; i++) ds[i].open = open;
  }
  doc.addEventListener("keydown", function (e) {
    if (e.key !== "/" || e.ctrlKey || e.metaKey || e.altKey) return;
    var t = e.target.tagName;
    if (t === "INPUT" || t === "TEXTAREA") return;
    e.preventDefault(); qi.focus(); qi.select();
  });

  // ---- the tree: mouse and keyboard (WAI-ARIA tree view) -----------------
  function nodeOf(t) {
    for (; t && t !== tree; t = t.parentNode) {
      if (t.tagName === "SUMMARY") return t.parentNode.pnode || null;
      if (t.pnode) return t.pnode;
    }
    return null;
  }
  tree.addEventListener("click", function (e) {
    var n = nodeOf(e.target);
    if (!n) return;
    if (isBranch(n) && n.lab.contains(e.target)) {
      // The triangle folds, a double click folds, a plain click selects.
      var x = e.clientX - n.lab.getBoundingClientRect().left;
      if (e.detail > 1) { e.preventDefault(); n.el.open = !n.el.open; return; }
      if (x > 18) e.preventDefault();
    }
    select(n, { noScroll: true, focus: true });
  });
  function kidsOf(n) {
    var out = [], k = n ? n.el.children : tree.children;
    for (var i = 0; i < k.length; i++) if (k[i].pnode) out.push(k[i].pnode);
    return out;
  }
  function firstKid(n) { var k = kidsOf(n); return k.length ? k[0] : null; }
  function sib(n, d) {
    for (var s = d > 0 ? n.el.nextElementSibling : n.el.previousElementSibling; s;
         s = d > 0 ? s.nextElementSibling : s.previousElementSibling) if (s.pnode) return s.pnode;
    return null;
  }
  function lastVisible(n) {
    while (n && isBranch(n) && n.el.open) { var k = kidsOf(n); if (!k.length) break; n = k[k.length - 1]; }
    return n;
  }
  function nextVisible(n) {
    if (isBranch(n) && n.el.open) { var c = firstKid(n); if (c) return c; }
    for (var a = n; a; a = a.parent) { var s = sib(a, 1); if (s) return s; }
    return null;
  }
  function prevVisible(n) { var s = sib(n, -1); return s ? lastVisible(s) : n.parent; }
  function go(n) { if (n) { focusNode(n); n.lab.focus(); } }
  tree.addEventListener("keydown", function (e) {
    var n = nodeOf(e.target);
    if (!n || e.altKey || e.ctrlKey || e.metaKey) return;
    var br = isBranch(n);
    switch (e.key) {
      case "ArrowDown": go(nextVisible(n)); break;
      case "ArrowUp": go(prevVisible(n)); break;
      case "ArrowRight": if (br) { if (!n.el.open) n.el.open = true; else go(firstKid(n)); } break;
      case "ArrowLeft": if (br && n.el.open) n.el.open = false; else go(n.parent); break;
      case "Home": go(nodes[0]); break;
      case "End": var top = kidsOf(null); go(lastVisible(top[top.length - 1])); break;
      case "Enter": case " ": select(n, { focus: true }); if (br) n.el.open = !n.el.open; break;
      case "*": kidsOf(n.parent).forEach(function (s) { if (isBranch(s)) s.el.open = true; }); break;
      default: return;
    }
    e.preventDefault();
  });
  tree.addEventListener("toggle", function (e) {
    var n = e.target.pnode;
    if (!n) return;
    if (n.prep) n.lab.setAttribute("aria-expanded", n.el.open ? "true" : "false");
    if (n.el.open && n.prep) prepVisible(n.el);
  }, true);

  hx.addEventListener("click", function (e) {
    var i = byteAt(e.clientX, e.clientY);
    if (i < 0) return;
    var old = mark;
    mark = i;
    var o = ownerOf(i);
    if (o) select(o, { focus: false });
    redraw(old, old + 1, i, i + 1);
  });
  P.cv.addEventListener("click", function () { if (current) copy(showOf(current), "Value"); });
  P.cf.addEventListener("click", function () { if (current) copy(filterOf(current), "Filter"); });

  var saved = null;
  addEventListener("beforeprint", function () {
    var ds = tree.getElementsByTagName("details");
    saved = [];
    for (var i = 0; i < ds.length; i++) { saved.push(ds[i].open); ds[i].open = true; }
  });
  addEventListener("afterprint", function () {
    var ds = tree.getElementsByTagName("details");
    for (var i = 0; saved && i < ds.length && i < saved.length; i++) ds[i].open = saved[i];
    saved = null;
  });

  // ---- start --------------------------------------------------------------
  tree.setAttribute("role", "tree");
  tree.setAttribute("aria-label", "Packet details");
  readTree();
  fillBytes();
  fh = frameHex();
  markFrame();
  decodeBodies();
  carryExpert();
  buildHex();
  if (nodes.length) focusNode(nodes[0]);
  prepVisible(tree);
  root.dataset.ready = performance.now().toFixed(1);
})();
]]></script>
  </xsl:template>
</xsl:stylesheet>
