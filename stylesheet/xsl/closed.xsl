<?xml version="1.0" encoding="UTF-8"?>
<!-- The closed and away modes: the tree writer for subtrees that start
     closed, in the frame ("closed") and past it ("closed-away"). -->
<!DOCTYPE xsl:stylesheet [
  <!ENTITY % texts SYSTEM "texts.ent">
  %texts;
]>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
  <!-- Closed subtrees (see tree.xsl), in the frame ("closed") and past it
       ("closed-away"): one template a mode for every field, which tells the
       kinds apart in a choose, and takes every child, hidden ones included
       (they write nothing): a match pattern with a predicate costs libxslt
       more than the same test in a choose (it first counts the node's place
       among its siblings), and filtering the children costs a test of each
       child on top of its own. The common field and a field with no value
       are written here as "node" would write them with $open false; every
       other field goes to field-other, as the field template sends it.
       These are hand copies of "node" that pay for themselves: sending a
       closed subtree through the node templates instead (with $o 0 and
       $open false) costs 3.2 times the instructions on
       http2-large-json-one-frame (1,497.8 M against 466.0 M), whose body
       lies in the frame, and sending the subtrees past the frame there
       instead of through "closed-away" costs 32% more on
       http2-large-json (672.9 M against 508.3 M), whose body is
       reassembled (callgrind, one run of xsltproc each).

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
      <xsl:when test="&no-value-test;">
        <xsl:choose>
          <xsl:when test="*[not(@hide='yes')][1]">
            <tree-node data-f="{@name}" data-p="{@pos} {@size}">
              <xsl:if test="@value != ''"><xsl:attribute name="data-v"><xsl:value-of select="substring(@value, 1, $value-max + $all * (&value-not-framed-in-window;))"/></xsl:attribute></xsl:if>
              <xsl:attribute name="data-s"/>
              <xsl:if test="@name = 'http2.header'"><xsl:call-template name="header-line-class"/></xsl:if>
              <tree-label><xsl:call-template name="no-value-label"/></tree-label>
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
              <xsl:if test="@name = 'http2.header'"><xsl:call-template name="header-line-class"/></xsl:if>
              <xsl:call-template name="no-value-label"/>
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

  <!-- A header line's class, and a node with no value's label, as the
       field template gives them (see tree.xsl): the status class and the
       dynamic-table reference are worked out for HTTP/2 header lines only,
       as the variables cost every other node more than its writing. -->
  <xsl:template name="header-line-class">
    <xsl:variable name="status" select="number(field[@name = 'http2.headers.status']/@show)"/>
    <xsl:variable name="class" select="&http-status-class;"/>
    <xsl:if test="$class != ''"><xsl:attribute name="class"><xsl:value-of select="$class"/></xsl:attribute></xsl:if>
  </xsl:template>

  <xsl:template name="no-value-label">
    <xsl:choose>
      <xsl:when test="@name = 'http2.header'">
        <xsl:variable name="unresolved" select="&unresolved-index;"/>
        <xsl:value-of select="&no-value-label;"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="&name-label;"/></xsl:otherwise>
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
      <xsl:when test="&no-value-test;">
        <xsl:choose>
          <xsl:when test="*[not(@hide='yes')][1]">
            <tree-node data-f="{@name}" data-p="{@pos} {@size}" data-s="">
              <tree-label><xsl:value-of select="&name-label;"/></tree-label>
              <xsl:apply-templates select="*" mode="closed-away"/>
            </tree-node>
          </xsl:when>
          <xsl:otherwise>
            <div data-f="{@name}" data-p="{@pos} {@size}" data-s=""><xsl:value-of select="&name-label;"/></div>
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
</xsl:stylesheet>
