#pragma once
// The layout model's components: the document's lists (spreads, pages, layers, master spreads,
// sections, swatches), the page set-up preferences, spreads and their spread layers, document
// layers, pages with margins, column guides and master, sections, swatches, and the page item
// data of splines, groups, buttons and multi-state objects. Each component answers the host's
// questions about itself over the database it was found in (see Component::GetDataBase).
// The rules of the layout (placement of pages and spreads, page sides, numbering) are in
// host/README.md; LayoutEngine keeps them.
#include <type_traits>
#include <string>
#include <vector>

#include "host/FieldComponent.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/HostIDs.h"

namespace host {

class Spread;
class SpreadLayer;
class DocumentLayer;
class Section;
class MasterSpread;

// ---- Document-level lists (on the document's root object) ----

class SpreadList : public FieldComponent<SpreadList, IID_ISPREADLIST> {
public:
    std::vector<UID> spreads;
    template <class F> void fields(F& f) { f("spreads", spreads); }
    friend bool operator==(const SpreadList&, const SpreadList&) = default;

    int32_t GetSpreadCount() const { return static_cast<int32_t>(spreads.size()); }
    UID GetNthSpreadUID(int32_t index) const;
    int32_t GetSpreadIndex(UID spread) const;
    // The spread's geometry (the host's "n-th spread geometry"); null out of range.
    const Geometry* QueryNthSpreadGeom(int32_t index) const;
    const Spread* QueryNthSpread(int32_t index) const;
};

// The pages of the document in order: the pages of every spread, spread by spread. Derived from
// the spreads, so never saved.
class PageList : public ComponentOf<PageList, IID_IPAGELIST> {
public:
    friend bool operator==(const PageList&, const PageList&) = default;

    int32_t GetPageCount() const;
    UID GetNthPageUID(int32_t index) const;
    int32_t GetPageIndex(UID page) const;
    // The indexes of the pages whose pasteboard bounds meet the rectangle, ascending: found through
    // the document's index of item bounds, without reading the other pages.
    std::vector<int32_t> GetPageIndexesMeeting(const PMRect& pasteboardRect) const;
    // The page's string as its section numbers it ("12"; "A-12" with the prefix). The three
    // options are the host's; they do not change the answer here.
    void GetPageString(UID page, std::u16string* out, bool includePrefix, bool option1 = true, bool option2 = false,
                       bool option3 = true) const;
    // The index in the section list of the section holding the page; -1 when none does.
    int32_t GetSectionIndex(UID page) const;
};

class LayerList : public FieldComponent<LayerList, IID_ILAYERLIST> {
public:
    std::vector<UID> layers;  // the pages layer first
    template <class F> void fields(F& f) { f("layers", layers); }
    friend bool operator==(const LayerList&, const LayerList&) = default;

    int32_t GetCount() const { return static_cast<int32_t>(layers.size()); }
    UID GetNthLayerUID(int32_t index) const;
    const DocumentLayer* QueryLayer(int32_t index) const;
    int32_t GetLayerIndex(UID layer) const;
    // The UID of the layer with exactly this name; kInvalidUID when none has it.
    UID FindByName(const std::u16string& name) const;
};

class MasterSpreadList : public FieldComponent<MasterSpreadList, IID_IMASTERSPREADLIST> {
public:
    std::vector<UID> masters;
    template <class F> void fields(F& f) { f("masters", masters); }
    friend bool operator==(const MasterSpreadList&, const MasterSpreadList&) = default;

    int32_t GetMasterSpreadCount() const { return static_cast<int32_t>(masters.size()); }
    UID GetNthMasterSpreadUID(int32_t index) const;
    // The master spread named prefix-name ("A-Master"); kInvalidUID when none is.
    UID FindByFullName(const std::u16string& fullName) const;
};

class SectionList : public FieldComponent<SectionList, IID_ISECTIONLIST> {
public:
    std::vector<UID> sections;  // in page order: each starts on a later page than the one before
    template <class F> void fields(F& f) { f("sections", sections); }
    friend bool operator==(const SectionList&, const SectionList&) = default;

    int32_t GetSectionCount() const { return static_cast<int32_t>(sections.size()); }
    UID GetNthSectionUID(int32_t index) const;
    const Section* QuerySection(int32_t index) const;
};

class SwatchList : public FieldComponent<SwatchList, IID_ISWATCHLIST> {
public:
    std::vector<UID> swatches;
    template <class F> void fields(F& f) { f("swatches", swatches); }
    friend bool operator==(const SwatchList&, const SwatchList&) = default;

    int32_t GetSwatchCount() const { return static_cast<int32_t>(swatches.size()); }
    UID GetNthSwatchUID(int32_t index) const;
    UID FindSwatch(const std::u16string& name) const;
};

// On the document's workspace: the size of new pages, facing pages, pages per spread, and a record
// of numbers whose third number widens right pages.
class PageSetupPrefs : public FieldComponent<PageSetupPrefs, IID_IPAGESETUPPREFS> {
public:
    double width = 612;
    double height = 792;
    bool facingPages = false;
    int32_t pagesPerSpread = 1;
    std::vector<double> numbers{0, 0, 0};
    template <class F> void fields(F& f)
    {
        f("width", width);
        f("height", height);
        f("facingPages", facingPages);
        // Written only when it is not the usual one page, so that files keep their form.
        if (!std::is_same_v<F, FieldWriter> || pagesPerSpread != 1)
            f("pagesPerSpread", pagesPerSpread);
        f("numbers", numbers);
    }
    friend bool operator==(const PageSetupPrefs&, const PageSetupPrefs&) = default;

    bool IsFacingPages() const { return facingPages; }
    int32_t GetPagesPerSpread() const { return pagesPerSpread; }
    const std::vector<double>& GetNumbers() const { return numbers; }
};

// ---- Spreads, layers, pages ----

// Item visits of a spread call the manipulator once per item; the visit stops at a false answer.
class ItemManipulator {
public:
    virtual ~ItemManipulator() = default;
    virtual bool ManipulateItem(const Hierarchy* item) = 0;
};

// A spread or a master spread. Its hierarchy's children are its spread layers in layer order;
// the first is the pages layer, whose children are the pages.
class Spread : public FieldComponent<Spread, IID_ISPREAD> {
public:
    int32_t binding = -1;  // facing pages: pages before it are left pages; -1: half, rounded down
    template <class F> void fields(F& f) { f("binding", binding); }
    friend bool operator==(const Spread&, const Spread&) = default;

    int32_t GetNumPages() const;
    UID GetNthPageUID(int32_t index) const;
    int32_t GetPageIndex(UID page) const;
    const Geometry* QueryNthPageGeometry(int32_t index) const;
    // The binding index in effect: the stored one, or half the pages rounded down.
    int32_t GetBindingIndex() const;
    // The spread layer that belongs to a document layer; null when there is none. A spread has
    // one spread layer per document layer: the position and guide arguments do not change it.
    const SpreadLayer* QueryLayer(UID documentLayer, int32_t position = 0, bool wantGuideLayer = false) const;
    // The spread's top-level items meeting the page (their pasteboard bounds overlap the page's),
    // in layer order and stacking order; the page itself first when includePage is set; with
    // includePasteboard also the items that meet no page of the spread; with topLevelOnly clear
    // the members of groups too.
    void GetItemsOnPage(int32_t pageIndex, UIDList* items, bool includePage, bool includePasteboard,
                        bool topLevelOnly) const;
    // Visits the children of every spread layer but the pages layer, layers in order, children in
    // stacking order (0 at the back), not entering groups. The flag is the host's.
    void VisitItems(ItemManipulator& manipulator, int32_t flags = 0) const;
};

class SpreadLayer : public FieldComponent<SpreadLayer, IID_ISPREADLAYER> {
public:
    UID documentLayer = kInvalidUID;
    template <class F> void fields(F& f) { f("documentLayer", documentLayer); }
    friend bool operator==(const SpreadLayer&, const SpreadLayer&) = default;

    UID GetDocLayerUID() const { return documentLayer; }
    const DocumentLayer* QueryDocLayer() const;
    std::u16string GetName() const;
    bool IsLocked() const;
    bool IsVisible() const;
};

class DocumentLayer : public FieldComponent<DocumentLayer, IID_IDOCUMENTLAYER> {
public:
    std::u16string name;
    bool visible = true;
    bool locked = false;
    bool userLayer = true;  // false for the pages layer only
    bool guidesVisible = true;
    bool guidesLocked = false;
    bool printable = true;
    template <class F> void fields(F& f)
    {
        f("name", name);
        f("visible", visible);
        f("locked", locked);
        f("userLayer", userLayer);
        f("guidesVisible", guidesVisible);
        f("guidesLocked", guidesLocked);
        f("printable", printable);
    }
    friend bool operator==(const DocumentLayer&, const DocumentLayer&) = default;

    const std::u16string& GetName() const { return name; }
    bool IsVisible() const { return visible; }
    bool IsLocked() const { return locked; }
    bool IsUserLayer() const { return userLayer; }
};

class Margins : public FieldComponent<Margins, IID_IMARGINS> {
public:
    double left = 36, top = 36, right = 36, bottom = 36;
    template <class F> void fields(F& f)
    {
        f("left", left);
        f("top", top);
        f("right", right);
        f("bottom", bottom);
    }
    friend bool operator==(const Margins&, const Margins&) = default;

    // The four widths; the flag is the host's and does not change them here.
    void GetMargins(double* l, double* t, double* r, double* b, bool flag = true) const;
};

// Column guides: the edges of the columns, counted from the left margin (from the top margin when
// stacked), two numbers per column.
class Columns : public FieldComponent<Columns, IID_ICOLUMNS> {
public:
    std::vector<double> edges{0, 540};
    bool stacked = false;
    template <class F> void fields(F& f)
    {
        f("edges", edges);
        f("stacked", stacked);
    }
    friend bool operator==(const Columns&, const Columns&) = default;

    void GetColumns(std::vector<double>* out, bool flag = true) const;
    // 1 for stacked columns, 0 for columns side by side.
    int32_t GetColumnDirection(bool = true) const { return stacked ? 1 : 0; }
    int32_t GetNumberColumns() const { return static_cast<int32_t>(edges.size() / 2); }
};

// The master spread a page shows (and which of its pages).
class MasterPage : public FieldComponent<MasterPage, IID_IMASTERPAGE> {
public:
    UID master = kInvalidUID;
    int32_t masterPageIndex = -1;  // -1: the master page on the page's side
    template <class F> void fields(F& f)
    {
        f("master", master);
        f("masterPageIndex", masterPageIndex);
    }
    friend bool operator==(const MasterPage&, const MasterPage&) = default;

    UID GetMasterSpreadUID() const { return master; }
    int16_t GetMasterSpreadPageIndex() const { return static_cast<int16_t>(masterPageIndex); }
    // 1 for a document page (a master can be applied to it), 0 for the pages of master spreads.
    int32_t GetState() const;
    // Applies a master directly. The change runs as an internal command, so it is undone with the
    // sequence around it; false when the master is neither kInvalidUID nor a master spread.
    bool SetMasterSpreadUID(UID masterSpread, int16_t masterPageIndex) const;
};

class MasterSpread : public FieldComponent<MasterSpread, IID_IMASTERSPREAD> {
public:
    std::u16string prefix;
    std::u16string name;
    template <class F> void fields(F& f)
    {
        f("prefix", prefix);
        f("name", name);
    }
    friend bool operator==(const MasterSpread&, const MasterSpread&) = default;

    const std::u16string& GetPrefixName() const { return prefix; }
    const std::u16string& GetBaseName() const { return name; }
    std::u16string GetName() const { return prefix + u"-" + name; }
};

// A section: from its start page up to the next section's start page.
class Section : public FieldComponent<Section, IID_ISECTION> {
public:
    std::u16string name;
    std::u16string prefix;
    std::u16string marker;
    UID startPage = kInvalidUID;
    int32_t startNumber = 1;
    bool continueNumbering = false;  // numbered on from the section before
    int32_t style = 0;               // numbering style; arabic numerals only
    template <class F> void fields(F& f)
    {
        f("name", name);
        f("prefix", prefix);
        f("marker", marker);
        f("startPage", startPage);
        f("startNumber", startNumber);
        f("continueNumbering", continueNumbering);
        f("style", style);
    }
    friend bool operator==(const Section&, const Section&) = default;

    const std::u16string& GetName() const { return name; }
    const std::u16string& GetPrefix() const { return prefix; }
    const std::u16string& GetMarker() const { return marker; }
    UID GetStartPageUID() const { return startPage; }
    int32_t GetStartPageNumber() const;  // the number of the start page, numbering applied
    bool GetContinueNumbering() const { return continueNumbering; }
    int32_t GetStyle() const { return style; }
    // The number of pages the section holds (the argument is the host's).
    int32_t GetPageCount(int32_t flag = 0) const;
};

class Swatch : public FieldComponent<Swatch, IID_ISWATCH> {
public:
    std::u16string name;
    std::vector<double> rgb{0, 0, 0};  // 0 to 1
    template <class F> void fields(F& f)
    {
        f("name", name);
        f("rgb", rgb);
    }
    friend bool operator==(const Swatch&, const Swatch&) = default;

    const std::u16string& GetName() const { return name; }
};

// ---- Page items ----

// Marks a spline as a frame that can hold a graphic or text: a text frame names its text content
// (the multi-column item, its first child) and the insets of its text, left, top, right, bottom.
class GraphicFrameData : public FieldComponent<GraphicFrameData, IID_IGRAPHICFRAMEDATA> {
public:
    UID textContent = kInvalidUID;
    PMRect insets;
    template <class F> void fields(F& f)
    {
        f("textContent", textContent);
        f("insets", insets);
    }
    friend bool operator==(const GraphicFrameData&, const GraphicFrameData&) = default;

    UID GetTextContentUID() const { return textContent; }
    bool IsTextFrame() const { return textContent != kInvalidUID; }
    // The insets as a rectangle of widths (left, top, right, bottom).
    void GetInsets(PMRect* out) const { *out = insets; }
};

// The path of a spline: its kind; its bounds are the geometry's (inner coordinates).
class PathGeometry : public FieldComponent<PathGeometry, IID_IPATHGEOMETRY> {
public:
    enum Kind : int32_t { kIrregular = 0, kOval = 1, kRectangle = 2, kRoundedRectangle = 3, kLine = 4 };
    int32_t kind = kRectangle;
    template <class F> void fields(F& f) { f("kind", kind); }
    friend bool operator==(const PathGeometry&, const PathGeometry&) = default;
};

class GraphicStyle : public FieldComponent<GraphicStyle, IID_IGRAPHICSTYLE> {
public:
    double strokeWeight = 0;
    UID strokeSwatch = kInvalidUID;
    UID fillSwatch = kInvalidUID;  // none: no fill
    double fillTint = 100;
    template <class F> void fields(F& f)
    {
        f("strokeWeight", strokeWeight);
        f("strokeSwatch", strokeSwatch);
        f("fillSwatch", fillSwatch);
        f("fillTint", fillTint);
    }
    friend bool operator==(const GraphicStyle&, const GraphicStyle&) = default;
};

class LockPosition : public FieldComponent<LockPosition, IID_ILOCKPOSITION> {
public:
    bool positionLocked = false;
    bool itemLocked = false;
    template <class F> void fields(F& f)
    {
        f("positionLocked", positionLocked);
        f("itemLocked", itemLocked);
    }
    friend bool operator==(const LockPosition&, const LockPosition&) = default;

    // 1 when the position is locked.
    int32_t IsLocked() const { return positionLocked ? 1 : 0; }
    bool IsItemLocked() const { return itemLocked; }
};

} // namespace host
