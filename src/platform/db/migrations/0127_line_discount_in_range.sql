-- A line's own discount is a fraction from 0 to 1 (0 to 100 %), whoever writes the line: the
-- window refuses it first with the line named, and these stop every other road (a copy, an
-- import, a statement typed by hand). A millionth either side is left for a discount worked out
-- from amounts. A value stored as text ("10%", which the readers take as a percentage) is not a
-- number here: text compares above every number, so it is left to the readers.
CREATE TRIGGER IF NOT EXISTS docDocumentItem_DiscountInRangeInsert BEFORE INSERT ON docDocumentItem
WHEN NEW.DiscountPerc < -0.000001 OR (NEW.DiscountPerc > 1.000001 AND NEW.DiscountPerc < 1e300)
BEGIN
    SELECT RAISE(ABORT, 'El descuento de una línea va de 0 a 100 %.');
END;

CREATE TRIGGER IF NOT EXISTS docDocumentItem_DiscountInRangeUpdate BEFORE UPDATE OF DiscountPerc ON docDocumentItem
WHEN NEW.DiscountPerc < -0.000001 OR (NEW.DiscountPerc > 1.000001 AND NEW.DiscountPerc < 1e300)
BEGIN
    SELECT RAISE(ABORT, 'El descuento de una línea va de 0 a 100 %.');
END;
