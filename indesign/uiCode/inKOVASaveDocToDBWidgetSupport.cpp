/*
 * Answers the save dialog's questions about the context's document and later carries out the save
 * that was recorded. The instance methods work on fDocument, which setContext must set first;
 * without it, those that ask for document data give empty results. Most of them go through the
 * logic commands found at the document's root. performGOXSave is static and uses no instance: it
 * takes its document as an argument and reads the choice, parent, data and plan states from shared
 * static values, so these must be filled in before it runs.
 */
#include "inKOVASaveDocToDBWidgetSupport.h"

#include "IinKOVALogicDocCmd.h"
#include "inKOVALogicDocPersistData.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/Database.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIITDialog.h"
#include "inKOVAUIUtils.h"
#include "inKOVAWidget.h"

namespace inKOVASaveDocToDBWidgetSupportLocal {

// The drop-down texts of the choices offered.
const char16_t* choiceKey(goxKOVADocDataHolder::DataChoice choice)
{
    switch (choice) {
    case goxKOVADocDataHolder::PRODUCT_TEMPLATE:
        return u"0xa7b00kinKOVADoc2DBSaveProdTemplateKey";
    case goxKOVADocDataHolder::PAGE_DATA:
        return u"0xa7b00kinKOVADoc2DBSavePageDataKey";
    case goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA:
        return u"0xa7b00kinKOVADoc2DBSaveDocAndPageDataKey";
    case goxKOVADocDataHolder::PAGE_TEMPLATE:
        return u"0xa7b00kinKOVADoc2DBSavePageTemplateKey";
    case goxKOVADocDataHolder::PUBLICATION_TEMPLATE:
        return u"0xa7b00kinKOVADoc2DBSavePubTemplateKey";
    case goxKOVADocDataHolder::PRICE_TEMPLATE:
        return u"0xa7b00kinKOVADoc2DBSavePriceTemplateKey";
    // Any other choice, NO_CHOICE included, has no text, and addDataChoice then adds no entry.
    default:
        return nullptr;
    }
}

// Decides whether performGOXSave checks the transformations first. PAGE_DATA and
// DOCUMENT_AND_PAGE_DATA are not templates and go straight to the save.
bool isTemplateChoice(goxKOVADocDataHolder::DataChoice choice)
{
    return choice == goxKOVADocDataHolder::PRODUCT_TEMPLATE || choice == goxKOVADocDataHolder::PAGE_TEMPLATE ||
           choice == goxKOVADocDataHolder::PUBLICATION_TEMPLATE || choice == goxKOVADocDataHolder::PRICE_TEMPLATE;
}

// Before a template is saved, the transformations its reference tags name that the server no
// longer knows are offered for removal; a document the dialog changed from clean is saved to disk
// again. Only while connected: logged out, every transformation would look unknown.
void checkTransformations(host::Database* document, IinKOVALogicDocCmd& logicDocCmd)
{
    if (!goxUIDBInterface::isConnected())
        return;
    std::set<AttributeTransformation> found;
    logicDocCmd.findInvalidTransformations(found);
    if (found.empty())
        return;
    // Noted before the dialog runs, because the dialog can modify the document. One that already
    // had unsaved changes is not written to disk here, which leaves that decision to the user.
    const bool wasClean = !document->isModified();
    // The dialog controller takes its list through a static setter, so this has to precede
    // showDialog.
    inKOVAUIITDialogController::setInvalidAttributeTransformations(found);
    inKOVAUIUtils::showDialog(kinKOVAInvalidTransformationsDialogRsrcID, true,
                              host::Session::current().translate(u"0xa7b00kinKOVAUIITDialogTitleKey"));
    if (wasClean && document->isModified())
        inKOVAUIUtils::saveDocument(document);
}

} // namespace inKOVASaveDocToDBWidgetSupportLocal

namespace sds = inKOVASaveDocToDBWidgetSupportLocal;

inKOVASaveDocToDBWidgetSupport* inKOVASaveDocToDBWidgetSupport::sInstance = nullptr;

inKOVASaveDocToDBWidgetSupport::inKOVASaveDocToDBWidgetSupport(inKOVADropDownListWidget& choices,
                                                               inKOVAStructureTreeWidget& tree)
    : fChoices(choices), fTree(tree)
{
    if (!sInstance)
        sInstance = this;
}

inKOVASaveDocToDBWidgetSupport::~inKOVASaveDocToDBWidgetSupport()
{
    // Only the registered instance clears the pointer; destroying a second one leaves the first
    // registered.
    if (sInstance == this)
        sInstance = nullptr;
}

void inKOVASaveDocToDBWidgetSupport::setContext(host::ActiveContext* context)
{
    fDocument = context ? context->GetContextDocument() : nullptr;
    // Each new context may report a failed lookup once more, even when it brings the same
    // document.
    fLookupFailureTold = false;
}

IinKOVALogicDocCmd* inKOVASaveDocToDBWidgetSupport::docCommand() const
{
    // Having no document is an ordinary state and gives null without an assertion; a document
    // without logic commands is asserted.
    if (!fDocument)
        return nullptr;
    IinKOVALogicDocCmd* command = IinKOVALogicDocCmd::query(fDocument->GetRootRef());
    if (!command)
        goxAssert::method(GOX_SITE, "docKOVACmd");
    return command;
}

const goxKOVADocDataHolder& inKOVASaveDocToDBWidgetSupport::getKOVADocDataHolder() const
{
    // The result is a reference, so the empty holder is static and outlives the call.
    static const goxKOVADocDataHolder empty;
    if (!fDocument)
        return empty;
    const auto* data = fDocument->query<IinKOVALogicDocPersistData>(fDocument->GetRootUID());
    if (!data) {
        goxAssert::method(GOX_SITE, "logicDocData");
        return empty;
    }
    return data->getData();
}

std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> inKOVASaveDocToDBWidgetSupport::getPageItemDataHolders() const
{
    IinKOVALogicDocCmd* command = docCommand();
    return command ? command->getPageItemDataHolders() : std::map<goxPageItemIDData, goxKOVAPageItemDataHolder>();
}

std::map<int, std::wstring> inKOVASaveDocToDBWidgetSupport::getPageToPlanMap() const
{
    IinKOVALogicDocCmd* command = docCommand();
    if (!command)
        return {};
    const IinKOVALogicDocCmd::PageToPlanMap plans = command->getPageToPlanMap();
    return std::map<int, std::wstring>(plans.begin(), plans.end());
}

void inKOVASaveDocToDBWidgetSupport::clearDataChoice()
{
    fChoices.clear();
}

int inKOVASaveDocToDBWidgetSupport::addDataChoice(DataChoice choice)
{
    // The length before adding is the index the new entry will get: with 2 entries present, the
    // third gets position 2.
    const int position = fChoices.getLength();
    if (const char16_t* key = sds::choiceKey(choice)) {
        const std::u16string text = host::Session::current().translate(key);
        fChoices.addString(std::wstring(text.begin(), text.end()));
    }
    return position;
}

void inKOVASaveDocToDBWidgetSupport::selectDataChoice(int position)
{
    fChoices.select(position, false);
}

void inKOVASaveDocToDBWidgetSupport::showStructureObject(const std::vector<goxObjectDetail>& path)
{
    fTree.showObject(path);
}

bool inKOVASaveDocToDBWidgetSupport::isValidChoiceOption(DataChoice choice) const
{
    // Here the base class's rules are not consulted at all.
    if (inKOVAUIUtils::isUnderInCopy())
        return choice == goxKOVADocDataHolder::PAGE_DATA;
    return goxSaveDocToDBWidgetSupport::isValidChoiceOption(choice);
}

bool inKOVASaveDocToDBWidgetSupport::isDocumentOpen() const
{
    return fDocument != nullptr;
}

goxSaveDocToDBWidgetSupport::DataChoice inKOVASaveDocToDBWidgetSupport::getDataChoice() const
{
    // The base class's overload turns the list position into a choice. This override would hide
    // it, which is why the header brings it back with a using declaration.
    return getDataChoice(fChoices.getSelection());
}

goxSaveDocToDBWidgetSupport::LayerVersionUsage inKOVASaveDocToDBWidgetSupport::getLayerVersionUsage(bool* fetched) const
{
    // Set before the first return, so a caller also sees false when there is no document or no
    // logic. An empty usage with true means nothing is used; with false it means the usage is
    // unknown.
    if (fetched)
        *fetched = false;
    IinKOVALogicDocCmd* command = docCommand();
    if (!command)
        return {};
    bool ok = false;
    LayerVersionUsage usage = command->getLayerVersionUsage(&ok);
    if (fetched)
        *fetched = ok;
    if (!ok) {
        if (!fLookupFailureTold)
            goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVADoc2DBVersionLookupFailedKey", goxLog::error);
        // The method is const, so the flag is mutable. It holds back further alerts until
        // setContext resets it, while each failed call still returns an empty usage.
        fLookupFailureTold = true;
        return {};
    }
    return usage;
}

void inKOVASaveDocToDBWidgetSupport::getTemplateSizes(goxKOVADocDataHolder& holder) const
{
    if (IinKOVALogicDocCmd* command = docCommand())
        command->getTemplateSizes(holder);
}

void inKOVASaveDocToDBWidgetSupport::refreshPagePlanState()
{
    // Cleared before any return, so the states of an earlier selection cannot end up in a later
    // save.
    sPagePlanStates.clear();
    const goxIntPath path = getTreeFirstSelection();
    goxTreeModel& model = goxTreeModel::it();
    // The path is empty when no node or several are selected. The model is asked as well, because
    // getNodeData needs a path that it still holds.
    if (path.empty() || !model.isValid(path))
        return;
    if (IinKOVALogicDocCmd* command = docCommand())
        sPagePlanStates = command->getPagePlanState(model.getNodeData(path).objectRef);
}

goxIntPath inKOVASaveDocToDBWidgetSupport::getTreeFirstSelection() const
{
    // Two selected nodes give the same empty path as none, so callers never act on an arbitrary
    // one of them.
    const std::vector<goxIntPath> selected = fTree.getSelectedNodes();
    return selected.size() == 1 ? selected.front() : goxIntPath();
}

bool inKOVASaveDocToDBWidgetSupport::performGOXSave(host::Database* document)
{
    if (!document)
        return false;
    if (!sDoSave)
        return true;
    IinKOVALogicDocCmd* logicDocCmd = IinKOVALogicDocCmd::query(document->GetRootRef());
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "docKOVACmd");
        return false;
    }
    // The recorded data is stored on the document before the transformation check and the save,
    // which both work through the same logic commands.
    logicDocCmd->setDocData(sDocDataHolder, false);
    // The kind being saved decides; a document never saved before has no level stored yet, and a
    // template saved for the first time is checked too.
    const DataChoice saved = sDataChoice != goxKOVADocDataHolder::NO_CHOICE ? sDataChoice : sDocDataHolder.dataLevel;
    // With NO_CHOICE and a stored level of PAGE_TEMPLATE the check runs. With PAGE_DATA chosen it
    // does not, whatever level is stored.
    if (sds::isTemplateChoice(saved))
        sds::checkTransformations(document, *logicDocCmd);
    // The recorded choice is passed on as it is, NO_CHOICE included; the fallback to the stored
    // level serves only the check above.
    return logicDocCmd->saveToKOVADB(sDataChoice, sParentRef, goxUIDBFacade::it()->getCurrentVersion().contextID,
                                     sCloseAndDelete, sPagePlanStates);
}
