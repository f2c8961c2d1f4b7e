# On a new demo database, `suite sql` computes Jet's And, Or, Xor and Not bit by bit on numbers,
# and a condition on (DocumentID And 1) finds the odd documents only.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("sql operators" --database "${db}" sql "SELECT 12 And 10, 12 Or 3, 5 Xor 3, Not 5")
suite_expect("${out}" "\n8\t15\t6\t-6\n" "the operators were not bitwise")
suite_run("sql odd ids" --database "${db}" sql
          "SELECT Count(*) > 0 And Count(*) = Sum(DocumentID Mod 2) And Count(*) = (SELECT Count(*) FROM docDocument WHERE DocumentID Mod 2 = 1) FROM docDocument WHERE (DocumentID And 1) <> 0")
suite_expect("${out}" "\n-1\n" "the condition did not find exactly the odd ids")
