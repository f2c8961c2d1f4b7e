-- A document's key never changes, whoever writes: its lines, payments, stamp and register rows name
-- it, and the rules that keep a stamped document whole are keyed on it (a stamped document
-- re-keyed was no longer stamped, and could be deleted).
CREATE TRIGGER IF NOT EXISTS docDocument_KeyKept BEFORE UPDATE OF DocumentID ON docDocument
WHEN NEW.DocumentID IS NOT OLD.DocumentID
BEGIN
    SELECT RAISE(ABORT, 'La clave de un documento (DocumentID) no cambia: sus líneas, sus pagos y su timbre la nombran.');
END;

-- A stamp under way or stamped is never replaced by a new row of the same document or payment: an
-- INSERT OR REPLACE deletes the row it conflicts with without running the delete rules.
CREATE TRIGGER IF NOT EXISTS docDocumentCFD_StampNotReplaced BEFORE INSERT ON docDocumentCFD
BEGIN
    SELECT RAISE(ABORT, 'No se pueden suprimir documentos timbrados ni los que se están timbrando.')
    WHERE EXISTS (SELECT 1 FROM docDocumentCFD AS c WHERE c.CFDStatusID IN (2, 3)
        AND (c.DocumentCFDID = NEW.DocumentCFDID
             OR (c.DocumentID = NEW.DocumentID AND c.FinancialOperationID = NEW.FinancialOperationID)));
END;
