# The stamping scripts' check of a CFDi's seal with tools that are not the project's: openssl,
# with the certificate the file carries, verifies the file's seal over `original`. Fails the
# script naming `what` when the file lacks either or openssl does not say "Verified OK".
# Uses WORK (a scratch folder).
function(expect_seal_over xml original what)
  if(NOT xml MATCHES " Certificado=\"([^\"]+)\"")
    message(FATAL_ERROR "${what}: the file carries no certificate")
  endif()
  file(WRITE "${WORK}/cert.b64" "${CMAKE_MATCH_1}")
  if(NOT xml MATCHES " Sello=\"([^\"]+)\"")
    message(FATAL_ERROR "${what}: the file carries no seal")
  endif()
  file(WRITE "${WORK}/seal.b64" "${CMAKE_MATCH_1}")
  file(WRITE "${WORK}/original.txt" "${original}")
  foreach(step
          "base64;-d;-A;-in;${WORK}/cert.b64;-out;${WORK}/cert.der"
          "base64;-d;-A;-in;${WORK}/seal.b64;-out;${WORK}/seal.bin"
          "x509;-inform;DER;-in;${WORK}/cert.der;-pubkey;-noout;-out;${WORK}/pub.pem"
          "dgst;-sha256;-verify;${WORK}/pub.pem;-signature;${WORK}/seal.bin;${WORK}/original.txt")
    execute_process(COMMAND openssl ${step} RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${what}: openssl ${step} failed:\n${said}")
    endif()
  endforeach()
  if(NOT said MATCHES "Verified OK")
    message(FATAL_ERROR "${what}: openssl did not verify the seal:\n${said}")
  endif()
endfunction()
