#pragma once
// Page item adornments: drawings that plug-ins attach to page items, drawn with the item in layout
// views (host/SpreadDrawing draws them into a spread's picture). A page item's adornment list
// (0x2C25, persistent) keeps the adornment classes attached to it with their draw order bits; an
// iterator lists those of one draw order. An adornment class is made through the class registry
// (`registerAdornment`) as an adornment shape (0x2C24), which reports its class and draws. The add
// (0x2C3B) and remove (0x2C3C) commands change the lists of the page items of their item list;
// the adornment class comes in their class ID data (364).
//
// Each page item also answers its frame type (IFrameType):
//   0 none, 1 an empty frame, 2 a graphic frame, 3 a text frame, 4 a group (buttons and
//   multi-state objects too), 5 a frame anchored in text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/HostTypes.h"
#include "host/PMGeometry.h"
#include "host/UIDRef.h"

namespace host {

class ClassRegistry;

namespace ui {
class GraphicsPort;
}

constexpr InterfaceID IID_IADORNMENTSHAPE = 0x2C24;
constexpr InterfaceID IID_IPAGEITEMADORNMENTLIST = 0x2C25;
constexpr InterfaceID IID_ICLASSIDDATA = 364;
constexpr InterfaceID IID_IPATHPAGEITEM = 0x1620;
constexpr InterfaceID IID_IFRAMETYPE = 0x2C2C;
constexpr ClassID kAddPageItemAdornmentCmdBoss = 0x2C3B;
constexpr ClassID kRemovePageItemAdornmentCmdBoss = 0x2C3C;

// The draw flag of drawing for print or export rather than on screen.
constexpr int32_t kDrawFlagPrinting = 0x200;

// What a drawing draws into: the port, or none.
struct GraphicsData {
    ui::GraphicsPort* port = nullptr;
    ui::GraphicsPort* GetGraphicsPort() const { return port; }
};

// An adornment: one object of a plug-in's adornment class. The shape is the adorned page item.
class IAdornmentShape {
public:
    static constexpr InterfaceID kIID = IID_IADORNMENTSHAPE;
    virtual ~IAdornmentShape() = default;
    // The adornment class the shape was made for.
    ClassID GetClass() const { return fClass; }
    virtual int32_t GetDrawOrderBits() const = 0;
    virtual void DrawAdornment(const UIDRef& shape, int32_t drawOrder, GraphicsData* graphics, int32_t flags) = 0;
    virtual PMRect GetPaintedAdornmentBounds(const UIDRef& shape, int32_t drawOrder, const PMRect& itemBounds,
                                             const PMMatrix& innerToView) = 0;
    virtual PMRect GetPrintedAdornmentBounds(const UIDRef& shape, int32_t drawOrder, const PMRect& itemBounds,
                                             const PMMatrix& innerToView) = 0;
    virtual void AddToContentInkBounds(const UIDRef& shape, PMRect& bounds) = 0;
    virtual double GetPriority() const = 0;
    virtual void Inval(const UIDRef& shape, int32_t drawOrder) = 0;
    virtual bool WillPrint() const = 0;
    virtual bool WillDraw(const UIDRef& shape, int32_t drawOrder, int32_t flags) const = 0;
    virtual bool HitTest(const UIDRef& shape, int32_t drawOrder, const PMRect& area) const = 0;

private:
    friend class AdornmentRegistry;
    ClassID fClass = kInvalidClass;
};

// The adornment classes the plug-ins registered.
class AdornmentRegistry {
public:
    // A plain function: a plug-in's factory must not leave code of the plug-in behind in the
    // host when the plug-in is unloaded (it unregisters its classes when it shuts down).
    using Factory = std::unique_ptr<IAdornmentShape> (*)();
    static void registerAdornment(ClassID classID, Factory make);
    static void unregisterAdornment(ClassID classID);
    // A new shape of the class; null when the class is unknown or made unavailable
    // (ClassRegistry::setUnavailable).
    static std::unique_ptr<IAdornmentShape> create(ClassID classID);
};

// One entry of an adornment list: a class and the draw order bits it is drawn at.
struct AdornmentEntry {
    ClassID adornment = kInvalidClass;
    int32_t drawOrder = 0;
    friend bool operator==(const AdornmentEntry&, const AdornmentEntry&) = default;
};

// The adornments of one draw order, in the order they were added: each yields its shape, or null
// when its class cannot be made.
class AdornmentIterator {
public:
    explicit AdornmentIterator(std::vector<ClassID> classes) : fClasses(std::move(classes)) {}
    // False when there is none left; otherwise the next adornment's shape in `shape` (null when
    // its class cannot be made).
    bool GetNextAdornment(std::unique_ptr<IAdornmentShape>& shape);

private:
    std::vector<ClassID> fClasses;
    size_t fNext = 0;
};

class PageItemAdornmentList : public ComponentOf<PageItemAdornmentList, IID_IPAGEITEMADORNMENTLIST> {
public:
    std::vector<AdornmentEntry> entries;

    // The adornments of the draw order (flags unused).
    std::unique_ptr<AdornmentIterator> CreateIterator(int32_t drawOrder, int32_t flags) const;
    bool Contains(ClassID adornment) const;
    // An empty list writes nothing.
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const PageItemAdornmentList&, const PageItemAdornmentList&) = default;
};

// The class ID data of a command.
class ClassIDData : public ComponentOf<ClassIDData, IID_ICLASSIDDATA> {
public:
    ClassID classID = kInvalidClass;
    void Set(ClassID id) { classID = id; }
    ClassID GetClassID() const { return classID; }
    friend bool operator==(const ClassIDData&, const ClassIDData&) = default;
};

// A page item's frame type (see the top of this file), read from the item as it is.
class FrameType : public ComponentOf<FrameType, IID_IFRAMETYPE> {
public:
    enum : int32_t { kNone = 0, kEmptyFrame = 1, kGraphicFrame = 2, kTextFrame = 3, kGroup = 4, kInlineFrame = 5 };
    int32_t GetFrameType() const;
    friend bool operator==(const FrameType&, const FrameType&) { return true; }
};

// Puts the page item's path, in its inner coordinates, into a port as the current path.
class PathPageItem : public ComponentOf<PathPageItem, IID_IPATHPAGEITEM> {
public:
    void Setup(ui::GraphicsPort* port) const;
    friend bool operator==(const PathPageItem&, const PathPageItem&) { return true; }
};

struct AdornmentOps {
    static void registerAll(ClassRegistry& registry);
};

} // namespace host
