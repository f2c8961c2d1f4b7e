-- The sign of money in the cash-flow projection and which instalments are reminded: both follow
-- the module's FinancialAffectation alone, which is already negative for money going out
-- (supplier invoices, customer credit notes, commission and payroll payments).

DROP VIEW vwQTVFinanceCashFlowDocumentAgenda;
DROP VIEW vwQTVDocPaymentReceivable;

-- The live instalments of open documents of modules that take payments; Amount is negative for
-- money going out.
CREATE VIEW vwQTVFinanceCashFlowDocumentAgenda AS
SELECT IFNULL(d.OwnedBusinessEntityID, 0) AS OwnedBusinessEntityID, d.DocumentID, a.DocumentPaymentAgendaID,
       a.DatePayment AS DueDatePayment,
       IFNULL(a.Amount, 0) * (CASE WHEN mp.FinancialAffectation < 0 THEN -1 ELSE 1 END) AS Amount,
       d.CurrencyID, d.CommercialRate, b.OfficialName, d.Title, m.ModuleName
FROM docDocumentPaymentAgenda AS a
INNER JOIN docDocument AS d ON d.DocumentID = a.DocumentID
INNER JOIN vwQTVDocumentMainParameters AS mp ON mp.ModuleID = d.ModuleID
LEFT JOIN engModule AS m ON m.ModuleID = d.ModuleID
LEFT JOIN orgBusinessEntity AS b ON b.BusinessEntityID = d.BusinessEntityID
WHERE a.DeletedOn IS NULL AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND mp.FinancialAffectation <> 0
  AND ROUND(IFNULL(d.Total, 0) - IFNULL(d.TotalPaid, 0), 2) > 0;

-- The customers' live instalments of what they owe (documents whose payments come in) due within
-- the next seven days (or already due) that are not paid and were not reminded yet, with what
-- the reminder shows. A credit note owes the customer and is never reminded.
CREATE VIEW vwQTVDocPaymentReceivable AS
SELECT a.DocumentPaymentAgendaID, d.BusinessEntityID, b.OfficialName, d.DocumentID, d.FolioPrefix, d.Folio,
       d.DateDocument, a.DatePayment, a.Total, IFNULL(a.TotalPaid, 0) AS TotalPaid,
       ROUND(IFNULL(a.Total, 0) - IFNULL(a.TotalPaid, 0), 2) AS Balance, c.IntlSymbol
FROM docDocumentPaymentAgenda AS a
INNER JOIN docDocument AS d ON d.DocumentID = a.DocumentID
INNER JOIN vwQTVDocumentMainParameters AS mp ON mp.ModuleID = d.ModuleID
LEFT JOIN orgBusinessEntity AS b ON b.BusinessEntityID = d.BusinessEntityID
LEFT JOIN engRefCurrency AS c ON c.CurrencyID = d.CurrencyID
WHERE a.DeletedOn IS NULL AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND d.DocRecipientID = 1
  AND mp.FinancialAffectation > 0 AND IFNULL(a.StatusID, 0) <> 1
  AND ROUND(IFNULL(a.Total, 0) - IFNULL(a.TotalPaid, 0), 2) > 0
  AND a.DatePayment <= strftime('%Y-%m-%d 23:59:59', 'now', 'localtime', '+7 days');
