# On a new demo database, the production order OP 1 (two workbenches BAN-TRA) is started from the
# host's list, its supplies leaving the general store chosen in the depot dialog, then ended: its
# finished-goods entrance (module 43 into the general store, the company's default entrance
# depot) brings the workbenches in. The start's exit is of module 41, so the entrance's real cost
# is 0.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(R "SELECT DocumentID FROM docDocument WHERE ModuleID=294 AND FolioPrefix='OP' AND Folio='1' AND DeletedOn IS NULL")
suite_sql_value(P "SELECT ProductID FROM orgProduct WHERE ProductKey='BAN-TRA' AND DeletedOn IS NULL")

suite_exec("exec StartProduction" --module 294 --ids ${R} --set "frmGetDepot.cboDepot=Almacén general"
           --press frmGetDepot.cmdOK StartProduction)
suite_expect("${out}${err}" "\\[frmGetDepot\\] opened" "the depot dialog was not shown")
suite_expect("${out}${err}" "\\[frmGetDepot\\] closed: pressed cmdOK" "the depot dialog was not accepted")
suite_expect("${out}${err}" "Documento: Una orden iniciada" "the order was not started")

suite_exec("exec EndProduction" --module 294 --ids ${R} --answer yes EndProduction)
suite_expect("${out}${err}" "¿Está seguro de crear la entrada de productos terminados\\?" "the entrance was not asked for")
suite_expect("${out}${err}" "Documento: Una orden terminada" "the order was not ended")
if("${out}${err}" MATCHES "\\[frmGetDepot\\] opened")
  message(FATAL_ERROR "the entrance asked for a depot although the company has a default one")
endif()

# The exit takes out the leaves of two workbenches (a box of screws and a screwdriver for the base,
# a further box of screws), the entrance brings the two workbenches in.
suite_sql_value(SCREWS "SELECT ProductID FROM orgProduct WHERE ProductKey='TOR-112'")
suite_sql_value(DRIVER "SELECT ProductID FROM orgProduct WHERE ProductKey='DES-PH2'")
suite_sql_value(EXIT "SELECT DocumentID FROM docDocument WHERE SourceDocumentID=${R} AND ModuleID=41")
suite_sql_value(ENTRANCE "SELECT DocumentID FROM docDocument WHERE SourceDocumentID=${R} AND ModuleID=43")
suite_sql_expect("SELECT DocumentID, ProductID, Quantity FROM orgProductKardex WHERE DocumentID IN (SELECT DocumentID FROM docDocument WHERE SourceDocumentID=${R}) ORDER BY DocumentID, DocumentItemID"
                 "\n${EXIT}\t${SCREWS}\t-2(\\.0)?\n${EXIT}\t${DRIVER}\t-2(\\.0)?\n${EXIT}\t${SCREWS}\t-2(\\.0)?\n${ENTRANCE}\t${P}\t2(\\.0)?\n"
                 "the exit's leaves did not leave, or the workbenches did not come in")
suite_sql_expect("SELECT StatusExtraID FROM docDocument WHERE DocumentID=${R}" "\n3\n" "the order is not ended")
suite_sql_expect("SELECT CostPrice, TotalCost FROM docDocumentItem WHERE DocumentID=${ENTRANCE}" "\n0(\\.0)?\t0(\\.0)?\n"
                 "the entrance's lines carry a cost although no exit of the supplies module exists")
