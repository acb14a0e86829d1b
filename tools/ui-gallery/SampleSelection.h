#pragma once
// The gallery's selections: the sample catalogue in a layout window, the threaded story's frames
// selected with the selection tool, then a range of its text with the type tool, as the UI selects
// what an alert is about. After each selection it prints the tool and what the selection's targets
// answer, and what a panel's active-selection observer heard.
#include <cstdio>
#include <string>
#include <vector>

#include "host/HostText.h"
#include "host/LayoutEngine.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/Selection.h"
#include "host/ui/Tools.h"

namespace uigallery {

// Counts what reaches a panel observer that follows the front window's selection.
class SelectionWatcher : public host::ui::ActiveSelectionObserver {
public:
    int changes = 0;
    int updates = 0;

protected:
    void HandleSelectionChanged(host::ui::SelectionManager*) override { ++changes; }
    void HandleSelectionUpdate(host::ClassID, host::ui::Subject*, host::InterfaceID, void*) override { ++updates; }
};

// The first story threaded through more than one frame; kInvalidUID when none is.
inline host::UID threadedStory(const host::Database& db)
{
    for (host::UID uid : db.liveUIDs()) {
        const host::FrameList* frames = db.query<host::FrameList>(uid);
        if (frames && frames->frames.size() > 1 && db.query<host::TextModel>(uid))
            return uid;
    }
    return host::kInvalidUID;
}

// Makes the tool of the class active unless the active one passes the test (0: the class only).
inline void useTool(host::ClassID toolClass, int32_t test)
{
    const auto* tools = host::QueryUtils<host::ui::ToolBoxUtils>();
    host::ui::Tool* active = tools->QueryActiveTool(host::ui::kLayoutToolType);
    if (active && (active->GetClass() == toolClass || (test && active->IsTool(test))))
        return;
    tools->SetActiveTool(tools->QueryTool(toolClass), host::ui::kLayoutToolType);
}

inline void printTargets(host::ui::SelectionManager& manager)
{
    using namespace host;
    using namespace host::ui;
    const Tool* tool = QueryUtils<ToolBoxUtils>()->QueryActiveTool(kLayoutToolType);
    std::printf("    tool: %s\n", tool ? tool->name().c_str() : "none");
    std::string active;
    for (SelectionKind kind : kSelectionOrder)
        if (manager.isActive(kind))
            active += std::string(active.empty() ? "" : ", ") + selectionKindName(kind);
    std::printf("    active selection: %s\n", active.empty() ? "none" : active.c_str());

    Database& db = *manager.document();
    const UIDList items = manager.concreteSelection(SelectionKind::Layout).query<LayoutTarget>()->GetUIDList();
    std::printf("    layout target: %zu item(s)\n", items.size());
    for (UID item : items.uids()) {
        const UID page = LayoutEngine::owningPage(db, item);
        const bool text = QueryUtils<PageItemTypeUtils>()->IsTextFrame(UIDRef(&db, item));
        std::printf("      item %u, %s, on page %s\n", item, text ? "text frame" : "page item",
                    page ? HostText::toUTF8(LayoutEngine::pageString(db, page, true)).c_str() : "none");
    }
    const TextTarget* text = manager.concreteSelection(SelectionKind::Text).query<TextTarget>();
    const TextModel* story = text->GetTextModel().GetDataBase()
                                 ? db.query<TextModel>(text->GetTextModel().GetUID())
                                 : nullptr;
    if (story && manager.isActive(SelectionKind::Text)) {
        const int32_t start = text->GetRangeStart(), end = text->GetRangeEnd();
        const std::u32string chars = story->text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        std::printf("    text target: story %u, range %d to %d, \"%s\"\n", text->GetTextModel().GetUID(), start, end,
                    HostText::toUTF8(toUTF16(chars)).c_str());
    } else {
        std::printf("    text target: none\n");
    }
    const UIDRef table = manager.concreteSelection(SelectionKind::Text).query<TableTarget>()->GetModel();
    std::printf("    table target: %s\n", table.GetDataBase() ? std::to_string(table.GetUID()).c_str() : "none");
    const TextEditSuite* edit = manager.concreteSelection(SelectionKind::Text).query<TextEditSuite>();
    std::printf("    can edit text: %s\n", edit && edit->CanEditText() ? "yes" : "no");
}

// Opens the catalogue, selects and prints; false (with a message) when a step fails.
inline bool runSelections(const std::string& cataloguePath, std::string& error)
{
    using namespace host;
    using namespace host::ui;
    Session& session = Session::current();
    Database* db = session.openDocument(cataloguePath, error, true);
    if (!db)
        return false;
    SelectionWatcher watcher;
    watcher.AutoAttach();
    Presentation* window = session.openLayoutWindow(db);
    SelectionManager* manager = QueryUtils<SelectionUtils>()->QueryActiveSelection();
    const UID storyUID = threadedStory(*db);
    const FrameList* frames = storyUID ? db->query<FrameList>(storyUID) : nullptr;
    if (!window || !manager || !frames) {
        error = "the catalogue has no window, selection or threaded story";
        return false;
    }
    std::printf("Selections in %s (a window on an untitled copy):\n", cataloguePath.c_str());

    // The story's frames, as page items, with the selection tool.
    UIDList threaded(db);
    for (UID frame : frames->frames)
        threaded.Append(QueryUtils<LayoutUtils>()->GetOwnerPageItem(UIDRef(db, frame)).GetUID());
    useTool(kPointerToolBoss, kLayoutToolTest);
    if (!manager->QueryIntegratorSuite<LayoutSelectionSuite>()->SelectPageItems(
            threaded, LayoutSelectionSuite::kReplace, LayoutSelectionSuite::kScrollIntoView)) {
        error = "the story's frames could not be selected";
        return false;
    }
    std::printf("  the threaded story's frames (scrolled to page %s):\n",
                HostText::toUTF8(window->layoutView().pageNumberText()).c_str());
    printTargets(*manager);

    // A range of its text with the type tool: the second paragraph's first two words.
    const TextModel* story = db->query<TextModel>(storyUID);
    int32_t start = 0;
    while (start < story->TotalLength() && story->charAt(start) != U'\r')
        ++start;
    int32_t end = ++start;
    for (int spaces = 0; end < story->TotalLength() && story->charAt(end) != U'\r'; ++end)
        if (story->charAt(end) == U' ' && ++spaces == 2)
            break;
    useTool(kTextToolBoss, 0);
    if (!manager->QueryIntegratorSuite<TextSelectionSuite>()->SetTextSelection(
            UIDRef(db, storyUID), start, end, TextSelectionSuite::kScrollIntoView)) {
        error = "the text range could not be selected";
        return false;
    }
    std::printf("  a text range of the story:\n");
    printTargets(*manager);
    std::printf("  the panel's selection observer heard %d selection changes (the new front window's, then each\n"
                "  selection's) and handled %d updates\n", watcher.changes, watcher.updates);
    watcher.AutoDetach();
    session.closeDocument(db);
    return true;
}

} // namespace uigallery
