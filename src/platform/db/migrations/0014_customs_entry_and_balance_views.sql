-- Customs declarations: the full declaration key, what each declaration still has for sale, and
-- the declaration behind each line of a customer document.

ALTER TABLE docProductImport ADD COLUMN ClavePedimento TEXT COLLATE JETTEXT;
CREATE INDEX docProductImportDocumentDetail_Item ON docProductImportDocumentDetail (DocumentItemID);
CREATE INDEX docProductImportDocumentDetail_Document ON docProductImportDocumentDetail (DocumentID);

-- Per declaration and product: the quantity imported (assignment rows of live documents of other
-- recipients than customers: receptions and purchases) less the quantity assigned to live
-- customer documents. DateDocument, the earliest importing document's date, orders the
-- declarations oldest first.
CREATE VIEW vwQTVPedimentoQtyAvailable AS
SELECT it.ProductID, dd.ProductImportID,
       MIN(CASE WHEN d.DocRecipientID <> 1 THEN d.DateDocument END) AS DateDocument,
       SUM(CASE WHEN d.DocRecipientID <> 1 THEN dd.Quantity ELSE 0 END)
           - SUM(CASE WHEN d.DocRecipientID = 1 THEN dd.Quantity ELSE 0 END) AS QtyAvailable
FROM docProductImportDocumentDetail AS dd
INNER JOIN docDocument AS d ON d.DocumentID = dd.DocumentID
INNER JOIN docDocumentItem AS it ON it.DocumentItemID = dd.DocumentItemID
WHERE d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND it.DeletedOn IS NULL
GROUP BY it.ProductID, dd.ProductImportID;

-- The declaration of each live line of a document whose module moves no stock (the delivery
-- moved it): the line's own declaration, else that of the line it invoices.
CREATE VIEW vwQTVProductImportInvoiceJustification AS
SELECT it.DocumentID, it.DocumentItemID, pi.ProductImportID, pi.ProductImportNumber, pi.ClavePedimento,
       it.Quantity AS QuantityImport
FROM docDocumentItem AS it
LEFT JOIN docDocumentItem AS src ON src.DocumentItemID = it.DeliverDocumentItemID
INNER JOIN docProductImport AS pi
        ON pi.ProductImportID = CASE WHEN IFNULL(it.ProductImportID, 0) > 0 THEN it.ProductImportID
                                     ELSE src.ProductImportID END
WHERE it.DeletedOn IS NULL;

-- The declaration of each live line of a document whose module moves stock, the quantity signed
-- by the stock direction (negative out of the depot).
CREATE VIEW vwQTVProductImportInvoiceJustification2 AS
SELECT it.DocumentID, it.DocumentItemID, pi.ProductImportID, pi.ProductImportNumber, pi.ClavePedimento,
       CASE WHEN IFNULL(mp.StockAffectation, 0) < 0 THEN -it.Quantity ELSE it.Quantity END AS QuantityImport
FROM docDocumentItem AS it
INNER JOIN docDocument AS d ON d.DocumentID = it.DocumentID
INNER JOIN docProductImport AS pi ON pi.ProductImportID = it.ProductImportID
LEFT JOIN vwQTVDocumentMainParameters AS mp ON mp.ModuleID = d.ModuleID
WHERE it.DeletedOn IS NULL;

-- Open balance of each live, uncancelled customer document of a module that affects finances, in
-- the national currency (a rate of 0 counts as 1).
CREATE VIEW vwQTVCustomerBalance AS
SELECT d.DocumentID, d.BusinessEntityID,
       (IFNULL(d.Total, 0) - IFNULL(d.TotalPaid, 0)) * (CASE WHEN IFNULL(d.Rate, 0) = 0 THEN 1 ELSE d.Rate END) AS Balance
FROM docDocument AS d
INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = d.ModuleID
WHERE p.FinancialAffectation <> 0 AND p.DocRecipient = 1 AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL;
