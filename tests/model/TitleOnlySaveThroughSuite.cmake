# On a new demo database, invoice F 1 (document 6) opened from its window, only its title changed
# and saved through `suite exec`: the title is stored, the document's version moves once, and its
# lines keep their stored costs (the cable line's 100 m at 9.2 stays 920, not the
# 919.9999999999999 that the product works out to in binary).
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(before "SELECT RowVersion FROM docDocument WHERE DocumentID=6")
math(EXPR once "${before} + 1")

suite_exec("title only" --module 21 --open 6 --set "ucGeneral.txtTitle=Material para obra Cumbres, segunda etapa" Save)
suite_sql_expect("SELECT Title, RowVersion FROM docDocument WHERE DocumentID=6"
                 "\nMaterial para obra Cumbres, segunda etapa\t${once}\n" "the title saved with one move of the version")
suite_sql_expect("SELECT DocumentItemID, TotalCost FROM docDocumentItem WHERE DocumentID=6 ORDER BY DocumentItemID"
                 "\n19\t3800(\\.0)?\n20\t920(\\.0)?\n$" "the lines' stored costs changed")
