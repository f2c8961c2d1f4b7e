-- What can still pay a document: the open balance of every live financial operation and of every
-- live document, as the payments tab lists them. Balances are rounded to 4 decimals so that a
-- balance of a cent compares as a cent.

-- One row per operation that is neither deleted nor cancelled: AmountAssigned is what its live
-- links apply, in the operation's currency (a refund's link counts by its size). DocumentName
-- and FinancialAffectation come from the operation's module (FinancialAffectation Null when the
-- module gives none); DocRecipient is the operation's own kind, else its module's, else Null.
CREATE VIEW vwQTVFinancePaymentFinancialOperationBalance AS
SELECT b.FinancialOperationID, b.DateOperation, b.DocumentName, b.DebitCreditCoef, b.FinancialAffectation,
       b.Amount, b.AmountAssigned, ROUND(IFNULL(b.Amount, 0) - b.AmountAssigned, 4) AS Balance,
       b.CurrencyID, b.OwnedBusinessEntityID, b.DocRecipient, b.BusinessEntityID, b.ContactID
FROM (SELECT o.FinancialOperationID, o.DateOperation, dn.Value AS DocumentName, o.DebitCreditCoef,
             NULLIF(mp.FinancialAffectation, 0) AS FinancialAffectation, o.Amount,
             IFNULL((SELECT SUM(ABS(IFNULL(p.AmountPaidCurrency, 0))) FROM docDocumentPayment AS p
                     WHERE p.FinancialOperationID = o.FinancialOperationID AND p.DeletedOn IS NULL), 0) AS AmountAssigned,
             o.CurrencyID, o.OwnedBusinessEntityID,
             COALESCE(NULLIF(o.DocRecipientID, 0), NULLIF(mp.DocRecipient, 0)) AS DocRecipient,
             o.BusinessEntityID, o.ContactID
      FROM docFinancialOperation AS o
      LEFT JOIN vwQTVDocumentMainParameters AS mp ON mp.ModuleID = o.ModuleID
      LEFT JOIN engModuleParameter AS dn ON dn.ModuleID = o.ModuleID AND dn.ParameterKey = 'DocumentName'
      WHERE o.DeletedOn IS NULL AND o.CancelledOn IS NULL) AS b;

-- One row per document that is neither deleted nor cancelled, of a module that exists, with its
-- stored paid amount and what remains; DocCoef is its module's FinancialAffectation and
-- DocRecipient its module's recipient kind.
CREATE VIEW vwQTVFinancePaymentDocumentBalance AS
SELECT d.DocumentID, d.DateDocument, mp.DocRecipient, m.ModuleName, d.FolioPrefix, d.Folio, d.Total, d.TotalPaid,
       ROUND(IFNULL(d.Total, 0) - IFNULL(d.TotalPaid, 0), 4) AS Balance, d.CurrencyID, d.Rate,
       mp.FinancialAffectation AS DocCoef, mp.DocumentTypeID, d.OwnedBusinessEntityID, d.BusinessEntityID, d.ContactID
FROM docDocument AS d
INNER JOIN engModule AS m ON m.ModuleID = d.ModuleID
INNER JOIN vwQTVDocumentMainParameters AS mp ON mp.ModuleID = d.ModuleID
WHERE d.DeletedOn IS NULL AND d.CancelledOn IS NULL;

-- The links of a paying document, and the link between two documents (a document pays many
-- others, each by one link), and the mirror of each link, found by their keys.
CREATE INDEX IF NOT EXISTS docDocumentPayment_PaymentWith ON docDocumentPayment (PaymentWithDocumentID, DocumentID);
CREATE INDEX IF NOT EXISTS docDocumentPaymentEspejo_Payment ON docDocumentPaymentEspejo (DocumentPaymentID);
