-- The lock a server database's user actions take first: each action shares it, and an action
-- that runs again after a conflict with another user's takes it alone, so that its second run
-- waits for the others instead of meeting them again. A database file does not use it (its
-- actions take the file's write lock); it holds no rows.
CREATE TABLE engUserActionLock (
    LockID INTEGER PRIMARY KEY
);
