<?xml version="1.0" encoding="UTF-8"?>
<!-- The page shell: the root, the page when no packet passed the display
     filter, and the packet page around the tree (header, toolbar, panel). -->
<!DOCTYPE xsl:stylesheet [
  <!ENTITY % texts SYSTEM "texts.ent">
  %texts;
]>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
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
          <!-- tshark keeps 239 characters of a label and marks no cut: a
               label that long ends with an ellipsis here (the Request
               line has the whole path). -->
          <xsl:if test="string-length(@showname) &gt;= $label-max">&#x2026;</xsl:if>
        </xsl:for-each>
      </xsl:when>
      <xsl:when test="$focus != ''">
        <xsl:for-each select="$pkt/proto[@name=$focus][last()]">
          <xsl:value-of select="&name-label;"/>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>Packet</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <!-- The longest label tshark writes (ITEM_LABEL_LENGTH less its NUL). -->
  <xsl:variable name="label-max" select="239"/>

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
        <xsl:call-template name="metadata"/>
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
       /tmp/hp*) and the packet's bytes when the frame file has them. The
       route text is the route table's (routes/routes.tsv): the build writes
       it in here, one substring() a route, each keyed on its
       capture prefix. -->
  <xsl:variable name="capture-name">
    <xsl:call-template name="after-last-slash"><xsl:with-param name="s" select="string(/pdml/@capture_file)"/></xsl:call-template>
  </xsl:variable>
  <xsl:variable name="route" select="@ROUTE_TEXT@"/>

  <xsl:template name="after-last-slash">
    <xsl:param name="s"/>
    <xsl:choose>
      <xsl:when test="contains($s, '/')">
        <xsl:call-template name="after-last-slash"><xsl:with-param name="s" select="substring-after($s, '/')"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- pkt2html replaces each byte of the PDML that is not UTF-8 by U+FFFD
       before rendering, and says how many it replaced in a processing
       instruction after the root element: the page says so, since the
       packet's text then differs from its bytes there. -->
  <xsl:template name="repair-note">
    <xsl:for-each select="/processing-instruction('pkt2html-utf8-repair')[1]">
      <xsl:variable name="n" select="substring-before(substring-after(., 'replaced=&quot;'), '&quot;')"/>
      <xsl:variable name="many" select="$n != 1"/>
      <p class="nm" role="note">
        <xsl:value-of select="concat('The decode held ', $n, substring(' bytes that are', 1, 15 * $many),
                              substring(' byte that is', 1, 13 * not($many)),
                              ' not UTF-8, shown as &#xFFFD;; the bytes pane shows the packet&#x2019;s own bytes.')"/>
      </p>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="no-packet">
    <header class="hd">
      <h1>No packet matched</h1>
      <p class="nm">The decoder produced no packet for this request: the display filter matched nothing,
        or the capture was empty. Check the interface type and port given for this packet
        (N1/N2 decode as NGAP, N4 as PFCP, other interfaces as HTTP/2 on the given TCP port).</p>
      <xsl:call-template name="repair-note"/>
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
      <xsl:call-template name="repair-note"/>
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
        <!-- The datagram as the caller passed it, then what else the
             capture counts: the IP header's total length where it says
             otherwise, the cooked header pkt2html puts in front. -->
        <xsl:variable name="frame-len" select="$frame/field[@name='frame.len']/@show"/>
        <xsl:variable name="link" select="$pkt/proto[@name='sll'][1]/@size"/>
        <xsl:variable name="datagram" select="$frame-len - sum($link)"/>
        <div><dt>Length</dt><dd>
          <xsl:value-of select="concat($datagram, ' bytes')"/>
          <xsl:for-each select="$ip/field[@name='ip.len'][@show != $datagram]">, IP total length <xsl:value-of select="@show"/></xsl:for-each>
          <xsl:if test="$link"> (<xsl:value-of select="$frame-len"/> with the cooked header)</xsl:if>
        </dd></div>
        <!-- The protocols above the capture's own layers, each once; the
             tree's Frame has tshark's whole list. -->
        <div><dt>Protocols</dt><dd>
          <xsl:for-each select="set:distinct(str:tokenize($frame/field[@name='frame.protocols']/@show, ':')[. != 'sll' and . != 'ethertype'])">
            <xsl:if test="position() &gt; 1">:</xsl:if>
            <xsl:value-of select="."/>
          </xsl:for-each>
        </dd></div>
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
        <button type="button" id="compactView" aria-pressed="false">Compact view</button>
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

  <!-- The page's style and script: stylesheet/page.css and the modules of
       stylesheet/page/ bundled into one script, put in by the build. -->
  <xsl:template name="style">
<style>@PAGE_STYLE@</style>
  </xsl:template>

  <xsl:template name="script">
<script>@PAGE_SCRIPT@</script>
  </xsl:template>
</xsl:stylesheet>
