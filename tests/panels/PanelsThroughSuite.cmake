# On a new demo database, invoice F 1 (document 6, module 21) with four criteria scored: its
# summary, additional information and evaluation opened from the ribbon through `suite exec`.
# The evaluation shows the total 16 and the advice with 5 points to go; then a purchase order
# typed into the additional information is saved into the invoice's own row.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("sql" --database "${db}" sql
          "UPDATE docDocumentExtra SET Evaluation1=5, Evaluation2=5, Evaluation3=5, Evaluation4=1 WHERE DocumentID=6")
suite_exec("panels" --module 21 --open 6 OpenSummary OpenAdditionalInformation OpenEvaluation
           --print ucEvaluation.lblTotal --print ucEvaluation.lblEvaluationResult)
if("${out}${err}" MATCHES "not available yet")
  message(FATAL_ERROR "a panel command is not available:\n${out}${err}")
endif()
suite_expect("${out}" "ucEvaluation.lblTotal=16" "the evaluation does not total 16")
suite_expect("${out}" "ucEvaluation.lblEvaluationResult=Van bien pero hay que ganar 5 puntos para cerrar"
             "the evaluation does not ask for 5 more points")

suite_exec("order" --module 21 --open 6 OpenAdditionalInformation
           --set "ucAdditionalInformation.txtOrdenCompra=OC 'Cumbres' 77" Save)
suite_sql_expect("SELECT OrdenCompra FROM docDocument WHERE DocumentID = 6" "\nOC 'Cumbres' 77\n"
                 "the purchase order is not in the invoice's row")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE OrdenCompra Is Not Null" "\n1\n"
                 "the purchase order went into another row")
