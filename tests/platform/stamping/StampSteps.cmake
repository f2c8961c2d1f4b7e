# Steps the stamping road scripts share, after tests/support/SuiteSteps.cmake.

# Checks what stand_in_pac printed (`output`): the provider was asked `requests` (its actions,
# "stamp;status" say) and made exactly one stamp; and that invoice F 2 (document 7) holds that one
# stamp: docDocumentCFD stamped with it, no error and no voucher kept, one register row and one
# file of it in the company's issued folder. Sets `uuid` in the caller.
function(stamping_expect_one_stamp output requests)
  string(REGEX MATCHALL "request: [a-z]+" asked "${output}")
  string(REPLACE "request: " "" asked "${asked}")
  if(NOT asked STREQUAL "${requests}")
    message(FATAL_ERROR "the provider was asked ${asked}, not ${requests}")
  endif()
  string(REGEX MATCHALL "stamped: [0-9A-F-]+" stamps "${output}")
  list(LENGTH stamps made)
  if(NOT made EQUAL 1 OR NOT stamps MATCHES "^stamped: ([0-9A-F-]+)$")
    message(FATAL_ERROR "the provider did not make exactly one stamp: ${stamps}")
  endif()
  set(uuid "${CMAKE_MATCH_1}")
  suite_sql_expect("SELECT CFDStatusID, CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=7" "\n3\t${uuid}\n"
                   "docDocumentCFD does not hold the one stamp")
  suite_sql_expect(
    "SELECT Count(*) FROM docDocumentCFD WHERE DocumentID=7 AND CFDStatusError Is Null AND CFDSentXML Is Null" "\n1\n"
    "the stored stamp kept an error or the voucher sent")
  suite_sql_expect("SELECT Count(*), Min(UUID) FROM docDocumentCFDiSAT WHERE TipoEmisionID=1 AND DocumentID=7"
                   "\n1\t${uuid}\n" "the register does not hold one row of the stamp")
  # The demo's own issued files are named by their folio; a stamp's file by its UUID.
  suite_sql_value(folder "SELECT RutaXMLEmitidos FROM orgBusinessEntityCFD WHERE BusinessEntityID=1")
  file(GLOB files "${folder}/*.xml")
  list(FILTER files INCLUDE REGEX "/[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+\\.xml$")
  if(NOT files MATCHES "^[^;]*/${uuid}\\.xml$")
    message(FATAL_ERROR "the issued folder does not hold one file of the stamp: ${files}")
  endif()
  set(uuid "${uuid}" PARENT_SCOPE)
endfunction()

# A new demo database (`db`) and the stand-in provider program (`pac`): where the stamping roads
# start. The demo's invoice F 2 is stampable as shipped.
macro(stamping_new_demo)
  suite_new_demo_database()
  get_filename_component(bin "${SUITE}" DIRECTORY)
  set(pac "${bin}/stand_in_pac")
endmacro()
