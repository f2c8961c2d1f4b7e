-- The lists of the document editor's header: sales representatives, parties with goods to
-- deliver, and tenders.

-- Employees with their contact's name, the company they work for, whether they hold a sales
-- position, their status ("ACTIVO" while the employee's StatusID is 0 or 1, "BAJA" otherwise)
-- and whether the employee is deleted.
CREATE VIEW vwQTVEmployeeList AS
SELECT e.EmployeeID, e.ContactID, c.ContactName, c.ContactName AS Employee, e.BusinessEntityID, e.DepotID,
       e.SalesPosition, e.EmployeeNumber,
       CASE WHEN IFNULL(e.StatusID, 0) IN (0, 1) THEN 'ACTIVO' ELSE 'BAJA' END AS StatusName,
       CASE WHEN e.DeletedOn IS NULL THEN 0 ELSE -1 END AS Deleted
FROM orgEmployee AS e
LEFT JOIN vwQTVContactList AS c ON c.ContactID = e.ContactID;

-- The parties that still have goods to deliver, one row per party and kind of recipient.
CREATE VIEW vwQTVBusinessEntitiesToDeliverProduct AS
SELECT DISTINCT t.BusinessEntityID, b.OfficialName, t.DocRecipient
FROM vwQTVProductsToDeliver AS t
INNER JOIN docDocument AS d ON d.DocumentID = t.DocumentID
INNER JOIN orgBusinessEntity AS b ON b.BusinessEntityID = t.BusinessEntityID
WHERE t.QtyToBeDelivered > 0.000001 AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL;

-- Tenders: the live rows of orgTender with their name.
CREATE TABLE orgTender (
    TenderID INTEGER PRIMARY KEY AUTOINCREMENT,
    TenderNumber TEXT COLLATE JETTEXT,
    TenderName TEXT COLLATE JETTEXT,
    BusinessEntityID INTEGER,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER
);
CREATE VIEW vwQTVTenderList AS
SELECT TenderID, TenderName, TenderNumber, BusinessEntityID
FROM orgTender
WHERE DeletedOn IS NULL;
