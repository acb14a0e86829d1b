#pragma once
// The "layerMapping" action: reports which version, context and workspace each mounted layer of
// a document is bound to, after rebinding the layers the request's children name when asked to
// apply them.
#include <string>

#include "goxLayerVersionInit.h"

class goxDocument;

class goxXMLLayerVersionController : public goxLayerVersionInit {
public:
    static goxXMLLayerVersionController& it();

    static const wchar_t* getElementName() { return L"layerMapping"; }
    // The reply: the root with the used publication's name, then one "layer" element and a line
    // feed per model row.
    std::wstring perform(goxDocument& document, const std::wstring& xml);

    bool canUpdateLayer(const std::wstring& layerName) override;
    goxLayerMap getLayerMap() override;
    std::vector<std::vector<goxObjectDetail>> getPathsToPubObject(const goxContextID& context,
                                                                  const goxKOVAObjectRef& object) override;
    goxVersionDetail getVersionDetail(const std::wstring& versionID) override;

private:
    goxXMLLayerVersionController() = default;
    // The bindings the request's children ask for, by layer name.
    goxLayerMap readBindings(const std::wstring& xml, const goxXMLElement& root);

    goxDocument* fDocument = nullptr;
};
