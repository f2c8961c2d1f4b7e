# Steps shared by the ctest scripts (cmake -P) that drive `suite` as a user would.
# The scripts are given SUITE (the program) and WORK (a scratch folder).

# Runs the program with the arguments and fails the script on a non-zero exit. Sets `out` and
# `err` (what it printed) in the caller.
function(suite_run what)
  execute_process(COMMAND "${SUITE}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${what} printed:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc})")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# A new demo database in an emptied scratch folder; sets `db` in the caller.
macro(suite_new_demo_database)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  set(db "${WORK}/demo.db")
  suite_run("new database" --new-database "${db}" --demo)
endmacro()

# Fails the script with `why` unless `text` matches the regular expression.
function(suite_expect text pattern why)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${why}:\n${text}")
  endif()
endfunction()
