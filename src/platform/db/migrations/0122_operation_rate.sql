-- Financial operations stored without a rate count at rate 1: repaired once here, not by every
-- load of a payments list.
UPDATE docFinancialOperation SET Rate = 1 WHERE Rate IS NULL OR Rate = 0;
