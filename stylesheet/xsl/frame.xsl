<?xml version="1.0" encoding="UTF-8"?>
<!-- The frame model: the output, the parameters, and the global variables
     that describe the packet (its protocol of interest, its payload, the
     frame file's bytes, its addresses) for every other part. -->
<!DOCTYPE xsl:stylesheet [
  <!ENTITY % texts SYSTEM "texts.ent">
  %texts;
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
                            [&frame-bytes-differ;]))"/>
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
  <xsl:variable name="extras-tree"><x class="p"/><x data-x="" class="p"/><x data-s=""/><x data-s="" class="ok"/><x data-s="" class="fail"/><x data-s="" class="c4xx"/><x data-s="" class="c5xx"/></xsl:variable>
  <xsl:variable name="proto-extra" select="exsl:node-set($extras-tree)/x[1]"/>
  <xsl:variable name="geninfo-extra" select="exsl:node-set($extras-tree)/x[2]"/>
  <xsl:variable name="no-show-extra" select="exsl:node-set($extras-tree)/x[3]"/>
  <!-- An HTTP/2 header line holding a :status that has a class, one
       for each class (see outcomes.xsl). -->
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
</xsl:stylesheet>
