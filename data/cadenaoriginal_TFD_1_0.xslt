<?xml version="1.0" encoding="UTF-8"?>
<!-- The original string of a TimbreFiscalDigital 1.0 stamp: version, UUID, FechaTimbrado,
     selloCFD and noCertificadoSAT, in this order, each value with its white space collapsed and
     written after a "|"; the whole string starts with "||" and ends with "||". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital">
  <xsl:output method="text" version="1.0" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">|<xsl:apply-templates select="/tfd:TimbreFiscalDigital"/>||</xsl:template>

  <xsl:template name="Requerido">
    <xsl:param name="valor"/>|<xsl:value-of select="normalize-space($valor)"/>
  </xsl:template>

  <xsl:template match="tfd:TimbreFiscalDigital">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@version"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@UUID"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@FechaTimbrado"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@selloCFD"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@noCertificadoSAT"/></xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
