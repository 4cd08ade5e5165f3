<?xml version="1.0" encoding="UTF-8"?>
<!--
  pdml2html.xsl: turns the PDML that tshark writes for one packet into a
  self-contained HTML page (packet details tree, byte view, search, filters).

  Runs under xsltproc (libxslt, XSLT 1.0):
    xsltproc pdml2html.xsl packet.pdml > packet.html

  Rules every part keeps, because packet text is attacker-controlled:
  - packet text is written only with xsl:value-of (text nodes) or attribute
    value templates into data-* attributes with fixed names, never into
    script, style, comments, ids, URLs or event attributes, and never with
    disable-output-escaping;
  - the page loads nothing: one inline <style> and one inline <script>, both
    allowed by hash in the page's Content-Security-Policy (xsl/page.xsl).
  This file lists the parts, one concern each under xsl/, as DocBook's
  html/docbook.xsl does. The build (stylesheet/assemble.cmake) writes them
  into one stylesheet in this order, inlines page.css and the page script
  (the modules of stylesheet/page/) at their placeholders, writes their
  hashes into the policy, and installs the result.
  The page script builds the byte view, the selected-field panel, search,
  keyboard navigation and JSON views from the data-* attributes; without
  JavaScript the tree reads with every branch open.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:ft="urn:pkt2html:field-types" xmlns:id="urn:pkt2html:identifiers"
    xmlns:set="http://exslt.org/sets" xmlns:exsl="http://exslt.org/common" xmlns:str="http://exslt.org/strings"
    exclude-result-prefixes="ft id set exsl str">
  <xsl:include href="xsl/frame.xsl"/>
  <xsl:include href="xsl/field_types.xsl"/>
  <xsl:include href="xsl/page.xsl"/>
  <xsl:include href="xsl/tree.xsl"/>
  <xsl:include href="xsl/closed.xsl"/>
  <xsl:include href="xsl/outcomes.xsl"/>
  <xsl:include href="xsl/identifiers.xsl"/>
  <xsl:include href="xsl/metadata.xsl"/>
</xsl:stylesheet>
