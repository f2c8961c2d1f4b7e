# On a new demo database, deletes the counter-sale invoice F 2 (document 7) in its window through
# `suite exec --open`, answering Yes: its payment row is soft-deleted with the amount kept.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("exec Delete" --database "${db}" exec --module 21 --open 7 --answer yes Delete)
suite_run("payment row" --database "${db}" sql
          "SELECT Amount, DeletedAmount, DeletedReason FROM docDocumentPayment WHERE DocumentID=7")
suite_expect("${out}" "\n0\t922\\.2\tDocument\\.modMain\\.DeleteDocumentPayments\n"
             "the payment of document 7 was not soft-deleted with its amount kept")
