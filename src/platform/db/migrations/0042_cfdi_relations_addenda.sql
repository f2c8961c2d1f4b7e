-- Documents a CFDi can be related to (one row per live document, with the UUID of its stamp),
-- the document's data as customer addenda read it, and the addenda XML the stamping library's
-- stand-in hands back per customer and kind (1 addenda, 2 complement, 4 concept complement).
CREATE VIEW IF NOT EXISTS vwQTVDocumentosPorRelacionar AS
SELECT d.DocumentID, d.DocumentTypeID, t.Value AS DocumentTypeName, d.DateDocument, d.BusinessEntityID,
       d.FolioPrefix, d.Folio,
       (SELECT MAX(c.CFDIFolioFiscal) FROM docDocumentCFD AS c WHERE c.DocumentID = d.DocumentID) AS UUID,
       d.CancelledOn, d.Total
FROM docDocument AS d
INNER JOIN vwcboDocumentType AS t ON t.ID = d.DocumentTypeID
WHERE d.DeletedOn IS NULL;

CREATE VIEW IF NOT EXISTS vwCFDAddendas AS
SELECT d.DocumentID, d.FolioPrefix AS Serie, d.Folio, d.DateDocument AS Fecha, d.Title AS Titulo,
       d.Comments AS Comentarios, d.SubTotal, d.TotalTax AS TotalImpuestos, d.Total, d.BusinessEntityID,
       m.OfficialNumber AS RFCReceptor
FROM docDocument AS d
LEFT JOIN orgBusinessEntityMainInfo AS m ON m.BusinessEntityID = d.BusinessEntityID;

CREATE TABLE IF NOT EXISTS engAddendaXML (
    AddendaXMLID INTEGER PRIMARY KEY AUTOINCREMENT,
    BusinessEntityID INTEGER,
    TipoModeloID INTEGER,
    XML TEXT COLLATE JETTEXT
);
CREATE INDEX IF NOT EXISTS engAddendaXML_Entity ON engAddendaXML (BusinessEntityID, TipoModeloID);
