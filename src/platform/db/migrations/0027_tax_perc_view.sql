-- The transferred IVA rate of each tax type as a fraction (16 % reads 0.16); a type without
-- transferred IVA reads 0. Lines imported from a workbook take their TaxPerc from it.
CREATE VIEW IF NOT EXISTS vwQTVTaxPerc AS
SELECT tt.TaxTypeID,
       IFNULL(SUM(CASE WHEN tx.TaxName = 'IVA' AND ti.Retention = 0 THEN ti.TaxPerc ELSE 0 END), 0) / 100.0 AS IVA_Perc
FROM engTaxType AS tt
LEFT JOIN engTaxTypeItem AS tti ON tti.TaxTypeID = tt.TaxTypeID
LEFT JOIN engTaxItem AS ti ON ti.TaxItemID = tti.TaxItemID
LEFT JOIN engTax AS tx ON tx.TaxID = ti.TaxID
GROUP BY tt.TaxTypeID;
