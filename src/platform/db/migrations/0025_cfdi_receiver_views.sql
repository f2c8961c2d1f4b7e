-- The SAT catalogues of the CFDi 3.3 receiver fields and the payment-complement status of a
-- document.

-- SAT payment methods (c_MetodoPago).
CREATE VIEW IF NOT EXISTS vwcboAnexo20v33_MetodoDePago AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Clave, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'Anexo20v33_MetodoDePago' AND DeletedOn IS NULL;

-- SAT CFDi uses (c_UsoCFDI); FisicaMoral: 'FM' natural and legal persons, 'F' natural only,
-- 'M' legal only. Made anew, so that a narrower view made earlier gains the column.
DROP VIEW IF EXISTS vwcboAnexo20v33_UsoCFDI;
CREATE VIEW vwcboAnexo20v33_UsoCFDI AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Clave, cboOrder, Custom2 AS FisicaMoral
FROM engRefCombo
WHERE CboGroupName = 'Anexo20v33_UsoCFDI' AND DeletedOn IS NULL;

-- Per document, the amount paid by live operations whose payment complement is stamped (the
-- operation's own docDocumentCFD row, DocumentID 0, with status 3).
CREATE VIEW IF NOT EXISTS vwQTVDocumentStatusComplementoPago AS
SELECT p.DocumentID, SUM(p.Amount) AS MontoTimbrado
FROM docDocumentPayment AS p
INNER JOIN docFinancialOperation AS o ON o.FinancialOperationID = p.FinancialOperationID
WHERE p.DeletedOn IS NULL AND o.DeletedOn IS NULL
  AND EXISTS (SELECT 1 FROM docDocumentCFD AS c
              WHERE c.FinancialOperationID = p.FinancialOperationID AND c.DocumentID = 0 AND c.CFDStatusID = 3)
GROUP BY p.DocumentID;
