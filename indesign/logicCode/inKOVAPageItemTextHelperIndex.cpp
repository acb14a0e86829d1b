// The text frame helper's index export: the server's index XML is written to "indexImport.xml" in
// the process's own folder in "tmp" and imported by the host into the structure element of the
// tagged range, which then takes the reference tag's name and attributes again.
#include <memory>
#include <string>

#include "goxFetchFolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxXMLElement.h"
#include "host/CmdUtils.h"
#include "host/DocumentData.h"
#include "host/Graphics.h"
#include "host/HostIDs.h"
#include "host/IDFile.h"
#include "host/LayoutCommands.h"
#include "host/LayoutUtils.h"
#include "host/Structure.h"
#include "host/TextModel.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVATextIterator.h"

namespace {

constexpr uint32_t kAnyFileType = 0x3F3F3F3F;  // type and creator "????"
constexpr int32_t kWriteMode = 10;
const std::u16string kIndexTag = u"AlphaIndex";

bool isControl(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
}

// Line ends just inside the "AlphaIndex" tags would become text of the element: the control
// characters after the start tag and before the end tag go. Each page number's content begins
// with a tab. A text without the tags keeps its characters.
std::string prepareIndexXML(std::string xml)
{
    static const std::string kIndex = "AlphaIndex";
    const size_t open = xml.find(kIndex);
    if (open != std::string::npos) {
        const size_t from = open + kIndex.size() + 1;
        size_t to = from;
        while (to < xml.size() && isControl(xml[to]))
            ++to;
        if (from < to)
            xml.erase(from, to - from);
        const size_t close = from <= xml.size() ? xml.find(kIndex, from) : std::string::npos;
        // The character before the end tag's "</".
        if (close != std::string::npos && close >= 3) {
            const size_t last = close - 3;
            size_t first = last + 1;
            while (first > from && isControl(xml[first - 1]))
                --first;
            if (first <= last)
                xml.erase(first, last + 1 - first);
        }
    }
    static const std::string kPageNumber = "<PageNumber>";
    std::string out;
    out.reserve(xml.size());
    size_t copied = 0;
    for (size_t at = xml.find(kPageNumber); at != std::string::npos; at = xml.find(kPageNumber, copied)) {
        const size_t next = at + kPageNumber.size();
        out.append(xml, copied, next - copied);
        out.push_back('\t');
        copied = next;
    }
    out.append(xml, copied, std::string::npos);
    return out;
}

// Writes the bytes to the file; false when the file cannot be opened or written.
bool writeIndexFile(const std::string& path, const std::string& bytes)
{
    std::unique_ptr<host::FileStreamWrite> stream =
        host::StreamUtil::CreateFileStreamWrite(host::IDFile(path), kWriteMode, kAnyFileType, kAnyFileType);
    if (!stream)
        return false;
    stream->Write(bytes);
    return stream->Close();
}

// The element of the range: the one whose start marker stands at `start`. An element around the
// range that starts elsewhere is not the range's own.
host::XMLReference rangeElement(const host::TextModel* model, long start)
{
    const host::XMLReference found = inKOVATextIterator::queryElemAtLocation(model, static_cast<int32_t>(start));
    int32_t first = 0, last = 0;
    if (!found.Instantiate() || !host::QueryUtils<host::XMLUtils>()->GetElementIndices(found, first, last) ||
        first != start)
        return host::kInvalidXMLReference;
    return found;
}

} // namespace

bool inKOVAPageItemTextHelper::insertIndexExport(const std::wstring& indexText, const goxXMLElement& refTag, long start,
                                                 long end)
{
    if (indexText.empty())
        return false;
    const host::TextModel* thisModel = getTextModel();
    if (!thisModel) {
        goxAssert::method(GOX_SITE, "thisModel");
        return false;
    }
    const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
    if (!elementCommands) {
        goxAssert::method(GOX_SITE, "xmlElementUtils");
        return false;
    }
    std::unique_ptr<host::Command> importCmd = host::CmdUtils::CreateCommand(host::kImportXMLFileCmdBoss);
    if (!importCmd) {
        goxAssert::method(GOX_SITE, "importCmd");
        return false;
    }
    std::shared_ptr<host::ImportXMLData> importXMLData = host::CreateObject<host::ImportXMLData>(host::kImportXMLDataBoss);
    if (!importXMLData) {
        goxAssert::method(GOX_SITE, "importXMLData");
        return false;
    }
    // The file goes first: when it cannot be written the document stays as it was, and an
    // earlier call's file is not imported in its place. It is written into this process's own
    // folder in "tmp", so that another process sharing the process folder never imports it or
    // writes its own over it before the import.
    const std::wstring path = goxFetchFolder::path() + L"indexImport.xml";
    if (!writeIndexFile(goxKOVAStringUtils::toUTF8(path), prepareIndexXML(goxKOVAStringUtils::toUTF8(indexText)))) {
        goxLogMessage::error(GOX_SITE, "insertIndexExport - cannot write %ls\n", path.c_str());
        return false;
    }

    host::XMLReference elem = rangeElement(thisModel, start);
    if (elem.Instantiate()) {
        if (elem.Instantiate()->GetTagString() != kIndexTag)
            inKOVALogicUtils::chkSuccess(elementCommands->SetElementTag(elem, kIndexTag), "SetElementTag failed %d\n");
    } else {
        goxXMLElement index;
        index.setElement(L"AlphaIndex");
        if (markRange(index, start, end))
            elem = rangeElement(thisModel, start);
    }
    // Nothing is deleted unless the import has its element.
    if (!elem.Instantiate()) {
        goxAssert::method(GOX_SITE, "elem");
        return false;
    }
    deleteText(start + 1, end - 1);
    host::Database* db = thisModel->GetDataBase();
    importXMLData->Set(db, goxKOVAStringUtils::toUTF8(path), elem, 0);

    const host::DocumentData* doc = inKOVALogicUtils::queryDocument(thisModel);
    if (!doc) {
        goxAssert::method(GOX_SITE, "doc");
        return false;
    }
    const host::XMLImportOptions* docXMLOptions = db->query<host::XMLImportOptions>(doc->GetDocWorkSpace().GetUID());
    if (!docXMLOptions) {
        goxAssert::method(GOX_SITE, "docXMLOptions");
        return false;
    }
    host::XMLImportOptions* importXMLOptions = importXMLData->QueryXMLImportOptions();
    if (!importXMLOptions) {
        goxAssert::method(GOX_SITE, "importXMLOptions");
        return false;
    }
    importXMLOptions->CopyFrom(*docXMLOptions);
    host::PMUnknownData* pmUnknownData = importCmd->query<host::PMUnknownData>();
    if (!pmUnknownData) {
        goxAssert::method(GOX_SITE, "pmUnknownData");
        return false;
    }
    pmUnknownData->SetPMUnknown(importXMLData);
    if (!inKOVALogicUtils::processCommand(importCmd.get()))
        return false;
    inKOVALogicUtils::chkSuccess(
        elementCommands->SetElementTag(elem, inKOVACompatUtils::getXMLNameString(refTag.getElementName()).units()),
        "SetElementTag failed %d\n");
    updateTagging(refTag, start);
    return true;
}
