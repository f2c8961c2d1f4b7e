-- The links a sale's chain is walked by, both ways: a document's source (indexed already), the
-- document whose destination it is, and the instalments that name the invoice made for them.
CREATE INDEX IF NOT EXISTS docDocument_Destination ON docDocument (DestinationDocumentID);
CREATE INDEX IF NOT EXISTS docDocumentPaymentAgenda_PaidWith ON docDocumentPaymentAgenda (PaidWithDocumentID);
