-- The partners a sale can be credited to (live orgPartner rows, named after their business
-- entity) and the star ratings with the commission fraction each earns (engRefCombo group
-- 'PartnerStars': ItemData the stars, Custom1 the fraction, 0.05 for 5 %).

CREATE VIEW vwQTVPartnerList AS
SELECT p.PartnerID, p.BusinessEntityID, b.OfficialName AS PartnerName, p.Stars
FROM orgPartner AS p
INNER JOIN orgBusinessEntity AS b ON b.BusinessEntityID = p.BusinessEntityID
WHERE p.DeletedOn IS NULL AND b.DeletedOn IS NULL;

CREATE VIEW vwcboPartnerStars AS
SELECT ItemData AS ID, ItemValue AS Value, CAST(IFNULL(Custom1, '0') AS REAL) AS Commission, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'PartnerStars' AND DeletedOn IS NULL;
