/*
 * Overwrites only the value of one task variable, by index.
 */
#include "goxTaskInfo.h"

void goxTaskInfo::setNthVariableValue(unsigned index, const std::wstring& value) {
    if (index < variables.size())
        variables[index].value = value;
}
