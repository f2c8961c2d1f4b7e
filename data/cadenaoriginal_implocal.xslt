<?xml version="1.0" encoding="UTF-8"?>
<!-- Local taxes 1.0 in the original string: the totals, then each local retention and each local
     transfer. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:implocal="http://www.sat.gob.mx/implocal">
  <xsl:template match="implocal:ImpuestosLocales">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@version"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@TotaldeRetenciones"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@TotaldeTraslados"/></xsl:call-template>
    <xsl:for-each select="./implocal:RetencionesLocales">
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@ImpLocRetenido"/></xsl:call-template>
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@TasadeRetencion"/></xsl:call-template>
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@Importe"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="./implocal:TrasladosLocales">
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@ImpLocTrasladado"/></xsl:call-template>
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@TasadeTraslado"/></xsl:call-template>
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@Importe"/></xsl:call-template>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
