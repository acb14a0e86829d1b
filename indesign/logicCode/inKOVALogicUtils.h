#pragma once
// Static host utilities of the logic plug-in's host layer: host error codes and commands with
// one failure report, the document behind a reference or a host object, and the host reference
// behind a page item ID.
#include <memory>

#include "host/Command.h"
#include "host/Component.h"
#include "host/DocumentData.h"
#include "host/UIDRef.h"

class goxPageItem;
class goxPageItemIDData;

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
    // the host's code and text, and the host's error code is reset. The caller keeps the command.
    static bool processCommand(host::Command* command);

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
