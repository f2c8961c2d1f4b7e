-- The folio fiscal (UUID) of the stamped CFDi that substitutes a document cancelled with the SAT's
-- reason 01 (issued with errors, with relation): the one the clerk chose among the CFDi related to
-- it by substitution (04), handed to the SAT with the cancellation.
ALTER TABLE docDocumentCFD ADD COLUMN CFDUUIDSustitucion TEXT COLLATE JETTEXT;
