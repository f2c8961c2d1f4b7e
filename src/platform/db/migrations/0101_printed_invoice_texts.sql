-- What the printed invoice shows a customer, written by the print beside the amounts it keeps as
-- numbers: the series, the issuer's address without the separators of its empty parts, the
-- amounts as money ("$4,007.80"), the total in words, the currency with its exchange rate when it
-- is not the peso, and each concept's price, discount and amount as money.
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN Serie TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN DomicilioEmisor TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN ImporteSubTotal TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN ImporteDescuento TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN ImporteTrasladados TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN ImporteRetenidos TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN ImporteLocalesTrasladados TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN ImporteLocalesRetenidos TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN ImporteTotal TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN ImporteConLetra TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN MonedaTipoCambio TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN DetailImportePrecio TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN DetailImporteDescuento TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPrintTMP ADD COLUMN DetailImporte TEXT COLLATE JETTEXT;

-- The page's view lists the table's columns as they are now.
DROP VIEW vwQTVDocRepresentacionGraficaPrint;
CREATE VIEW vwQTVDocRepresentacionGraficaPrint AS
SELECT * FROM docDocumentCFDIPrintTMP;
