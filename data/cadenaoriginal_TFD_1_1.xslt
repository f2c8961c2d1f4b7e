<?xml version="1.0" encoding="UTF-8"?>
<!-- The original string of a TimbreFiscalDigital 1.1 stamp: Version, UUID, FechaTimbrado,
     RfcProvCertif, Leyenda (only when the stamp has one), SelloCFD and NoCertificadoSAT, in this
     order, each value with its white space collapsed and written after a "|"; the whole string
     starts with "||" and ends with "||". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital">
  <xsl:output method="text" version="1.0" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">|<xsl:apply-templates select="/tfd:TimbreFiscalDigital"/>||</xsl:template>

  <xsl:template name="Requerido">
    <xsl:param name="valor"/>|<xsl:value-of select="normalize-space($valor)"/>
  </xsl:template>

  <xsl:template name="Opcional">
    <xsl:param name="valor"/>
    <xsl:if test="$valor">|<xsl:value-of select="normalize-space($valor)"/></xsl:if>
  </xsl:template>

  <xsl:template match="tfd:TimbreFiscalDigital">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@Version"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@UUID"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@FechaTimbrado"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@RfcProvCertif"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@Leyenda"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@SelloCFD"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@NoCertificadoSAT"/></xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
