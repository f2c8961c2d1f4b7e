-- Conditions of goods on racks, and the package items still in production.

-- The conditions that a rack row's ProductConditionID names: the "ProductCondition" group of the
-- reference lists.
CREATE VIEW vwcboProductCondition AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'ProductCondition' AND DeletedOn IS NULL;

-- One row per sale order line with package items: its first unit still in production (lowest
-- PackageItemID whose EndProductionOn is Null), or its first unit when every unit is finished,
-- with the line's product key and name.
CREATE VIEW vwQTVProductionProductBaseList AS
SELECT pi.PackageItemID, pi.PackageID, pi.SaleOrderID, pi.DocumentItemID, pi.ItemKeyID, pi.ProductID,
       pi.Description, pi.ProductCode, pi.EndProductionOn, pi.TextPositionX, pi.BarcodePositionX,
       p.ProductKey, p.ProductName
FROM docPackageItem AS pi
LEFT JOIN orgProduct AS p ON p.ProductID = pi.ProductID
WHERE pi.PackageItemID = IFNULL(
    (SELECT MIN(u.PackageItemID) FROM docPackageItem AS u
     WHERE u.DocumentItemID = pi.DocumentItemID AND u.EndProductionOn IS NULL),
    (SELECT MIN(a.PackageItemID) FROM docPackageItem AS a WHERE a.DocumentItemID = pi.DocumentItemID));
