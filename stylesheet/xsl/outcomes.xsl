<?xml version="1.0" encoding="UTF-8"?>
<!-- Outcomes: the class of a cause or a status (ok, fail, c4xx, c5xx), and
     the failure that leads the page title. -->
<!DOCTYPE xsl:stylesheet [
  <!ENTITY % texts SYSTEM "texts.ent">
  %texts;
]>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
  <!-- The outcome rules (stylesheet/rules/outcomes.json, which the page
       script reads too), put in by the build as a table:
       <range of="KIND" from="N" to="N" class="C"/> for each range of
       whole numbers of a kind (httpStatus, pfcpCause); <pdu value="N"
       class="C"/> for the NGAP PDU's choices; <title class="C"
       words="W"/> for each class that leads the page title, with
       <between text="T"/> and <after text="T"/>; and <member name="K"/>
       for each member of problem details that makes its failing value,
       in order. -->
  <xsl:variable name="outcome-table">@OUTCOMES@</xsl:variable>
  <xsl:variable name="outcome-rules" select="exsl:node-set($outcome-table)/outcomes"/>
  <xsl:variable name="http-status-ranges" select="$outcome-rules/range[@of = 'httpStatus']"/>
  <xsl:variable name="pfcp-cause-ranges" select="$outcome-rules/range[@of = 'pfcpCause']"/>

  <!-- A failure leads the page title, so that it shows on a tab and in a
       list of pages: the last value of the header whose class the rules
       give a title's words (a cause comes after the message it
       explains), as "Failed: Semantically incorrect message (95)",
       "Client error: 404" or "Server error: 503", and a dash. Problem
       details give the values of their members the rules list ("Client
       error: 404 Not Found USER_NOT_FOUND"), as the page script writes
       for problem details in a body it decodes itself. -->
  <xsl:variable name="failing-value" select="(exsl:node-set($identifier-rows)//span[$outcome-rules/title/@class = substring-after(@class, ' ')])[last()]"/>
  <xsl:template name="failure-title">
    <xsl:for-each select="$failing-value">
      <xsl:variable name="cls" select="substring-after(@class, ' ')"/>
      <xsl:variable name="problem" select="$pkt/descendant::proto[@name = 'json']/field[@name = 'json.object']
          [field[@name = 'json.member'][@show = 'status'][concat(@pos, ' ', @size) = current()/@data-p]][current()/@data-f = 'json.member']"/>
      <xsl:value-of select="concat($outcome-rules/title[@class = $cls]/@words, $outcome-rules/between/@text)"/>
      <xsl:choose>
        <xsl:when test="$problem">
          <xsl:variable name="values">
            <xsl:for-each select="$outcome-rules/member">
              <!-- Packet text in the title, where nothing isolates it: less
                   its bidirectional controls, so that an override in it
                   reorders nothing after it. -->
              <xsl:variable name="v" select="translate($problem[1]/field[@name = 'json.member'][@show = current()/@name][1]/field[starts-with(@name, 'json.value.')][1]/@show,
                  '&#x200E;&#x200F;&#x202A;&#x202B;&#x202C;&#x202D;&#x202E;&#x2066;&#x2067;&#x2068;&#x2069;', '')"/>
              <xsl:if test="$v != ''"><xsl:value-of select="concat($v, ' ')"/></xsl:if>
            </xsl:for-each>
          </xsl:variable>
          <xsl:value-of select="substring($values, 1, string-length($values) - 1)"/>
        </xsl:when>
        <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
      </xsl:choose>
      <xsl:value-of select="$outcome-rules/after/@text"/>
    </xsl:for-each>
  </xsl:template>

  <!-- The class of the context field when it is a cause or a status:
       "ok" success, "fail" failure or reject, "c4xx" and "c5xx" HTTP
       client and server errors; nothing for any other field.
       - PFCP cause, and the Cause IE that holds it, by the rules'
         ranges (1 to 63 accept the request, 64 and up reject it).
       - NAS: every 5GMM and 5GSM cause (each says why something was
         refused), and the reject and failure messages.
       - NGAP: the PDU (by the rules' pdu) and the message of a
         successful or unsuccessful outcome, and a cause in an unsuccessful outcome or in a list or
         transfer of what failed (a release's "user inactivity" is a
         reason, not a failure, and stays unmarked).
       - HTTP/2 :status, and the status member of problem details (by
         the number it holds), by the rules' ranges (2xx ok, 1xx and 3xx
         unmarked). -->
  <xsl:template name="outcome">
    <xsl:variable name="rest" select="substring-after(@name, '.')"/>
    <xsl:choose>
      <xsl:when test="@name = 'pfcp.cause'">
        <xsl:variable name="n" select="number(@show)"/>
        <xsl:value-of select="$pfcp-cause-ranges[$n &gt;= @from and $n &lt;= @to and floor($n) = $n]/@class"/>
      </xsl:when>
      <!-- The Cause IE, which PFCP pages show folded, as its cause. -->
      <xsl:when test="@name = '' and field[@name = 'pfcp.cause']">
        <xsl:for-each select="field[@name = 'pfcp.cause'][1]"><xsl:call-template name="outcome"/></xsl:for-each>
      </xsl:when>
      <xsl:when test="starts-with(@name, 'nas') and ($rest = 'mm.5gmm_cause' or $rest = 'sm.5gsm_cause')">fail</xsl:when>
      <xsl:when test="starts-with(@name, 'nas') and ($rest = 'mm.message_type' or $rest = 'sm.message_type')
          and (contains(translate(@showname, 'RF', 'rf'), 'reject') or contains(translate(@showname, 'RF', 'rf'), 'failure'))">fail</xsl:when>
      <xsl:when test="@name = 'ngap.NGAP_PDU'">
        <xsl:value-of select="$outcome-rules/pdu[@value = current()/@show]/@class"/>
      </xsl:when>
      <xsl:when test="../../@name = 'ngap.successfulOutcome_element'">ok</xsl:when>
      <xsl:when test="../../@name = 'ngap.unsuccessfulOutcome_element'">fail</xsl:when>
      <xsl:when test="../@name = 'ngap.Cause' and ancestor::field[@name = 'ngap.unsuccessfulOutcome_element' or contains(@name, 'Fail')]">fail</xsl:when>
      <xsl:when test="@name = 'http2.headers.status' or @name = 'json.member' and @show = 'status'">
        <xsl:variable name="status" select="number(concat(@show[../@name = 'http2.headers.status'], field[@name = 'json.value.number']/@show))"/>
        <xsl:value-of select="&http-status-class;"/>
      </xsl:when>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
