-- The documents of expenses paid by a responsible person and the voucher status of documents:
-- the refund document type, one module each for expense documents (39), settlements (65) and
-- refunds (67), the voucher type names, the vouchers by financial operation, and the voucher
-- status of every live document that accPolizasPorDocumentID keeps a copy of.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1)
SELECT 'DocumentType', 67, 'Reintegro', 67, '0'
WHERE NOT EXISTS (SELECT 1 FROM engRefCombo WHERE CboGroupName = 'DocumentType' AND ItemData = 67);

INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder)
SELECT g, n, v, n FROM (
    SELECT 'AccountingTipoPoliza' AS g, 1 AS n, 'Ingreso' AS v
    UNION ALL SELECT 'AccountingTipoPoliza', 2, 'Egreso'
    UNION ALL SELECT 'AccountingTipoPoliza', 3, 'Diario'
) AS rows
WHERE NOT EXISTS (SELECT 1 FROM engRefCombo AS e WHERE e.CboGroupName = rows.g AND e.ItemData = rows.n);

CREATE TEMP TABLE seedExpenseModule (
    ModuleID INTEGER PRIMARY KEY,
    ModuleName TEXT,
    DocumentTypeID INTEGER,
    DocRecipient INTEGER,
    FinancialAffectation INTEGER,
    DocumentName TEXT
);
INSERT INTO temp.seedExpenseModule
SELECT m.* FROM (
    SELECT 1160 AS ModuleID, 'Gastos por comprobar' AS ModuleName, 39 AS DocumentTypeID, 2 AS DocRecipient,
           -1 AS FinancialAffectation, 'Gasto por comprobar' AS DocumentName
    UNION ALL SELECT 1161, 'Comprobación de gastos', 65, 9, 0, 'Comprobación de gastos'
    UNION ALL SELECT 1162, 'Reintegros', 67, 9, 0, 'Reintegro'
) AS m
WHERE NOT EXISTS (SELECT 1 FROM engModule AS e WHERE e.ModuleID = m.ModuleID)
  AND NOT EXISTS (SELECT 1 FROM vwQTVDocumentMainParameters AS p WHERE p.DocumentTypeID = m.DocumentTypeID);

INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase)
SELECT ModuleID, ModuleName, 'Document', 0 FROM temp.seedExpenseModule;

INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT ModuleID, 'Parámetro', 'DocumentTypeID', 0, -1, 'Tipo de documento', CAST(DocumentTypeID AS TEXT)
FROM temp.seedExpenseModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocRecipient', 0, -1, 'Destinatario', CAST(DocRecipient AS TEXT)
FROM temp.seedExpenseModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'StockAffectation', 0, -1, 'Afectación de inventario', '0' FROM temp.seedExpenseModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'FinancialAffectation', 0, -1, 'Afectación financiera',
       CAST(FinancialAffectation AS TEXT) FROM temp.seedExpenseModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'CostAffectation', 0, -1, 'Afectación de costos', '0' FROM temp.seedExpenseModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'TableName', 0, -1, 'Tabla', 'docDocument' FROM temp.seedExpenseModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'PrimaryKey', 0, -1, 'Llave primaria', 'DocumentID' FROM temp.seedExpenseModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentName', -1, 0, 'Nombre del documento', DocumentName FROM temp.seedExpenseModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentNameNew', -1, 0, 'Nombre de un documento nuevo', 'Nuevo ' || DocumentName
FROM temp.seedExpenseModule;

DROP TABLE temp.seedExpenseModule;

-- Voucher type names by id.
CREATE VIEW IF NOT EXISTS vwcboAccountingTipoPoliza AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'AccountingTipoPoliza' AND DeletedOn IS NULL;

-- Live vouchers of financial operations.
CREATE VIEW IF NOT EXISTS vwAccPolizas AS
SELECT PolizaID, Tipo, Ejercicio, Periodo, Num, FinancialOperationID
FROM accPoliza
WHERE DeletedOn IS NULL AND FinancialOperationID IS NOT NULL;

-- Financial operations that already have a live voucher.
CREATE VIEW IF NOT EXISTS vwACCPolizasReferencia AS
SELECT DISTINCT FinancialOperationID
FROM accPoliza
WHERE DeletedOn IS NULL AND FinancialOperationID IS NOT NULL;

-- The voucher status of each live document: one journal voucher expected, plus one per live
-- payment; the live vouchers whose lines refer to the document, by type (1 income, 2 expense,
-- 3 journal; a negative type is the same type); and how many are still missing.
CREATE VIEW IF NOT EXISTS vwAccPolizasDocumentID_Source AS
SELECT d.DocumentID,
       1 + IFNULL(pay.n, 0) AS PolizasPorGenerar,
       IFNULL(v.Diario, 0) AS Diario,
       IFNULL(v.Ingreso, 0) AS Ingreso,
       IFNULL(v.Egreso, 0) AS Egreso,
       IFNULL(v.Diario, 0) + IFNULL(v.Ingreso, 0) + IFNULL(v.Egreso, 0) AS Total,
       MAX(1 + IFNULL(pay.n, 0) - IFNULL(v.Diario, 0) - IFNULL(v.Ingreso, 0) - IFNULL(v.Egreso, 0), 0)
           AS PolizasFaltante
FROM docDocument AS d
LEFT JOIN (SELECT DocumentID, COUNT(*) AS n FROM docDocumentPayment WHERE DeletedOn IS NULL GROUP BY DocumentID)
    AS pay ON pay.DocumentID = d.DocumentID
LEFT JOIN (SELECT c.DocumentID,
                  COUNT(DISTINCT CASE WHEN ABS(p.Tipo) = 3 THEN p.PolizaID END) AS Diario,
                  COUNT(DISTINCT CASE WHEN ABS(p.Tipo) = 1 THEN p.PolizaID END) AS Ingreso,
                  COUNT(DISTINCT CASE WHEN ABS(p.Tipo) = 2 THEN p.PolizaID END) AS Egreso
           FROM accPolizaTransaccionComprobante AS c
           INNER JOIN accPolizaTransaccion AS t ON t.PolizaTransaccionID = c.PolizaTransaccionID
           INNER JOIN accPoliza AS p ON p.PolizaID = t.PolizaID AND p.DeletedOn IS NULL
           GROUP BY c.DocumentID) AS v ON v.DocumentID = d.DocumentID
WHERE d.DeletedOn IS NULL;

-- The people a company owes or lends to: its creditor (6) and debtor (7) financial entities, with
-- the person's party.
CREATE VIEW IF NOT EXISTS vwQTVFinanceAcreedorDeudorList AS
SELECT f.FinancialEntityID, f.FinancialEntityName, f.FinancialEntityTypeID,
       f.BusinessEntityID AS OwnedBusinessEntityID,
       f.FinancialBusinessEntityID, b.OfficialName AS FinancialBusinessEntityName
FROM orgFinancialEntity AS f
LEFT JOIN orgBusinessEntity AS b ON b.BusinessEntityID = f.FinancialBusinessEntityID
WHERE f.DeletedOn IS NULL AND f.FinancialEntityTypeID IN (6, 7);

CREATE INDEX IF NOT EXISTS accPolizasPorDocumentID_Document ON accPolizasPorDocumentID (DocumentID);
CREATE INDEX IF NOT EXISTS accPolizaTransaccionComprobante_Document ON accPolizaTransaccionComprobante (DocumentID);
CREATE INDEX IF NOT EXISTS accPolizaTransaccion_Poliza ON accPolizaTransaccion (PolizaID);
CREATE INDEX IF NOT EXISTS accPoliza_Operation ON accPoliza (FinancialOperationID);
