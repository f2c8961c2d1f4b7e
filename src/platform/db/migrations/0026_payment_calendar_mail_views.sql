-- What the payment-calendar mail of a document reads: the document's data, its instalments and
-- the mail addresses of its party. Dates are written dd/mm/yyyy and amounts with two decimals,
-- as the mail shows them.

-- The document with its party, currency and payment term.
CREATE VIEW vwQTVDocPaymentInfo AS
SELECT d.DocumentID, d.BusinessEntityID, IFNULL(d.FolioPrefix, '') || IFNULL(d.Folio, '') AS DocumentNumber,
       d.FolioPrefix, d.Folio, strftime('%d/%m/%Y', d.DateDocument) AS DateDocument, d.Title,
       b.OfficialName AS BusinessEntityName, mi.OfficialNumber,
       printf('%.2f', IFNULL(d.SubTotal, 0)) AS SubTotal, printf('%.2f', IFNULL(d.TotalTax, 0)) AS TotalTax,
       printf('%.2f', IFNULL(d.Total, 0)) AS Total, d.TotalLetter, c.IntlSymbol AS CurrencySymbol, c.Currency,
       d.PaymentTermID, t.PaymentTermName, d.Legend
FROM docDocument AS d
LEFT JOIN orgBusinessEntity AS b ON b.BusinessEntityID = d.BusinessEntityID
LEFT JOIN orgBusinessEntityMainInfo AS mi ON mi.BusinessEntityID = d.BusinessEntityID
LEFT JOIN engRefCurrency AS c ON c.CurrencyID = d.CurrencyID
LEFT JOIN engPaymentTerm AS t ON t.PaymentTermID = d.PaymentTermID;

-- The document's live instalments in order of their due dates.
CREATE VIEW vwQTVDocPaymentCalendarInfo AS
SELECT a.DocumentID, a.DocumentPaymentAgendaID, a.PartialityNumber, strftime('%d/%m/%Y', a.DatePayment) AS DatePayment,
       printf('%.2f', IFNULL(a.TotalPerc, 0)) AS TotalPerc, printf('%.2f', IFNULL(a.Amount, 0)) AS Amount,
       printf('%.2f', IFNULL(a.InterestAmount, 0)) AS InterestAmount, printf('%.2f', IFNULL(a.Total, 0)) AS Total,
       a.Reference
FROM docDocumentPaymentAgenda AS a
WHERE a.DeletedOn IS NULL
ORDER BY a.DocumentID, a.DatePayment, a.PartialityNumber, a.DocumentPaymentAgendaID;

-- The mail addresses (channels of type 1) of a party: the main ones as recipients and the others
-- as copies; a party without a main address has all of them as recipients.
CREATE VIEW vwQTVDocEmailAddressList AS
SELECT p.BusinessEntityID,
       CASE WHEN p.MainCount > 0 THEN
                (SELECT group_concat(TRIM(m.ChannelValue), ';') FROM orgCommunicationChannel AS m
                 WHERE m.BusinessEntityID = p.BusinessEntityID AND m.ChannelTypeID = 1 AND m.IsMainChannel <> 0
                   AND TRIM(IFNULL(m.ChannelValue, '')) <> '')
            ELSE
                (SELECT group_concat(TRIM(m.ChannelValue), ';') FROM orgCommunicationChannel AS m
                 WHERE m.BusinessEntityID = p.BusinessEntityID AND m.ChannelTypeID = 1
                   AND TRIM(IFNULL(m.ChannelValue, '')) <> '')
       END AS RecipientList,
       CASE WHEN p.MainCount > 0 THEN
                (SELECT group_concat(TRIM(o.ChannelValue), ';') FROM orgCommunicationChannel AS o
                 WHERE o.BusinessEntityID = p.BusinessEntityID AND o.ChannelTypeID = 1 AND o.IsMainChannel = 0
                   AND TRIM(IFNULL(o.ChannelValue, '')) <> '')
       END AS CCList
FROM (SELECT BusinessEntityID, SUM(CASE WHEN IsMainChannel <> 0 THEN 1 ELSE 0 END) AS MainCount
      FROM orgCommunicationChannel
      WHERE ChannelTypeID = 1 AND TRIM(IFNULL(ChannelValue, '')) <> ''
      GROUP BY BusinessEntityID) AS p;
