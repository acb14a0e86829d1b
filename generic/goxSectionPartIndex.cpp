#include "goxSectionPartIndex.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "AbstractSectionPartScanner.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemIterator.h"

namespace {

struct State {
    int passes = 0;
    int changes = 0;
    bool built = false;
    unsigned long walks = 0;
    // Every frame the walk yielded, to tell a frame the index has seen from a new one.
    std::set<goxPageItemIDData> walked;
    std::map<std::pair<int32_t, std::wstring>, std::vector<goxSectionPartIndex::Entry>> sections;

    void clear()
    {
        built = false;
        walked.clear();
        sections.clear();
    }
};

// The host is single-threaded: passes run on its main thread only.
State& state()
{
    static State instance;
    return instance;
}

void build(State& s, const goxPageItem* item)
{
    s.clear();
    ++s.walks;
    const goxPageItemFilter filter = AbstractSectionPartScanner::partFilter();
    std::unique_ptr<goxPageItemIterator> iterator =
        goxPageFactory::createPageItemIterator(filter, const_cast<goxPageItem*>(item));
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> part = iterator->get();
        if (!part)
            continue;
        goxPageItemIDData id = goxPageFactory::getPageItemIDData(*part);
        const goxKOVAPageItemDataHolder& data = part->getKOVAPageItemData();
        if (!data.attribID.getSourceRef().empty())
            s.sections[{data.sectionID, part->getLayerName()}].push_back({id, iterator->getPageIndex()});
        s.walked.insert(std::move(id));
    }
    s.built = true;
}

}  // namespace

goxSectionPartIndex::Pass::Pass()
{
    ++state().passes;
}

goxSectionPartIndex::Pass::~Pass()
{
    State& s = state();
    if (--s.passes == 0)
        s.clear();
}

goxSectionPartIndex::Change::Change()
{
    ++state().changes;
    drop();
}

goxSectionPartIndex::Change::~Change()
{
    --state().changes;
    drop();
}

void goxSectionPartIndex::drop()
{
    State& s = state();
    if (s.built)
        s.clear();
}

bool goxSectionPartIndex::find(const goxPageItem* item, int32_t sectionID, const std::wstring& layer,
                               std::vector<Entry>& entries)
{
    State& s = state();
    if (s.passes == 0 || s.changes > 0 || !item || !item->getHelper())
        return false;
    const goxPageItemIDData id = goxPageFactory::getPageItemIDData(*item);
    if (id == goxPageItemIDData())
        return false;
    if (!s.built || !s.walked.count(id)) {
        build(s, item);
        // A frame the walk does not yield (on a master spread, say) finds the same parts: it is
        // not to walk the document again on its next search.
        s.walked.insert(id);
    }
    const auto found = s.sections.find({sectionID, layer});
    if (found == s.sections.end())
        entries.clear();
    else
        entries = found->second;
    return true;
}

unsigned long goxSectionPartIndex::walks()
{
    return state().walks;
}
