-- The look-up of a supplier's earlier lines by their description, which the tax reconstitution of
-- a CFDi 3.2 voucher runs for every line.
CREATE INDEX IF NOT EXISTS docDocumentItem_Description ON docDocumentItem (Description);
