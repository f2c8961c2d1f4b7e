-- What the printed payment receipt shows a customer, written by the print beside the values it
-- keeps as read: the series, the amount paid as money, and each related document's exchange rate
-- (empty for one in its payment's currency) and balances as money.
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN Serie TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN ImporteMonto TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN DR_TipoCambio TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN DR_ImporteSaldoAnt TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN DR_ImportePagado TEXT COLLATE JETTEXT;
ALTER TABLE docDocumentCFDIPagoPrintTMP ADD COLUMN DR_ImporteSaldoInsoluto TEXT COLLATE JETTEXT;
