#pragma once
// A version (a server object of the type "Version"): its context and workspace, and for every
// layer of its publication template the document layer that the layer is placed on, with the
// version (and its context and workspace) that owns that document layer. Held and copied by
// value; it has no status.
#include <cstdio>
#include <map>
#include <set>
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
    goxVersionDetail(const goxVersionDetail&) = default;
    goxVersionDetail(goxVersionDetail&&) = default;
    // Replaces the version ID, context, workspace and every layer mapping with those of other.
    goxVersionDetail& operator=(const goxVersionDetail& other) = default;
    goxVersionDetail& operator=(goxVersionDetail&&) = default;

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

    // True when a mapping names this version itself as the owner of its document layer; the layer
    // names play no part, and a version without mappings owns none.
    bool ownsALayer() const;
    // The document layer of the first mapping, in template layer order, that this version owns;
    // empty when it owns none (an owned mapping onto an empty layer name also gives empty).
    std::wstring getFirstOwnedLayer() const;
    // A copy of version; when it has no mappings, the copy gets one, layerName onto the document
    // layer of the same name, owned by the version itself. A version with mappings is copied as it
    // is, even when layerName is not among them.
    static goxVersionDetail createSimpleMap(const goxVersionDetail& version, const std::wstring& layerName);
    // The version that owns the mapping's document layer (ID, context and workspace), without mappings.
    static goxVersionDetail ownerOf(const Mapping& mapping);
    // Maps every layer of the set, in name order, onto the document layer prefix + layer (or the
    // prefix alone when prefixIsWholeName), owned by this version; a mapping already held for the
    // layer is replaced. Answers the mappings added.
    MappingMap addMappings(const std::set<std::wstring>& layers, const std::wstring& prefix, bool prefixIsWholeName);

    std::wstring versionID;
    goxContextID contextID;
    goxWorkspaceID workspaceID;
    MappingMap layerMappings;
};
