# scripts/check-catalogue-numbers over src/ (none of its statuses or document types written as a bare
# number), and the check itself against planted files in a folder of this run's own: each form it
# must catch fails it alone, and the forms it must let through pass. Variables: ROOT (the source
# tree), RUNS (a scratch folder).
find_program(python NAMES python3 REQUIRED)
string(RANDOM LENGTH 8 tag)
set(scratch "${RUNS}/run-${tag}")

function(check folder expected_result what)
  execute_process(COMMAND ${python} "${ROOT}/scripts/check-catalogue-numbers" "${folder}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(expected_result EQUAL 0 AND NOT result EQUAL 0)
    message(FATAL_ERROR "${what}: the check refused it (${result}):\n${out}${err}")
  elseif(NOT expected_result EQUAL 0 AND result EQUAL 0)
    message(FATAL_ERROR "${what}: the check let it through:\n${out}${err}")
  endif()
endfunction()

# One planted file per form that must be refused (no semicolons: a CMake list holds them).
set(refused
    "bool stamped(double status) { return status == 3 }"
    "bool sent(int cfdStatusID) { return cfdStatusID != 2 }"
    "bool invoice(const Doc& d) { return d.DocumentTypeID == 5 }"
    "auto sql = \"SELECT 1 FROM docDocumentCFD WHERE CFDStatusID=3\""
    "auto sql = \"UPDATE docDocumentCFD SET CFDCancelledStatusID = 3 WHERE DocumentID=?\""
    "auto sql = \"SELECT 1 FROM docDocumentCFD WHERE CFDStatusID IN (2, 3)\""
    "auto sql = \"SELECT 1 FROM docDocument WHERE ((docDocument.DocumentTypeID)=40)\""
    "auto sql = \"SELECT 1 FROM docDocument WHERE [DocumentTypeID]<>5\""
    "auto sql = \"UPDATE docDocument SET StatusExtraID=1 WHERE DocumentID=?\""
    "void mark(Check& c) { c.LastStatusID = 201 }"
    "constexpr int kStampedStatus = 3"
    "bool none(const Order& o) { return engine::toId(o.StatusDeliveredID) != 3 }"
    "bool stamped(int id) { return toNumber(db.DLookup(\"CFDStatusID\", \"docDocumentCFD\", \"DocumentID=?\", {id})) == 3 }"
    "bool payroll() { return windowId(form, \"DocumentTypeID\") == 63 }"
    "auto sql = \"SELECT 1 FROM docDocument WHERE docDocument.DocRecipientID In (1,7)\""
    "auto sql = \"SELECT 1 FROM docDocumentCFDiSAT WHERE TipoEmisionID=0\"")
set(n 0)
foreach(line IN LISTS refused)
  math(EXPR n "${n} + 1")
  file(WRITE "${scratch}/refused-${n}/Planted.cpp" "${line}\n")
  check("${scratch}/refused-${n}" 1 "${line}")
endforeach()

# Named ids, a process's exit status, an HTTP status, an index, a comment and a new record's 0 all
# pass.
file(WRITE "${scratch}/passed/Named.cpp"
     "bool stamped(double status) { return status == engine::cfdStatus::kStamped; }\n"
     "auto sql = \"SELECT 1 FROM docDocumentCFD WHERE CFDStatusID=\" + engine::idText(engine::cfdStatus::kStamped);\n"
     "bool ok(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }\n"
     "bool reached(long httpStatus) { return httpStatus == 200; }\n"
     "bool chosen(int statusIndex) { return statusIndex >= 0; }\n"
     "// status == 3 is stamped\n"
     "struct Row { std::int16_t StatusPaidID = 0; };\n"
     "bool typed(Form f) { return f.has(\"DocumentTypeID\") && f.count() == 1; }\n"
     "bool shown(Form f) { return GetNumericModuleParameter(\"StatusExtra\", f) != 1; }\n")
check("${scratch}/passed" 0 "named ids and other numbers")

# The source tree itself.
check("${ROOT}/src" 0 "src/")
