<?xml version="1.0" encoding="UTF-8"?>
<!-- The original string of a CFDi 3.2: the voucher's attributes in the order the string has always
     taken them for this version (series, folio, seal, certificate and discount reason left out),
     then the issuer with its fiscal and issuing addresses and regimes, the receiver with its
     address, the concepts with their customs data (their parts' included), property account and
     concept complements, the taxes (retentions and their total, then transfers and theirs) and
     the complements this folder knows. The whole string starts with "||" and ends with "||". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:cfdi="http://www.sat.gob.mx/cfd/3">
  <xsl:include href="cadenaoriginal_campos.xslt"/>
  <xsl:include href="cadenaoriginal_implocal.xslt"/>
  <xsl:include href="cadenaoriginal_pagos10.xslt"/>
  <xsl:include href="cadenaoriginal_nomina12.xslt"/>
  <xsl:output method="text" version="1.0" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">|<xsl:apply-templates select="/cfdi:Comprobante"/>||</xsl:template>

  <!-- A complement (or a concept's complement) this folder does not know adds nothing. -->
  <xsl:template match="cfdi:Complemento/* | cfdi:ComplementoConcepto/*" priority="-1"/>

  <xsl:template match="cfdi:Comprobante">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@version"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@fecha"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@tipoDeComprobante"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@formaDePago"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@condicionesDePago"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@subTotal"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@descuento"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@TipoCambio"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@Moneda"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@total"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@metodoDePago"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@LugarExpedicion"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@NumCtaPago"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@FolioFiscalOrig"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@SerieFolioFiscalOrig"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@FechaFolioFiscalOrig"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@MontoFolioFiscalOrig"/></xsl:call-template>
    <xsl:apply-templates select="./cfdi:Emisor"/>
    <xsl:apply-templates select="./cfdi:Receptor"/>
    <xsl:apply-templates select="./cfdi:Conceptos/cfdi:Concepto"/>
    <xsl:apply-templates select="./cfdi:Impuestos"/>
    <xsl:for-each select="./cfdi:Complemento/*">
      <xsl:apply-templates select="."/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="cfdi:Emisor">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@rfc"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@nombre"/></xsl:call-template>
    <xsl:apply-templates select="./cfdi:DomicilioFiscal"/>
    <xsl:apply-templates select="./cfdi:ExpedidoEn"/>
    <xsl:for-each select="./cfdi:RegimenFiscal">
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@Regimen"/></xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="cfdi:Receptor">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@rfc"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@nombre"/></xsl:call-template>
    <xsl:apply-templates select="./cfdi:Domicilio"/>
  </xsl:template>

  <!-- The issuer's fiscal address: street, town, state, country and postal code required. -->
  <xsl:template match="cfdi:DomicilioFiscal">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@calle"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@noExterior"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@noInterior"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@colonia"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@localidad"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@referencia"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@municipio"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@estado"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@pais"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@codigoPostal"/></xsl:call-template>
  </xsl:template>

  <!-- The issuing place and the receiver's address: only the country required. -->
  <xsl:template match="cfdi:ExpedidoEn | cfdi:Domicilio">
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@calle"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@noExterior"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@noInterior"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@colonia"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@localidad"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@referencia"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@municipio"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@estado"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@pais"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@codigoPostal"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="cfdi:Concepto">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@cantidad"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@unidad"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@noIdentificacion"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@descripcion"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@valorUnitario"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@importe"/></xsl:call-template>
    <xsl:apply-templates select=".//cfdi:InformacionAduanera"/>
    <xsl:apply-templates select="./cfdi:CuentaPredial"/>
    <xsl:for-each select="./cfdi:ComplementoConcepto/*">
      <xsl:apply-templates select="."/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="cfdi:InformacionAduanera">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@numero"/></xsl:call-template>
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@fecha"/></xsl:call-template>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@aduana"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="cfdi:CuentaPredial">
    <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@numero"/></xsl:call-template>
  </xsl:template>

  <!-- The voucher's taxes: the retentions and their total, then the transfers and theirs. -->
  <xsl:template match="cfdi:Comprobante/cfdi:Impuestos">
    <xsl:for-each select="./cfdi:Retenciones/cfdi:Retencion">
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@impuesto"/></xsl:call-template>
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@importe"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@totalImpuestosRetenidos"/></xsl:call-template>
    <xsl:for-each select="./cfdi:Traslados/cfdi:Traslado">
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@impuesto"/></xsl:call-template>
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@tasa"/></xsl:call-template>
      <xsl:call-template name="Requerido"><xsl:with-param name="valor" select="./@importe"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="Opcional"><xsl:with-param name="valor" select="./@totalImpuestosTrasladados"/></xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
