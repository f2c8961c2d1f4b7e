<?xml version="1.0" encoding="UTF-8"?>
<!-- The two ways a value enters an original string, shared by the voucher stylesheets and the
     complements they include. A required value is always written, after a "|", even when the
     attribute is missing; an optional one only when the attribute is present. White space is
     collapsed: no blanks at either end, runs of blanks inside become one. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template name="Requerido">
    <xsl:param name="valor"/>|<xsl:value-of select="normalize-space(string($valor))"/>
  </xsl:template>

  <xsl:template name="Opcional">
    <xsl:param name="valor"/>
    <xsl:if test="$valor">|<xsl:value-of select="normalize-space(string($valor))"/></xsl:if>
  </xsl:template>
</xsl:stylesheet>
