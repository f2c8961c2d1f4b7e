-- The under-way mark of a stamp (CFDSentUntil) is kept in UTC, the one clock of every process
-- whatever its time zone. A mark written before, in the local time of the process that sent the
-- voucher, is moved to UTC as this machine's zone reads it.
UPDATE docDocumentCFD SET CFDSentUntil = datetime(CFDSentUntil, 'utc') WHERE CFDSentUntil IS NOT NULL;
