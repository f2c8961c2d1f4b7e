-- The lot and serial rows of a document, of a line and of a product in a depot, as the save of a
-- document's lots and serial numbers, the automatic lots and the stock views look them up.
CREATE INDEX IF NOT EXISTS docDocumentLot_Document ON docDocumentLot (DocumentID);
CREATE INDEX IF NOT EXISTS docDocumentLot_Item ON docDocumentLot (DocumentItemID);
CREATE INDEX IF NOT EXISTS docDocumentLot_Product ON docDocumentLot (ProductID, DepotID);
CREATE INDEX IF NOT EXISTS docDocumentSerialNumber_Document ON docDocumentSerialNumber (DocumentID);
