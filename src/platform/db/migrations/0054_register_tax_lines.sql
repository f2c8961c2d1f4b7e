-- Every transfer and retention of a registered CFDi's concepts, under its own SAT code, factor
-- type and rate, with its base and amount: the concept rows keep only IVA, IEPS, ISR and the IVA
-- rates the register's columns name, so a transfer of another code or rate is kept here.
-- Retencion is -1 for a retention, 0 for a transfer. Rows follow the file's order.
CREATE TABLE IF NOT EXISTS docDocumentItemTaxCFDiSAT (
    ItemTaxID INTEGER PRIMARY KEY AUTOINCREMENT,
    DocSATID INTEGER,
    ItemID INTEGER,
    Impuesto TEXT COLLATE JETTEXT,
    TipoFactor TEXT COLLATE JETTEXT,
    TasaOCuota REAL DEFAULT 0,
    Base REAL DEFAULT 0,
    Importe REAL DEFAULT 0,
    Retencion BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE INDEX IF NOT EXISTS docDocumentItemTaxCFDiSAT_Doc ON docDocumentItemTaxCFDiSAT (DocSATID);
CREATE INDEX IF NOT EXISTS docDocumentItemTaxCFDiSAT_Item ON docDocumentItemTaxCFDiSAT (ItemID);

-- The printed page's tax lines: each concept's own (DetailImpuestos) and the voucher's, summed by
-- kind, code, factor and rate (DesgloseImpuestos); both are HTML built by the print from escaped
-- texts.
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN DetailImpuestos TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN DesgloseImpuestos TEXT COLLATE JETTEXT;
