-- Views behind the engine's document services: the live payments of each document, what each
-- order still has to deliver, and the delivery status that follows from it.

-- Sum of the live payment links of each document: the link is not removed, its financial
-- operation (if any) is neither deleted nor cancelled, and the paying document (if any) is
-- neither deleted nor cancelled. No row for a document without such links.
CREATE VIEW vwQTVDocumentTotalPaid AS
SELECT p.DocumentID, SUM(IFNULL(p.Amount, 0)) AS TotalPaid
FROM docDocumentPayment AS p
LEFT JOIN docFinancialOperation AS f ON f.FinancialOperationID = p.FinancialOperationID
LEFT JOIN docDocument AS w ON w.DocumentID = p.PaymentWithDocumentID
WHERE p.DeletedOn IS NULL
  AND (IFNULL(p.FinancialOperationID, 0) = 0
       OR (f.FinancialOperationID IS NOT NULL AND f.DeletedOn IS NULL AND f.CancelledOn IS NULL))
  AND (IFNULL(p.PaymentWithDocumentID, 0) = 0
       OR (w.DocumentID IS NOT NULL AND w.DeletedOn IS NULL AND w.CancelledOn IS NULL))
GROUP BY p.DocumentID;

-- The lines of each document that must be delivered, keyed as the deliverable-item list keys
-- them: KeyID is "P" and the product for product lines (a kit of type 6 is replaced by one row
-- per component, without matrix keys; a kit without components has nothing to deliver), "I" and
-- the line id for lines without a product. Quantity is what the line orders of that item.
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
       ON pr.ProductTypeID = 6 AND c.ProductID = i.ProductID AND c.ComponentProductID > 0
WHERE i.DeletedOn IS NULL AND i.MustBeDelivered <> 0
  AND NOT (IFNULL(pr.ProductTypeID, 0) = 6 AND c.ProductID IS NULL);

-- Lines of the deliveries and receptions (types 3 and 22) made from each document
-- (SourceDocumentID) that count: neither the delivery nor the line is deleted, the delivery is
-- not cancelled. Keyed as above; a line without a product names the order line it delivers in
-- DeliverDocumentItemID.
CREATE VIEW vwQTVDocumentDeliveredItems AS
SELECT dv.SourceDocumentID AS DocumentID,
       CASE WHEN IFNULL(li.ProductID, 0) > 0 THEN 'P' || li.ProductID
            ELSE 'I' || IFNULL(li.DeliverDocumentItemID, 0) END AS KeyID,
       IFNULL(li.MatrixKey1, '') AS Key1, IFNULL(li.MatrixKey2, '') AS Key2,
       IFNULL(li.Quantity, 0) AS Quantity
FROM docDocument AS dv
INNER JOIN docDocumentItem AS li ON li.DocumentID = dv.DocumentID
WHERE dv.DocumentTypeID IN (3, 22) AND dv.DeletedOn IS NULL AND dv.CancelledOn IS NULL AND li.DeletedOn IS NULL
  AND IFNULL(dv.SourceDocumentID, 0) > 0;

-- One row per deliverable item of each document, with what was ordered, what the deliveries made
-- from it hold and what is still to deliver. The engine's parameter view
-- [vwQTVProductsToDeliver-DocumentID] reads it for one order.
CREATE VIEW vwQTVProductsToDeliver AS
SELECT y.DocumentID, y.ID, y.MatrixKey1, y.MatrixKey2, y.ProductID, y.Product, y.Unit, y.TaxTypeID, y.TaxPerc,
       y.BusinessEntityID, y.DocumentNumber, y.DocumentTypeID, y.DocRecipient,
       y.QtyOrdered, y.QtyDelivered, y.QtyOrdered - y.QtyDelivered AS QtyToBeDelivered
FROM (
    SELECT x.DocumentID, x.KeyID AS ID, x.Key1 AS MatrixKey1, x.Key2 AS MatrixKey2, x.ProductID, x.Product,
           x.Unit, x.TaxTypeID, x.TaxPerc, d.BusinessEntityID, d.Folio AS DocumentNumber, d.DocumentTypeID,
           d.DocRecipientID AS DocRecipient, x.QtyOrdered,
           IFNULL((SELECT SUM(v.Quantity) FROM vwQTVDocumentDeliveredItems AS v
                   WHERE v.DocumentID = x.DocumentID AND v.KeyID = x.KeyID AND v.Key1 = x.Key1
                     AND v.Key2 = x.Key2), 0) AS QtyDelivered
    FROM (SELECT DocumentID, KeyID, Key1, Key2, MAX(ProductID) AS ProductID, MAX(Product) AS Product,
                 MAX(Unit) AS Unit, MAX(TaxTypeID) AS TaxTypeID, MAX(TaxPerc) AS TaxPerc,
                 SUM(Quantity) AS QtyOrdered
          FROM vwQTVDocumentDeliverableItems
          GROUP BY DocumentID, KeyID, Key1, Key2) AS x
    INNER JOIN docDocument AS d ON d.DocumentID = x.DocumentID
) AS y;

-- Delivery status of each document, over A = what was ordered and B = what is still to deliver
-- (A less the delivered quantities of the items it orders): nothing to deliver (A = 0) gives 0,
-- B < 0 gives 4 (over-delivered), B = 0 gives 1 (delivered), B = A gives 3 (nothing delivered),
-- anything else 2 (partly delivered). Quantities compare with a tolerance of 1e-6. The sums are
-- taken per document, so that a filter on DocumentID reads that document's lines only.
CREATE VIEW vwQTVDocumentStatusDelivered AS
SELECT s.DocumentID,
       CASE WHEN ABS(s.A) < 0.000001 THEN 0
            WHEN s.A - s.D < -0.000001 THEN 4
            WHEN ABS(s.A - s.D) < 0.000001 THEN 1
            WHEN ABS(s.D) < 0.000001 THEN 3
            ELSE 2 END AS StatusDeliveredID
FROM (SELECT d.DocumentID,
             IFNULL((SELECT SUM(o.Quantity) FROM vwQTVDocumentDeliverableItems AS o
                     WHERE o.DocumentID = d.DocumentID), 0) AS A,
             IFNULL((SELECT SUM(v.Quantity) FROM vwQTVDocumentDeliveredItems AS v
                     WHERE v.DocumentID = d.DocumentID
                       AND EXISTS (SELECT 1 FROM vwQTVDocumentDeliverableItems AS o
                                   WHERE o.DocumentID = d.DocumentID AND o.KeyID = v.KeyID AND o.Key1 = v.Key1
                                     AND o.Key2 = v.Key2)), 0) AS D
      FROM docDocument AS d) AS s;
