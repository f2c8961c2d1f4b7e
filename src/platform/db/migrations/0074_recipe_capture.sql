-- What the recipe capture window and its find-or-create party dialog read: the live projects
-- offered as contracts, a party's RFC (its live RFC key, else the RFC of its main information),
-- and a party's main address with its detail.
CREATE VIEW vwcboProject AS
SELECT ProjectID, ProjectName
FROM orgProject
WHERE DeletedOn IS NULL;

CREATE VIEW vwQTVBusinessEntityOfficialNumber AS
SELECT b.BusinessEntityID,
       COALESCE((SELECT k.IdentificationValue FROM orgIdentificationKey AS k
                 WHERE k.BusinessEntityID = b.BusinessEntityID AND k.DeletedOn IS NULL AND k.IdentificationTypeID = 1
                 ORDER BY CASE WHEN k.IsMainIdentification <> 0 THEN 0 ELSE 1 END, k.rowid LIMIT 1),
                m.OfficialNumber) AS OfficialNumber
FROM orgBusinessEntity AS b
LEFT JOIN orgBusinessEntityMainInfo AS m ON m.BusinessEntityID = b.BusinessEntityID;

CREATE VIEW vwQTVBusinessEntityMainInfoAddressList AS
SELECT a.BusinessEntityID AS ID, a.AddressID, a.AddressDetailID, a.AddressName, d.Street, d.ExtNumber, d.IntNumber,
       d.City, d.Municipality, d.StateProvince, d.ZipCode, d.Comments
FROM orgAddress AS a
INNER JOIN orgAddressDetail AS d ON d.AddressDetailID = a.AddressDetailID
WHERE a.DeletedOn IS NULL AND a.IsMainAddress <> 0 AND d.DeletedOn IS NULL;
