# Writes the built-in CA bundle as a C++ source: the PEM lines of every certificate of the
# system's CA bundle (Debian's ca-certificates), one string each, comments and blank lines left
# out. Run with -DINPUT=<bundle> -DOUTPUT=<source>.
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "CA bundle ${INPUT} not found: install the ca-certificates package")
endif()
file(STRINGS "${INPUT}" lines)
set(body "")
set(inside FALSE)
set(count 0)
set(certificates 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "-----BEGIN CERTIFICATE-----")
    set(inside TRUE)
  endif()
  if(inside)
    if(NOT line MATCHES "^[-A-Za-z0-9+/= ]+$")
      message(FATAL_ERROR "Unexpected line in ${INPUT}: ${line}")
    endif()
    string(APPEND body "    \"${line}\",\n")
    math(EXPR count "${count} + 1")
  endif()
  if(line STREQUAL "-----END CERTIFICATE-----")
    set(inside FALSE)
    math(EXPR certificates "${certificates} + 1")
  endif()
endforeach()
if(certificates EQUAL 0)
  message(FATAL_ERROR "No certificate in ${INPUT}")
endif()
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from the system's CA bundle (${certificates} certificates); not edited by hand.
#include \"goxCACerts.h\"

const char* const goxCACerts::caCertDataArray[] = {
${body}};
const size_t goxCACerts::caCertDataCount = ${count};
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
