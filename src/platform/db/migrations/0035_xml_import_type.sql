-- The party a received CFDi's document type is booked against, read when a document is built
-- from the SAT register: invoices, credit notes and fee receipts come from suppliers, payroll
-- receipts go to employees.
CREATE VIEW IF NOT EXISTS vwcboXMLImportType AS
SELECT 5 AS ID, 2 AS DocRecipientID
UNION ALL SELECT 6, 2
UNION ALL SELECT 8, 2
UNION ALL SELECT 63, 7;
