-- Who holds a record's "in use" mark: the session that took it, on a database file the process
-- (its host, the host's boot, its process id and start), on a server the connection's server
-- process. A mark whose session is gone (a program killed, a connection lost) is taken over by
-- the next user who opens the record, instead of keeping everyone else out for ever.
CREATE TABLE engRecordUse (
    RecordUseID INTEGER PRIMARY KEY AUTOINCREMENT,
    TableName TEXT NOT NULL COLLATE JETTEXT,
    RecordID INTEGER NOT NULL,
    UserID INTEGER,
    Holder TEXT COLLATE JETTEXT,
    TakenOn DATETIME
);
CREATE UNIQUE INDEX engRecordUse_Record ON engRecordUse (TableName, RecordID);
