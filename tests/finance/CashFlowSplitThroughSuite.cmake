# On a new demo database, the instalments of remisión R 2 (three of 1,160.00, a third of the total
# each) in the list of the payment agenda (module 61), chosen by their own ids: the first lowered
# to 700.00 splits off 460.00 due the same day, the shares divided in the same proportion; the other
# two moved together to one date, unchanged. Ids of another list, the documents' ids and the other
# list commands are refused there, and the documents' lists do not hand their ids to the split.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(R2 "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND FolioPrefix='R' AND Folio='2'")
foreach(n 1 2 3)
  suite_sql_value(row${n} "SELECT DocumentPaymentAgendaID FROM docDocumentPaymentAgenda WHERE DocumentID=${R2} AND PartialityNumber=${n}")
  suite_sql_value(due${n} "SELECT substr(DatePayment, 1, 10) FROM docDocumentPaymentAgenda WHERE DocumentID=${R2} AND PartialityNumber=${n}")
endforeach()

suite_exec("split the first instalment" --module 61 --ids ${row1} --print frmCashFlow.txtAmount
           --set frmCashFlow.txtAmount=700 --press frmCashFlow.cmdOK --answer yes UpdateCashFlow)
suite_expect("${out}" "frmCashFlow\\.txtAmount=1,160\\.00\n" "the dialog did not show the instalment's amount")
suite_expect("${out}" "Flujo: El monto se dividio en: 700\\.00 \\+ 460\\.00\n" "the split was not told")
suite_expect("${out}" "Recalcular flujo: Desea actualizar el flujo\\?" "the projection was not offered")
# Shares by hand: 100/3 x 700/1,160 = 20.1149 and 100/3 x 460/1,160 = 13.2184 (33.3333 together).
set(agenda "SELECT DocumentPaymentAgendaID, substr(DatePayment, 1, 10), round(TotalPerc, 4), Amount, Total FROM docDocumentPaymentAgenda WHERE DocumentID=${R2} AND DeletedOn Is Null ORDER BY DocumentPaymentAgendaID")
suite_sql_value(rest "SELECT Max(DocumentPaymentAgendaID) FROM docDocumentPaymentAgenda WHERE DocumentID=${R2}")
suite_sql_expect("${agenda}"
                 "\n${row1}\t${due1}\t20\\.1149\t700(\\.0)?\t700(\\.0)?\n${row2}\t${due2}\t33\\.3333\t1160(\\.0)?\t1160(\\.0)?\n${row3}\t${due3}\t33\\.3333\t1160(\\.0)?\t1160(\\.0)?\n${rest}\t${due1}\t13\\.2184\t460(\\.0)?\t460(\\.0)?\n$"
                 "the first instalment was not split into 700.00 and 460.00")

suite_exec("move two instalments" --module 61 --ids ${row2},${row3} --set frmCashFlow.dtpDatePayment=2030-06-15
           --press frmCashFlow.cmdOK --answer no UpdateCashFlow)
suite_sql_expect("${agenda}"
                 "\n${row1}\t${due1}\t20\\.1149\t700(\\.0)?\t700(\\.0)?\n${row2}\t2030-06-15\t33\\.3333\t1160(\\.0)?\t1160(\\.0)?\n${row3}\t2030-06-15\t33\\.3333\t1160(\\.0)?\t1160(\\.0)?\n${rest}\t${due1}\t13\\.2184\t460(\\.0)?\t460(\\.0)?\n$"
                 "the two instalments were not moved together, unchanged")

# What the list does not show is refused before anything is written: the remisión's own id (no
# instalment has it), an instalment of another list's ids, a command for documents, a window.
set(refusals
    "--ids~${row1},${R2}~UpdateCashFlow|No son registros vivos del módulo 61: ${R2}\n"
    "--ids~${row1}~CancelMultipleDocument|El comando CancelMultipleDocument no se aplica a los registros del módulo 61"
    "--open~${row1}~OpenGeneral|no se abren en una ventana de documento")
foreach(refusal IN LISTS refusals)
  string(REPLACE "|" ";" parts "${refusal}")
  list(GET parts 0 arguments)
  list(GET parts 1 told)
  string(REPLACE "~" ";" arguments "${arguments}")
  execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 61 ${arguments}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "${told}")
    message(FATAL_ERROR "${arguments} was not refused (${rc}):\n${out}${err}")
  endif()
endforeach()
# An invoice's id in the invoices' list is not an instalment.
execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 21 --ids 6 UpdateCashFlow
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "El comando UpdateCashFlow no se aplica a los registros del módulo 21")
  message(FATAL_ERROR "the invoices' ids went to the cash-flow split (${rc}):\n${out}${err}")
endif()
suite_sql_expect("${agenda}"
                 "\n${row1}\t${due1}\t20\\.1149\t700(\\.0)?\t700(\\.0)?\n${row2}\t2030-06-15\t33\\.3333\t1160(\\.0)?\t1160(\\.0)?\n${row3}\t2030-06-15\t33\\.3333\t1160(\\.0)?\t1160(\\.0)?\n${rest}\t${due1}\t13\\.2184\t460(\\.0)?\t460(\\.0)?\n$"
                 "a refused run changed the agenda")
