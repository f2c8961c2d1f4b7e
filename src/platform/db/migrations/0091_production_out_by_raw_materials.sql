-- What a production order still has to move out as supplies. Its exits hold the raw materials its
-- products explode into (through orgProductComponent, unless ProductionRawMaterialOutOnFirstLevel
-- is 1), not the products themselves: a made product still has supplies to move while one of its
-- raw materials has left less than the order needs of it (the exit's lines then take off what
-- already left of each raw material). A raw material on the order itself is counted as before:
-- its quantity less what its exits took of it.

DROP VIEW vwQTVDocProductionOUT;

CREATE VIEW vwQTVDocProductionOUT AS
WITH RECURSIVE
orderLine AS (
    SELECT d.DocumentID, i.ProductID, MIN(i.Unit) AS Unit, SUM(i.Quantity) AS Quantity
    FROM docDocument AS d
    INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = d.ModuleID
    INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID
    WHERE p.DocumentTypeID = 47 AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND i.DeletedOn IS NULL
      AND IFNULL(i.ProductID, 0) > 0
    GROUP BY d.DocumentID, i.ProductID),
firstLevel AS (
    SELECT COUNT(*) AS OnFirstLevel FROM engParameter
    WHERE "Key" = 'ProductionRawMaterialOutOnFirstLevel' AND TRIM(Value) = '1'),
bill (DocumentID, LineProductID, ProductID, Quantity, Depth) AS (
    SELECT DocumentID, ProductID, ProductID, Quantity, 0 FROM orderLine
    UNION ALL
    SELECT b.DocumentID, b.LineProductID, c.ComponentProductID, b.Quantity * IFNULL(c.Quantity, 0), b.Depth + 1
    FROM bill AS b
    INNER JOIN orgProductComponent AS c ON c.ProductID = b.ProductID
    WHERE b.Depth < 32 AND (SELECT OnFirstLevel FROM firstLevel) = 0),
rawNeed AS (
    SELECT b.DocumentID, b.LineProductID, b.ProductID, b.Depth FROM bill AS b
    WHERE (SELECT OnFirstLevel FROM firstLevel) > 0
       OR NOT EXISTS (SELECT 1 FROM orgProductComponent AS c WHERE c.ProductID = b.ProductID)),
rawBalance AS (
    SELECT b.DocumentID, b.ProductID,
           SUM(b.Quantity) - IFNULL((SELECT SUM(ei.Quantity)
                                     FROM docDocument AS e
                                     INNER JOIN vwQTVDocumentMainParameters AS ep ON ep.ModuleID = e.ModuleID
                                     INNER JOIN docDocumentItem AS ei ON ei.DocumentID = e.DocumentID
                                     WHERE e.SourceDocumentID = b.DocumentID AND ep.DocumentTypeID = 24
                                       AND e.DeletedOn IS NULL AND e.CancelledOn IS NULL AND ei.DeletedOn IS NULL
                                       AND ei.ProductID = b.ProductID), 0) AS Remaining
    FROM bill AS b
    INNER JOIN (SELECT DISTINCT DocumentID, ProductID FROM rawNeed) AS r
        ON r.DocumentID = b.DocumentID AND r.ProductID = b.ProductID
    GROUP BY b.DocumentID, b.ProductID)
SELECT o.DocumentID, o.ProductID, o.Unit,
       CASE WHEN EXISTS (SELECT 1 FROM rawNeed AS n WHERE n.DocumentID = o.DocumentID
                                                   AND n.LineProductID = o.ProductID AND n.Depth > 0)
            THEN (CASE WHEN EXISTS (SELECT 1 FROM rawNeed AS n
                                    INNER JOIN rawBalance AS rb ON rb.DocumentID = n.DocumentID
                                                               AND rb.ProductID = n.ProductID
                                    WHERE n.DocumentID = o.DocumentID AND n.LineProductID = o.ProductID
                                      AND rb.Remaining > 0.000001)
                       THEN o.Quantity ELSE 0 END)
            ELSE o.Quantity - IFNULL((SELECT SUM(ei.Quantity)
                                      FROM docDocument AS e
                                      INNER JOIN vwQTVDocumentMainParameters AS ep ON ep.ModuleID = e.ModuleID
                                      INNER JOIN docDocumentItem AS ei ON ei.DocumentID = e.DocumentID
                                      WHERE e.SourceDocumentID = o.DocumentID AND ep.DocumentTypeID = 24
                                        AND e.DeletedOn IS NULL AND e.CancelledOn IS NULL AND ei.DeletedOn IS NULL
                                        AND ei.ProductID = o.ProductID), 0)
       END AS QuantityToMove
FROM orderLine AS o;
