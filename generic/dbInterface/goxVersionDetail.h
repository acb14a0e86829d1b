#pragma once
// A version (a server object of the type "Version"): its context and workspace, and for every
// layer of its publication template the document layer that the layer is placed on, with the
// version (and its context and workspace) that owns that document layer. Held and copied by
// value; it has no status.
#include <cstdio>
#include <map>
#include <string>

#include "goxContextID.h"
#include "goxServiceInterface.h"
#include "goxWorkspaceID.h"

class goxVersionDetail final : public goxServiceInterface {
public:
    class Mapping {
    public:
        std::wstring documentLayer;
        // The version itself when it owns the document layer.
        std::wstring ownerVersionID;
        goxContextID ownerContextID;
        goxWorkspaceID ownerWorkspaceID;
    };
    // Template layer name to its mapping, in code-unit order of the names.
    using MappingMap = std::map<std::wstring, Mapping>;

    goxVersionDetail() = default;

    // "goxVersionDetail(<version>, <context>)", then one
    // "goxVersionDetail::Mapping(<template layer>, <document layer>, <owner>, <owner context>)"
    // per mapping, each a line; the workspaces are not written.
    void dump(FILE* stream) const override;
    // "goxVersionDetail(<version>, <context>, <workspace>);" and a line end, then per mapping
    // "  goxVersionDetail::Mapping(<template layer>, <document layer>, <owner>, <owner context>,
    // <owner workspace>)" and a line end.
    virtual std::wstring toString() const;

    // True when the version has no layer mappings, whatever its ID.
    bool empty() const { return layerMappings.empty(); }
    MappingMap::const_iterator begin() const { return layerMappings.begin(); }
    MappingMap::const_iterator end() const { return layerMappings.end(); }

    std::wstring versionID;
    goxContextID contextID;
    goxWorkspaceID workspaceID;
    MappingMap layerMappings;
};
