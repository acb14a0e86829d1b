#pragma once
// The server binding of one frame: which object, attribute and version it shows, in which
// context and workspace, and the template settings that guide placement and pagination (frame
// type, splitting, tiling, asset sizing, alignment, locking). Stored on the page item as the
// one-line text of a "KOVAPAGEDATA" element.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxReference.h"
#include "goxTable.h"
#include "goxWorkspaceID.h"
#include "goxXMLElement.h"

class goxKOVAPageItemDataHolder final {
public:
    // Kind of template frame; other values are stored and compared like these.
    enum FrameType : int32_t {
        NO_FRAME_TYPE = 0,
        FURNITURE = 1,
        GALLEY_TEXT = 2,
        KEY_LETTER = 3,
        ASSET_LOCATION = 4,
        MODULE_LOCATION = 5,
        TEXT_LOCATION = 6,
        OBJECT_LOCATION = 7,
        CONTINUATION_BEFORE_SPLIT = 8,
        CONTINUATION_AFTER_SPLIT = 9,
        PRICE_LOCATION = 12,
        SHOW_DETAIL = 13,
        HIDE_DETAIL = 14,
        DETAIL_VIEW = 15,
        URL_BUTTON = 16
    };

    // How an asset is sized in the frame, and whether the frame is fitted to the asset.
    enum AssetSizeOption : int32_t {
        FIT_WIDTH_FIT_FRAME = 0,
        FIT_HEIGHT_FIT_FRAME = 1,
        SCALE_TO_FRAME = 4,
        FIXED_SCALE_FIT_FRAME = 5,
        FIT_WIDTH = 6,
        FIT_HEIGHT = 7,
        SCALE_TO_FRAME_FIT_FRAME = 8,
        FIXED_SCALE = 9
    };

    // The accepted range of the asset scales, in percent.
    static constexpr double MIN_SCALE = 5.0;
    static constexpr double MAX_SCALE = 500.0;

    static const wchar_t* const KOVAPAGEDATA;
    static const wchar_t* const VERSION;
    static const wchar_t* const CELLREFELEMENT;
    static const wchar_t* const REFTYPE_KEY;
    static const wchar_t* const OBJ_MARKER;
    static const wchar_t* const OBJTYPE_MARKER;
    static const wchar_t* const ATTR_MARKER;
    static const wchar_t* const NTH_MARKER;
    static const wchar_t* const TRANSFORM_MARKER;
    static const wchar_t* const DATASOURCE_MARKER;
    static const wchar_t* const SOURCE_NODE_FILTER;
    static const wchar_t* const ROBJ_MARKER;
    static const wchar_t* const ROBJTYPE_MARKER;
    static const wchar_t* const RVERSION_MARKER;
    static const wchar_t* const PARENT_OBJ_MARKER;
    static const wchar_t* const PARENT_OBJTYPE_MARKER;
    static const wchar_t* const KEEP_WITH_NEXT_MARKER;
    static const wchar_t* const D_MARKER;
    static const wchar_t* const FH_MARKER;
    static const wchar_t* const MULTIACROSS_MARKER;
    static const wchar_t* const MAXDIST_MARKER;
    static const wchar_t* const GAP_MARKER;
    static const wchar_t* const SECTIONID_MARKER;
    static const wchar_t* const GA_MARKER;
    static const wchar_t* const FRAMETYPE_MARKER;
    static const wchar_t* const FRAMEORDER_MARKER;
    static const wchar_t* const STATUSRECORD_MARKER;
    static const wchar_t* const NOTEID_MARKER;
    static const wchar_t* const FRAMEID_MARKER;
    static const wchar_t* const IMAGE_ALIGNMENT_MARKER;
    static const wchar_t* const ALIGN_MOUNT_BOTTOM;
    static const wchar_t* const RIGHT_TO_LEFT;
    static const wchar_t* const TEMPLATE_CONTEXT_MARKER;
    static const wchar_t* const MASTERVERCTX_MARKER;
    static const wchar_t* const WORKSPACE_MARKER;
    static const wchar_t* const OVERRIDEWORKSPACE_MARKER;
    static const wchar_t* const MASTERVEROBJ_MARKER;
    static const wchar_t* const ISLOCKED_MARKER;
    static const wchar_t* const CS_MARKER;
    static const wchar_t* const ASO_MARKER;
    static const wchar_t* const AS_MARKER;
    static const wchar_t* const AMS_MARKER;

    using VersionSet = std::set<std::wstring, goxXMLElement::KeyLess>;

    goxKOVAPageItemDataHolder() = default;
    // Default members, then what the text holds.
    explicit goxKOVAPageItemDataHolder(const std::wstring& text);
    goxKOVAPageItemDataHolder(const goxKOVAPageItemDataHolder&) = default;
    goxKOVAPageItemDataHolder& operator=(const goxKOVAPageItemDataHolder&) = default;
    goxKOVAPageItemDataHolder(goxKOVAPageItemDataHolder&&) = default;
    goxKOVAPageItemDataHolder& operator=(goxKOVAPageItemDataHolder&&) = default;

    // Every member, the parts of the cell origins that the text form does not keep included.
    bool operator==(const goxKOVAPageItemDataHolder& other) const;
    bool operator!=(const goxKOVAPageItemDataHolder& other) const { return !(*this == other); }

    std::wstring toString() const;
    // Replaces every member with what the text holds; absent keys read as zero, false or empty.
    void fromString(const std::wstring& text);

    int32_t getCanSplit() const { return canSplit; }
    // Keeps 0, 1 and 2; anything else becomes 0.
    void setCanSplit(int32_t value);

    AssetSizeOption getAssetSizeOption() const { return assetSizeOption; }
    // Sets the option and, when a scale is given, the scale that goes with the option (the fixed
    // scale for the fixed-scale options, else the maximum scale); a scale outside MIN_SCALE to
    // MAX_SCALE resets that scale instead.
    void setAssetSizeOption(AssetSizeOption option, const double* scale = nullptr);
    // The scale in percent that applies to the current option.
    double getAssetScale() const;
    static bool isFixedScale(AssetSizeOption option) { return option == FIXED_SCALE_FIT_FRAME || option == FIXED_SCALE; }

    // The template context, else the master version's context.
    goxContextID getContextID() const;
    // The override workspace, else the workspace, else the main workspace.
    goxWorkspaceID getWorkspaceID() const;
    // The master version object, else the only applied version, else empty text.
    std::wstring getMasterVersionObjectID() const;

    // Each stores the ID and answers whether it differed from the stored one.
    bool setTemplateContextID(const goxContextID& id);
    bool setMasterVersionContextID(const goxContextID& id);
    bool setWorkspaceID(const goxWorkspaceID& id);
    bool setOverrideWorkspaceID(const goxWorkspaceID& id);

    // Stores the four values; a version not yet applied becomes the only applied version.
    // Answers whether anything changed.
    bool setVersionInformation(const std::wstring& versionID, const goxContextID& masterVersionContext,
                               const goxWorkspaceID& workspace, const goxContextID& templateContext);
    // Takes the other holder's version information, with its effective workspace.
    void setVersionInformation(const goxKOVAPageItemDataHolder& other);
    // Clears the master version object and the applied versions; answers whether either held any.
    bool eraseVersionInformation();

    // The origin references of a table cell, in the cell's order.
    void setCellOrigins(const goxTable::Row::Cell& cell);

    virtual void setLockState(bool state) { locked = state; }
    virtual bool isLocked() const { return locked; }

    VersionSet appliedVersions;
    goxKOVAObjectRef objectRef;
    goxAttribID attribID;
    goxKOVAObjectRef rootObjectRef;
    std::wstring rootVersion;
    goxKOVAObjectRef parentObjectRef;
    bool keepWithNext = false;
    bool deleteIfNoContent = false;
    bool fitHeightToContent = false;
    bool multiAcross = false;
    double maxDistance = 0.0;
    double gap = 0.0;
    int32_t sectionID = 0;
    int32_t groupAlign = 0;
    FrameType frameType = NO_FRAME_TYPE;
    int32_t frameOrder = 0;
    int32_t statusRecord = 0;
    std::wstring noteID;
    std::wstring frameID;
    int32_t imageAlignment = 0;
    bool alignMountBottom = false;
    bool rightToLeft = false;
    goxContextID templateContextID;
    goxContextID masterVersionContextID;
    goxWorkspaceID workspaceID;
    goxWorkspaceID overrideWorkspaceID;
    std::vector<goxReference> cellOrigins;
    std::wstring masterVersionObjectID;
    bool locked = false;
    int32_t canSplit = 0;
    AssetSizeOption assetSizeOption = SCALE_TO_FRAME;
    double assetScale = 100.0;
    double assetMaxScale = 0.0;
};
