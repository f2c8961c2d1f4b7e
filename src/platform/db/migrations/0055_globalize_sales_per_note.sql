-- The lines a sale gives a per-note globalized invoice: one row per sale and tax type of its live
-- lines of positive total, UnitPrice being their net amount (line discount and, where the line
-- takes it, the sale's global discount) in national currency, Quantity their summed quantity and
-- CostPrice their summed cost (cost times quantity).
CREATE VIEW IF NOT EXISTS vwQTVGlobalizeSalesPerNoteItems AS
SELECT i.DocumentID AS DocumentID,
       'Nota ' || COALESCE(d.FolioPrefix, '') || COALESCE(d.Folio, '') AS Description,
       COALESCE(i.TaxTypeID, 0) AS TaxTypeID,
       MAX(COALESCE(i.TaxPerc, 0)) AS TaxPerc,
       ROUND(SUM(COALESCE(i.Quantity, 0) * COALESCE(i.UnitPrice, 0) * (1 - COALESCE(i.DiscountPerc, 0))
                 * (1 - CASE WHEN i.ApplyGlobalDiscount <> 0 THEN COALESCE(d.DiscountGlobalPerc, 0) ELSE 0 END))
             * CASE WHEN COALESCE(d.Rate, 0) > 0 THEN d.Rate ELSE 1 END, 4) AS UnitPrice,
       SUM(COALESCE(i.Quantity, 0)) AS Quantity,
       SUM(COALESCE(i.CostPrice, 0) * COALESCE(i.Quantity, 0)) AS CostPrice
FROM docDocumentItem AS i
INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID
WHERE i.DeletedOn IS NULL AND i.Total > 0
GROUP BY i.DocumentID, COALESCE(i.TaxTypeID, 0);
