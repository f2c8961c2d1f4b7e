-- Views of production orders (modules of document type 47), their finished-goods entrances
-- (type 25 documents made from an order) and the standard cost of made products.

-- Per sales document and product: the quantity already placed in live production orders made
-- from it (live lines of live, uncancelled orders).
CREATE VIEW vwQTVDocProductionOrderQuantity AS
SELECT d.SourceDocumentID, i.ProductID, SUM(i.Quantity) AS ProductionTotal
FROM docDocument AS d
INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = d.ModuleID
INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID
WHERE p.DocumentTypeID = 47 AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND i.DeletedOn IS NULL
  AND IFNULL(d.SourceDocumentID, 0) > 0 AND IFNULL(i.ProductID, 0) > 0
GROUP BY d.SourceDocumentID, i.ProductID;

-- Per production order and product: what is still to be entered as finished goods (the order's
-- live lines less the live lines of its live, uncancelled entrances), in the order line's unit.
CREATE VIEW vwQTVDocProductionIN AS
SELECT o.DocumentID, o.ProductID, o.Unit,
       o.Quantity - IFNULL((SELECT SUM(ei.Quantity)
                            FROM docDocument AS e
                            INNER JOIN vwQTVDocumentMainParameters AS ep ON ep.ModuleID = e.ModuleID
                            INNER JOIN docDocumentItem AS ei ON ei.DocumentID = e.DocumentID
                            WHERE e.SourceDocumentID = o.DocumentID AND ep.DocumentTypeID = 25
                              AND e.DeletedOn IS NULL AND e.CancelledOn IS NULL AND ei.DeletedOn IS NULL
                              AND ei.ProductID = o.ProductID), 0) AS QuantityToProduce
FROM (SELECT d.DocumentID, i.ProductID, MIN(i.Unit) AS Unit, SUM(i.Quantity) AS Quantity
      FROM docDocument AS d
      INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = d.ModuleID
      INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID
      WHERE p.DocumentTypeID = 47 AND d.DeletedOn IS NULL AND i.DeletedOn IS NULL AND IFNULL(i.ProductID, 0) > 0
      GROUP BY d.DocumentID, i.ProductID) AS o;

-- Per made product (one with components): the cost of one unit valued from the stored cost of
-- its direct components.
CREATE VIEW vwQTVProductComponentsCostPrice AS
SELECT c.ProductID, SUM(c.Quantity * IFNULL(cp.CostPrice, 0)) AS CostPrice
FROM orgProductComponent AS c
LEFT JOIN orgProduct AS cp ON cp.ProductID = c.ComponentProductID
GROUP BY c.ProductID;
