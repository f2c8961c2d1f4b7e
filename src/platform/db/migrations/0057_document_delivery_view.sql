-- The deliveries and receptions (types 3 and 22) made from each document (SourceDocumentID) that
-- are not deleted, with the module each was stored in, for the delivery history of an order.
CREATE VIEW vwQTVDocumentDelivery AS
SELECT d.SourceDocumentID, d.DocumentID, d.ModuleID, d.DocumentTypeID, d.FolioPrefix, d.Folio, d.DateDocument,
       d.Title, d.CancelledOn
FROM docDocument AS d
WHERE d.DocumentTypeID IN (3, 22) AND d.DeletedOn IS NULL AND IFNULL(d.SourceDocumentID, 0) > 0;
