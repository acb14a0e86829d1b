// The document adaptor's layers (names, visibility, whether frames may be made on a layer, new
// layers, reducing a document to named layers, layer mappings) and the restructuring of a whole
// document (appending another document's spreads, flattening onto one layer, reducing to one
// spread or one page). Only user layers are listed, shown, hidden, renamed, duplicated, deleted
// or flattened; layers are read in the layer list's order.
#include <map>
#include <memory>
#include <vector>

#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/LocaleSetting.h"
#include "host/StringData.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace {

// Edits a host document's layers and spreads by building host commands, filling in their data and
// processing them one at a time. The layer functions read the document's layer list, compare user
// layers by their converted names and get most of their commands from one helper, which asserts
// when a command or its data cannot be had. A missing host object usually ends a function early,
// and changes already processed are not rolled back here. Reducing to one page chains three steps
// in a fixed order: cut to one spread, delete unwanted pages, then apply the layer mapping.
std::wstring layerName(const host::DocumentLayer& layer)
{
    return inKOVAStringUtils::toStdWstring(host::PMString(layer.GetName()), false);
}

// A layer command over one layer; null (asserted under the given names) when the command or its
// data cannot be had. The data, when one is asked for, is handed back.
template <class Data>
std::unique_ptr<host::Command> layerCommand(host::ClassID classID, const host::UIDRef& layer, Data** data,
                                            const char* commandName, const char* dataName)
{
    // The caller owns the command from here on. Nothing has been processed yet, so a null return
    // means the document was not touched by this call.
    std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(classID);
    if (!command) {
        goxAssert::method(GOX_SITE, commandName);
        return nullptr;
    }
    // Passing a null data pointer skips the query altogether, which suits commands that need only
    // their item list. When data is asked for, a command without it counts as a failure, so a
    // caller that gets a command back can use the data pointer unchecked.
    if (data) {
        *data = command->query<Data>();
        if (!*data) {
            goxAssert::method(GOX_SITE, dataName);
            return nullptr;
        }
    }
    // Commands that act on no existing layer, such as making a new one, pass the null reference
    // and get no item list from here. For them the caller puts the layers concerned into the data.
    if (layer != host::UIDRef::gNull)
        command->SetItemList(host::UIDList(layer));
    return command;
}

// Passes no data pointer, so the second assert name is never used. The template argument still has
// to be spelled out, because it cannot be deduced from a plain nullptr.
std::unique_ptr<host::Command> deleteLayerCommand(const host::UIDRef& layer)
{
    return layerCommand<host::BoolData>(host::kDeleteLayerCmdBoss, layer, nullptr, "layerCmd", "layerData");
}

// The new layer as the file-level createLayer makes it; `missing` tells a command or data that
// could not be had from a layer the host refused.
host::UID newLayer(const host::UIDRef& layerList, const std::wstring& name, bool& missing)
{
    host::NewLayerCmdData* layerData = nullptr;
    std::unique_ptr<host::Command> layerCmd =
        layerCommand(host::kNewLayerCmdBoss, host::UIDRef::gNull, &layerData, "layerCmd", "layerData");
    // Set before any early return, so callers can rely on the flag whatever UID comes back. It
    // stays false when the host merely refuses the layer.
    missing = !layerCmd;
    if (!layerCmd)
        return host::kInvalidUID;
    layerData->Set(layerList, inKOVAStringUtils::toPMString(name).text(), true, false, false, false, host::kInvalidUID,
                   true, true);
    // Success needs both a processed command and exactly one item in its list, since that item is
    // taken as the UID of the new layer. An empty list or a longer one is reported as a failure.
    if (inKOVALogicUtils::processCommand(layerCmd.get()) && layerCmd->GetItemList().size() == 1)
        return layerCmd->GetItemList()[0];
    goxReportError::method(GOX_SITE, "Failed to create layer\n");
    return host::kInvalidUID;
}

} // namespace

// Drops the distinction between missing command data and a refused layer: callers see kInvalidUID
// in both cases. The layer mapping calls newLayer directly because it must tell the two apart.
host::UID createLayer(const host::UIDRef& layerList, const std::wstring& name)
{
    bool missing = false;
    return newLayer(layerList, name, missing);
}

bool inKOVADocumentHelper::createLayer(const std::wstring& layer)
{
    const host::LayerList* layerList = queryOnDocument<host::LayerList>();
    if (!layerList) {
        goxAssert::method(GOX_SITE, "layerList");
        return false;
    }
    // The leading :: is needed. Inside the member function the plain name would find the member
    // itself, which takes only the layer name, and the call with a layer list would not compile.
    return ::createLayer(layerList->GetUIDRef(), layer) != host::kInvalidUID;
}

// Answers from three checks in turn: the locale's feature set, whether the layer exists, and
// whether it is locked. The feature set is decisive, so answerIfNoSuchLayer has no effect for the
// excluded values.
bool inKOVADocumentHelper::canCreateOnLayer(const std::wstring& layer, bool answerIfNoSuchLayer) const
{
    // Editions of these script families make no frames on layers.
    const int highByte = (static_cast<uint16_t>(host::MLocaleSetting::GetLocale().GetFeatureSetId()) >> 8) & 0xFF;
    // Only the upper eight bits of the 16-bit id matter: 0x0201 gives 0x02 and is refused, while
    // 0x0102 gives 0x01 and goes on to the layer checks. The unsigned cast keeps a negative id
    // from spreading its sign bits in the shift.
    if (highByte == 0x02 || highByte == 0xFF)
        return false;
    const host::LayerList* layerList = queryOnDocument<host::LayerList>();
    if (!layerList) {
        goxAssert::method(GOX_SITE, "layerList");
        return false;
    }
    const host::UID found = layerList->FindByName(inKOVAStringUtils::toPMString(layer).text());
    // An unknown name is not an error. The caller decides what it means, for instance true when it
    // intends to create the layer afterwards.
    if (found == host::kInvalidUID)
        return answerIfNoSuchLayer;
    const host::DocumentLayer* docLayer = documentDatabase()->query<host::DocumentLayer>(found);
    if (!docLayer) {
        goxAssert::method(GOX_SITE, "docLayer");
        return false;
    }
    return !docLayer->IsLocked();
}

// The result is a set, so layers sharing a name appear once and the order of the layer list is
// lost. If a layer cannot be read, the names gathered up to that point are returned, so an
// incomplete set looks no different to the caller from a complete one.
std::set<std::wstring> inKOVADocumentHelper::getLayers(bool visibleOnly) const
{
    std::set<std::wstring> names;
    const host::LayerList* layerList = queryOnDocument<host::LayerList>();
    if (!layerList) {
        goxAssert::method(GOX_SITE, "layerList");
        return names;
    }
    for (int32_t i = 0; i < layerList->GetCount(); ++i) {
        const host::DocumentLayer* docLayer = layerList->QueryLayer(i);
        if (!docLayer) {
            goxAssert::method(GOX_SITE, "docLayer");
            return names;
        }
        if (docLayer->IsUserLayer() && (!visibleOnly || docLayer->IsVisible()))
            names.insert(layerName(*docLayer));
    }
    return names;
}

// Makes visibility match the given set exactly: user layers named in it are shown and the others
// hidden. Names that match no layer are ignored, and an empty set hides every user layer it
// reaches.
void inKOVADocumentHelper::setVisibleLayers(const std::set<std::wstring>& layers)
{
    const host::LayerList* layerList = queryOnDocument<host::LayerList>();
    if (!layerList) {
        goxAssert::method(GOX_SITE, "layerList");
        return;
    }
    for (int32_t i = 0; i < layerList->GetCount(); ++i) {
        const host::DocumentLayer* docLayer = layerList->QueryLayer(i);
        if (!docLayer) {
            goxAssert::method(GOX_SITE, "docLayer");
            return;
        }
        if (!docLayer->IsUserLayer())
            continue;
        const bool show = layers.count(layerName(*docLayer)) != 0;
        // Sends a command only where the state has to change, so calling this again with the same
        // set processes nothing for layers that already match.
        if (show == docLayer->IsVisible())
            continue;
        host::BoolData* showHideData = nullptr;
        std::unique_ptr<host::Command> showHideLayerCmd = layerCommand(
            host::kShowLayerCmdBoss, docLayer->GetUIDRef(), &showHideData, "showHideLayerCmd", "showHideData");
        if (!showHideLayerCmd)
            return;
        showHideData->Set(show);
        inKOVALogicUtils::processCommand(showHideLayerCmd.get());
    }
}

// Keeps the named user layers and deletes the others, then makes sure the kept ones are visible.
// Unlike setVisibleLayers, this removes layers from the document. A command that fails to process
// is reported and the loop goes on, but a command that cannot be built ends it.
void inKOVADocumentHelper::setLayers(const std::set<std::wstring>& layers)
{
    const host::LayerList* layerList = queryOnDocument<host::LayerList>();
    if (!layerList) {
        goxAssert::method(GOX_SITE, "layerList");
        return;
    }
    // The user layers as they are before anything changes.
    std::vector<std::pair<host::UIDRef, std::wstring>> userLayers;
    // References and names are copied out first because the second loop deletes layers. Walking
    // the live list by index while deleting would shift later entries and skip some of them.
    for (int32_t i = 0; i < layerList->GetCount(); ++i) {
        const host::DocumentLayer* docLayer = layerList->QueryLayer(i);
        if (!docLayer) {
            goxAssert::method(GOX_SITE, "docLayer");
            return;
        }
        if (docLayer->IsUserLayer())
            userLayers.emplace_back(docLayer->GetUIDRef(), layerName(*docLayer));
    }
    host::Database* db = documentDatabase();
    for (const auto& [layer, name] : userLayers) {
        if (!layers.count(name)) {
            std::unique_ptr<host::Command> layerCmd = deleteLayerCommand(layer);
            if (!layerCmd)
                return;
            if (!inKOVALogicUtils::processCommand(layerCmd.get()))
                goxReportError::method(GOX_SITE, "Failed to delete layers\n");
            continue;
        }
        // The layer is looked up again by UID instead of keeping a pointer from the first loop,
        // since deletions may have run in between. A layer that is gone or already visible needs
        // nothing more.
        const host::DocumentLayer* docLayer = db->query<host::DocumentLayer>(layer.GetUID());
        if (!docLayer || docLayer->IsVisible())
            continue;
        host::BoolData* showHideData = nullptr;
        std::unique_ptr<host::Command> showHideLayerCmd =
            layerCommand(host::kShowLayerCmdBoss, layer, &showHideData, "showHideLayerCmd", "showHideData");
        if (!showHideLayerCmd)
            return;
        showHideData->Set(true);
        if (!inKOVALogicUtils::processCommand(showHideLayerCmd.get()))
            goxReportError::method(GOX_SITE, "Failed to show layer\n");
    }
}

// Works in two phases: first each mapped source is renamed or copied to its destinations, then
// layers that no mapping names as a destination are deleted. With an empty mapping there are no
// destinations at all, so the second phase deletes every layer in the map except one.
void inKOVADocumentHelper::applyLayerMapping(const LayerMapping& mapping)
{
    const host::LayerList* layerList = queryOnDocument<host::LayerList>();
    if (!layerList) {
        goxAssert::method(GOX_SITE, "layerList");
        return;
    }
    const host::UIDRef layerListRef = layerList->GetUIDRef();
    // The present user layers by name; of two layers with one name the later one is kept.
    std::map<std::wstring, host::UIDRef> present;
    for (int32_t i = 0; i < layerList->GetCount(); ++i) {
        const host::DocumentLayer* docLayer = layerList->QueryLayer(i);
        if (!docLayer) {
            goxAssert::method(GOX_SITE, "docLayer");
            return;
        }
        if (docLayer->IsUserLayer())
            present[layerName(*docLayer)] = docLayer->GetUIDRef();
    }
    // Collected from the whole mapping before any change, because a layer that is no destination
    // of its own entry may still be one of another entry and must survive the deletion phase.
    std::set<std::wstring> targets;
    for (const auto& entry : mapping)
        targets.insert(entry.second.begin(), entry.second.end());

    host::Database* db = documentDatabase();
    for (const auto& [source, destinations] : mapping) {
        // The map is updated as entries are handled, so this lookup sees renamed and newly made
        // layers too. An entry can therefore find a source that an earlier entry produced, or miss
        // one that was renamed away.
        const auto found = present.find(source);
        if (found == present.end())
            continue;
        // A copy, not a reference into the map: the rename below erases the source's entry, which
        // would leave the iterator dangling while later destinations still need the layer.
        const host::UIDRef sourceRef = found->second;
        // A mapping that keeps its source layer makes every other destination a copy of it;
        // otherwise the source takes the first destination's name.
        const bool keepsSource = destinations.count(source) != 0;
        for (const std::wstring& destination : destinations) {
            // An existing layer is never overwritten or merged into. With A mapped to A and B, A
            // is passed over as its own source and only B is made, as a copy of A.
            if (destination == source || present.count(destination))
                continue;
            // With A mapped to B and C and neither present, A is renamed to B, then C is created
            // and filled from that same layer. If B already exists, the check above passes over it
            // and no rename happens: C becomes a copy, and A is deleted at the end unless some
            // entry names it as a destination.
            if (!keepsSource && destination == *destinations.begin()) {
                host::StringData* layerData = nullptr;
                std::unique_ptr<host::Command> layerCmd =
                    layerCommand(host::kRenameLayerCmdBoss, sourceRef, &layerData, "layerCmd", "layerData");
                if (!layerCmd)
                    return;
                layerData->Set(inKOVAStringUtils::toPMString(destination).text());
                if (!inKOVALogicUtils::processCommand(layerCmd.get()))
                    goxReportError::method(GOX_SITE, "Failed to rename layer\n");
                present[destination] = sourceRef;
                present.erase(source);
                continue;
            }
            bool missing = false;
            // Copying takes two commands: an empty layer with the destination's name is made
            // first, then the source is duplicated into it.
            const host::UID made = newLayer(layerListRef, destination, missing);
            // Missing command data stops the whole mapping, deletions included, whereas a layer
            // the host refuses costs only this one destination.
            if (missing)
                return;
            if (made == host::kInvalidUID)
                continue;
            host::DuplicateLayerCmdData* layerData = nullptr;
            std::unique_ptr<host::Command> layerCmd =
                layerCommand(host::kDuplicateLayerCmdBoss, host::UIDRef::gNull, &layerData, "layerCmd", "layerData");
            if (!layerCmd)
                return;
            const host::UIDRef madeRef(db, made);
            layerData->Set(sourceRef, madeRef);
            if (inKOVALogicUtils::processCommand(layerCmd.get()))
                present[destination] = madeRef;
            else
                goxReportError::method(GOX_SITE, "Failed to duplicate layer\n");
        }
    }

    // What no destination names goes, but never the last layer. Failed deletions still count as
    // present layers.
    const size_t count = present.size();
    size_t deleted = 0;
    for (const auto& [name, layer] : present) {
        if (targets.count(name))
            continue;
        // With two layers and no destinations, the first deletion raises deleted to 1, and then 2
        // == 1 + 1 spares the second. The map is sorted, so the survivor is the last by name, not
        // by position in the layer list.
        if (count == deleted + 1) {
            goxLogMessage::warning(GOX_SITE, "Last layer cannot be deleted");
            continue;
        }
        std::unique_ptr<host::Command> layerCmd = deleteLayerCommand(layer);
        if (!layerCmd)
            return;
        if (inKOVALogicUtils::processCommand(layerCmd.get()))
            ++deleted;
        else
            goxReportError::method(GOX_SITE, "Failed to delete layers\n");
    }
}

// ---- Restructuring ----

bool inKOVADocumentHelper::appendDocument(host::PageSize pageSize, host::UIDRef source)
{
    // The source database must be open in the current session. This is checked before the database
    // is queried, and a null database is caught by the same condition.
    host::Database* sourceDb = source.GetDataBase();
    const host::SpreadList* sourceSpreadList =
        sourceDb && host::Session::current().isOpen(sourceDb) ? sourceDb->query<host::SpreadList>(source.GetUID()) : nullptr;
    if (!sourceSpreadList) {
        goxAssert::method(GOX_SITE, "sourceSpreadList");
        return false;
    }
    host::Database* db = documentDatabase();
    for (int32_t i = 0; i < sourceSpreadList->GetSpreadCount(); ++i) {
        std::unique_ptr<host::Command> newSpreadCmd = host::CmdUtils::CreateCommand(host::kNewSpreadCmdBoss);
        if (!newSpreadCmd) {
            goxAssert::method(GOX_SITE, "newSpreadCmd");
            return false;
        }
        host::NewSpreadCmdData* newSpreadCmdData = newSpreadCmd->query<host::NewSpreadCmdData>();
        if (!newSpreadCmdData) {
            goxAssert::method(GOX_SITE, "newSpreadCmdData");
            return false;
        }
        host::ApplyMasterCmdData* applyMasterData = newSpreadCmd->query<host::ApplyMasterCmdData>();
        if (!applyMasterData) {
            goxAssert::method(GOX_SITE, "applyMasterData");
            return false;
        }
        const host::UID sourceUID = sourceSpreadList->GetNthSpreadUID(i);
        const host::Spread* sourceSpread = sourceDb->query<host::Spread>(sourceUID);
        if (!sourceSpread) {
            goxAssert::method(GOX_SITE, "sourceSpread");
            return false;
        }
        // The page count comes from the source spread so that the new one matches it, while the
        // page size is the caller's and applies to every spread added.
        newSpreadCmdData->Set(fDocument, 1, -1, 0, sourceSpread->GetNumPages(), 0, 0, 0, pageSize);
        applyMasterData->Set(host::UIDRef::gNull, 1);
        host::BindingLocation* bindingLocation = newSpreadCmd->query<host::BindingLocation>();
        if (!bindingLocation) {
            goxAssert::method(GOX_SITE, "bindingLocation");
            return false;
        }
        bindingLocation->Set(-1);
        if (!inKOVALogicUtils::processCommand(newSpreadCmd.get()))
            return false;

        const host::SpreadList* destSpreadList = queryOnDocument<host::SpreadList>();
        if (!destSpreadList) {
            goxAssert::method(GOX_SITE, "destSpreadList");
            return false;
        }
        // The new spread is found by position, as the last in the list, so this relies on the
        // command above having added it at the end. The list is queried again after that command
        // so that the count includes it.
        const host::UID newSpread = destSpreadList->GetNthSpreadUID(destSpreadList->GetSpreadCount() - 1);
        std::unique_ptr<host::Command> duplicateSpreadCmd = host::CmdUtils::CreateCommand(host::kDuplicateSpreadCmdBoss);
        if (!duplicateSpreadCmd) {
            goxAssert::method(GOX_SITE, "duplicateSpreadCmd");
            return false;
        }
        host::DuplicateSpreadCmdData* duplicateSpreadCmdData = duplicateSpreadCmd->query<host::DuplicateSpreadCmdData>();
        if (!duplicateSpreadCmdData) {
            goxAssert::method(GOX_SITE, "duplicateSpreadCmdData");
            return false;
        }
        duplicateSpreadCmdData->Set(host::UIDRef(sourceDb, sourceUID), host::UIDRef(db, newSpread));
        if (!inKOVALogicUtils::processCommand(duplicateSpreadCmd.get()))
            return false;
    }
    return true;
}

// Moves the content of the user layers onto the first user layer, spread by spread. Any missing
// object or failed move returns false at once, leaving the spreads handled so far already moved.
bool inKOVADocumentHelper::flattenDocument()
{
    const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return false;
    }
    host::Database* db = documentDatabase();
    // Declared outside the spread loop so that all spreads share one target. With user layers A, B
    // and C, the first spread picks A and moves B and C onto it; later spreads find A already
    // chosen and skip it by comparison.
    host::UIDRef target = host::UIDRef::gNull;
    for (int32_t s = 0; s < spreadList->GetSpreadCount(); ++s) {
        const host::Spread* spread = db->query<host::Spread>(spreadList->GetNthSpreadUID(s));
        if (!spread) {
            goxAssert::method(GOX_SITE, "spread");
            return false;
        }
        const host::LayerList* layerList = queryOnDocument<host::LayerList>();
        if (!layerList) {
            goxAssert::method(GOX_SITE, "layerList");
            return false;
        }
        for (int32_t i = 0; i < layerList->GetCount(); ++i) {
            const host::DocumentLayer* documentLayer = layerList->QueryLayer(i);
            if (!documentLayer) {
                goxAssert::method(GOX_SITE, "documentLayer");
                return false;
            }
            if (!documentLayer->IsUserLayer())
                continue;
            if (target == host::UIDRef::gNull) {
                target = documentLayer->GetUIDRef();
                continue;
            }
            if (documentLayer->GetUIDRef() == target)
                continue;
            const host::SpreadLayer* contentSpreadLayer = spread->QueryLayer(documentLayer->GetUID(), 0, false);
            if (!contentSpreadLayer) {
                goxAssert::method(GOX_SITE, "contentSpreadLayer");
                return false;
            }
            const host::Hierarchy* hier = db->query<host::Hierarchy>(contentSpreadLayer->GetUID());
            if (!hier) {
                goxAssert::method(GOX_SITE, "hier");
                return false;
            }
            // The children are listed before the move because the command takes them out of this
            // hierarchy, and all of them go in a single command.
            host::UIDList children(db);
            for (int32_t c = 0; c < hier->GetChildCount(); ++c)
                children.Append(hier->GetChildUID(c));
            std::unique_ptr<host::Command> moveToLayerCmd = host::CmdUtils::CreateCommand(host::kMoveToLayerCmdBoss);
            if (!moveToLayerCmd) {
                goxAssert::method(GOX_SITE, "moveToLayerCmd");
                return false;
            }
            host::UIDData* uidData = moveToLayerCmd->query<host::UIDData>();
            if (!uidData) {
                goxAssert::method(GOX_SITE, "uidData");
                return false;
            }
            uidData->Set(target);
            moveToLayerCmd->SetItemList(children);
            if (!inKOVALogicUtils::processCommand(moveToLayerCmd.get()))
                return false;
        }
    }
    const host::LayerList* layerList = queryOnDocument<host::LayerList>();
    if (!layerList) {
        goxAssert::method(GOX_SITE, "layerList");
        return false;
    }
    for (int32_t i = 0; i < layerList->GetCount(); ++i) {
        const host::DocumentLayer* documentLayer = layerList->QueryLayer(i);
        if (!documentLayer) {
            goxAssert::method(GOX_SITE, "documentLayer");
            return false;
        }
        // Each emptied layer is handed to the layer list once; its answer is not needed.
        if (documentLayer->IsUserLayer() && documentLayer->GetUIDRef() != target)
            (void)layerList->GetLayerIndex(documentLayer->GetUID());
    }
    return true;
}

// Spread numbers count from 1. Of three spreads, number 2 gives index 1 and deletes indexes 0 and
// 2. A number outside the range, such as 0 or 5, keeps the first spread.
void inKOVADocumentHelper::makeSingleSpread(int spreadNumber)
{
    const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return;
    }
    const int32_t count = spreadList->GetSpreadCount();
    // A document with one spread or none is left alone, so the delete command never gets an empty
    // list.
    if (count <= 1)
        return;
    const int32_t keep = spreadNumber < 1 || spreadNumber > count ? 0 : spreadNumber - 1;
    host::UIDList doomed(documentDatabase());
    for (int32_t i = 0; i < count; ++i)
        if (i != keep)
            doomed.Append(spreadList->GetNthSpreadUID(i));
    std::unique_ptr<host::Command> deleteSpreadCmd = host::CmdUtils::CreateCommand(host::kDeleteSpreadCmdBoss);
    if (!deleteSpreadCmd) {
        goxAssert::method(GOX_SITE, "deleteSpreadCmd");
        return;
    }
    deleteSpreadCmd->SetItemList(doomed);
    inKOVALogicUtils::processCommand(deleteSpreadCmd.get());
}

// The order matters: the spread is chosen first, so that index 0 below is the one that was kept,
// and layers are mapped last, on the reduced document. Returning early on a missing object also
// skips the layer mapping.
void inKOVADocumentHelper::makeSinglePage(int spreadNumber, bool leftPage, const LayerMapping& layers,
                                          bool keepCommandDefault)
{
    makeSingleSpread(spreadNumber);
    const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return;
    }
    const host::Spread* theSpread = queryNthSpread(*spreadList, 0);
    if (!theSpread)
        return;
    host::Database* db = documentDatabase();
    const host::LayoutUtils* layoutUtils = host::QueryUtils<host::LayoutUtils>();
    if (!layoutUtils) {
        goxAssert::method(GOX_SITE, "layoutUtils");
        return;
    }
    // Single pages always go, so do pages of the other side; the first page of the wanted side
    // stays. Without one, the first page of the delete list survives instead.
    const int32_t wanted = leftPage ? 0 : 2;
    std::vector<host::UID> doomed;
    bool kept = false;
    for (int32_t i = 0; i < theSpread->GetNumPages(); ++i) {
        const host::UID page = theSpread->GetNthPageUID(i);
        const int32_t type = layoutUtils->GetPageType(host::UIDRef(db, page));
        if (type != wanted)
            doomed.push_back(page);
        else
            kept = true;
    }
    // Keeps the spread from losing all its pages. A lone page of type 1 with the left side wanted
    // is first listed for deletion, then taken off again, so the list ends up empty and no command
    // is sent. The empty check also matters because erasing from an empty vector is undefined.
    if (!kept && !doomed.empty())
        doomed.erase(doomed.begin());
    if (!doomed.empty()) {
        std::unique_ptr<host::Command> deletePageCmd = host::CmdUtils::CreateCommand(host::kDeletePageCmdBoss);
        if (!deletePageCmd) {
            goxAssert::method(GOX_SITE, "deletePageCmd");
            return;
        }
        // When the flag is true the command's own setting is left as it was created and its data
        // is not even queried. Otherwise the setting is forced to false before processing.
        if (!keepCommandDefault) {
            host::BoolData* boolData = deletePageCmd->query<host::BoolData>();
            if (!boolData) {
                goxAssert::method(GOX_SITE, "boolData");
                return;
            }
            boolData->Set(false);
        }
        deletePageCmd->SetItemList(host::UIDList(db, doomed));
        inKOVALogicUtils::processCommand(deletePageCmd.get());
    }
    // Runs even when no page had to be deleted, and whatever the result of the page deletion.
    applyLayerMapping(layers);
}
