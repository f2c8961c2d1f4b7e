-- Instalments of a payment calendar still to be invoiced: live rows of live, uncancelled
-- documents that no invoice has taken yet (PaidWithDocumentID empty).
CREATE VIEW IF NOT EXISTS vwQTVDocPaymentReadyToInvoice AS
SELECT a.DocumentID, a.DocumentPaymentAgendaID, a.PartialityNumber AS Partiality, a.DatePayment, a.Amount,
       a.InterestAmount, a.TotalPerc
FROM docDocumentPaymentAgenda AS a INNER JOIN docDocument AS d ON d.DocumentID = a.DocumentID
WHERE a.DeletedOn IS NULL AND IFNULL(a.PaidWithDocumentID, 0) = 0 AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL;

-- The last generation of each periodical template: the newest date of the live documents made
-- from it (their SourceDocumentID), one row per template.
CREATE VIEW IF NOT EXISTS vwQTVDocDocumentPeriodicalLastGenerated AS
SELECT g.SourceDocumentID AS DocumentID, MAX(g.DateDocument) AS LastGeneratedOn
FROM docDocument AS g
WHERE g.DeletedOn IS NULL AND g.SourceDocumentID IN (SELECT DocumentID FROM docDocumentPeriodical)
GROUP BY g.SourceDocumentID;
