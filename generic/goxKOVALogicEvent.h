#pragma once
// The one process-wide hub of layout events. A raiser stores its context here, the hub notifies
// its observers (in the Subject's order), then runs the event handler scripts through the host,
// then the raiser resets what it stored. While an event runs, observers and scripts read its
// context through the accessors and exchange named values through getValue and setValue. The
// hub's recursive lock is held for the whole of every event.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Subject.h"
#include "goxObjectDetail.h"
#include "goxPageItemIDData.h"
#include "goxVersionDetail.h"

namespace host {
class UIDRef;
}

class goxDocument;
class goxFilteredTable;
class goxObjectWriteDetail;
class goxPageItem;
class goxPlaceData;
class goxPlaceHandler;
class goxTable;
class goxTemplateItem;

class goxKOVALogicEvent : public Subject {
public:
    enum Event : int32_t {
        kNoEvent = 0,
        kAfterAddPage = 1,
        kAfterAutopage = 2,
        kAfterMount = 3,
        kAfterMountAdjust = 4,
        kAfterMountPlan = 5,
        kAfterMountPlanCell = 6,
        kBeforeAddPage = 7,
        kBeforeMount = 8,
        kBeforeMountAdjust = 9,
        kBeforeMountPlan = 10,
        kBeforeMountPlanCell = 11,
        kCompletedMountItems = 12,
        kBeforeDocumentWrite = 13,
        kBeforeRelocateMountItems = 14,
        kAfterRelocateMountItems = 15,
        kSplitMountedItem = 16,
        kSplitRemainderItem = 17,
        kBeforeUnmount = 18,
        kBeforeInsertPages = 19,
        kAfterInsertPages = 20,
        kBeforeParagraphStyleCreation = 21,
        kAfterParagraphStyleCreation = 22,
        kBeforePagePickup = 23,
        kAfterPagePickup = 24,
        kBeforeLayoutPickup = 25,
        kAfterLayoutPickup = 26,
        kNotifyItemPickup = 27,
        kAfterApplyToTemplate = 28,
        kBeforeTableMount = 29,
        kPerformTableMountPlugin = 30,
        kBeforeApplyToTemplate = 31,
        kCustomEvent = 32,
        kStartApplyToTemplate = 33,
        kAfterColumnBalancing = 34,
        kBeforeCopyTemplateToDestination = 35,
        kAfterCopyTemplateToDestination = 36,
        kAfterSetRowData = 37
    };

    // Answers or takes named values for the scripts ahead of the hub's own names. The hub
    // neither owns nor deletes a handler.
    class ValueHandler {
    public:
        // Whether this handler answers the name, and the value.
        virtual std::pair<bool, std::wstring> getValue(const std::wstring& name) const = 0;
        // 0 not this handler's name, 1 taken, 2 refused.
        virtual int setValue(const std::wstring& name, const std::wstring& value);

    protected:
        ~ValueHandler() = default;
    };

    // The host's side of the hub: the document reference of a document, the event handler
    // scripts and the host's own values. The host layer installs it; tests install doubles.
    class Platform {
    public:
        virtual ~Platform() = default;
        // The host reference of the document's host document; unset when it has none.
        virtual goxPageItemIDData getDocumentRef(const goxDocument& document) = 0;
        // Runs the event handler scripts for the hub's current event.
        virtual void raisePlatformEvent(goxKOVALogicEvent& hub) = 0;
        virtual bool getPlatformValue(const goxKOVALogicEvent& hub, const std::wstring& name, std::wstring& value) = 0;
        virtual bool setPlatformValue(goxKOVALogicEvent& hub, const std::wstring& name, const std::wstring& value) = 0;
        // The host document of the running event, as a reference; unset when none.
        virtual goxPageItemIDData getDocument(const goxKOVALogicEvent& hub) const = 0;
    };

    // Script value names.
    static const std::wstring EVENT;
    static const std::wstring HANDLER;
    static const std::wstring MOUNT_X;
    static const std::wstring MOUNT_Y;
    static const std::wstring OBJECT_BASETYPE;
    static const std::wstring OBJECT_ID;
    static const std::wstring OBJECT_TYPE;
    static const std::wstring VERSION;
    static const std::wstring PAGEID;
    static const std::wstring PARAGRAPH_STYLE_NAME;
    static const std::wstring PICKUP_ITEM_STATE;
    static const std::wstring RETRIGGER_EVENT;
    static const std::wstring TABLE_PLUGIN_XML;
    static const std::wstring TABLE_PLUGIN_DATA;
    static const std::wstring ROW_NUMBER;

    static goxKOVALogicEvent& it();
    ~goxKOVALogicEvent() override;

    // Installs the host's side (borrowed; null uninstalls); returns the one before. Without one,
    // no scripts run and the host answers no names.
    static Platform* installPlatform(Platform* platform);

    // The raisers.
    void afterAddPage(const host::UIDRef& document);
    void afterAutopage(const goxDocument& document, int page);
    void afterMount(goxPlaceData& placeData, const goxDocument& document, goxPlaceHandler* handler);
    void afterMountAdjust(std::vector<goxTemplateItem*>& items);
    void afterMountPlan(const goxDocument& document, const goxObjectDetail& plan);
    void afterMountPlanCell(const goxDocument& document, const goxObjectDetail& cell);
    void beforeAddPage(const host::UIDRef& document);
    void beforeMount(goxPlaceData& placeData, const goxDocument& document);
    void beforeMountAdjust(std::vector<goxTemplateItem*>& items);
    void beforeMountPlan(const goxDocument& document, const goxObjectDetail& plan);
    void beforeMountPlanCell(const goxDocument& document, const goxObjectDetail& cell);
    void completedMountItems(std::vector<goxTemplateItem*>& items, goxPlaceHandler* handler);
    void beforeDocumentWrite(const goxDocument& document, goxObjectWriteDetail* writeDetail);
    void beforeRelocateMountItems(std::vector<goxTemplateItem*>& items, goxPlaceHandler* handler);
    void afterRelocateMountItems(std::vector<goxTemplateItem*>& items, goxPlaceHandler* handler);
    void splitMountedItem(goxPageItem* item);
    void splitRemainderItem(goxPageItem* item);
    void beforeUnmount(const goxDocument& document, int page);
    void beforeInsertPages(const host::UIDRef& document);
    void afterInsertPages(const host::UIDRef& document);
    void beforeParagraphStyleCreation(const host::UIDRef& document, const std::wstring& styleName);
    void afterParagraphStyleCreation(const host::UIDRef& document, const std::wstring& styleName);
    void beforePagePickup(const goxDocument& document, goxPlaceData& placeData, goxPlaceHandler* handler);
    void afterPagePickup(const goxDocument& document, goxPlaceData& placeData);
    void beforeLayoutPickup(const goxDocument& document, goxPlaceData& placeData, goxPlaceHandler* handler);
    void afterLayoutPickup(const goxDocument& document, goxPlaceData& placeData);
    void notifyItemPickup(goxPlaceHandler* handler, goxPageItem* item, bool& pickup);
    void afterApplyToTemplate(std::vector<goxTemplateItem*>& items, goxPlaceHandler* handler);
    // Raised with a filtered copy of the table; only the copy's script mount plug-in flag is
    // handed back into the table.
    void beforeTableMount(goxTable& table);
    void performTableMountPlugin(goxPageItem* item, goxFilteredTable& table);
    void beforeApplyToTemplate(goxPlaceData& placeData, std::vector<goxTemplateItem*>& items,
                               goxPlaceHandler* handler);
    void customEvent(const goxDocument& document, const std::wstring& name);
    void startApplyToTemplate(goxPlaceData& placeData, std::vector<goxTemplateItem*>& items,
                              goxPlaceHandler* handler);
    void afterColumnBalancing(const goxDocument& document, goxPlaceData& placeData);
    void beforeCopyTemplateToDestination(goxPlaceData& placeData, goxPlaceHandler* handler);
    void afterCopyTemplateToDestination(goxPlaceData& placeData, goxPlaceHandler* handler);
    void afterSetRowData(goxPageItem* item, unsigned long row);
    void raisePlanEvent(Event id, const goxDocument& document, const goxObjectDetail& detail);

    // Accessors for observers and scripts while an event runs (no lock taken).
    goxPageItem* getPageItem() const { return fPageItem; }
    goxPlaceData* getPlaceData() const { return fPlaceData; }
    std::vector<goxTemplateItem*>* getItemList() { return fTemplateItems; }
    const std::vector<goxTemplateItem*>* getItemList() const { return fTemplateItems; }
    goxPlaceHandler* getPlaceHandler() const { return fPlaceHandler; }
    Event getEvent() const { return fCurrentEvent; }
    bool getRetriggerEvent() const { return fRetriggerEvent; }
    goxObjectWriteDetail* getWriteDetail() const { return fWriteDetail; }
    const goxObjectDetail& getPlanDetail() const { return fPlanDetail; }
    int getPage() const { return fPage; }
    const goxPageItemIDData& getDocumentRef() const { return fDocumentRef; }
    const std::vector<std::wstring>& getEventHandlers() const { return fHandlerFileNames; }

    // The name of an event; 32 gives the last custom name; unknown ids give the empty string.
    std::wstring getEventName(Event id) const;
    // The version detail of the running event's place data; empty without place data.
    // `fetched`, when given, becomes false when the version's details could not be looked up.
    goxVersionDetail getVersionDetail(bool* fetched = nullptr) const;

    void addValueHandler(ValueHandler* handler);
    void removeValueHandler(ValueHandler* handler);
    void setEventHandlers(const std::vector<std::wstring>& names);

    // Named values for the scripts (see the names above and the "attribute:", "objSetAttrVal",
    // "templateID", "processID" and "/restapi/" forms).
    std::wstring getValue(const std::wstring& name) const;
    bool setValue(const std::wstring& name, const std::wstring& value);

    // The host hooks.
    void setPlatformDocumentRef(const goxDocument* document);
    void raisePlatformEvent();
    bool getPlatformValue(const std::wstring& name, std::wstring& value) const;
    bool setPlatformValue(const std::wstring& name, const std::wstring& value);
    goxPageItemIDData getDocument() const;

private:
    goxKOVALogicEvent();
    void raiseEvent(Event id);
    std::wstring getAttributeValue(const std::wstring& attribute) const;
    std::wstring getPageID() const;
    std::wstring callRestAPI(const std::wstring& name) const;
    bool setWriteValue(const std::wstring& name, const std::wstring& value);

    std::vector<std::wstring> fHandlerFileNames;
    goxPageItemIDData fDocumentRef;
    goxPlaceData* fPlaceData = nullptr;
    std::vector<goxTemplateItem*>* fTemplateItems = nullptr;
    goxPageItem* fPageItem = nullptr;
    goxObjectDetail fPlanDetail;
    goxObjectWriteDetail* fWriteDetail = nullptr;
    Event fCurrentEvent = kNoEvent;
    goxPlaceHandler* fPlaceHandler = nullptr;
    int fPage = -1;
    std::wstring fParagraphStyleName;
    std::vector<ValueHandler*> fValueHandlers;
    bool fPickupItemState = false;
    std::map<Event, std::wstring> fEventNames;
    bool fRetriggerEvent = false;
    goxFilteredTable* fFilteredTable = nullptr;
    std::wstring fCustomEventName;
    unsigned long fRowNumber = 0;

    friend class EventScope;
};
