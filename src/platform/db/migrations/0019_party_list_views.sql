-- The lists of parties by RFC: companies with their RFC, and financial entities with the RFC of
-- the company they are linked to; indexes for the look-ups of parties by RFC and by party.

-- Every company with the RFC and name of its main information and whether it is deleted.
CREATE VIEW IF NOT EXISTS vwQTVBusinessEntityList AS
SELECT b.BusinessEntityID, b.OfficialName, b.CommercialName, b.BusinessEntityTypeID, mi.OfficialNumber,
       CASE WHEN b.DeletedOn IS NULL THEN 0 ELSE -1 END AS Deleted
FROM orgBusinessEntity AS b
LEFT JOIN orgBusinessEntityMainInfo AS mi ON mi.BusinessEntityID = b.BusinessEntityID;

-- Each live financial entity (account, card, cash box, creditor, debtor) with its owning company
-- and the RFC of its linked company (FinancialBusinessEntityID), so that an entity made for a
-- counterpart is found again by the counterpart's RFC.
CREATE VIEW IF NOT EXISTS vwQTVFinancialEntityList AS
SELECT f.FinancialEntityID, f.FinancialEntityName, f.FinancialEntityTypeID,
       f.BusinessEntityID AS OwnedBusinessEntityID, f.FinancialBusinessEntityID, f.CurrencyID,
       mi.OfficialNumber AS RFC
FROM orgFinancialEntity AS f
LEFT JOIN orgBusinessEntityMainInfo AS mi ON mi.BusinessEntityID = f.FinancialBusinessEntityID
WHERE f.DeletedOn IS NULL;

-- The look-ups by RFC and by party that finding or completing a counterpart, an employee or a
-- financial entity runs for every CFDi.
CREATE INDEX IF NOT EXISTS orgContactMainInfo_RFC ON orgContactMainInfo (OfficialNumber);
CREATE INDEX IF NOT EXISTS orgIdentificationKey_Entity ON orgIdentificationKey (BusinessEntityID);
CREATE INDEX IF NOT EXISTS orgIdentificationKey_Contact ON orgIdentificationKey (ContactID);
CREATE INDEX IF NOT EXISTS orgAddress_Entity ON orgAddress (BusinessEntityID);
CREATE INDEX IF NOT EXISTS orgAddress_Contact ON orgAddress (ContactID);
CREATE INDEX IF NOT EXISTS orgEmployee_Contact ON orgEmployee (ContactID);
CREATE INDEX IF NOT EXISTS orgFinancialEntity_Counterpart ON orgFinancialEntity (FinancialBusinessEntityID);
