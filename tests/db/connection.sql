-- A small fixture for the connection layer: one table to write, one row to lock.
CREATE TABLE item (
  ID INT NOT NULL AUTO_INCREMENT,
  NAME VARCHAR(10),
  PRICE DOUBLE,
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;
CREATE TABLE gate (
  ID INT NOT NULL,
  N INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;
INSERT INTO gate (ID, N) VALUES (1, 0), (2, 0);
