-- Views read by the host bridge, the document window, the document record, lines and
-- financial operations. "Deleted" columns read 0 for a live row and -1 otherwise.

-- One row per module with its main parameters as numbers; a key the module lacks reads 0.
CREATE VIEW vwQTVDocumentMainParameters AS
SELECT ModuleID,
       IFNULL(MAX(CASE WHEN ParameterKey = 'DocumentTypeID' THEN CAST(Value AS INTEGER) END), 0) AS DocumentTypeID,
       IFNULL(MAX(CASE WHEN ParameterKey = 'DocRecipient' THEN CAST(Value AS INTEGER) END), 0) AS DocRecipient,
       IFNULL(MAX(CASE WHEN ParameterKey = 'StockAffectation' THEN CAST(Value AS INTEGER) END), 0) AS StockAffectation,
       IFNULL(MAX(CASE WHEN ParameterKey = 'FinancialAffectation' THEN CAST(Value AS INTEGER) END), 0) AS FinancialAffectation
FROM engModuleParameter
GROUP BY ModuleID;

-- Document types; CFDIDocumentTypeID is the type the stamping library knows (0 when none).
CREATE VIEW vwcboDocumentType AS
SELECT ItemData AS ID, ItemValue AS Value, CAST(IFNULL(Custom1, 0) AS INTEGER) AS CFDIDocumentTypeID, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'DocumentType' AND DeletedOn IS NULL;

-- Recipient kinds 0 to 10.
CREATE VIEW vwcboDocRecipient AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'DocRecipient' AND DeletedOn IS NULL;

CREATE VIEW vwQTVModuleDocumentTypeName AS
SELECT m.ModuleID, m.ModuleName, p.DocumentTypeID, t.Value AS DocumentTypeName,
       p.DocRecipient, r.Value AS RecipientName, p.FinancialAffectation
FROM engModule AS m
INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = m.ModuleID
INNER JOIN vwcboDocumentType AS t ON t.ID = p.DocumentTypeID
LEFT JOIN vwcboDocRecipient AS r ON r.ID = p.DocRecipient
WHERE m.DeletedOn IS NULL;

-- Every tax of every tax type: TypeTax is the short tax name ("IVA", "ISR", "IEPS"), TaxName the
-- type's name, TaxPerc a percentage.
CREATE VIEW vwQTVTaxTypeDetail AS
SELECT tt.TaxTypeID, ti.TaxPerc, ti.Retention, ti.IVASobreIEPS, ti.TaxItemID,
       tx.TaxName AS TypeTax, tt.TaxTypeName AS TaxName, ti.RegionalTaxID, ti.TaxAmount, ti.ShowTaxID
FROM engTaxType AS tt
INNER JOIN engTaxTypeItem AS tti ON tti.TaxTypeID = tt.TaxTypeID
INNER JOIN engTaxItem AS ti ON ti.TaxItemID = tti.TaxItemID
INNER JOIN engTax AS tx ON tx.TaxID = ti.TaxID;

-- Contacts with their full name and RFC.
CREATE VIEW vwQTVContactList AS
SELECT c.ContactID,
       TRIM(IFNULL(c.FirstName, '')
            || CASE WHEN IFNULL(c.MiddleName, '') = '' THEN '' ELSE ' ' || c.MiddleName END
            || CASE WHEN IFNULL(c.LastNameFather, '') = '' THEN '' ELSE ' ' || c.LastNameFather END
            || CASE WHEN IFNULL(c.LastNameMother, '') = '' THEN '' ELSE ' ' || c.LastNameMother END) COLLATE NOCASE AS ContactName,
       CASE WHEN c.DeletedOn IS NULL THEN 0 ELSE -1 END AS Deleted,
       mi.OfficialNumber
FROM orgContact AS c
LEFT JOIN orgContactMainInfo AS mi ON mi.ContactID = c.ContactID;

-- All expense types, deleted ones included, so that old lines keep their names.
CREATE VIEW vwQTVFinancialRefExpenseList AS
SELECT ExpenseID, CategoryName, ItemName, ItemOrder, TaxTypeID, DeductiblePerc, CountryID, DeletedOn
FROM engRefExpense;

-- Payroll perceptions and deductions: Codigo is the SAT code, Description "Percepcion" or "Deduccion".
CREATE VIEW vwcboPayrollType AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Codigo, Custom2 AS Description,
       0 AS AccountingCatalogID, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'PayrollType' AND DeletedOn IS NULL;

-- Stock movements that count: not cancelled, of documents not deleted.
CREATE VIEW vwQTVProductKardex AS
SELECT k.ProductID, k.DepotID, k.DateTransaction, k.Quantity, k.DocumentID,
       k.DocumentItemID, k.MatrixKey1, k.MatrixKey2, k.UnitCost
FROM orgProductKardex AS k
LEFT JOIN docDocument AS d ON d.DocumentID = k.DocumentID
WHERE k.Cancelled = 0 AND d.DeletedOn IS NULL;

-- Stock present per product, depot and matrix cell. Orders reserve nothing yet, so the
-- available quantity equals the present one.
CREATE VIEW vwQTVProductQuantityList AS
SELECT k.ProductID, k.DepotID, dp.DepotName, dp.DepotTypeID, k.MatrixKey1, k.MatrixKey2,
       SUM(k.Quantity) AS QtyPresent, SUM(k.Quantity) AS QtyAvailable
FROM (SELECT ProductID, DepotID,
             IFNULL(MatrixKey1, '') COLLATE NOCASE AS MatrixKey1,
             IFNULL(MatrixKey2, '') COLLATE NOCASE AS MatrixKey2,
             Quantity
      FROM vwQTVProductKardex) AS k
LEFT JOIN orgDepot AS dp ON dp.DepotID = k.DepotID
GROUP BY k.ProductID, k.DepotID, k.MatrixKey1, k.MatrixKey2;

-- For each kit (ProductID), component and live depot: how many kits that component's stock
-- allows. A component without stock in a depot gives 0 there.
CREATE VIEW vwQTVProductComponentsAvailable AS
SELECT c.ProductID, dp.DepotID, c.ComponentProductID,
       IFNULL(s.Quantity, 0) / c.Quantity AS QtyPresent
FROM orgProductComponent AS c
CROSS JOIN orgDepot AS dp
LEFT JOIN (SELECT ProductID, DepotID, SUM(Quantity) AS Quantity
           FROM vwQTVProductKardex
           GROUP BY ProductID, DepotID) AS s
       ON s.ProductID = c.ComponentProductID AND s.DepotID = dp.DepotID
WHERE dp.DeletedOn IS NULL AND c.Quantity > 0;

-- Quantities per customs declaration, signed by the stock direction of the document's module
-- (negative for documents that take stock out), of live documents.
CREATE VIEW vwQTVKardexProductImportList AS
SELECT dd.ProductImportID, pi.ProductImportNumber, dd.DocumentID, dd.DocumentItemID, it.ProductID,
       CASE WHEN IFNULL(mp.StockAffectation, 0) < 0 THEN -dd.Quantity ELSE dd.Quantity END AS QuantityImport
FROM docProductImportDocumentDetail AS dd
INNER JOIN docProductImport AS pi ON pi.ProductImportID = dd.ProductImportID
INNER JOIN docDocument AS d ON d.DocumentID = dd.DocumentID
LEFT JOIN docDocumentItem AS it ON it.DocumentItemID = dd.DocumentItemID
LEFT JOIN vwQTVDocumentMainParameters AS mp ON mp.ModuleID = d.ModuleID
WHERE d.DeletedOn IS NULL AND d.CancelledOn IS NULL;

-- Voucher lines for printing, numbered from 1 within each voucher.
CREATE VIEW vwAccPolizaPrint AS
SELECT p.PolizaID,
       (SELECT COUNT(*) FROM accPolizaTransaccion AS t2
        WHERE t2.PolizaID = t.PolizaID AND t2.PolizaTransaccionID <= t.PolizaTransaccionID) AS LineNumber,
       p.Tipo, p.Ejercicio, p.Periodo, p.Num, p.Fecha, p.Concepto, p.DocumentID, p.FinancialOperationID,
       t.Cuenta, t.Concepto AS ConceptoMovimiento, t.Cargo, t.Abono
FROM accPoliza AS p
INNER JOIN accPolizaTransaccion AS t ON t.PolizaID = p.PolizaID
WHERE p.DeletedOn IS NULL;

-- SAT forms of payment (c_FormaPago): ID is the number of the two-digit Clave.
CREATE VIEW vwcboAnexo20v33_FormaPago AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Clave, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'Anexo20v33_FormaPago' AND DeletedOn IS NULL;

-- SAT currencies (c_Moneda) with their decimals.
CREATE VIEW vwcboAnexo20v33_Moneda AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Clave, CAST(IFNULL(Custom2, 0) AS INTEGER) AS Decimales, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'Anexo20v33_Moneda' AND DeletedOn IS NULL;

-- SAT payment chain types (c_TipoCadenaPago).
CREATE VIEW vwcboAnexo20v33_TipoCadenaPago AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Clave, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'Anexo20v33_TipoCadenaPago' AND DeletedOn IS NULL;

-- Forms of payment of financial operations: ID and Custom1 are the SAT code; 0 is exclusive.
CREATE VIEW vwcboCFDPaymentmethod AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder, Custom1
FROM engRefCombo
WHERE CboGroupName = 'CFDPaymentmethod' AND DeletedOn IS NULL;

-- Banks by SAT bank code.
CREATE VIEW vwcboBankName AS
SELECT ItemData AS ID, ItemValue AS Name, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'CatalogoBancos' AND DeletedOn IS NULL;

-- Cheque statuses: 1xx issued cheques, 2xx received cheques.
CREATE VIEW vwcboCheckStatus AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'CheckStatus' AND DeletedOn IS NULL;

-- Receipt types: 1 is a CFDi, the others are receipts without one.
CREATE VIEW vwcboTipoComprobante AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'TipoComprobante' AND DeletedOn IS NULL;

CREATE VIEW vwQTVVehicleList AS
SELECT VehicleID, VehicleName, Plates, CASE WHEN DeletedOn IS NULL THEN 0 ELSE -1 END AS Deleted
FROM orgVehicle;
