#pragma once
// The base of the reference tags that name server data through a context, a workspace and a
// layer version: the template context "C", the workspace "W", the version object "VO" and the
// version context "VC", kept as keys of the tag, with the fall-backs that give the tag's
// effective context and workspace. A frame's page item data can be wrapped in one too, so that
// frames and tables answer the same questions of their version data as tags in text.
#include <string>

#include "goxKOVAPageItemDataHolder.h"
#include "goxRef.h"

class goxVersionedRef : public goxRef {
public:
    static const wchar_t* const TEMPLATECNTEXT_KEY;  // "C"
    static const wchar_t* const VERSIONOBJ_KEY;      // "VO"

    // An empty tag under the parent (null at story level).
    explicit goxVersionedRef(goxRef* parent = nullptr);
    // A tag read from a story; its keys are taken over unchanged.
    goxVersionedRef(const goxXMLElement& tag, goxRef* parent);
    // The version data of a frame: "VO", "W", "C" and "VC", in that order, each as its setter
    // accepts it.
    explicit goxVersionedRef(const goxKOVAPageItemDataHolder& frameData);
    // A tag for content about to be placed: "C" from the place data's context; "VO", "W" and "VC"
    // from its version when that names a version object.
    goxVersionedRef(const goxPlaceData& placeData, goxRef* parent);
    goxVersionedRef(const goxVersionedRef&) = default;
    goxVersionedRef& operator=(const goxVersionedRef&) = default;
    ~goxVersionedRef() override;

    // Hidden text of the versioned family is exactly the removed characters.
    std::wstring getOpenTagText() override;
    std::wstring getCloseTagText() override;
    // Place data in the template context with the version detail of "VO". When that detail could
    // not be looked up, versionFetched() answers false until the next call: the place data then
    // holds no version, which is no answer that "VO" names none.
    goxPlaceData getAsGoxPlaceData() override;
    bool versionFetched() const { return fVersionFetched; }
    // "C" when set, else the version context.
    goxContextID getContextID() const override;
    // "VC" when the key is there, else "C".
    goxContextID getVersionContextID() const override;
    bool setTemplateContextID(const goxContextID& context) override;
    // Compares with the raw "VC", without the fall-back.
    bool setVersionContextID(const goxContextID& context) override;
    // "W"; when empty and "VO" is set, the main workspace.
    goxWorkspaceID getWorkspaceID() const override;
    // Compares with the effective workspace: the main workspace on a tag with "VO" and no "W"
    // writes nothing.
    bool setWorkspaceID(const goxWorkspaceID& workspace) override;
    std::wstring getVersionObjectID() const override;
    bool setVersionObjectID(const std::wstring& id) override;
    // Names a version object, a workspace and a context.
    bool isValid() const override;

    // --- Own virtual operation. ---
    virtual goxContextID getTemplateContextID() const;

    // "C", "W", "VO" and "VC" as the other element holds them; a key it lacks is removed here.
    void copyKOVADimension(const goxXMLElement& other);

private:
    bool fVersionFetched = true;
};
