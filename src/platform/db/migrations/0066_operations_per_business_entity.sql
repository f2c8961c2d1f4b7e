-- The financial operations of a party as the account statements read them: one row per live
-- application of a live operation to a document (DocumentPaymentID, the DocumentID paid and the
-- Applied amount, DocSaldado -1 when that document's balance is settled), and one row for a live
-- operation applied to nothing (those three columns Null, DocSaldado 0).
CREATE VIEW vwQTVFinancialOperationsPerBusinessEntity AS
SELECT o.FinancialOperationID, o.BusinessEntityID, o.OwnedBusinessEntityID, o.DocRecipientID,
       o.DocumentTypeID, o.ModuleID, o.DateOperation, o.CurrencyID, c.IntlSymbol, o.Amount, o.Rate,
       o.AmountRate, o.DebitCreditCoef, o.DocumentNumber,
       p.DocumentPaymentID, p.DocumentID, p.Amount AS Applied,
       CASE WHEN d.DocumentID IS NOT NULL AND ABS(IFNULL(d.Balance, 0)) < 0.005 THEN -1 ELSE 0 END AS DocSaldado
FROM docFinancialOperation AS o
INNER JOIN docDocumentPayment AS p ON p.FinancialOperationID = o.FinancialOperationID AND p.DeletedOn IS NULL
LEFT JOIN docDocument AS d ON d.DocumentID = p.DocumentID
LEFT JOIN engRefCurrency AS c ON c.CurrencyID = o.CurrencyID
WHERE o.DeletedOn IS NULL AND o.CancelledOn IS NULL
UNION ALL
SELECT o.FinancialOperationID, o.BusinessEntityID, o.OwnedBusinessEntityID, o.DocRecipientID,
       o.DocumentTypeID, o.ModuleID, o.DateOperation, o.CurrencyID, c.IntlSymbol, o.Amount, o.Rate,
       o.AmountRate, o.DebitCreditCoef, o.DocumentNumber,
       NULL, NULL, NULL, 0
FROM docFinancialOperation AS o
LEFT JOIN engRefCurrency AS c ON c.CurrencyID = o.CurrencyID
WHERE o.DeletedOn IS NULL AND o.CancelledOn IS NULL
  AND NOT EXISTS (SELECT 1 FROM docDocumentPayment AS p
                  WHERE p.FinancialOperationID = o.FinancialOperationID AND p.DeletedOn IS NULL);

-- The statements read a company's operations of one kind of party.
CREATE INDEX IF NOT EXISTS docFinancialOperation_OwnedRecipient
    ON docFinancialOperation (OwnedBusinessEntityID, DocRecipientID);
