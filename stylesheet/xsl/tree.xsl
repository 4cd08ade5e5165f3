<?xml version="1.0" encoding="UTF-8"?>
<!-- The tree writer: one tree node per proto or field, open or about to be
     opened, and the catch-all for elements tshark does not write today. -->
<!DOCTYPE xsl:stylesheet [
  <!ENTITY % texts SYSTEM "texts.ent">
  %texts;
]>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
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
       $o 0, $open false and $away set (see closed.xsl). libxslt handles each
       declared param on every call, passed or not, which on a body of
       thousands of fields cost more than writing the nodes: the template
       past the frame declares none, the one in the frame only its window.

       The attributes, classes and ids the page script reads, and what
       each holds, are in page/dom.json (the build checks this file
       against it). Every node's data-f and data-p are attribute value
       templates on the element that carries them, in each copy: XML has
       no entity between attributes, and an xsl:attribute-set holding the
       two (use-attribute-sets) cost 8.4% more instructions on
       http2-large-json (551.1 M against 508.3 M) and 5.7% on
       http2-large-json-one-frame.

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
      <xsl:with-param name="label" select="&name-label;"/>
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
      <xsl:when test="&no-value-test;">
        <xsl:choose>
          <!-- An HTTP/2 header line "Header: :status: 404 Not Found" takes
               its status's class (see outcomes.xsl), and one that refers
               to an entry an earlier packet set says so. Worked out for
               header lines only: the variables cost every other node with
               no value more than its writing. -->
          <xsl:when test="@name = 'http2.header'">
            <xsl:variable name="status" select="number(field[@name = 'http2.headers.status']/@show)"/>
            <xsl:variable name="class" select="&http-status-class;"/>
            <xsl:variable name="unresolved" select="&unresolved-index;"/>
            <xsl:call-template name="node">
              <xsl:with-param name="o" select="$o"/>
              <xsl:with-param name="open" select="$open"/>
              <xsl:with-param name="away" select="$away"/>
              <xsl:with-param name="label" select="&no-value-label;"/>
              <xsl:with-param name="extra" select="$no-show-extra[$class = ''] | $status-extras[@class = $class]"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="node">
              <xsl:with-param name="o" select="$o"/>
              <xsl:with-param name="open" select="$open"/>
              <xsl:with-param name="away" select="$away"/>
              <xsl:with-param name="label" select="&name-label;"/>
              <xsl:with-param name="extra" select="$no-show-extra"/>
            </xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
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
    <xsl:variable name="extra">
      <x>
        <!-- Expert items carry their severity as a class: from the
             severity field, else from the "(Error/...)" in the label,
             else "sc". Worked out only for them, as every other field of
             this kind would pay for it. -->
        <xsl:if test="@name = '_ws.expert'">
          <xsl:attribute name="class">
            <xsl:value-of select="substring(concat(
                substring-before(substring-after($severity-classes, concat(' ', field[@name='_ws.expert.severity']/@show, '=')), ' '),
                substring-before(substring-after($severity-classes, concat(' ', substring-before(substring-after(@showname, '('), '/'), '=')), ' '),
                'sc'), 1, 2)"/>
          </xsl:attribute>
        </xsl:if>
        <!-- A cause or an outcome carries its class (see outcome in outcomes.xsl); a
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
        <xsl:if test="$long and not(not($away) and $carried and count(. | $payload) != 1 and @pos &gt;= $payload-pos
            and substring($payload-hex, 2 * (@pos - $payload-pos) + 1, $v-len) = $v)"><i class="x"><xsl:value-of select="$v"/></i></xsl:if>
      </x>
    </xsl:variable>
    <xsl:call-template name="node">
      <xsl:with-param name="o" select="$o"/>
      <xsl:with-param name="away" select="$away"/>
      <!-- Whether the node starts open, after the PFCP rules above. -->
      <xsl:with-param name="open" select="$open and not($pfcp-ie) and not($focus = 'pfcp' and not(*[not(@hide='yes')][not(@unmaskedvalue)]))
        or $pfcp-ie and (field[@name = ''] or contains(' 21 57 93 ', concat(' ', field[@name = 'pfcp.ie_type']/@show, ' ')))"/>
      <!-- Label: showname, else show, else the filter name (the show value
           as a node the predicate leaves out when there is a showname, so
           that a body's worth of it is not copied for nothing). -->
      <xsl:with-param name="label" select="concat(@showname,
          @show[string(../@showname) = ''],
          substring(@name, 1, $all * (string(@showname) = '' and string(@show) = '')))"/>
      <!-- How many hex digits of the value go in data-v: a prefix where the
           page reads the bytes from the frame, all of them where the frame's
           bytes there are not the value; otherwise as described above, and
           inside a node past the frame only a hex show value's. The
           frame's bytes are compared with $v, which for a bit field is its
           unmasked value, rather than with @value as frame-bytes-differ
           does. -->
      <xsl:with-param name="data-v" select="substring($v, 1, $in-frame * $frame-value-max
          + $all * ($in-frame and $v-len &gt; $frame-value-max
                    and @pos + @size &lt;= $frame-len
                    and (2 * @pos + $v-len &lt;= 512 and substring($frame-head, 2 * @pos + 1, $v-len) != $v
                         or 2 * @pos + $v-len &gt; 512 and substring($frame-hex, 2 * @pos + 1, $v-len) != $v))
          + not($in-frame) * ($unframed-value-max + $all * ((not($carried) or $hex) and not($long))) * (not($away) or $hex))"/>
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
    <xsl:choose>
      <xsl:when test="*[not(@hide='yes')][1]">
        <tree-node data-f="{@name}" data-p="{@pos} {@size}">
          <xsl:if test="$open"><xsl:attribute name="open"/></xsl:if>
          <xsl:if test="$data-v != ''"><xsl:attribute name="data-v"><xsl:value-of select="$data-v"/></xsl:attribute></xsl:if>
          <xsl:if test="$extra"><xsl:copy-of select="$extra/@*"/></xsl:if>
          <tree-label><xsl:value-of select="$label"/><xsl:if test="$extra"><xsl:copy-of select="$extra/*"/></xsl:if></tree-label>
          <xsl:choose>
            <!-- General information's fields have a template of their own. -->
            <xsl:when test="self::proto[@name = 'geninfo']"><xsl:apply-templates select="*[not(@hide='yes')]"/></xsl:when>
            <xsl:when test="$o &gt; 1 or $open and count(*[not(@hide='yes')][*[not(@hide='yes')]]) = 1">
              <xsl:apply-templates select="*[not(@hide='yes')]">
                <xsl:with-param name="o" select="$o - 1"/>
                <xsl:with-param name="open" select="true()"/>
                <xsl:with-param name="away" select="$away or @pos + @size &gt; $frame-len"/>
              </xsl:apply-templates>
            </xsl:when>
            <xsl:when test="$away or @pos + @size &gt; $frame-len"><xsl:apply-templates select="*" mode="closed-away"/></xsl:when>
            <!-- The closed modes take hidden children too (they write nothing). -->
            <xsl:otherwise><xsl:apply-templates select="*" mode="closed"/></xsl:otherwise>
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

  <!-- Anything else in a packet, proto or field: tshark writes no such
       element today. Shown, not dropped, so the page never hides part of
       what the decoder said. -->
  <xsl:template match="*">
    <div class="uk" data-f="" data-p="">
      <xsl:value-of select="concat('Unexpected PDML element &lt;', name(), '&gt;')"/>
      <xsl:for-each select="@*"><xsl:value-of select="concat(' ', name(), '=&quot;', ., '&quot;')"/></xsl:for-each>
    </div>
  </xsl:template>
</xsl:stylesheet>
