-- The empty Ledgerly template (newdata.mdb): one listing table, COMPS.
--
-- The declared types keep their Jet names, from which the program knows each
-- field's kind and defined size: TEXT(n) and CHAR(n) are texts of at most n
-- characters, DOUBLE and LONG numbers, DATE dates. Dates are stored as ISO
-- text, 'YYYY-MM-DD' (with ' HH:MM:SS' only when there is a time of day);
-- 1900-01-01 is the empty date. CENTRALKEY is unique without regard to case.
-- Fields without a default read Null in a new row.

CREATE TABLE COMPS (
    CENTRALKEY     TEXT(50) COLLATE NOCASE NOT NULL UNIQUE, -- the street address, upper-cased
    ADDRESS        TEXT(50),              -- the address as typed or imported
    ADDRESS2       TEXT(50),
    CITY           TEXT(20),
    ST             TEXT(2),               -- two-letter state code
    ZIP            TEXT(10),              -- 62701 or 62701-3333
    SELLINGPR      DOUBLE,                -- sale price; 0 = none
    PRICEFLD       DOUBLE,
    SALEDATE       DATE,                  -- sale date; 1900-01-01 = none
    SALEFLD        DATE,
    ORIGLISTPRICE  DOUBLE   DEFAULT 0,
    ORIGLISTDATE   DATE     DEFAULT '1900-01-01',
    LASTLISTPRICE  DOUBLE   DEFAULT 0,
    LASTLISTDATE   DATE     DEFAULT '1900-01-01',
    CONTRACTDATE   DATE     DEFAULT '1900-01-01',
    LISTCANCELDATE DATE     DEFAULT '1900-01-01',
    SELECTED       CHAR(1)  DEFAULT '3',  -- the record's mark
    LISTINGDOM     CHAR(4),
    DAYSONMARKET   LONG,                  -- written by the import
    -- Fields of the older layout, converted when an older file is upgraded.
    OTHERAREA2     TEXT(50),              -- original listing date as text
    NEIGHBORHD     TEXT(50),              -- "City, ST ZIP"
    OTHERAREA1     TEXT(50),              -- original listing price as text
    CONTRKDATE     TEXT(50),              -- contract date as text
    ERCFINAL       TEXT(50)               -- last listing price as text
);
