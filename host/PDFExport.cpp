// The PDF export command and its preferences. The PDF is PDF 1.4 text with a cross-reference table
// of exact offsets: catalog, page tree, Info, then per page its object and its content stream.
#include "host/PDFExport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/ClassRegistry.h"
#include "host/Command.h"
#include "host/DocumentData.h"
#include "host/FunctionCommand.h"
#include "host/CmdUtils.h"
#include "host/HostText.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"

namespace host {

namespace {

// One value for the whole process, shared by setPadding and the export command; 0 means that no
// padding object is written.
size_t& padding()
{
    static size_t bytes = 0;
    return bytes;
}

std::string pdfNumber(double v)
{
    return HostText::decimal(v, 2);
}

// A PDF string literal of UTF-8 text: parentheses and backslashes escaped.
std::string literal(const std::u16string& text)
{
    // The loop works on UTF-8 bytes. Those of a multi-byte character are all above 127, so they
    // cannot be mistaken for a parenthesis or backslash. The text a(b) becomes (a\(b\)).
    std::string out = "(";
    for (char c : HostText::toUTF8(text)) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

// Writes the objects in order, numbered from 1, straight into the file, counting the offsets
// for the cross-reference table; a padding stream goes out in blocks, never held whole.
class PDFWriter {
public:
    // Opening empties an existing file. Binary mode matters: a newline translated on the way out
    // would make the file longer than the counted offsets.
    explicit PDFWriter(const std::string& path) : fOut(path, std::ios::binary | std::ios::trunc)
    {
        // The comment with bytes above 127 marks the file as binary, as is usual in PDF. The
        // header goes through put like the rest, so object 1 starts at offset 15 (9 + 6 bytes).
        put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    void add(const std::string& body)
    {
        begin();
        put(body);
        end();
    }
    void addPadding(size_t bytes)
    {
        begin();
        put("<< /Length " + std::to_string(bytes) + " >>\nstream\n");
        // A block holds at most 65536 spaces, and the last one is cut to fit: 100000 bytes go out
        // as 65536 and 34464, matching the length announced above.
        const std::string block(std::min<size_t>(bytes, 1 << 16), ' ');
        for (size_t written = 0; written < bytes; written += block.size())
            put(block.substr(0, std::min(block.size(), bytes - written)));
        put("\nendstream");
        end();
    }
    // Numbering starts at 1, so the count is also the number of the object added last.
    int count() const { return static_cast<int>(fOffsets.size()); }
    // False when the file could not be written.
    bool finish(int root, int info)
    {
        // Taken before the table is written, because startxref must give the position where the
        // table begins.
        const size_t xref = fOffset;
        // Entry 0 is the head of the free list required by the format, so the table has one entry
        // more than there are objects.
        put("xref\n0 " + std::to_string(fOffsets.size() + 1) + "\n0000000000 65535 f \n");
        for (size_t offset : fOffsets) {
            char line[24];
            // A cross-reference entry is exactly 20 bytes including its line end: 10 digits, 5
            // digits, the letter n and the spaces between and after. Readers compute an entry's
            // position from that size.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            put(line);
        }
        put("trailer\n<< /Size " + std::to_string(fOffsets.size() + 1) + " /Root " + std::to_string(root) +
            " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        // Stream errors stick, so this single check also covers a failed open and any failed write
        // before it.
        return static_cast<bool>(fOut.flush());
    }

private:
    // The offset is recorded before the object's header is written, since the table must point at
    // the header. The list's new size is then the object's number.
    void begin()
    {
        fOffsets.push_back(fOffset);
        put(std::to_string(fOffsets.size()) + " 0 obj\n");
    }
    void end() { put("\nendobj\n"); }

    // All output must pass through here; bytes written to the stream directly would shift the
    // later offsets.
    void put(const std::string& text)
    {
        fOut.write(text.data(), static_cast<std::streamsize>(text.size()));
        fOffset += text.size();
    }

    std::ofstream fOut;
    size_t fOffset = 0;
    std::vector<size_t> fOffsets;
};

// The length counts the content alone, not the line breaks that set it off from the stream
// keywords.
std::string stream(const std::string& content)
{
    return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// The page's top-level items as stroked rectangles, in PDF space (origin bottom left).
std::string pageContent(Database& db, UID page)
{
    const UID spreadUID = LayoutEngine::spreadOfPage(db, page);
    const Spread* spread = db.query<Spread>(spreadUID);
    const PMRect pageBounds = LayoutEngine::pasteboardBounds(db, page);
    // Sets a line width of half a point for the rectangles; a page without a spread or items has
    // just this line.
    std::string content = "0.5 w\n";
    UIDList items(&db);
    if (spread)
        spread->GetItemsOnPage(spread->GetPageIndex(page), &items, false, false, true);
    for (UID item : items.uids()) {
        // Hidden layers are not exported.
        const SpreadLayer* spreadLayer = db.query<SpreadLayer>(LayoutEngine::spreadLayerOfItem(db, item));
        const DocumentLayer* layer = spreadLayer ? db.query<DocumentLayer>(spreadLayer->documentLayer) : nullptr;
        // Only a layer that is found and hidden drops the item; an item whose layer cannot be
        // resolved is still drawn.
        if (layer && !layer->IsVisible())
            continue;
        const PMRect b = LayoutEngine::pasteboardBounds(db, item);
        // The re operator takes the lower left corner, width and height. Both bounds are in
        // pasteboard coordinates with y growing downwards, so subtracting from the page's bottom
        // flips the axis. For a page with left 100 and bottom 792, an item with left 120 and
        // bottom 200 lands at x 20, y 592.
        content += pdfNumber(b.left - pageBounds.left) + " " + pdfNumber(pageBounds.bottom - b.bottom) + " " + pdfNumber(b.Width()) + " " +
                   pdfNumber(b.Height()) + " re S\n";
    }
    return content;
}

// Exports from the data set on the command beforehand: output pages, target file and preferences.
// It checks the pages and the target first, then writes the objects in one pass, so references to
// later objects rely on numbers worked out in advance.
class PDFExportCmd : public Command {
public:
    PDFExportCmd() : Command(kPDFExportCmdBoss) {}

protected:
    void Do() override
    {
        const OutputPages* output = query<OutputPages>();
        const SysFileData* target = query<SysFileData>();
        const PDFExportPrefs* prefs = query<PDFExportPrefs>();
        Database* db = output ? output->GetMasterDataBase() : nullptr;
        if (!db || output->pages().empty())
            return fail(u"PDF export: no pages to export");
        if (!target || target->GetSysFile().IsEmpty())
            return fail(u"PDF export: no file to write");
        // Objects: 1 the catalog, 2 the page tree, 3 the Info, then for each page its content
        // stream and the page itself, last the padding.
        std::string kids;
        // Pages are checked before the writer opens the file, so a missing page fails the command
        // while an existing target is still untouched.
        for (size_t i = 0; i < output->pages().size(); ++i) {
            if (!db->query<Geometry>(output->pages()[i]))
                return fail(u"PDF export: an output page is gone");
            // Page i is object 5 + 2i, its content stream the one before: the third page (i = 2)
            // is object 9, its content object 8. Adding a fixed object before the pages means
            // changing this 5.
            kids += (i ? " " : "") + std::to_string(5 + 2 * i) + " 0 R";
        }
        PDFWriter pdf(target->GetSysFile().GetPath());
        // The order of the add calls gives the objects their numbers; the references to 2 here and
        // in each page, and the 1 and 3 passed to finish, depend on it.
        pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
        pdf.add("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(output->pages().size()) + " >>");
        // With layers exported, the Info names the visible ones, in the document's order.
        std::string layers;
        const LayerList* layerList = db->query<LayerList>(db->GetRootUID());
        // With the layer setting at 0, or without a layer list, the loop does not run and the Info
        // gets no layer names.
        for (int32_t i = 0; prefs->GetPDFExExportLayers() && layerList && i < layerList->GetCount(); ++i) {
            const DocumentLayer* layer = layerList->QueryLayer(i);
            if (layer && layer->IsUserLayer() && layer->IsVisible())
                layers += " " + literal(layer->GetName());
        }
        // Each collected name carries a leading space, so substr(1) drops the first one; the layer
        // array is left out when no name was collected.
        pdf.add("<< /Producer (inKOVA stand-in host) /Title " + literal(output->GetName()) + " /KovaPreset " +
                literal(prefs->GetPresetName()) + " /KovaCompatibilityLevel " +
                std::to_string(prefs->GetPDFExCompatibilityLevel()) + " /KovaExportLayers " +
                std::to_string(prefs->GetPDFExExportLayers()) +
                (layers.empty() ? std::string() : " /KovaLayers [" + layers.substr(1) + "]") + " >>");
        for (UID page : output->pages()) {
            const Geometry* g = db->query<Geometry>(page);
            // The content stream must come directly before its page: count() then gives the
            // stream's number for /Contents, 4 for the first page, and the page gets the number
            // promised in the page tree.
            pdf.add(stream(pageContent(*db, page)));
            pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pdfNumber(g->bounds.Width()) + " " +
                    pdfNumber(g->bounds.Height()) + "] /Contents " + std::to_string(pdf.count()) + " 0 R >>");
        }
        // Written last so that it shifts no page number; no other object refers to it.
        if (padding() > 0)
            pdf.addPadding(padding());
        if (!pdf.finish(1, 3))
            return fail(u"PDF export: cannot write " + HostText::fromUTF8(target->GetSysFile().GetPath()));
    }
};

} // namespace

// Compares names exactly and returns the first match. The stored UIDs are looked up in the list's
// own database; a list without one finds nothing, and an entry without preferences is passed over.
int32_t PDFExportPresetList::GetStyleIndexByName(const std::u16string& name) const
{
    const Database* db = GetDataBase();
    for (size_t i = 0; db && i < presets.size(); ++i) {
        const PDFExportPrefs* prefs = db->query<PDFExportPrefs>(presets[i]);
        if (prefs && prefs->GetPresetName() == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

UIDRef PDFExportPresetList::GetNthStyleRef(int32_t index) const
{
    // The -1 of a failed name search may be passed straight in and gives the null reference.
    if (index < 0 || index >= GetNumStyles())
        return UIDRef();
    return UIDRef(GetDataBase(), presets[static_cast<size_t>(index)]);
}

bool PDFExportPresetList::AddPreset(const std::u16string& name, int32_t compatibilityLevel, int32_t exportLayers)
{
    Database& db = Session::current().appDatabase();
    FunctionCommand command([&](Command&) {
        const PDFExportPresetList* list = db.query<PDFExportPresetList>(db.GetRootUID());
        const int32_t index = list->GetStyleIndexByName(name);
        // A known name keeps its preset object, and so its UID and its place in the list; only an
        // unknown name creates an object and appends it below.
        UID preset = index >= 0 ? list->presets[static_cast<size_t>(index)] : db.createObject(kPDFExportStyleBoss);
        if (index < 0)
            db.modify<PDFExportPresetList>(db.GetRootUID())->presets.push_back(preset);
        PDFExportPrefs* prefs = db.modify<PDFExportPrefs>(preset);
        prefs->SetPresetName(name);
        prefs->SetPDFExCompatibilityLevel(compatibilityLevel);
        prefs->SetPDFExExportLayers(exportLayers);
    });
    return CmdUtils::ProcessCommand(&command) == kSuccess;
}

bool PDFExportPresetList::RemovePreset(const std::u16string& name)
{
    Database& db = Session::current().appDatabase();
    FunctionCommand command([&](Command&) {
        const PDFExportPresetList* list = db.query<PDFExportPresetList>(db.GetRootUID());
        const int32_t index = list->GetStyleIndexByName(name);
        // An unknown name leaves the list unchanged, and the function does not mark the command as
        // failed.
        if (index < 0)
            return;
        auto& presets = db.modify<PDFExportPresetList>(db.GetRootUID())->presets;
        // Presets after the erased one move down by one, so indexes obtained earlier no longer
        // fit.
        presets.erase(presets.begin() + index);
    });
    return CmdUtils::ProcessCommand(&command) == kSuccess;
}

// The database must be set first; until then, and again after Clear, every page is refused.
// Accepted pages keep their order, which becomes the page order of the PDF, and a page added twice
// is exported twice.
bool OutputPages::AppendOutputPageUIDRef(const UIDRef& page)
{
    if (!fDatabase || page.GetDataBase() != fDatabase)
        return false;
    fPages.push_back(page.GetUID());
    return true;
}

void PDFExport::registerAll(ClassRegistry& registry)
{
    registry.registerInterface<PDFExportPrefs>("PDFExportPrefs", true);
    registry.registerInterface<PDFSecurityPrefs>("PDFSecurityPrefs", true);
    registry.registerInterface<PDFExportPresetList>("PDFExportPresetList", true);
    registry.registerInterface<SysFileData>("SysFileData", false);
    registry.registerInterface<UIFlagData>("UIFlagData", false);
    registry.registerInterface<OutputPages>("OutputPages", false);
    registry.registerClass(kPDFExportStyleBoss, "PDFExportStyle", {IID_IPDFEXPORTPREFS});
    registry.addInterfaces(kSessionWorkspaceBoss, {IID_IPDFEXPORTPREFS, IID_IPDFSECURITYPREFS, IID_IPDFEXPTSTYLELISTMGR});
    // These interfaces are what Do() finds through query. It uses the export preferences
    // unconditionally, so their ID must stay in this list.
    registry.registerCommand(kPDFExportCmdBoss, "PDFExportCmd", [] { return std::make_unique<PDFExportCmd>(); },
                             {IID_IPDFEXPORTPREFS, IID_IPDFSECURITYPREFS, IID_ISYSFILEDATA, IID_IUIFLAGDATA,
                              IID_IOUTPUTPAGES});
}

// Read when an export runs, so it affects later exports until it is set back to 0.
void PDFExport::setPadding(size_t bytes)
{
    padding() = bytes;
}

} // namespace host
