-- docDocumentCFD gets a key of its own, DocumentCFDID, so that its rows can be written through a
-- recordset, and holds one row per document or financial operation: (DocumentID,
-- FinancialOperationID) is unique. Where a database holds several rows for the same document or
-- operation, the row kept is the one that carries a stamp (a UUID, then status 3), else the
-- first one written, which is the row every lookup has read so far; the others are kept in
-- docDocumentCFDDuplicate, nothing is lost.
CREATE TABLE docDocumentCFDNew (
    DocumentID INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    FinancialOperationID INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    CFDStatusID SMALLINT DEFAULT 0,
    CFDCancelledStatusID SMALLINT DEFAULT 0,
    CFDStatusError TEXT COLLATE JETTEXT,
    CFDCancelStatusError TEXT COLLATE JETTEXT,
    CFDResponseValue TEXT COLLATE JETTEXT,
    CFDClaveConfirmacion TEXT COLLATE JETTEXT,
    CFDIFolioFiscal TEXT COLLATE JETTEXT,
    CFDIFechaCertificacion DATETIME,
    CFDIFechaExpedicion DATETIME,
    CFDFileXML TEXT COLLATE JETTEXT,
    CFDFilePDF TEXT COLLATE JETTEXT,
    RFC TEXT COLLATE JETTEXT,
    Folio TEXT COLLATE JETTEXT,
    Serie TEXT COLLATE JETTEXT,
    CFDCertificado TEXT COLLATE JETTEXT,
    CFDSello TEXT COLLATE JETTEXT,
    CFDINumSerieCertificadoSAT TEXT COLLATE JETTEXT,
    CFDISelloDigitalSAT TEXT COLLATE JETTEXT,
    CFDISelloDigitalEmisor TEXT COLLATE JETTEXT,
    CFDCadenaOriginal TEXT COLLATE JETTEXT,
    CFDICadenaOriginalCFDI TEXT COLLATE JETTEXT,
    CFDITimbreImage TEXT COLLATE JETTEXT,
    TipoComprobanteID SMALLINT DEFAULT 0,
    Anexo20Ver TEXT COLLATE JETTEXT,
    ReceptorUsoCFDI TEXT COLLATE JETTEXT,
    MetodoPago TEXT COLLATE JETTEXT,
    FormaPago TEXT COLLATE JETTEXT,
    CFDFormOfPaymentIDs TEXT COLLATE JETTEXT,
    CFDMetodoDePago TEXT COLLATE JETTEXT,
    CFDFormOfPayment TEXT COLLATE JETTEXT,
    CFDBankAccounts TEXT COLLATE JETTEXT,
    CFDTipoRelacion TEXT COLLATE JETTEXT,
    CFDUUIDRelacionados TEXT COLLATE JETTEXT,
    TipoCadenaPago TEXT COLLATE JETTEXT,
    XMLCEPSello TEXT COLLATE JETTEXT,
    XMLCEPNoCertificado TEXT COLLATE JETTEXT,
    XMLCEPCadenaCDA TEXT COLLATE JETTEXT,
    -- Last, so that the columns before it keep their places.
    DocumentCFDID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- Each old row with its place among the rows of its document or operation (1: the row kept).
CREATE TEMP TABLE docDocumentCFDRank AS
SELECT rowid AS OldRow,
       ROW_NUMBER() OVER (
           PARTITION BY IFNULL(DocumentID, 0), IFNULL(FinancialOperationID, 0)
           ORDER BY CASE WHEN IFNULL(CFDIFolioFiscal, '') <> '' THEN 0 ELSE 1 END,
                    CASE WHEN CFDStatusID = 3 THEN 0 ELSE 1 END,
                    rowid) AS Place
FROM docDocumentCFD;

-- The rows set aside.
CREATE TABLE docDocumentCFDDuplicate (
    DocumentID INTEGER DEFAULT 0,
    FinancialOperationID INTEGER DEFAULT 0,
    CFDStatusID SMALLINT DEFAULT 0,
    CFDCancelledStatusID SMALLINT DEFAULT 0,
    CFDStatusError TEXT COLLATE JETTEXT,
    CFDCancelStatusError TEXT COLLATE JETTEXT,
    CFDResponseValue TEXT COLLATE JETTEXT,
    CFDClaveConfirmacion TEXT COLLATE JETTEXT,
    CFDIFolioFiscal TEXT COLLATE JETTEXT,
    CFDIFechaCertificacion DATETIME,
    CFDIFechaExpedicion DATETIME,
    CFDFileXML TEXT COLLATE JETTEXT,
    CFDFilePDF TEXT COLLATE JETTEXT,
    RFC TEXT COLLATE JETTEXT,
    Folio TEXT COLLATE JETTEXT,
    Serie TEXT COLLATE JETTEXT,
    CFDCertificado TEXT COLLATE JETTEXT,
    CFDSello TEXT COLLATE JETTEXT,
    CFDINumSerieCertificadoSAT TEXT COLLATE JETTEXT,
    CFDISelloDigitalSAT TEXT COLLATE JETTEXT,
    CFDISelloDigitalEmisor TEXT COLLATE JETTEXT,
    CFDCadenaOriginal TEXT COLLATE JETTEXT,
    CFDICadenaOriginalCFDI TEXT COLLATE JETTEXT,
    CFDITimbreImage TEXT COLLATE JETTEXT,
    TipoComprobanteID SMALLINT DEFAULT 0,
    Anexo20Ver TEXT COLLATE JETTEXT,
    ReceptorUsoCFDI TEXT COLLATE JETTEXT,
    MetodoPago TEXT COLLATE JETTEXT,
    FormaPago TEXT COLLATE JETTEXT,
    CFDFormOfPaymentIDs TEXT COLLATE JETTEXT,
    CFDMetodoDePago TEXT COLLATE JETTEXT,
    CFDFormOfPayment TEXT COLLATE JETTEXT,
    CFDBankAccounts TEXT COLLATE JETTEXT,
    CFDTipoRelacion TEXT COLLATE JETTEXT,
    CFDUUIDRelacionados TEXT COLLATE JETTEXT,
    TipoCadenaPago TEXT COLLATE JETTEXT,
    XMLCEPSello TEXT COLLATE JETTEXT,
    XMLCEPNoCertificado TEXT COLLATE JETTEXT,
    XMLCEPCadenaCDA TEXT COLLATE JETTEXT,
    DocumentCFDID INTEGER PRIMARY KEY AUTOINCREMENT
);
INSERT INTO docDocumentCFDDuplicate (
    DocumentID, FinancialOperationID, CFDStatusID, CFDCancelledStatusID, CFDStatusError, CFDCancelStatusError,
    CFDResponseValue, CFDClaveConfirmacion, CFDIFolioFiscal, CFDIFechaCertificacion, CFDIFechaExpedicion, CFDFileXML,
    CFDFilePDF, RFC, Folio, Serie, CFDCertificado, CFDSello, CFDINumSerieCertificadoSAT, CFDISelloDigitalSAT,
    CFDISelloDigitalEmisor, CFDCadenaOriginal, CFDICadenaOriginalCFDI, CFDITimbreImage, TipoComprobanteID, Anexo20Ver,
    ReceptorUsoCFDI, MetodoPago, FormaPago, CFDFormOfPaymentIDs, CFDMetodoDePago, CFDFormOfPayment, CFDBankAccounts,
    CFDTipoRelacion, CFDUUIDRelacionados, TipoCadenaPago, XMLCEPSello, XMLCEPNoCertificado, XMLCEPCadenaCDA)
SELECT DocumentID, FinancialOperationID, CFDStatusID, CFDCancelledStatusID, CFDStatusError, CFDCancelStatusError,
       CFDResponseValue, CFDClaveConfirmacion, CFDIFolioFiscal, CFDIFechaCertificacion, CFDIFechaExpedicion, CFDFileXML,
       CFDFilePDF, RFC, Folio, Serie, CFDCertificado, CFDSello, CFDINumSerieCertificadoSAT, CFDISelloDigitalSAT,
       CFDISelloDigitalEmisor, CFDCadenaOriginal, CFDICadenaOriginalCFDI, CFDITimbreImage, TipoComprobanteID, Anexo20Ver,
       ReceptorUsoCFDI, MetodoPago, FormaPago, CFDFormOfPaymentIDs, CFDMetodoDePago, CFDFormOfPayment, CFDBankAccounts,
       CFDTipoRelacion, CFDUUIDRelacionados, TipoCadenaPago, XMLCEPSello, XMLCEPNoCertificado, XMLCEPCadenaCDA
FROM docDocumentCFD
WHERE rowid IN (SELECT OldRow FROM temp.docDocumentCFDRank WHERE Place > 1)
ORDER BY rowid;

INSERT INTO docDocumentCFDNew (
    DocumentID, FinancialOperationID, CFDStatusID, CFDCancelledStatusID, CFDStatusError, CFDCancelStatusError,
    CFDResponseValue, CFDClaveConfirmacion, CFDIFolioFiscal, CFDIFechaCertificacion, CFDIFechaExpedicion, CFDFileXML,
    CFDFilePDF, RFC, Folio, Serie, CFDCertificado, CFDSello, CFDINumSerieCertificadoSAT, CFDISelloDigitalSAT,
    CFDISelloDigitalEmisor, CFDCadenaOriginal, CFDICadenaOriginalCFDI, CFDITimbreImage, TipoComprobanteID, Anexo20Ver,
    ReceptorUsoCFDI, MetodoPago, FormaPago, CFDFormOfPaymentIDs, CFDMetodoDePago, CFDFormOfPayment, CFDBankAccounts,
    CFDTipoRelacion, CFDUUIDRelacionados, TipoCadenaPago, XMLCEPSello, XMLCEPNoCertificado, XMLCEPCadenaCDA)
SELECT IFNULL(DocumentID, 0), IFNULL(FinancialOperationID, 0), CFDStatusID, CFDCancelledStatusID, CFDStatusError,
       CFDCancelStatusError, CFDResponseValue, CFDClaveConfirmacion, CFDIFolioFiscal, CFDIFechaCertificacion,
       CFDIFechaExpedicion, CFDFileXML, CFDFilePDF, RFC, Folio, Serie, CFDCertificado, CFDSello,
       CFDINumSerieCertificadoSAT, CFDISelloDigitalSAT, CFDISelloDigitalEmisor, CFDCadenaOriginal,
       CFDICadenaOriginalCFDI, CFDITimbreImage, TipoComprobanteID, Anexo20Ver, ReceptorUsoCFDI, MetodoPago, FormaPago,
       CFDFormOfPaymentIDs, CFDMetodoDePago, CFDFormOfPayment, CFDBankAccounts, CFDTipoRelacion, CFDUUIDRelacionados,
       TipoCadenaPago, XMLCEPSello, XMLCEPNoCertificado, XMLCEPCadenaCDA
FROM docDocumentCFD
WHERE rowid IN (SELECT OldRow FROM temp.docDocumentCFDRank WHERE Place = 1)
ORDER BY rowid;

DROP TABLE temp.docDocumentCFDRank;
DROP TABLE docDocumentCFD;
-- The views that read docDocumentCFD keep its name: the rename must not rewrite them.
PRAGMA legacy_alter_table = ON;
ALTER TABLE docDocumentCFDNew RENAME TO docDocumentCFD;
PRAGMA legacy_alter_table = OFF;

CREATE UNIQUE INDEX docDocumentCFD_Document ON docDocumentCFD (DocumentID, FinancialOperationID);
CREATE INDEX docDocumentCFD_Operation ON docDocumentCFD (FinancialOperationID);
CREATE INDEX docDocumentCFD_FolioFiscal ON docDocumentCFD (CFDIFolioFiscal);
