# On a new demo database, a received CFDi whose SubTotal no number holds ("-1e309") is dropped in
# the received folder beside a malformed one, and the register's folder is conciliated through
# `suite exec`: both files are refused with their reason, the command ends well (exit 0) as with
# any file it cannot read, neither is moved to "Procesado" nor registered.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(received "SELECT RutaXMLRecibidos FROM orgBusinessEntityCFD WHERE BusinessEntityID=1")
file(WRITE "${received}/impar.xml" [=[<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Serie="B" Folio="9" Fecha="2026-12-10T10:00:00"
    NoCertificado="30001000000400002434" SubTotal="-1e309" Moneda="MXN" Total="116.00" TipoDeComprobante="I"
    LugarExpedicion="64000">
  <cfdi:Emisor Rfc="CACX7605101P8" Nombre="XOCHILT CASAS CHAVEZ" RegimenFiscal="612"/>
  <cfdi:Receptor Rfc="EKU9003173C9" UsoCFDI="G03"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="01010101" Cantidad="1" ClaveUnidad="H87" Descripcion="Pieza" ValorUnitario="100.00"
        Importe="100.00"/>
  </cfdi:Conceptos>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1"
        UUID="0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5" FechaTimbrado="2026-12-10T10:01:00" RfcProvCertif="SAT970701NN3"
        SelloCFD="X" NoCertificadoSAT="20001000000300022323" SelloSAT="Y"/>
  </cfdi:Complemento>
</cfdi:Comprobante>
]=])
file(WRITE "${received}/cortado.xml" "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\"")

suite_exec("exec ConciliateSATXML" --module 60 ConciliateSATXML)
suite_expect("${out}${err}" "LoadXML: El valor '-1e309' del atributo SubTotal está fuera de rango"
             "the odd number was not refused with its reason")
suite_expect("${out}${err}" "cortado\\.xml' no se pudo leer" "the malformed file was not refused")
foreach(f impar.xml cortado.xml)
  if(NOT EXISTS "${received}/${f}" OR EXISTS "${received}/Procesado/${f}")
    message(FATAL_ERROR "the refused file ${f} was moved")
  endif()
endforeach()
suite_sql_expect("SELECT Count(*) FROM docDocumentCFDiSAT WHERE UUID='0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5'" "\n0\n"
                 "the refused file was registered")
