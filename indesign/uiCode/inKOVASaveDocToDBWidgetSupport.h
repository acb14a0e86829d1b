#pragma once
// The host half of the save-to-server widgets: the data choices in a drop-down list of the save
// dialog, the structure object in its structure tree, and the document's data asked of its logic
// (stored data, layer version usage, page items, page plans, template sizes, plan states). It also
// carries out the save the dialog recorded (`performGOXSave`): the data stored on the document,
// template saves checked for transformations the server no longer knows, then the save.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxSaveDocToDBWidgetSupport.h"

class IinKOVALogicDocCmd;
class inKOVADropDownListWidget;
class inKOVAStructureTreeWidget;
namespace host {
class Database;
struct ActiveContext;
}

class inKOVASaveDocToDBWidgetSupport : public goxSaveDocToDBWidgetSupport {
public:
    // Both widgets are borrowed (the dialog controller's); the first instance made while none is
    // registered becomes `sInstance` until it goes.
    inKOVASaveDocToDBWidgetSupport(inKOVADropDownListWidget& choices, inKOVAStructureTreeWidget& tree);
    virtual ~inKOVASaveDocToDBWidgetSupport();
    inKOVASaveDocToDBWidgetSupport(const inKOVASaveDocToDBWidgetSupport&) = delete;
    inKOVASaveDocToDBWidgetSupport& operator=(const inKOVASaveDocToDBWidgetSupport&) = delete;

    const goxKOVADocDataHolder& getKOVADocDataHolder() const override;
    std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> getPageItemDataHolders() const override;
    std::map<int, std::wstring> getPageToPlanMap() const override;
    void clearDataChoice() override;
    int addDataChoice(DataChoice choice) override;
    void selectDataChoice(int position) override;
    void showStructureObject(const std::vector<goxObjectDetail>& path) override;
    // Under the text-editing edition only page data.
    bool isValidChoiceOption(DataChoice choice) const override;
    bool isDocumentOpen() const override;
    using goxSaveDocToDBWidgetSupport::getDataChoice;
    DataChoice getDataChoice() const override;
    // A failed lookup is told once per document set (one alert) and gives no usage.
    LayerVersionUsage getLayerVersionUsage(bool* fetched) const override;
    void getTemplateSizes(goxKOVADocDataHolder& holder) const override;
    // The plan states of the one selected structure object; none unless exactly one is selected.
    void refreshPagePlanState() override;
    goxIntPath getTreeFirstSelection() const override;

    // The context's document (none for a null context or one without a document).
    void setContext(host::ActiveContext* context);
    host::Database* getDocument() const { return fDocument; }

    // The save recorded by the dialog: false without a document or its logic (or when the save
    // fails); true and nothing done when no save was requested.
    static bool performGOXSave(host::Database* document);

    static inKOVASaveDocToDBWidgetSupport* sInstance;

private:
    // The document's logic commands; null (after the assertion "docKOVACmd") without them.
    IinKOVALogicDocCmd* docCommand() const;
    host::Database* fDocument = nullptr;
    inKOVADropDownListWidget& fChoices;
    inKOVAStructureTreeWidget& fTree;
    mutable bool fLookupFailureTold = false;
};
