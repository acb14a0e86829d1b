# Adapts the generated kovaWSC.cpp (run with -DFILE=<path>) to the hand-written readers of
# kovaWSHotReaders.cpp:
# - the generated readers that they replace are renamed: soap_in_<type> becomes
#   kovaWS_generated_in_<type>, which the hand-written soap_in_<type> falls back on;
# - the child loop of the generated readers of object details, asset details and conversion
#   details first offers each child to kovaWS_quick_child_<type>, which reads a plain text child itself and passes the
#   child's flag, and leaves any other child to the loop.
# Fails when a piece of code to change is not found exactly once.
file(READ "${FILE}" text)
foreach(type obj__ComplexTable obj__AttributeValue conv__ConvDetailArray)
  set(from "SOAP_FMAC4 soap_in_${type}(struct soap *soap, const char *tag, ${type} *a, const char *type)")
  set(to "SOAP_FMAC4 kovaWS_generated_in_${type}(struct soap *soap, const char *tag, ${type} *a, const char *type)")
  string(FIND "${text}" "${from}" first)
  string(FIND "${text}" "${from}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "the generated reader of ${type} was not found once in ${FILE}")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
endforeach()

# The quick child hook, with the flags of the children it may read, in its parameters' order.
function(add_quick_child type)
  set(flags "")
  foreach(member ${ARGN})
    string(APPEND flags ", soap_flag_${member}1")
  endforeach()
  set(definition "SOAP_FMAC3 ${type} * SOAP_FMAC4 soap_in_${type}(struct soap *soap, const char *tag, ${type} *a, const char *type)\n{")
  string(FIND "${text}" "${definition}" start)
  string(FIND "${text}" "${definition}" last REVERSE)
  if(start EQUAL -1 OR NOT start EQUAL last)
    message(FATAL_ERROR "the generated reader of ${type} was not found once in ${FILE}")
  endif()
  string(SUBSTRING "${text}" 0 ${start} head)
  string(SUBSTRING "${text}" ${start} -1 tail)
  # The loop must be the first of the function: before the function's end.
  set(loop "\t\tfor (;;)\n\t\t{\tsoap->error = SOAP_TAG_MISMATCH;\n")
  string(FIND "${tail}" "${loop}" at)
  string(FIND "${tail}" "\n}\n" functionEnd)
  if(at EQUAL -1 OR at GREATER functionEnd)
    message(FATAL_ERROR "the child loop of the generated reader of ${type} was not found in ${FILE}")
  endif()
  string(SUBSTRING "${tail}" 0 ${at} before)
  string(LENGTH "${loop}" loopLength)
  math(EXPR after "${at} + ${loopLength}")
  string(SUBSTRING "${tail}" ${after} -1 rest)
  set(declaration "bool kovaWS_quick_child_${type}(struct soap *, ${type} *")
  foreach(member ${ARGN})
    string(APPEND declaration ", size_t &")
  endforeach()
  string(APPEND declaration ");\n\n")
  set(text "${head}${declaration}${before}\t\tfor (;;)\n\t\t{\tif (kovaWS_quick_child_${type}(soap, a${flags}))\n\t\t\t\tcontinue;\n\t\t\tsoap->error = SOAP_TAG_MISMATCH;\n${rest}" PARENT_SCOPE)
endfunction()

add_quick_child(obj__ObjectDetail status contextID documentPrefix name nameParaStyleName objectID baseObjectID
                workspaceID userTypeID refTypeID versionObjectID nodeFilter)
add_quick_child(obj__AssetDetail name referenceType refObjectID relativePath)
add_quick_child(conv__ConvDetail name convStart convStop)

file(WRITE "${FILE}" "${text}")
