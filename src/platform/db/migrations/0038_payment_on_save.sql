-- Invoices, credit notes, corrective invoices, supplier invoices and supplier credit notes take
-- their payments through the payments tab ("Payment" 1): their save never records them as paid
-- in full. Rows still at the catalogue's 0 (or empty) take 1; a module without the row gets it.
UPDATE engModuleParameter SET Value = '1'
WHERE ParameterKey = 'Payment' AND ModuleID IN (21, 23, 24, 32, 33) AND (Value IS NULL OR TRIM(Value) IN ('', '0'));
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT m.ModuleID, 'Menu', 'Payment', 0, 0, 'Pagos', '1' FROM engModule AS m
WHERE m.ModuleID IN (21, 23, 24, 32, 33)
  AND NOT EXISTS (SELECT 1 FROM engModuleParameter AS p WHERE p.ModuleID = m.ModuleID AND p.ParameterKey = 'Payment');

-- The movement of a document's line and partiality, which every save of a module paid on the
-- spot looks up.
CREATE INDEX IF NOT EXISTS docFinancialOperation_DocumentLine ON docFinancialOperation (DocumentID, DocumentItemID, PartialityNumber);

-- The register items of a description, which an expense document's save fills with the expense
-- types its lines carry.
CREATE INDEX IF NOT EXISTS docDocumentItemCFDiSAT_Descripcion ON docDocumentItemCFDiSAT (Descripcion);
