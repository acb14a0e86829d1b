# Adapts the generated kovaWSClient.cpp (run with -DFILE=<path>): the call stubs start each request
# envelope through kovaWS_envelope_begin_out (kovaWSContext.cpp), which writes the envelope's
# namespace declarations from text made once, instead of calling the runtime's
# soap_envelope_begin_out directly. Fails when no envelope start is found.
file(READ "${FILE}" text)
set(from "soap_envelope_begin_out(soap)")
string(FIND "${text}" "${from}" first)
if(first EQUAL -1)
  message(FATAL_ERROR "no request envelope start found in ${FILE}")
endif()
string(REPLACE "${from}" "kovaWS_envelope_begin_out(soap)" text "${text}")
file(WRITE "${FILE}" "struct soap;\nint kovaWS_envelope_begin_out(struct soap *soap);\n${text}")
