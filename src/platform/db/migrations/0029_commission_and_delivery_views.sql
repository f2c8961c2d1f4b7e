-- The commissions a commission document takes as its lines: every live commission of an employee
-- with its description and whether a document took it already (Paid), and the commissions still
-- to be generated (live, not taken, of a live and not cancelled document).

CREATE VIEW vwQTVEmployeeCommission AS
SELECT c.DocumentCommissionID, c.ContactID, ct.ContactName AS EmployeeName,
       TRIM('Comisión ' || IFNULL(d.FolioPrefix, '') || IFNULL(d.Folio, '')
            || CASE WHEN IFNULL(d.Title, '') = '' THEN '' ELSE ' ' || d.Title END) AS Description,
       c.Amount, CASE WHEN IFNULL(c.DestinationDocumentID, 0) <> 0 THEN -1 ELSE 0 END AS Paid, c.DocumentID
FROM docDocumentCommission AS c
LEFT JOIN vwQTVContactList AS ct ON ct.ContactID = c.ContactID
LEFT JOIN docDocument AS d ON d.DocumentID = c.DocumentID
WHERE c.DeletedOn IS NULL;

CREATE VIEW vwQTVCustomerCommissionToGenerate AS
SELECT e.ContactID, e.Description, e.Amount, e.DocumentID
FROM vwQTVEmployeeCommission AS e
INNER JOIN docDocument AS d ON d.DocumentID = e.DocumentID
WHERE e.Paid = 0 AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL;
