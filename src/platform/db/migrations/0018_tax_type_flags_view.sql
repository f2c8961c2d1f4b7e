-- One row per tax type with the kinds of tax it carries, for choosing the tax type of a line read
-- from a CFDi: TotalTax is the sum of its transferred IVA rates (percent); each flag is 1 when the
-- type has an item of that kind: IVA 16 % transferred; IVA retained at 4 %, at 10.6667 % or at
-- another rate; ISR retained at 10 %; IEPS; IVA transferred at 0 %; any other tax (Otro).
CREATE VIEW IF NOT EXISTS vwQTVTaxType AS
SELECT tt.TaxTypeID,
       tt.TaxTypeName,
       IFNULL(SUM(CASE WHEN tx.TaxName = 'IVA' AND ti.Retention = 0 THEN ti.TaxPerc ELSE 0 END), 0) AS TotalTax,
       MAX(CASE WHEN tx.TaxName = 'IVA' AND ti.Retention = 0 AND ti.TaxPerc = 16 THEN 1 ELSE 0 END) AS IVATraslado16,
       MAX(CASE WHEN tx.TaxName = 'IVA' AND ti.Retention <> 0 AND ti.TaxPerc = 4 THEN 1 ELSE 0 END) AS IVARetenido4,
       MAX(CASE WHEN tx.TaxName = 'IVA' AND ti.Retention <> 0 AND ABS(ti.TaxPerc - 10.6667) < 0.01
                THEN 1 ELSE 0 END) AS IVARetenido1067,
       MAX(CASE WHEN tx.TaxName = 'IVA' AND ti.Retention <> 0 AND ti.TaxPerc <> 4
                     AND ABS(ti.TaxPerc - 10.6667) >= 0.01 THEN 1 ELSE 0 END) AS IVARetenido,
       MAX(CASE WHEN tx.TaxName = 'ISR' AND ti.Retention <> 0 AND ti.TaxPerc = 10 THEN 1 ELSE 0 END) AS ISRRetenido10,
       MAX(CASE WHEN tx.TaxName = 'IEPS' THEN 1 ELSE 0 END) AS IEPS,
       MAX(CASE WHEN tx.TaxName = 'IVA' AND ti.Retention = 0 AND ti.TaxPerc = 0 THEN 1 ELSE 0 END) AS IVA0,
       MAX(CASE WHEN tx.TaxName = 'IVA' AND ti.Retention = 0 AND ti.TaxPerc IN (0, 16) THEN 0
                WHEN tx.TaxName = 'IVA' AND ti.Retention <> 0 THEN 0
                WHEN tx.TaxName = 'ISR' AND ti.Retention <> 0 AND ti.TaxPerc = 10 THEN 0
                WHEN tx.TaxName = 'IEPS' THEN 0
                WHEN tx.TaxName IS NULL THEN 0
                ELSE 1 END) AS Otro
FROM engTaxType AS tt
LEFT JOIN engTaxTypeItem AS tti ON tti.TaxTypeID = tt.TaxTypeID
LEFT JOIN engTaxItem AS ti ON ti.TaxItemID = tti.TaxItemID
LEFT JOIN engTax AS tx ON tx.TaxID = ti.TaxID
GROUP BY tt.TaxTypeID, tt.TaxTypeName;
