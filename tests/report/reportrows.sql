-- Order lines for the report tests: the columns of sell that the lab sheet reads.
CREATE TABLE sell (
  SELLID INT NOT NULL AUTO_INCREMENT,
  TYPE BIGINT,
  NAME VARCHAR(200),
  LABDETAIL VARCHAR(200),
  TREATID BIGINT,
  PRIMARY KEY (SELLID)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;
