-- The history file as the first version of its layout left it (PRAGMA user_version 1):
-- no kind column yet. Two rounds: a fixed-time win and a timed loss.
CREATE TABLE rounds(
 id INTEGER PRIMARY KEY,
 started INTEGER NOT NULL,
 utc_offset INTEGER NOT NULL,
 mode INTEGER NOT NULL,
 cards INTEGER NOT NULL,
 sequential INTEGER NOT NULL,
 low INTEGER NOT NULL,
 high INTEGER NOT NULL,
 shown_ms INTEGER,
 outcome INTEGER NOT NULL,
 right_cards INTEGER NOT NULL,
 clicks BLOB NOT NULL,
 new_shortest INTEGER NOT NULL);
INSERT INTO rounds VALUES(1, 1765790000123, 540, 0, 3, 1, 1, 3, 1500, 0, 3, X'E807E8070A', 0);
INSERT INTO rounds VALUES(2, 1765790100456, 540, 1, 5, 0, 10, 40, 2345, 1, 2, X'C8039003E807', 0);
PRAGMA user_version = 1;
