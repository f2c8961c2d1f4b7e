-- What a printed CFDi says beside the values it keeps as read: whether it is cancelled (at the
-- SAT, or only in the books while still valid at the SAT), and on a payment receipt the payment's
-- date as a date, its form of payment with the SAT's name and the payment chain type only when it
-- is one the SAT defines.
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN EstadoCFDI TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN EstadoCFDI TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN FechaDePago TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN FormaDePagoP TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN TipoCadenaPago TEXT COLLATE JETTEXT;

-- The page's view lists the table's columns as they are now.
DROP VIEW vwQTVDocRepresentacionGraficaPrint;
CREATE VIEW vwQTVDocRepresentacionGraficaPrint AS
SELECT * FROM docDocumentCFDIPrintTMP;
