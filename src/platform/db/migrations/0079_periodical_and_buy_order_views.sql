-- The weekday list of the periodical settings and the components a document still has to buy.

-- Weekdays: ID counted from Sunday = 1 to Saturday = 7 (as the periodical generator reads
-- them), listed from Monday. A database that already has the list keeps it.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder)
SELECT 'DaysOfWeek', d.ItemData, d.ItemValue, d.cboOrder
FROM (SELECT 2 AS ItemData, 'Lunes' AS ItemValue, 1 AS cboOrder
      UNION ALL SELECT 3, 'Martes', 2
      UNION ALL SELECT 4, 'Miércoles', 3
      UNION ALL SELECT 5, 'Jueves', 4
      UNION ALL SELECT 6, 'Viernes', 5
      UNION ALL SELECT 7, 'Sábado', 6
      UNION ALL SELECT 1, 'Domingo', 7) AS d
WHERE NOT EXISTS (SELECT 1 FROM engRefCombo WHERE CboGroupName = 'DaysOfWeek')
ORDER BY d.cboOrder;

CREATE VIEW vwcboDaysOfWeek AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'DaysOfWeek' AND DeletedOn IS NULL;

-- Per live document and component (first level) of the products of its live lines: what the
-- lines require of it, its stock in every depot, what live purchases (type 2 to a supplier)
-- made from the document already ask for, and the balance still to buy (Required less the two).
-- The supplier proposed is the component's first live supplier of the document's company (0
-- when it has none).
CREATE VIEW vwQTVProductComponentsQuantity AS
SELECT x.DocumentID, x.ProductID, x.Description, x.Required, x.Existence, x.Requested, x.BusinessEntityID,
       x.Required - x.Existence - x.Requested AS Balance, x.ProductKey, x.TaxTypeID
FROM (SELECT r.DocumentID, r.ProductID, p.ProductName AS Description, r.Required,
             IFNULL((SELECT SUM(k.Quantity) FROM vwQTVProductKardex AS k WHERE k.ProductID = r.ProductID), 0)
                 AS Existence,
             IFNULL((SELECT SUM(bi.Quantity)
                     FROM docDocument AS b
                     INNER JOIN vwQTVDocumentMainParameters AS bp ON bp.ModuleID = b.ModuleID
                     INNER JOIN docDocumentItem AS bi ON bi.DocumentID = b.DocumentID
                     WHERE b.SourceDocumentID = r.DocumentID AND bp.DocumentTypeID = 2 AND bp.DocRecipient = 2
                       AND b.DeletedOn IS NULL AND b.CancelledOn IS NULL AND bi.DeletedOn IS NULL
                       AND bi.ProductID = r.ProductID), 0) AS Requested,
             IFNULL((SELECT s.BusinessEntityID FROM orgSupplier AS s
                     WHERE s.SupplierID = (SELECT MIN(ps.SupplierID) FROM orgProductSupplier AS ps
                                           INNER JOIN orgSupplier AS o ON o.SupplierID = ps.SupplierID
                                           WHERE ps.ProductID = r.ProductID AND o.DeletedOn IS NULL
                                             AND o.OwnedBusinessEntityID = r.OwnedBusinessEntityID)), 0)
                 AS BusinessEntityID,
             p.ProductKey, p.TaxTypeID
      FROM (SELECT d.DocumentID, d.OwnedBusinessEntityID, c.ComponentProductID AS ProductID,
                   SUM(i.Quantity * c.Quantity) AS Required
            FROM docDocument AS d
            INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID
            INNER JOIN orgProductComponent AS c ON c.ProductID = i.ProductID
            WHERE d.DeletedOn IS NULL AND i.DeletedOn IS NULL AND IFNULL(c.ComponentProductID, 0) > 0
              AND c.Quantity > 0
            GROUP BY d.DocumentID, c.ComponentProductID) AS r
      INNER JOIN orgProduct AS p ON p.ProductID = r.ProductID) AS x;
