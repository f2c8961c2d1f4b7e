-- The companies with their RFC, as the CFDi reading looks a party up by its tax id, and an
-- index for the look-up of a supplier's earlier lines by their description.

-- One row per company: its name, its RFC from the main information, and whether it is deleted.
CREATE VIEW IF NOT EXISTS vwQTVBusinessEntityList AS
SELECT b.BusinessEntityID, b.OfficialName, m.OfficialNumber,
       CASE WHEN b.DeletedOn IS NULL THEN 0 ELSE -1 END AS Deleted
FROM orgBusinessEntity AS b
LEFT JOIN orgBusinessEntityMainInfo AS m ON m.BusinessEntityID = b.BusinessEntityID;

CREATE INDEX IF NOT EXISTS docDocumentItem_Description ON docDocumentItem (Description);
