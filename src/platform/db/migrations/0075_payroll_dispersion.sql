-- Payroll dispersion: a module for the payroll receipts (type 63, paid to employees) that the
-- dispersion gathers, and the company's creditor accounts a dispersion can be addressed to.
CREATE TEMP TABLE seedPayrollModule (
    ModuleID INTEGER PRIMARY KEY,
    ModuleName TEXT,
    DocumentTypeID INTEGER,
    DocRecipient INTEGER,
    DocumentName TEXT
);
INSERT INTO temp.seedPayrollModule
SELECT m.* FROM (
    SELECT 1170 AS ModuleID, 'Recibos de nómina' AS ModuleName, 63 AS DocumentTypeID, 7 AS DocRecipient,
           'Recibo de nómina' AS DocumentName
) AS m
WHERE NOT EXISTS (SELECT 1 FROM engModule AS e WHERE e.ModuleID = m.ModuleID)
  AND NOT EXISTS (SELECT 1 FROM vwQTVDocumentMainParameters AS p WHERE p.DocumentTypeID = m.DocumentTypeID);

INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase)
SELECT ModuleID, ModuleName, 'Document', 0 FROM temp.seedPayrollModule;

INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT ModuleID, 'Parámetro', 'DocumentTypeID', 0, -1, 'Tipo de documento', CAST(DocumentTypeID AS TEXT)
FROM temp.seedPayrollModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocRecipient', 0, -1, 'Destinatario', CAST(DocRecipient AS TEXT)
FROM temp.seedPayrollModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'StockAffectation', 0, -1, 'Afectación de inventario', '0' FROM temp.seedPayrollModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'FinancialAffectation', 0, -1, 'Afectación financiera', '0'
FROM temp.seedPayrollModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'CostAffectation', 0, -1, 'Afectación de costos', '0' FROM temp.seedPayrollModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'TableName', 0, -1, 'Tabla', 'docDocument' FROM temp.seedPayrollModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'PrimaryKey', 0, -1, 'Llave primaria', 'DocumentID' FROM temp.seedPayrollModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentName', -1, 0, 'Nombre del documento', DocumentName FROM temp.seedPayrollModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentNameNew', -1, 0, 'Nombre de un documento nuevo', 'Nuevo ' || DocumentName
FROM temp.seedPayrollModule;

DROP TABLE temp.seedPayrollModule;

-- The creditor accounts (6) each company owns, with the party behind each.
CREATE VIEW IF NOT EXISTS vwQTVFinanceAcreedorList AS
SELECT f.FinancialEntityID, f.FinancialEntityName, f.BusinessEntityID AS OwnedBusinessEntityID,
       f.FinancialBusinessEntityID, b.OfficialName AS FinancialBusinessEntityName, f.CurrencyID,
       f.AcreedorPeriodTypeID
FROM orgFinancialEntity AS f
LEFT JOIN orgBusinessEntity AS b ON b.BusinessEntityID = f.FinancialBusinessEntityID
WHERE f.DeletedOn IS NULL AND f.FinancialEntityTypeID = 6;

CREATE INDEX IF NOT EXISTS docDocumentItem_Source ON docDocumentItem (SourceDocumentID);
