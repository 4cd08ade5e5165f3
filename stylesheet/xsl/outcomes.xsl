<?xml version="1.0" encoding="UTF-8"?>
<!-- Outcomes: the class of a cause or a status (ok, fail, c4xx, c5xx), and
     the failure that leads the page title. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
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
</xsl:stylesheet>
