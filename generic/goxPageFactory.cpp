/*
 * Connects generic code to the host through one replaceable implementation pointer. The static
 * functions read that pointer at each call and pass their arguments on, or answer with an empty
 * pointer, an unset ID or false when it is null. The virtual defaults give the same empty answers,
 * so a caller can't tell a missing implementation from one that lacks the operation, and has to
 * check the result in both cases. The host therefore has to call install before generic code can
 * get any objects from here.
 */
#include "goxPageFactory.h"

#include "goxDocument.h"
#include "goxKOVATextIterator.h"
#include "goxPageItem.h"
#include "goxPageItemAssetNew.h"
#include "goxPageItemIterator.h"
#include "goxPageItemTextNew.h"

namespace {

// Returns a reference to the pointer itself, so install can assign through it while the other
// functions just read it.
goxPageFactory::Implementation*& current()
{
    // Being a local static that starts as null, it can be used even while other files' globals are
    // still being constructed.
    static goxPageFactory::Implementation* implementation = nullptr;
    return implementation;
}

}  // namespace

// The defaults from here on let an implementation override just the operations it supports;
// createProgressBar is the exception, being pure virtual. Returning these owning pointers needs
// the full class definitions, which is why the headers are included above although nothing else is
// used from them.
std::unique_ptr<goxPageItemIterator> goxPageFactory::Implementation::createPageItemIterator(const goxPageItemFilter&,
                                                                                            goxDocument*)
{
    return nullptr;
}

std::unique_ptr<goxPageItemIterator> goxPageFactory::Implementation::createPageItemIterator(const goxPageItemFilter&,
                                                                                            goxPageItem*)
{
    return nullptr;
}

std::unique_ptr<goxPageItemIterator> goxPageFactory::Implementation::createChildIterator(const goxPageItemFilter&,
                                                                                         goxPageItem*)
{
    return nullptr;
}

// Returns a default-constructed ID by value, so a caller has no null to test and must check the ID
// itself.
goxPageItemIDData goxPageFactory::Implementation::getPageItemIDData(const goxPageItem&)
{
    return goxPageItemIDData();
}

std::unique_ptr<goxPageItem> goxPageFactory::Implementation::getPageItem(const goxPageItemIDData&, int)
{
    return nullptr;
}

std::unique_ptr<goxDocument> goxPageFactory::Implementation::getDocument(goxPageItem*)
{
    return nullptr;
}

std::unique_ptr<goxKOVATextIterator> goxPageFactory::Implementation::createKOVATextIterator(goxPageItemTextHelper*)
{
    return nullptr;
}

std::unique_ptr<goxPageItemAssetNew> goxPageFactory::Implementation::createAssetPageItem()
{
    return nullptr;
}

std::unique_ptr<goxPageItemTextNew> goxPageFactory::Implementation::createTextPageItem()
{
    return nullptr;
}

std::unique_ptr<goxPageItem> goxPageFactory::Implementation::findPageItemAt(goxDocument*, const goxLocation&,
                                                                            const goxPageItemFilter&,
                                                                            const std::wstring&)
{
    return nullptr;
}

// Without an override no ID counts as existing, even one that was obtained earlier.
bool goxPageFactory::Implementation::exists(const goxPageItemIDData&)
{
    return false;
}

std::unique_ptr<goxDocument> goxPageFactory::Implementation::openDocument(const std::wstring&, bool)
{
    return nullptr;
}

std::unique_ptr<goxPageItem> goxPageFactory::Implementation::getPageItem(goxDocument&, const std::wstring&)
{
    return nullptr;
}

std::unique_ptr<goxKOVACommandSequence> goxPageFactory::Implementation::createCommandSequence(const std::wstring&,
                                                                                             bool)
{
    return nullptr;
}

// Nothing is deleted here: the previous implementation goes back to the caller, who can reinstall
// it later. For example, starting from none, install(A) returns null, install(B) then returns A,
// and a final install(A) restores A and returns B.
goxPageFactory::Implementation* goxPageFactory::install(Implementation* implementation)
{
    Implementation* before = current();
    current() = implementation;
    return before;
}

// Null here means that the functions below give their empty answers.
goxPageFactory::Implementation* goxPageFactory::installed()
{
    return current();
}

std::unique_ptr<goxKOVAProgressBar> goxPageFactory::createProgressBar(const std::wstring& title)
{
    // The pointer is tested at each call, so a function can be called before install or after an
    // uninstall without dereferencing null.
    return current() ? current()->createProgressBar(title) : nullptr;
}

std::unique_ptr<goxPageItemIterator> goxPageFactory::createPageItemIterator(const goxPageItemFilter& filter,
                                                                            goxDocument* document)
{
    return current() ? current()->createPageItemIterator(filter, document) : nullptr;
}

std::unique_ptr<goxPageItemIterator> goxPageFactory::createPageItemIterator(const goxPageItemFilter& filter,
                                                                            goxPageItem* item)
{
    // The overload is chosen by the type of the second argument, so a bare nullptr would be
    // ambiguous between document and item. The item is passed on unchecked, so a null one reaches
    // the implementation.
    return current() ? current()->createPageItemIterator(filter, item) : nullptr;
}

std::unique_ptr<goxPageItemIterator> goxPageFactory::createChildIterator(const goxPageItemFilter& filter,
                                                                         goxPageItem* item)
{
    return current() ? current()->createChildIterator(filter, item) : nullptr;
}

goxPageItemIDData goxPageFactory::getPageItemIDData(const goxPageItem& item)
{
    return current() ? current()->getPageItemIDData(item) : goxPageItemIDData();
}

goxPageItemIDData goxPageFactory::getPageItemIDData(const std::unique_ptr<goxPageItem>& item)
{
    // Dereferences only a filled pointer, then goes through the reference overload, which deals
    // with a missing implementation. The result of getPageItem can thus be passed straight in,
    // even when it is empty.
    return item ? getPageItemIDData(*item) : goxPageItemIDData();
}

std::unique_ptr<goxPageItem> goxPageFactory::getPageItem(const goxPageItemIDData& id, int unused)
{
    // The int is still passed on, because the virtual function has it in its signature and an
    // override receives it.
    return current() ? current()->getPageItem(id, unused) : nullptr;
}

std::unique_ptr<goxDocument> goxPageFactory::getDocument(goxPageItem* item)
{
    return current() ? current()->getDocument(item) : nullptr;
}

std::unique_ptr<goxKOVATextIterator> goxPageFactory::createKOVATextIterator(goxPageItemTextHelper* helper)
{
    // The helper is checked here as well, so an implementation called through this function never
    // receives a null helper.
    return current() && helper ? current()->createKOVATextIterator(helper) : nullptr;
}

std::unique_ptr<goxPageItemAssetNew> goxPageFactory::createAssetPageItem()
{
    return current() ? current()->createAssetPageItem() : nullptr;
}

std::unique_ptr<goxPageItemTextNew> goxPageFactory::createTextPageItem()
{
    return current() ? current()->createTextPageItem() : nullptr;
}

std::unique_ptr<goxPageItem> goxPageFactory::findPageItemAt(goxDocument& document, const goxLocation& location,
                                                            const goxPageItemFilter& filter, const std::wstring& layer)
{
    // The public function takes a reference while the virtual one takes a pointer, so the document
    // an implementation gets from here is not null.
    return current() ? current()->findPageItemAt(&document, location, filter, layer) : nullptr;
}

bool goxPageFactory::exists(const goxPageItemIDData& id)
{
    return current() ? current()->exists(id) : false;
}

std::unique_ptr<goxDocument> goxPageFactory::openDocument(const std::wstring& path, bool noWindow)
{
    return current() ? current()->openDocument(path, noWindow) : nullptr;
}

std::unique_ptr<goxPageItem> goxPageFactory::getPageItem(goxDocument& document, const std::wstring& uidText)
{
    // The text goes to the implementation unparsed; turning it into a UID is left to the override.
    return current() ? current()->getPageItem(document, uidText) : nullptr;
}

std::unique_ptr<goxKOVACommandSequence> goxPageFactory::createCommandSequence(const std::wstring& key, bool abortable)
{
    // The caller owns the returned sequence and decides by its lifetime how long it stays open, so
    // the result must be kept in a variable: a discarded one is destroyed at the end of the
    // statement.
    return current() ? current()->createCommandSequence(key, abortable) : nullptr;
}
