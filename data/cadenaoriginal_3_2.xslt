<?xml version="1.0" encoding="UTF-8"?>
<!-- The original string of a CFDi 3.2: the voucher, issuer, receiver, concepts and taxes.
     Each value is written after a "|" with its white space collapsed, in the order the list
     below gives for its element; attributes that are absent are left out. The whole string
     starts with "||" and ends with "||". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:cfdi="http://www.sat.gob.mx/cfd/3"
                xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital">
  <xsl:output method="text" version="1.0" encoding="UTF-8" indent="no"/>

  <!-- The attributes of the current element named in $orden ("|a|b|"), in that order. -->
  <xsl:template name="Atributos">
    <xsl:param name="orden"/>
    <xsl:for-each select="@*[contains($orden, concat('|', local-name(), '|'))]">
      <xsl:sort select="string-length(substring-before($orden, concat('|', local-name(), '|')))" data-type="number"/>|<xsl:value-of select="normalize-space(.)"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="/">|<xsl:apply-templates select="/cfdi:Comprobante"/>||</xsl:template>

  <xsl:template match="cfdi:Comprobante">
    <xsl:call-template name="Atributos"><xsl:with-param name="orden" select="'|version|fecha|tipoDeComprobante|formaDePago|condicionesDePago|subTotal|descuento|TipoCambio|Moneda|total|metodoDePago|LugarExpedicion|NumCtaPago|'"/></xsl:call-template>
    <xsl:apply-templates select="cfdi:Emisor"/>
    <xsl:apply-templates select="cfdi:Receptor"/>
    <xsl:apply-templates select="cfdi:Conceptos/cfdi:Concepto"/>
    <xsl:apply-templates select="cfdi:Impuestos"/>
  </xsl:template>

  <xsl:template match="cfdi:Emisor">
    <xsl:call-template name="Atributos"><xsl:with-param name="orden" select="'|rfc|nombre|'"/></xsl:call-template>
    <xsl:for-each select="cfdi:RegimenFiscal">|<xsl:value-of select="normalize-space(@Regimen)"/></xsl:for-each>
  </xsl:template>

  <xsl:template match="cfdi:Receptor">
    <xsl:call-template name="Atributos"><xsl:with-param name="orden" select="'|rfc|nombre|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="cfdi:Concepto">
    <xsl:call-template name="Atributos"><xsl:with-param name="orden" select="'|cantidad|unidad|noIdentificacion|descripcion|valorUnitario|importe|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="cfdi:Retencion">
    <xsl:call-template name="Atributos"><xsl:with-param name="orden" select="'|impuesto|importe|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="cfdi:Traslado">
    <xsl:call-template name="Atributos"><xsl:with-param name="orden" select="'|impuesto|tasa|importe|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="cfdi:Comprobante/cfdi:Impuestos">
    <xsl:call-template name="Atributos"><xsl:with-param name="orden" select="'|totalImpuestosRetenidos|totalImpuestosTrasladados|'"/></xsl:call-template>
    <xsl:apply-templates select="cfdi:Retenciones/cfdi:Retencion | cfdi:Traslados/cfdi:Traslado"/>
  </xsl:template>
</xsl:stylesheet>
