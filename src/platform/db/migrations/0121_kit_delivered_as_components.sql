-- One product type for a kit: 3, the type whose stock is counted through its components and
-- whose kardex moves them, is also the type whose order lines are delivered as those components.
-- The lines to deliver of each document, as before but for that type: a kit is replaced by one
-- row per component, without matrix keys; a kit without components has nothing to deliver.
DROP VIEW vwQTVDocumentDeliverableItems;
CREATE VIEW vwQTVDocumentDeliverableItems AS
SELECT i.DocumentID, i.DocumentItemID,
       CASE WHEN c.ComponentProductID IS NOT NULL THEN 'P' || c.ComponentProductID
            WHEN IFNULL(i.ProductID, 0) > 0 THEN 'P' || i.ProductID
            ELSE 'I' || i.DocumentItemID END AS KeyID,
       CASE WHEN c.ComponentProductID IS NOT NULL THEN '' ELSE IFNULL(i.MatrixKey1, '') END AS Key1,
       CASE WHEN c.ComponentProductID IS NOT NULL THEN '' ELSE IFNULL(i.MatrixKey2, '') END AS Key2,
       CASE WHEN c.ComponentProductID IS NOT NULL THEN c.ComponentProductID ELSE IFNULL(i.ProductID, 0) END AS ProductID,
       CASE WHEN c.ComponentProductID IS NOT NULL THEN IFNULL(c.Description, '') ELSE i.Description END AS Product,
       CASE WHEN c.ComponentProductID IS NOT NULL THEN c.Unit ELSE i.Unit END AS Unit,
       i.TaxTypeID, i.TaxPerc,
       CASE WHEN c.ComponentProductID IS NOT NULL THEN IFNULL(i.Quantity, 0) * IFNULL(c.Quantity, 0)
            ELSE IFNULL(i.Quantity, 0) END AS Quantity
FROM docDocumentItem AS i
LEFT JOIN orgProduct AS pr ON pr.ProductID = i.ProductID
LEFT JOIN orgProductComponent AS c
       ON pr.ProductTypeID = 3 AND c.ProductID = i.ProductID AND c.ComponentProductID > 0
WHERE i.DeletedOn IS NULL AND i.MustBeDelivered <> 0
  AND NOT (IFNULL(pr.ProductTypeID, 0) = 3 AND c.ProductID IS NULL);

