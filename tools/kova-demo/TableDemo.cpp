// The demo's table step: a server table placed into a copy of the catalogue's threaded story
// through a table tag, as a document update places it, then printed part by part and drawn.
#include "TableDemo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DemoPlacing.h"
#include "goxDocument.h"
#include "goxObjectRetrievalInterface.h"
#include "goxUpdateOptions.h"
#include "goxPageItemText.h"
#include "goxPageFactory.h"
#include "goxPageItemTextHelper.h"
#include "goxTableRef.h"
#include "goxKOVADocDataHolder.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/Hierarchy.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Table.h"
#include "host/TableLayout.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVAPageFactory.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "tools/ToolText.h"

namespace tableDemo {

using kovaTool::utf8;

// The splines of the document's first story that runs through more than one frame, in story order.
std::vector<host::UID> threadedFrames(const host::Database& db)
{
    std::vector<host::UID> frames;
    for (host::UID uid : db.liveUIDs()) {
        if (db.GetClass(uid) != host::kSplineItemBoss || !inKOVAPageItemHelper(host::UIDRef(const_cast<host::Database*>(&db), uid)).isTextItem())
            continue;
        const host::FrameList* list = db.query<host::FrameList>(host::TextFrames::storyOf(db, uid));
        if (!list || list->frames.size() < 2)
            continue;
        for (host::UID frame : list->frames)
            frames.push_back(host::TextFrames::splineOf(db, frame));
        break;
    }
    return frames;
}

// Where the tag goes: the end of the last paragraph in the first frame's last column that leaves
// at least `room` points below it, so that the table begins low in that column and runs on into
// the next frame. -1 when no paragraph ends there.
long tagPosition(const host::Database& db, host::UID story, double room)
{
    const host::StoryComposition* composition = host::TextEngine::current().composition(db, story);
    if (!composition || composition->parcels.empty())
        return -1;
    const size_t column = composition->frameParcels(composition->parcels.front().frame).second - 1;
    const double height = composition->parcels[column].bounds.Height();
    long at = -1;
    for (const host::WaxLine& line : composition->lines)
        if (static_cast<size_t>(line.parcel) == column && line.endsInReturn && height - line.y >= room)
            at = line.start + line.length - 1;
    return at;
}

// What the server's tables name gets into the document as its user would have set it up: the
// table line styles "Thick" and "Thin" in the document's data, the colour "Grey" and the
// paragraph style "TableHead" of the header cell.
void setUpTableLook(host::Database& db)
{
    host::FunctionCommand setUp([&db](host::Command&) {
        auto* data = db.modify<IinKOVALogicDocPersistData>(db.GetRootUID());
        goxKOVADocDataHolder holder = data->getData();
        for (const auto& [name, weight] : {std::pair{L"Thick", 1.5}, std::pair{L"Thin", 0.5}}) {
            holder.lineStyles.insert(name);
            holder.lineStyles.set(name, goxLineStyleMap::LineStyle::Weight, weight);
            holder.lineStyles.set(name, goxLineStyleMap::LineStyle::Colour, std::wstring(L"[Black]"));
        }
        data->setData(holder);
        const host::UID grey = db.createObject(host::kSwatchBoss);
        auto* swatch = db.modify<host::Swatch>(grey);
        swatch->name = u"Grey";
        swatch->rgb = {0.85, 0.85, 0.85};
        db.modify<host::SwatchList>(db.GetRootUID())->swatches.push_back(grey);
    });
    host::CmdUtils::ProcessCommand(&setUp);
    host::TextCommands::CreateStyle(db, host::kParaStyleBoss, u"TableHead", nullptr);
}

// The spline of the text frame that holds an item (a table frame, a column).
host::UID splineHolding(const host::Database& db, host::UID item)
{
    while (item != host::kInvalidUID && db.GetClass(item) != host::kSplineItemBoss) {
        const host::Hierarchy* node = db.query<host::Hierarchy>(item);
        item = node ? node->parent : host::kInvalidUID;
    }
    return item;
}

std::string rowList(const host::RowRange& range)
{
    if (range.count <= 0)
        return "none";
    if (range.count == 1)
        return std::to_string(range.start);
    return std::to_string(range.start) + "-" + std::to_string(range.start + range.count - 1);
}

}  // namespace tableDemo

// A copy of the catalogue opened for a placing step, with the host layer installed as the plug-in
// does (DemoHostLayer) while it lives; its threaded story's first frame as a text page item.
class CatalogueCopy {
public:
    explicit CatalogueCopy(const std::string& catalogue)
    {
        std::string error;
        db = host::Session::current().openDocument(catalogue, error, true);
        if (!db) {
            std::printf("\n%s could not be opened: %s\n", catalogue.c_str(), error.c_str());
            return;
        }
        frames = tableDemo::threadedFrames(*db);
        if (frames.empty()) {
            std::printf("\n%s has no threaded story\n", catalogue.c_str());
            return;
        }
        story = host::TextFrames::storyOf(*db, frames.front());
        item = inKOVALogicUtils::createPageItem(host::UIDRef(db, frames.front()));
        text = dynamic_cast<goxPageItemText*>(item.get());
        helper = text ? text->getPageItemTextHelper() : nullptr;
        if (!helper)
            std::printf("\n%s: the threaded story's first frame is no text item\n", catalogue.c_str());
    }

    bool ok() const { return helper != nullptr; }
    void recompose() { db->query<host::FrameListComposer>(story)->RecomposeThruLastFrame(); }

    const DemoHostLayer hostLayer;
    host::Database* db = nullptr;
    std::vector<host::UID> frames;
    host::UID story = host::kInvalidUID;
    std::unique_ptr<goxPageItem> item;
    goxPageItemText* text = nullptr;
    goxPageItemTextHelper* helper = nullptr;
};

bool placeTechSpecsTable(const std::string& catalogue, const std::string& outDir)
{
    CatalogueCopy copy(catalogue);
    if (!copy.ok())
        return false;
    host::Database* db = copy.db;
    const std::vector<host::UID>& frames = copy.frames;
    const host::UID story = copy.story;
    goxPageItemText* text = copy.text;
    goxPageItemTextHelper* helper = copy.helper;
    tableDemo::setUpTableLook(*db);
    copy.recompose();
    // Room for the header, the first row and the footer, not for the whole table.
    const long at = tableDemo::tagPosition(*db, story, 72);
    if (at < 0) {
        std::printf("\n%s: no paragraph ends low in the threaded story's first frame\n", catalogue.c_str());
        return false;
    }
    const std::wstring tag = L"<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"TechSpecs\"/>";
    std::printf("\nTable TechSpecs of P100 placed into the threaded story of a copy of %s (frames", catalogue.c_str());
    for (host::UID frame : frames)
        std::printf(" %u", frame);
    std::printf(") through the tag %s at %ld\n", tableDemo::utf8(tag).c_str(), at);

    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    bool inserted = helper->insertText(L"\r" + tag, at, true);
    db->query<host::FrameListComposer>(story)->RecomposeThruLastFrame();
    const int32_t resolved = inserted ? text->processText(goxPageItemText::kProcessAll) : 0;
    host::CmdUtils::EndCommandSequence(sequence);
    db->query<host::FrameListComposer>(story)->RecomposeThruLastFrame();

    const host::StoryTables* storyTables = db->query<host::StoryTables>(story);
    if (!inserted || !storyTables || storyTables->tables.empty()) {
        std::printf("  no table was placed\n");
        return false;
    }
    const host::UID table = storyTables->tables.front().table;
    const host::TableModel* model = db->query<host::TableModel>(table);
    std::printf("  %d tag with a value; the host table: %d rows (%d header, %d footer) of %d columns, anchored at %d\n",
                resolved, model->rows, model->headerRows, model->footerRows, model->cols,
                storyTables->tables.front().anchor);
    const std::vector<host::TableLayoutPart> parts = db->query<host::TableLayout>(table)->GetParts();
    bool headerEverywhere = !parts.empty();
    std::vector<host::UID> spreads;
    for (size_t i = 0; i < parts.size(); ++i) {
        const host::TableLayoutPart& part = parts[i];
        const host::UID spline = tableDemo::splineHolding(*db, part.frameRef.GetUID());
        const host::PMRect bounds = part.transform.transform(part.frameBounds);
        std::printf("  part %zu in frame %u: header rows %s, body rows %s, footer rows %s, at %g, %g, %g, %g%s\n", i + 1,
                    spline, tableDemo::rowList(part.headerRows).c_str(), tableDemo::rowList(part.bodyRows).c_str(),
                    tableDemo::rowList(part.footerRows).c_str(), bounds.left, bounds.top, bounds.right, bounds.bottom,
                    part.isLast ? " (last)" : "");
        headerEverywhere = headerEverywhere && part.headerRows.count == model->headerRows;
        const host::UID spread = host::LayoutEngine::spreadOfItem(*db, spline);
        if (std::find(spreads.begin(), spreads.end(), spread) == spreads.end())
            spreads.push_back(spread);
    }
    bool drawn = true;
    for (size_t i = 0; i < spreads.size(); ++i) {
        const std::string file = outDir + "/catalogue-table-spread-" + std::to_string(i + 1) + ".svg";
        drawn = drawSpread(*db, spreads[i], file, "the spread") && drawn;
    }
    return resolved == 1 && parts.size() > 1 && headerEverywhere && drawn;
}

bool placeAndUpdateWeight(const std::string& catalogue, const std::string& outDir)
{
    CatalogueCopy copy(catalogue);
    if (!copy.ok())
        return false;
    const std::wstring tag = L"Weight of the X100: <KOVAREF A=\"attr.weight\" C=\"1\" O=\"P100\" OT=\"Product\"/>\r";
    std::printf("\nP100's weight placed at the start of the threaded story of a copy of %s through the tag %s\n",
                catalogue.c_str(), tableDemo::utf8(tag.substr(0, tag.size() - 1)).c_str());
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    const bool inserted = copy.helper->insertText(tag, 0, true);
    const int32_t resolved = inserted ? copy.text->processText(goxPageItemText::kProcessAll) : 0;
    host::CmdUtils::EndCommandSequence(sequence);
    copy.recompose();
    const host::UID spread = host::LayoutEngine::spreadOfItem(*copy.db, copy.frames.front());
    bool ok = resolved == 1 && drawSpread(*copy.db, spread, outDir + "/catalogue-weight-spread-1.svg", "the spread");

    // The value changes on the server (the sample server's /_control/set; another server has no
    // such request and keeps its value), and the update of the copy brings it onto the page.
    const char* const request = "/_control/set?object=P100&attrib=attr.weight&value=480%20g";
    std::vector<unsigned char> answer;
    goxObjectRetrievalInterface::it()->executeRestAPIGet(request, 0, answer);
    std::string said(answer.begin(), answer.end());
    std::replace(said.begin(), said.end(), '\n', ' ');
    std::printf("  GET %s: %s\n", request, said.empty() ? "not answered" : said.c_str());
    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    goxDocument document(new inKOVADocumentHelper(copy.db->GetRootRef()));
    sequence = host::CmdUtils::BeginCommandSequence();
    const bool updated = document.update(goxUpdateOptions::everything(false));
    host::CmdUtils::EndCommandSequence(sequence);
    copy.recompose();
    const std::wstring first = copy.helper->getText(0, 40, false);
    std::printf("  the copy updated from the server (%s): \"%s\"\n", updated ? "ok" : "failed",
                tableDemo::utf8(first.substr(0, first.find(L'\r'))).c_str());
    ok = drawSpread(*copy.db, spread, outDir + "/catalogue-updated-spread-1.svg", "the updated spread") && ok;
    return ok && updated && first.find(said.empty() ? L"450 g" : L"480 g") != std::wstring::npos;
}
