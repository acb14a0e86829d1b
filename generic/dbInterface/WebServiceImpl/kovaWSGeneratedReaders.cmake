# Renames the generated readers that kovaWSHotReaders.cpp replaces, in the generated kovaWSC.cpp
# (run with -DFILE=<path>): soap_in_<type> becomes kovaWS_generated_in_<type>, which the
# hand-written soap_in_<type> falls back on. Fails when a definition is not found exactly once.
file(READ "${FILE}" text)
foreach(type obj__ComplexTable obj__AttributeValue)
  set(from "SOAP_FMAC4 soap_in_${type}(struct soap *soap, const char *tag, ${type} *a, const char *type)")
  set(to "SOAP_FMAC4 kovaWS_generated_in_${type}(struct soap *soap, const char *tag, ${type} *a, const char *type)")
  string(FIND "${text}" "${from}" first)
  string(FIND "${text}" "${from}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "the generated reader of ${type} was not found once in ${FILE}")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
endforeach()
file(WRITE "${FILE}" "${text}")
