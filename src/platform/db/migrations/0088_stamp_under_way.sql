-- A stamp under way: the sealed voucher sent to the stamping provider (kept until the stamp is
-- stored or the provider refuses it, so that a retry asks for the stamp of that same voucher) and
-- the time until which the process that sent it may still be waiting for the answer (Null once
-- that process knows it cannot tell whether the provider stamped it).
ALTER TABLE docDocumentCFD ADD COLUMN CFDSentXML TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFD ADD COLUMN CFDSentUntil DATETIME;
