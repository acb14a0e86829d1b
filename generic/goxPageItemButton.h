#pragma once
// A host button: a group page item whose frame type chooses the button's own action. A URL
// button opens the value of a server attribute of the placed object, kept current by updates; a
// show-detail or hide-detail button switches the running tablet placement's detail view.
#include <memory>
#include <string>

#include "goxPageItemButtonHelper.h"
#include "goxPageItemGroup.h"

class goxPageItemButton : public goxPageItemGroup {
public:
    // Takes the three helpers over (null allowed).
    goxPageItemButton(goxPageItemHelper* itemHelper, goxPageItemGroupHelper* groupHelper,
                      goxPageItemButtonHelper* buttonHelper)
        : goxPageItemGroup(itemHelper, groupHelper), fButtonHelper(buttonHelper)
    {
    }
    // Deletes the button helper, then the group's helpers go.
    ~goxPageItemButton() override { fButtonHelper.reset(); }

    // Only the button's own attribute is asked for; the members' queries are not added.
    void getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool flag) override;
    // Refreshes the action when the options include the attribute; always true.
    bool update(const goxUpdateOptions& options) override;
    // Applies the group, then builds the action; 0 without a button helper.
    int applyToTemplate(const goxPlaceData& placeData, bool flag, ApplyCache& cache, unsigned long* count,
                        goxTemplateItem* item) override;
    // A button without attribute whose URL is an attribute ID in element form is bound to it.
    void addDBQueryTo(goxQueryHolder& query) override;
    using goxPageItemGroup::addDBQueryTo;
    goxFrameUpdateData getUpdateData(goxQueryHolder& query, bool inSection) override;
    using goxPageItemGroup::getUpdateData;
    // Exact comparison of the button's URL with the server value.
    bool compareFrameUpdateDataWithDB(const goxFrameUpdateData& frameData, goxFrameUpdateData::UpdateData& update,
                                      const goxFrameUpdateData::ObjectData& object, bool flag) const override;

    // (Re)builds the button's action from its frame data; needs the button helper.
    void addActions();

    goxPageItemButtonHelper* getButtonHelper() const { return fButtonHelper.get(); }

private:
    bool isBound() const;
    // The attribute value joined by ", ": the assets' text lines when it refers to assets.
    std::wstring serverValue() const;
    void addAttribTo(goxQueryHolder& query, const goxKOVAPageItemDataHolder& data) const;

    std::unique_ptr<goxPageItemButtonHelper> fButtonHelper;
};
