-- The company's live suppliers with their party's name: the supplier choices of the expense
-- windows (a receipt without XML names its supplier from this list).
CREATE VIEW IF NOT EXISTS vwQTVSupplierList AS
SELECT s.BusinessEntityID, b.OfficialName AS BusinessEntity, s.OwnedBusinessEntityID
FROM orgSupplier AS s
INNER JOIN orgBusinessEntity AS b ON b.BusinessEntityID = s.BusinessEntityID
WHERE s.DeletedOn IS NULL AND b.DeletedOn IS NULL;
