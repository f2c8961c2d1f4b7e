-- Views read by the receivable and payable snapshots, the instalments' paid amounts, the
-- cash-flow projection and the payment reminders.

-- The paid total of each document in its own currency, from its live payments.
CREATE VIEW vwQTVDocTotalPaidInvoice AS
SELECT DocumentID, TotalPaid FROM vwQTVDocumentTotalPaid;

-- The live instalments with their paid amount; a write to AmountPaid is stored as the instalment's
-- TotalPaid.
CREATE VIEW vwQTVDocPaymentAgenda AS
SELECT a.DocumentPaymentAgendaID, a.DocumentID, a.DatePayment, a.Total, a.TotalPaid AS AmountPaid
FROM docDocumentPaymentAgenda AS a
WHERE a.DeletedOn IS NULL;

CREATE TRIGGER vwQTVDocPaymentAgenda_AmountPaid INSTEAD OF UPDATE OF AmountPaid ON vwQTVDocPaymentAgenda
BEGIN
    UPDATE docDocumentPaymentAgenda SET TotalPaid = NEW.AmountPaid
    WHERE DocumentPaymentAgendaID = OLD.DocumentPaymentAgendaID;
END;

-- The company's live bank accounts with what their live operations leave in them.
CREATE VIEW vwQTVFinanceCashFlowBankAccountBalance AS
SELECT f.FinancialEntityID, IFNULL(f.BusinessEntityID, 0) AS OwnedBusinessEntityID, f.FinancialEntityName,
       ROUND(IFNULL((SELECT SUM(IFNULL(o.Amount, 0) * IFNULL(o.DebitCreditCoef, 0)) FROM docFinancialOperation AS o
                     WHERE o.FinancialEntityID = f.FinancialEntityID AND o.DeletedOn IS NULL
                       AND o.CancelledOn IS NULL), 0), 4) AS Balance,
       f.CurrencyID
FROM orgFinancialEntity AS f
WHERE f.DeletedOn IS NULL AND f.FinancialEntityTypeID = 1;

-- The live instalments of open documents of modules that take payments; Amount is negative for
-- money going out (supplier and employee documents, or a module whose payments count negative).
CREATE VIEW vwQTVFinanceCashFlowDocumentAgenda AS
SELECT IFNULL(d.OwnedBusinessEntityID, 0) AS OwnedBusinessEntityID, d.DocumentID, a.DocumentPaymentAgendaID,
       a.DatePayment AS DueDatePayment,
       IFNULL(a.Amount, 0) * (CASE WHEN mp.DocRecipient IN (2, 7) THEN -1 ELSE 1 END)
           * (CASE WHEN mp.FinancialAffectation < 0 THEN -1 ELSE 1 END) AS Amount,
       d.CurrencyID, d.CommercialRate, b.OfficialName, d.Title, m.ModuleName
FROM docDocumentPaymentAgenda AS a
INNER JOIN docDocument AS d ON d.DocumentID = a.DocumentID
INNER JOIN vwQTVDocumentMainParameters AS mp ON mp.ModuleID = d.ModuleID
LEFT JOIN engModule AS m ON m.ModuleID = d.ModuleID
LEFT JOIN orgBusinessEntity AS b ON b.BusinessEntityID = d.BusinessEntityID
WHERE a.DeletedOn IS NULL AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND mp.FinancialAffectation <> 0
  AND ROUND(IFNULL(d.Total, 0) - IFNULL(d.TotalPaid, 0), 2) > 0;

-- The customers' live instalments due within the next seven days (or already due) that are not
-- paid and were not reminded yet, with what the reminder shows.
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
  AND mp.FinancialAffectation <> 0 AND IFNULL(a.StatusID, 0) <> 1
  AND ROUND(IFNULL(a.Total, 0) - IFNULL(a.TotalPaid, 0), 2) > 0
  AND a.DatePayment <= strftime('%Y-%m-%d 23:59:59', 'now', 'localtime', '+7 days');
