-- The summary of a document as the document window's summary panel shows it: key, folio, date,
-- party, title, amounts and the names of its settings.
CREATE VIEW vwDocumentSummary AS
SELECT d.DocumentID AS DocumentID,
       TRIM(IFNULL(d.FolioPrefix, '') || ' ' || IFNULL(d.Folio, '')) AS DocFolio,
       d.DateDocument AS DateDocument,
       b.OfficialName AS BusinessEntityName,
       d.Title AS Title,
       d.Total AS Total,
       d.Balance AS Balance,
       TRIM(IFNULL(s.FirstName, '') || ' ' || IFNULL(s.LastNameFather, '')) AS SalesRep,
       p.DepotName AS DepotName,
       c.CostCenterName AS CostCenterName,
       m.Currency AS Currency,
       d.Rate AS Rate,
       t.PaymentTermName AS PaymentTermName
FROM docDocument AS d
LEFT JOIN orgBusinessEntity AS b ON b.BusinessEntityID = d.BusinessEntityID
LEFT JOIN orgContact AS s ON s.ContactID = d.SalesRepContactID
LEFT JOIN orgDepot AS p ON p.DepotID = d.DepotID
LEFT JOIN orgCostCenter AS c ON c.CostCenterID = d.CostCenterID
LEFT JOIN engRefCurrency AS m ON m.CurrencyID = d.CurrencyID
LEFT JOIN engPaymentTerm AS t ON t.PaymentTermID = d.PaymentTermID;
