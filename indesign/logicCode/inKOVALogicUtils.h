#pragma once
// Static host utilities of the logic plug-in's host layer: host error codes and commands with
// one failure report, the document behind a reference or a host object, and the host reference
// behind a page item ID.
#include <memory>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/Component.h"
#include "host/DocumentData.h"
#include "host/PMGeometry.h"
#include "host/UIDRef.h"

namespace host {
class DocumentLayer;
class Geometry;
class XMLElement;
}

class goxPageItem;
class goxPageItemIDData;
class goxXMLElement;

class inKOVALogicUtils {
public:
    // True for 0. Any other code is reset to success in the host, then reported with the caller's
    // printf format (one number: the code).
    static bool chkSuccess(long code, const char* format);
    // The document (root object) of the reference's database; UIDRef::gNull without one.
    static host::UIDRef getDocumentUIDRef(const host::UIDRef& reference);
    static host::UIDRef getDocumentUIDRef(const host::Component* object);
    // The document interface of that document; null when there is none.
    static const host::DocumentData* queryDocument(const host::UIDRef& reference);
    static const host::DocumentData* queryDocument(const host::Component* object);
    // The held reference; UIDRef::gNull when unset.
    static host::UIDRef getUIDRef(const goxPageItemIDData& id);
    // Processes the command; a failure is reported as "Process Command failed (%d : %s)\n" with
    // the host's code and text (only logged when `report` is false, for a caller that tells the
    // user itself), and the host's error code is reset. The caller keeps the command.
    static bool processCommand(host::Command* command, bool report = true);
    // A text frame on the document's first page, in its margins, on its first layer by name (or a
    // new "Layer 1"), listing each distinct error the log monitored, the latest at the top.
    static void createErrorFrame(const host::UIDRef& document);
    // The same frame listing the errors given (oldest first): a request's own errors.
    static void createErrorFrame(const host::UIDRef& document, const std::vector<std::wstring>& errors);

    // Whether the rectangle's top-left corner (pasteboard coordinates) lies on the spread of the
    // geometry, within 1e-8; false without a geometry.
    static bool isInSpread(const host::Geometry* spreadGeometry, const host::PMRect& rect);
    // Where a new frame at the rectangle (pasteboard coordinates) goes: the spread layer of the
    // document layer on the first spread holding the rectangle's top-left corner becomes the
    // parent, and the rectangle is turned into that spread's inner coordinates. False, with both
    // unchanged, when no spread holds it.
    static bool getPageItemCreateData(host::UIDRef& parent, host::PMRect& rect, const host::DocumentLayer* layer,
                                      const host::UIDRef& document);
    // The nearest spline item (a frame) at or above the item; UIDRef::gNull when there is none.
    static host::UIDRef getSplineItem(const host::UIDRef& item);
    // The UID of the document's layer of that name; with create a missing layer is made first.
    // kInvalidUID when there is none.
    static host::UID getLayerUID(const host::UIDRef& document, const std::wstring& name, bool create);
    // The target takes the host element's tag as its name (its attributes dropped, its children
    // kept), then the host element's attributes in order. The host element's children are not read.
    static void assignElement(goxXMLElement& target, const host::XMLElement& element);
    // A new element with the host element's tag and attributes; no children.
    static goxXMLElement makeElement(const host::XMLElement& element);
    // Makes the host element's attributes those of the source: deletes, last first, every one
    // the source lacks or holds empty, then sets or creates the source's in its order (so an
    // empty one comes back empty). Failed commands are reported and the rest goes on.
    static void setElementAttributes(const host::XMLElement* element, const goxXMLElement& source);
    // The kinds of generic page item that wrap host page items, in the order they are tested.
    enum class PageItemKind { None, Text, MultiState, Button, Asset, Group, Table, Unknown };
    // The first kind whose test the item passes: text frame, multi-state object, button, graphic
    // frame, group (or a frame all of whose children are groups), table. None for the null
    // reference.
    static PageItemKind getPageItemKind(const host::UIDRef& item);
    // A new generic page item of the item's kind, owning its helpers; none for the null reference
    // (silently) and for a kind that has no model here ("Don't know how to handle that item\n" at
    // error level).
    static std::unique_ptr<goxPageItem> createPageItem(const host::UIDRef& item);
};
