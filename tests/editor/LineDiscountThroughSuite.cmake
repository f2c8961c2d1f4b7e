# On a new demo database, a line discount typed outside 0 to 100 % in each kind of sale document,
# as a clerk types it through `suite exec`: the counter sale F 2 as shipped, and a new quote,
# order and remisión of two lines. The save is refused naming the line, `exec` ends with 1 and
# nothing is written. A discount of 10 % on F 2 is saved, its balance stored at cents.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
set(written "SELECT (SELECT COUNT(*) FROM docDocument) || '/' || (SELECT COUNT(*) FROM docDocumentItem) || '/' || \
(SELECT group_concat(DocumentID || ':' || Total || ':' || TotalDiscount || ':' || Balance, ' ') FROM \
(SELECT * FROM docDocument ORDER BY DocumentID) AS d) || '/' || \
(SELECT group_concat(DocumentItemID || ':' || IFNULL(DiscountPerc, 0), ' ') FROM \
(SELECT * FROM docDocumentItem ORDER BY DocumentItemID) AS i)")
suite_sql_value(before "${written}")

set(two_lines --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE" --set "ucGeneral.jgdItems[new].ProductKey=MAR-16"
    --set "ucGeneral.jgdItems[1].Quantity=2" --set "ucGeneral.jgdItems[new].ProductKey=PIN-19"
    --set "ucGeneral.jgdItems[2].Quantity=3" --set "ucGeneral.jgdItems[1].DiscountPerc=5")
# Each case: the kind, then the window it opens, "|" between the arguments.
set(kinds
    "F 2" "--module|21|--open|7"
    "a new quote" "--module|20|--new"
    "a new order" "--module|158|--new"
    "a new remisión" "--module|22|--new")
while(kinds)
  list(POP_FRONT kinds kind window)
  string(REPLACE "|" ";" window "${window}")
  set(lines "")
  if(NOT kind STREQUAL "F 2")
    set(lines ${two_lines})
  endif()
  foreach(discount 150 -20)
    set(what "${kind} at ${discount} %")
    # The closing question answered yes: the save is refused again.
    suite_exec_refused("${what}" ${window} --answer yes ${lines}
                       --set "ucGeneral.jgdItems[2].DiscountPerc=${discount}" Save)
    suite_expect("${out}" "La línea 2 \\([^)]+\\) tiene un descuento de ${discount} %: el descuento de una línea va de 0 a 100 %\\."
                 "${what}: the refusal naming the line was not told")
    suite_sql_expect("${written}" "\n${before}\n$" "${what}: something was written")
  endforeach()
endwhile()

# F 2 (paid 922.20) with 10 % off its second line: 3 x 65 = 195 less 19.50, 22.62 less with its
# tax, so 899.58 owed on 922.20 paid: a balance of -22.62 stored at cents.
suite_exec("F 2 at 10 %" --module 21 --open 7 --set "ucGeneral.jgdItems[2].DiscountPerc=10" Save)
suite_sql_expect("SELECT Total, TotalPaid, Balance, Balance = -22.62 AS AtCents FROM docDocument WHERE DocumentID = 7"
                 "\n899.58\t922.2\t-22.62\t-1\n$" "F 2 at 10 %: not stored at cents")
