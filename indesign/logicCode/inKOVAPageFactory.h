#pragma once
// The host layer's answers to goxPageFactory: the objects generic code needs but only the host
// layer can make. Stateless; installed when the logic plug-in starts. Every object handed out
// belongs to the caller; iterators keep a reference to the caller's filter.
#include "goxPageFactory.h"

class inKOVAPageFactory final : public goxPageFactory::Implementation {
public:
    // The process-wide instance that start-up installs.
    static inKOVAPageFactory& instance();

    // A new inKOVAProgressBar with that title.
    std::unique_ptr<goxKOVAProgressBar> createProgressBar(const std::wstring& title) override;
    // The document's items; an absent document gives an iterator over no document, a document
    // whose helper is no host document helper gives none.
    std::unique_ptr<goxPageItemIterator> createPageItemIterator(const goxPageItemFilter& filter,
                                                                goxDocument* document) override;
    // The items of the document that holds the item; none for an item without host helper.
    std::unique_ptr<goxPageItemIterator> createPageItemIterator(const goxPageItemFilter& filter,
                                                                goxPageItem* item) override;
    // A group's members, or the tables and inline items of a text frame; none for other items.
    std::unique_ptr<goxPageItemIterator> createChildIterator(const goxPageItemFilter& filter,
                                                             goxPageItem* item) override;
    goxPageItemIDData getPageItemIDData(const goxPageItem& item) override;
    std::unique_ptr<goxPageItem> getPageItem(const goxPageItemIDData& id, int unused) override;
    // A new document over the document that holds the item; none without item or host helper.
    std::unique_ptr<goxDocument> getDocument(goxPageItem* item) override;
    // A new inKOVATextIterator over the helper's story.
    std::unique_ptr<goxKOVATextIterator> createKOVATextIterator(goxPageItemTextHelper* helper) override;
    // A text page item whose frame the host's new-frame helper makes.
    std::unique_ptr<goxPageItemTextNew> createTextPageItem() override;
    std::unique_ptr<goxPageItem> findPageItemAt(goxDocument* document, const goxLocation& location,
                                                const goxPageItemFilter& filter, const std::wstring& layer) override;
    bool exists(const goxPageItemIDData& id) override;
    std::unique_ptr<goxDocument> openDocument(const std::wstring& path, bool noWindow) override;
    std::unique_ptr<goxPageItem> getPageItem(goxDocument& document, const std::wstring& uidText) override;
    // A new goxPageItemAssetNew over a new inKOVAPageItemAssetNewHelper with nothing set yet.
    std::unique_ptr<goxPageItemAssetNew> createAssetPageItem() override;
    // A new inKOVACommandSequence named by the key.
    std::unique_ptr<goxKOVACommandSequence> createCommandSequence(const std::wstring& key, bool abortable) override;
};
