#pragma once
// Makes the host objects that generic code needs but cannot create itself. Every operation
// forwards to the one installed implementation (the host layer installs it when the plug-in
// starts) and answers empty while none is installed.
#include <memory>
#include <string>

#include "goxKOVACommandSequence.h"
#include "goxKOVAProgressBar.h"
#include "goxPageItemIDData.h"

class goxDocument;
class goxLocation;
class goxKOVATextIterator;
class goxPageItem;
class goxPageItemAssetNew;
class goxPageItemTextNew;
class goxPageItemTextHelper;
class goxPageItemFilter;
class goxPageItemIterator;

class goxPageFactory {
public:
    // The host's side. The page item operations answer empty unless an implementation replaces them.
    class Implementation {
    public:
        virtual ~Implementation() = default;
        virtual std::unique_ptr<goxKOVAProgressBar> createProgressBar(const std::wstring& title) = 0;
        virtual std::unique_ptr<goxPageItemIterator> createPageItemIterator(const goxPageItemFilter& filter,
                                                                            goxDocument* document);
        virtual std::unique_ptr<goxPageItemIterator> createPageItemIterator(const goxPageItemFilter& filter,
                                                                            goxPageItem* item);
        virtual std::unique_ptr<goxPageItemIterator> createChildIterator(const goxPageItemFilter& filter,
                                                                         goxPageItem* item);
        virtual goxPageItemIDData getPageItemIDData(const goxPageItem& item);
        virtual std::unique_ptr<goxPageItem> getPageItem(const goxPageItemIDData& id, int unused);
        virtual std::unique_ptr<goxDocument> getDocument(goxPageItem* item);
        virtual std::unique_ptr<goxKOVATextIterator> createKOVATextIterator(goxPageItemTextHelper* helper);
        virtual std::unique_ptr<goxPageItemAssetNew> createAssetPageItem();
        virtual std::unique_ptr<goxPageItemTextNew> createTextPageItem();
        virtual std::unique_ptr<goxPageItem> findPageItemAt(goxDocument* document, const goxLocation& location,
                                                            const goxPageItemFilter& filter, const std::wstring& layer);
        virtual bool exists(const goxPageItemIDData& id);
        virtual std::unique_ptr<goxDocument> openDocument(const std::wstring& path, bool noWindow);
        virtual std::unique_ptr<goxPageItem> getPageItem(goxDocument& document, const std::wstring& uidText);
        virtual std::unique_ptr<goxKOVACommandSequence> createCommandSequence(const std::wstring& key, bool abortable);
    };

    // Installs the implementation (borrowed: it must outlive its installation); null uninstalls.
    // Returns the one installed before.
    static Implementation* install(Implementation* implementation);
    static Implementation* installed();

    // A cancellable bar (range 0 to 100) titled `title`, shown until the caller deletes it; null
    // when no implementation is installed.
    static std::unique_ptr<goxKOVAProgressBar> createProgressBar(const std::wstring& title);

    // The frames of the document that pass the filter (nothing for a document without host); the
    // iterator keeps its own copy of the filter.
    static std::unique_ptr<goxPageItemIterator> createPageItemIterator(const goxPageItemFilter& filter,
                                                                       goxDocument* document);
    // The frames of the document that holds the item.
    static std::unique_ptr<goxPageItemIterator> createPageItemIterator(const goxPageItemFilter& filter,
                                                                       goxPageItem* item);
    // The item's children (group members, or the tables and inline items of a text frame).
    static std::unique_ptr<goxPageItemIterator> createChildIterator(const goxPageItemFilter& filter,
                                                                    goxPageItem* item);
    // The ID of the item's frame; unset for an empty pointer.
    static goxPageItemIDData getPageItemIDData(const goxPageItem& item);
    static goxPageItemIDData getPageItemIDData(const std::unique_ptr<goxPageItem>& item);
    // A new page item of the frame's kind, the same as an iterator yields for that frame (the
    // section part index relies on it); empty when the ID is unset or names nothing. The int is
    // not used (callers pass -1).
    static std::unique_ptr<goxPageItem> getPageItem(const goxPageItemIDData& id, int unused);
    // A new document (with its host helper) for the document that holds the item; empty when none.
    static std::unique_ptr<goxDocument> getDocument(goxPageItem* item);
    // A new tag iterator over the helper's story, standing at the start of the helper's text;
    // empty for a null helper.
    static std::unique_ptr<goxKOVATextIterator> createKOVATextIterator(goxPageItemTextHelper* helper);
    // A new image page item whose frame is still to be made, over the host's creator; empty
    // when no implementation makes one.
    static std::unique_ptr<goxPageItemAssetNew> createAssetPageItem();
    // A new text page item whose frame is still to be made, over the host's creator; empty when
    // no implementation makes one.
    static std::unique_ptr<goxPageItemTextNew> createTextPageItem();
    // The first frame of the document, in document order, that passes the filter, contains the
    // location and, for a non-empty layer name, lies on that layer; empty when none.
    static std::unique_ptr<goxPageItem> findPageItemAt(goxDocument& document, const goxLocation& location,
                                                       const goxPageItemFilter& filter, const std::wstring& layer);
    // Whether the ID names an object that still exists (the object is not loaded); false when
    // unset or when no implementation is installed.
    static bool exists(const goxPageItemIDData& id);
    // The one document opened from the file, without a window when noWindow is set; empty when it
    // cannot be opened.
    static std::unique_ptr<goxDocument> openDocument(const std::wstring& path, bool noWindow);
    // The page item of the document whose UID the text gives in decimal digits (blanks before them
    // skipped, anything after them ignored; no digits read as UID 0); empty when it names none.
    static std::unique_ptr<goxPageItem> getPageItem(goxDocument& document, const std::wstring& uidText);
    // A new command sequence named by the string key, open until the caller deletes it; an
    // abortable one is undone unless ended normally. Empty when no implementation makes one.
    static std::unique_ptr<goxKOVACommandSequence> createCommandSequence(const std::wstring& key, bool abortable);
};
