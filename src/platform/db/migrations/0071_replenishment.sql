-- Replenishment: the product requests module (1131), the settings naming the modules of the
-- requests, purchase orders and production orders, stock minimums per product and depot, and the
-- views of the supplies exits of production orders and of the reorder and proposal flow.

-- The product requests: one depot per request, no stock, financial or cost effect. The
-- document type is the requests' own, so that type-and-recipient look-ups find only this module.
-- A database that already has a module 1131 keeps it as it is.
CREATE TEMP TABLE seedRequestModule AS
SELECT 1131 AS ModuleID, 'Solicitudes de producto' AS ModuleName, 120 AS DocumentTypeID, 3 AS DocRecipient,
       'Solicitud de producto' AS DocumentName
WHERE NOT EXISTS (SELECT 1 FROM engModule WHERE ModuleID = 1131);

INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase)
SELECT ModuleID, ModuleName, 'Document', 0 FROM temp.seedRequestModule;

INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT ModuleID, 'Parámetro', 'DocumentTypeID', 0, -1, 'Tipo de documento', CAST(DocumentTypeID AS TEXT)
FROM temp.seedRequestModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocRecipient', 0, -1, 'Destinatario', CAST(DocRecipient AS TEXT) FROM temp.seedRequestModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'StockAffectation', 0, -1, 'Afectación de inventario', '0' FROM temp.seedRequestModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'FinancialAffectation', 0, -1, 'Afectación financiera', '0' FROM temp.seedRequestModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'CostAffectation', 0, -1, 'Afectación de costos', '0' FROM temp.seedRequestModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'TableName', 0, -1, 'Tabla', 'docDocument' FROM temp.seedRequestModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'PrimaryKey', 0, -1, 'Llave primaria', 'DocumentID' FROM temp.seedRequestModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentName', -1, 0, 'Nombre del documento', DocumentName FROM temp.seedRequestModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentNameNew', -1, 0, 'Nombre de un documento nuevo', 'Nueva ' || DocumentName
FROM temp.seedRequestModule;

INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1)
SELECT 'DocumentType', 120, 'Solicitud de producto', 120, '0'
WHERE NOT EXISTS (SELECT 1 FROM engRefCombo WHERE CboGroupName = 'DocumentType' AND ItemData = 120);

DROP TABLE temp.seedRequestModule;

-- The modules the replenishment commands write to.
INSERT INTO engParameter ("Key", Value)
SELECT k, v FROM (SELECT 'ProductRequestModuleID' AS k, '1131' AS v
                  UNION ALL SELECT 'PurchaseOrderModuleID', '183'
                  UNION ALL SELECT 'ProductionOrderModuleID', '294') AS s
WHERE NOT EXISTS (SELECT 1 FROM engParameter AS p WHERE p."Key" = s.k);

-- Stock minimums: below MinimumStock a product is reordered up to MaximumStock (or up to the
-- minimum when no larger maximum is set).
CREATE TABLE orgProductStockMinimum (
    ProductStockMinimumID INTEGER PRIMARY KEY AUTOINCREMENT,
    ProductID INTEGER,
    DepotID INTEGER,
    MinimumStock REAL DEFAULT 0,
    MaximumStock REAL DEFAULT 0,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME
);
CREATE INDEX orgProductStockMinimum_Product ON orgProductStockMinimum (ProductID, DepotID);

-- The open product requests: live lines of live, uncancelled requests not processed yet.
CREATE VIEW vwPXQOpenProductRequestItem AS
SELECT d.DocumentID, d.DepotID, i.ProductID, i.Quantity
FROM docDocument AS d
INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID
WHERE d.ModuleID = IFNULL((SELECT CAST(Value AS INTEGER) FROM engParameter WHERE "Key" = 'ProductRequestModuleID'), 1131)
  AND IFNULL(d.StatusExtraID, 0) = 0 AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND i.DeletedOn IS NULL
  AND IFNULL(i.ProductID, 0) > 0;

-- Per depot and product below its minimum: the stock, what open requests already ask for, and
-- the quantity still to request to reach the maximum (0 or below: nothing more to ask).
CREATE VIEW vwPXQProductReorder AS
SELECT x.DepotID, x.DepotName, x.ProductID, x.ProductKey, x.ProductName, x.Unit, x.MinimumStock, x.MaximumStock,
       x.Stock, x.Requested,
       MAX(x.MaximumStock, x.MinimumStock) - x.Stock - x.Requested AS NewRequest
FROM (SELECT m.DepotID, dp.DepotName, m.ProductID, p.ProductKey, p.ProductName, p.Unit,
             IFNULL(m.MinimumStock, 0) AS MinimumStock, IFNULL(m.MaximumStock, 0) AS MaximumStock,
             IFNULL((SELECT SUM(k.Quantity) FROM vwQTVProductKardex AS k
                     WHERE k.ProductID = m.ProductID AND k.DepotID = m.DepotID), 0) AS Stock,
             IFNULL((SELECT SUM(r.Quantity) FROM vwPXQOpenProductRequestItem AS r
                     WHERE r.ProductID = m.ProductID AND r.DepotID = m.DepotID), 0) AS Requested
      FROM orgProductStockMinimum AS m
      INNER JOIN orgProduct AS p ON p.ProductID = m.ProductID
      INNER JOIN orgDepot AS dp ON dp.DepotID = m.DepotID
      WHERE m.DeletedOn IS NULL AND p.DeletedOn IS NULL AND dp.DeletedOn IS NULL) AS x
WHERE x.Stock < x.MinimumStock;

-- What the open requests ask to buy: products without components, per product, from the
-- product's first live supplier (0 when it has none) at the product's cost price.
CREATE VIEW vwPXQGenerateOC AS
SELECT IFNULL((SELECT MIN(s.SupplierID) FROM orgProductSupplier AS s
               INNER JOIN orgSupplier AS o ON o.SupplierID = s.SupplierID
               WHERE s.ProductID = p.ProductID AND o.DeletedOn IS NULL), 0) AS SupplierID,
       p.ProductID, p.ProductKey, p.ProductName AS Description, p.Unit, SUM(r.Quantity) AS Quantity,
       IFNULL(p.CostPrice, 0) AS CostPrice
FROM vwPXQOpenProductRequestItem AS r
INNER JOIN orgProduct AS p ON p.ProductID = r.ProductID
WHERE NOT EXISTS (SELECT 1 FROM orgProductComponent AS c WHERE c.ProductID = p.ProductID)
GROUP BY p.ProductID;

-- What the open requests ask to produce: products made of components, per product.
CREATE VIEW vwPXQGenerateOP AS
SELECT p.ProductID, p.ProductKey, p.ProductName AS Description, p.Unit, SUM(r.Quantity) AS Quantity
FROM vwPXQOpenProductRequestItem AS r
INNER JOIN orgProduct AS p ON p.ProductID = r.ProductID
WHERE EXISTS (SELECT 1 FROM orgProductComponent AS c WHERE c.ProductID = p.ProductID)
GROUP BY p.ProductID;

-- Per production order and product of its lines: what is still to be moved out as supplies (the
-- order's live lines less what its live, uncancelled supplies exits took of that same product),
-- in the order line's unit.
CREATE VIEW vwQTVDocProductionOUT AS
SELECT o.DocumentID, o.ProductID, o.Unit,
       o.Quantity - IFNULL((SELECT SUM(ei.Quantity)
                            FROM docDocument AS e
                            INNER JOIN vwQTVDocumentMainParameters AS ep ON ep.ModuleID = e.ModuleID
                            INNER JOIN docDocumentItem AS ei ON ei.DocumentID = e.DocumentID
                            WHERE e.SourceDocumentID = o.DocumentID AND ep.DocumentTypeID = 24
                              AND e.DeletedOn IS NULL AND e.CancelledOn IS NULL AND ei.DeletedOn IS NULL
                              AND ei.ProductID = o.ProductID), 0) AS QuantityToMove
FROM (SELECT d.DocumentID, i.ProductID, MIN(i.Unit) AS Unit, SUM(i.Quantity) AS Quantity
      FROM docDocument AS d
      INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = d.ModuleID
      INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID
      WHERE p.DocumentTypeID = 47 AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND i.DeletedOn IS NULL
        AND IFNULL(i.ProductID, 0) > 0
      GROUP BY d.DocumentID, i.ProductID) AS o;

-- Per production order and product: the quantity its live, uncancelled supplies exits took.
CREATE VIEW vwQTVDocOutSuppliesTotalQuantity AS
SELECT e.SourceDocumentID, ei.ProductID, SUM(ei.Quantity) AS TotalOut
FROM docDocument AS e
INNER JOIN vwQTVDocumentMainParameters AS ep ON ep.ModuleID = e.ModuleID
INNER JOIN docDocumentItem AS ei ON ei.DocumentID = e.DocumentID
WHERE ep.DocumentTypeID = 24 AND e.DeletedOn IS NULL AND e.CancelledOn IS NULL AND ei.DeletedOn IS NULL
  AND IFNULL(e.SourceDocumentID, 0) > 0 AND IFNULL(ei.ProductID, 0) > 0
GROUP BY e.SourceDocumentID, ei.ProductID;
