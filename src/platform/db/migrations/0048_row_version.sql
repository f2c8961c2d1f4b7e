-- A version counter on the records a window loads and saves back: every write of the row, of its
-- extra row, of its lines and of its stored taxes and totals moves it, whoever the writer is, so
-- that a save can tell whether someone changed the record since the window read it.
--
-- Taking or releasing the "record in use" mark (UserID alone) is not a change of the record. A
-- writer that sets RowVersion itself is not counted twice; SQLite does not run a trigger from its
-- own update unless recursive triggers are on, and the WHEN clauses stop it even then.
ALTER TABLE docDocument ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE docFinancialOperation ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;

CREATE TRIGGER IF NOT EXISTS docDocument_RowVersion AFTER UPDATE ON docDocument
WHEN NEW.RowVersion IS OLD.RowVersion AND NEW.UserID IS OLD.UserID
BEGIN
    UPDATE docDocument SET RowVersion = OLD.RowVersion + 1 WHERE DocumentID = NEW.DocumentID;
END;

CREATE TRIGGER IF NOT EXISTS docFinancialOperation_RowVersion AFTER UPDATE ON docFinancialOperation
WHEN NEW.RowVersion IS OLD.RowVersion AND NEW.UserID IS OLD.UserID
BEGIN
    UPDATE docFinancialOperation SET RowVersion = OLD.RowVersion + 1
    WHERE FinancialOperationID = NEW.FinancialOperationID;
END;

-- The parts of a document that live in other tables move the document's counter.
CREATE TRIGGER IF NOT EXISTS docDocumentExtra_RowVersionInsert AFTER INSERT ON docDocumentExtra
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = NEW.DocumentID;
END;
CREATE TRIGGER IF NOT EXISTS docDocumentExtra_RowVersionUpdate AFTER UPDATE ON docDocumentExtra
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID IN (OLD.DocumentID, NEW.DocumentID);
END;

CREATE TRIGGER IF NOT EXISTS docDocumentItem_RowVersionInsert AFTER INSERT ON docDocumentItem
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = NEW.DocumentID;
END;
CREATE TRIGGER IF NOT EXISTS docDocumentItem_RowVersionUpdate AFTER UPDATE ON docDocumentItem
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID IN (OLD.DocumentID, NEW.DocumentID);
END;
CREATE TRIGGER IF NOT EXISTS docDocumentItem_RowVersionDelete AFTER DELETE ON docDocumentItem
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = OLD.DocumentID;
END;

CREATE TRIGGER IF NOT EXISTS docDocumentTax_RowVersionInsert AFTER INSERT ON docDocumentTax
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = NEW.DocumentID;
END;
CREATE TRIGGER IF NOT EXISTS docDocumentTax_RowVersionUpdate AFTER UPDATE ON docDocumentTax
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID IN (OLD.DocumentID, NEW.DocumentID);
END;
CREATE TRIGGER IF NOT EXISTS docDocumentTax_RowVersionDelete AFTER DELETE ON docDocumentTax
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = OLD.DocumentID;
END;

CREATE TRIGGER IF NOT EXISTS docDocumentTaxSum_RowVersionInsert AFTER INSERT ON docDocumentTaxSum
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = NEW.DocumentID;
END;
CREATE TRIGGER IF NOT EXISTS docDocumentTaxSum_RowVersionUpdate AFTER UPDATE ON docDocumentTaxSum
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID IN (OLD.DocumentID, NEW.DocumentID);
END;
CREATE TRIGGER IF NOT EXISTS docDocumentTaxSum_RowVersionDelete AFTER DELETE ON docDocumentTaxSum
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = OLD.DocumentID;
END;

CREATE TRIGGER IF NOT EXISTS docDocumentTaxDetail_RowVersionInsert AFTER INSERT ON docDocumentTaxDetail
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = NEW.DocumentID;
END;
CREATE TRIGGER IF NOT EXISTS docDocumentTaxDetail_RowVersionUpdate AFTER UPDATE ON docDocumentTaxDetail
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID IN (OLD.DocumentID, NEW.DocumentID);
END;
CREATE TRIGGER IF NOT EXISTS docDocumentTaxDetail_RowVersionDelete AFTER DELETE ON docDocumentTaxDetail
BEGIN
    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = OLD.DocumentID;
END;
