-- Who works as which suite user: a login (the server role a connection logs in as, or the
-- operating-system user on a database file) and the engUser row it works as. The column compares
-- as all text does; the program matches a login exactly, as the server and the system tell them
-- apart.
CREATE TABLE engUserLogin (
    Login TEXT NOT NULL PRIMARY KEY COLLATE JETTEXT,
    UserID INTEGER NOT NULL,
    CreatedOn DATETIME,
    CreatedBy INTEGER
);

-- Administrators may add users. The installation's first user is one.
ALTER TABLE engUser ADD COLUMN IsAdministrator BOOLEAN NOT NULL DEFAULT 0;
UPDATE engUser SET IsAdministrator = -1 WHERE UserID = 1;
