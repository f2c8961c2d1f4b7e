-- What the import of received CFDi files reads: the modules that accept received XML (module
-- parameter XMLRecibido, its value orders the type dialog's list), the cost centres as a list,
-- and the company's bank accounts with the RFC of their bank, so that a CFDi issued by a bank is
-- recognised.
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT m, 'Parámetro', 'XMLRecibido', -1, 0, 'Importa XML recibidos', v FROM (
    SELECT 32 AS m, '1' AS v
    UNION ALL SELECT 33, '2'
    UNION ALL SELECT 30, '3'
) AS seed
WHERE EXISTS (SELECT 1 FROM engModule WHERE ModuleID = seed.m)
  AND NOT EXISTS (SELECT 1 FROM engModuleParameter WHERE ModuleID = seed.m AND ParameterKey = 'XMLRecibido');

CREATE VIEW IF NOT EXISTS vwcboCostCenter AS
SELECT CostCenterID AS ID, CostCenterName AS Value, DeletedOn, CostCenterName AS cboOrder, OwnedBusinessEntityID
FROM orgCostCenter;

CREATE VIEW IF NOT EXISTS vwQTVFinanceBankAccountList AS
SELECT f.FinancialEntityID, f.FinancialEntityName, f.FinancialEntityNumber, f.BusinessEntityID AS OwnedBusinessEntityID,
       f.BankName, f.RFCBank AS RFC, f.CurrencyID
FROM orgFinancialEntity AS f
WHERE f.DeletedOn IS NULL AND f.FinancialEntityTypeID = 1 AND f.RFCBank IS NOT NULL AND f.RFCBank <> '';
