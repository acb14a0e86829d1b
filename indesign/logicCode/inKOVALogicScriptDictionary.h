/*
 * Builds the description records that script providers return from their dictionary functions.
 * Parameter records go into a method record, while a property is an element record of its own; the
 * functions only fill in values and keep no state.
 */
#pragma once
// Entries of the logic plug-in's script dictionaries: parameters, methods and properties as
// scripts see them.
#include <string>
#include <utility>
#include <vector>

#include "host/scripting/Scripting.h"

namespace inKOVALogicScriptDictionary {

inline host::ScriptParameterInfo parameter(host::ScriptID id, const char* name, host::ScriptValueKind kind,
                                           bool optional = false)
{
    host::ScriptParameterInfo info;
    info.id = id;
    info.name = name;
    info.kind = kind;
    // A parameter is required unless the caller passes true.
    info.optional = optional;
    return info;
}

inline host::ScriptElementInfo method(host::ScriptID id, const char* name,
                                      std::vector<host::ScriptParameterInfo> parameters, host::ScriptValueKind result)
{
    host::ScriptElementInfo element;
    element.id = id;
    element.name = name;
    element.type = host::ScriptElementInfo::Type::Method;
    // The list is taken by value and moved on, so a temporary list is not copied again here.
    element.parameters = std::move(parameters);
    element.result = result;
    return element;
}

inline host::ScriptElementInfo property(host::ScriptID id, const char* name, host::ScriptValueKind kind,
                                        bool readOnly)
{
    host::ScriptElementInfo element;
    element.id = id;
    element.name = name;
    element.type = host::ScriptElementInfo::Type::Property;
    // A property's value kind goes into the same field that holds a method's return kind.
    element.result = kind;
    element.readOnly = readOnly;
    return element;
}

}  // namespace inKOVALogicScriptDictionary
