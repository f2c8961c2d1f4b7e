-- The payments seen from a financial operation.

-- One row per live link of every operation that is neither deleted nor cancelled, and one row with
-- no document (DocumentID Null, Assigned 0) for an operation without live links. Assigned is what
-- the link applies in the operation's currency (a refund's link counts by its size); Balance is
-- the operation's amount less everything its live links apply. DocRecipient is the operation's
-- own kind, else its module's, else Null.
CREATE VIEW vwQTVFinancePaymentBalance AS
SELECT o.FinancialOperationID, o.ContactID, o.BusinessEntityID, m.ModuleName, o.DateOperation, o.DebitCreditCoef,
       o.Amount, ABS(IFNULL(p.AmountPaidCurrency, 0)) AS Assigned,
       ROUND(IFNULL(o.Amount, 0) - IFNULL((SELECT SUM(ABS(IFNULL(a.AmountPaidCurrency, 0))) FROM docDocumentPayment AS a
                                           WHERE a.FinancialOperationID = o.FinancialOperationID
                                             AND a.DeletedOn IS NULL), 0), 4) AS Balance,
       o.CurrencyID, c.IntlSymbol,
       COALESCE(NULLIF(o.DocRecipientID, 0), NULLIF(mp.DocRecipient, 0)) AS DocRecipient,
       p.DocumentID, o.OwnedBusinessEntityID
FROM docFinancialOperation AS o
LEFT JOIN docDocumentPayment AS p ON p.FinancialOperationID = o.FinancialOperationID AND p.DeletedOn IS NULL
LEFT JOIN engModule AS m ON m.ModuleID = o.ModuleID
LEFT JOIN vwQTVDocumentMainParameters AS mp ON mp.ModuleID = o.ModuleID
LEFT JOIN engRefCurrency AS c ON c.CurrencyID = o.CurrencyID
WHERE o.DeletedOn IS NULL AND o.CancelledOn IS NULL;

-- The document balances again, with what the loaders seen from an operation filter on: the
-- module, its payment sign, whether it asks for authorization ("ShowAuthorization" not 0) and the
-- document's two authorizations.
DROP VIEW vwQTVFinancePaymentDocumentBalance;
CREATE VIEW vwQTVFinancePaymentDocumentBalance AS
SELECT d.DocumentID, d.DateDocument, mp.DocRecipient, m.ModuleName, d.FolioPrefix, d.Folio, d.Total, d.TotalPaid,
       ROUND(IFNULL(d.Total, 0) - IFNULL(d.TotalPaid, 0), 4) AS Balance, d.CurrencyID, d.Rate,
       mp.FinancialAffectation AS DocCoef, mp.DocumentTypeID, d.OwnedBusinessEntityID, d.BusinessEntityID, d.ContactID,
       d.ModuleID, mp.FinancialAffectation,
       IFNULL((SELECT MAX(CAST(sa.Value AS INTEGER)) FROM engModuleParameter AS sa
               WHERE sa.ModuleID = d.ModuleID AND sa.ParameterKey = 'ShowAuthorization'), 0) AS ShowAuthorization,
       d.Authorized, d.Authorized2
FROM docDocument AS d
INNER JOIN engModule AS m ON m.ModuleID = d.ModuleID
INNER JOIN vwQTVDocumentMainParameters AS mp ON mp.ModuleID = d.ModuleID
WHERE d.DeletedOn IS NULL AND d.CancelledOn IS NULL;
