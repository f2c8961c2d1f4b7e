# On a new demo database, cancels the counter sale F 2 (document 7) from the invoices' list through
# `suite exec`, answering Yes to the payments question and choosing reason 1 in the reason dialog:
# the document is cancelled and its payment row soft-deleted.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("exec CancelMultipleDocument" --database "${db}" exec --module 21 --ids 7 --answer yes
          --set frmCancellationReason.cboCancellationReason=1 --press frmCancellationReason.cmdOK
          CancelMultipleDocument)
suite_expect("${out}" "\\[frmCancellationReason\\] closed: pressed cmdOK" "the reason dialog was not confirmed")
suite_run("sql" --database "${db}" sql
          "SELECT d.CancelledOn Is Not Null, d.CancellationReasonID, p.DeletedOn Is Not Null, p.DeletedAmount FROM docDocument d JOIN docDocumentPayment p ON p.DocumentID = d.DocumentID WHERE d.DocumentID = 7")
suite_expect("${out}" "\n(-1|1|True)\t1\t(-1|1|True)\t922\\.2\n"
             "document 7 was not cancelled with its payment soft-deleted")
