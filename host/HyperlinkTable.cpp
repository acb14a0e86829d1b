/*
 * Holds a document's hyperlinks, each a source range in a story, and the destinations they refer
 * to by key. Text edits shift or shrink the ranges through textChanged, and deleting a story drops
 * its sources. write and read carry the whole table to and from JSON, with strings converted
 * between UTF-16 and UTF-8.
 */
#include "host/HyperlinkTable.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

// A linear search in which the first entry wins if keys repeat. The pointer refers into
// destinations, so it must not be kept across a read, which clears that list.
const HyperlinkDestination* HyperlinkTable::destination(int32_t key) const
{
    for (const HyperlinkDestination& destination : destinations)
        if (destination.key == key)
            return &destination;
    return nullptr;
}

// Treats an edit as a removal at position followed by an insertion at the same place. For a source
// from 5 to 10, position 3, removed 4 and inserted 2: the removal gives 3 to 6, the insertion 5 to
// 8, so the length falls from 5 to 3.
void HyperlinkTable::textChanged(UID story, int32_t position, int32_t removed, int32_t inserted)
{
    for (Hyperlink& link : hyperlinks) {
        if (link.story != story)
            continue;
        int32_t start = link.start;
        int32_t end = link.start + link.length;
        // Removal: the parts of the source inside the removed range go.
        const int32_t cut = position + removed;
        // An index up to position stays, one inside the removed range falls back to position, and
        // one at or after cut moves left by removed.
        auto moveBack = [&](int32_t index) { return index <= position ? index : index < cut ? position : index - removed; };
        start = moveBack(start);
        end = moveBack(end);
        // Insertion: text inserted inside a source belongs to it; at its start it comes before it.
        if (start >= position) {
            // A source whose text was removed completely also lands here; it stays in the list
            // with length 0.
            start += inserted;
            end += inserted;
        } else if (end > position) {
            // The strict comparison on end keeps text inserted exactly at a source's end outside
            // it. For a source from 5 to 10, inserting 2 at 7 moves the end to 12, while inserting
            // at 10 changes nothing.
            end += inserted;
        }
        link.start = start;
        link.length = std::max(0, end - start);
    }
}

void HyperlinkTable::storyDeleted(UID story)
{
    // Destinations stay, even when no remaining hyperlink refers to them.
    std::erase_if(hyperlinks, [story](const Hyperlink& link) { return link.story == story; });
}

void HyperlinkTable::write(nlohmann::json& out) const
{
    // Created as an array explicitly: a default json value is null, and read would refuse an empty
    // table saved that way.
    nlohmann::json links = nlohmann::json::array();
    for (const Hyperlink& link : hyperlinks)
        links.push_back({{"name", HostText::toUTF8(link.name)},
                         {"key", link.key},
                         {"story", link.story},
                         {"start", link.start},
                         {"length", link.length},
                         {"destinationKey", link.destinationKey}});
    nlohmann::json targets = nlohmann::json::array();
    for (const HyperlinkDestination& destination : destinations)
        targets.push_back({{"name", HostText::toUTF8(destination.name)},
                           {"key", destination.key},
                           {"url", HostText::toUTF8(destination.url)},
                           {"hidden", destination.hidden}});
    out = {{"baseKey", baseKey}, {"hyperlinks", std::move(links)}, {"destinations", std::move(targets)}};
}

namespace {

bool readInt(const nlohmann::json& in, const char* key, int32_t& out, std::string& error)
{
    double value = 0;
    if (!JsonFields::readNumber(in, key, value, error))
        return false;
    // The range tests must come before the cast, since converting a double outside int32_t's range
    // is undefined. 2.5 fails the last test because the cast gives 2.
    if (value < 0 || value > 0x7fffffff || value != static_cast<int32_t>(value)) {
        error = std::string("\"") + key + "\" must be a whole number from 0";
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

} // namespace

// Fills the table in place, so a false return can leave it partly replaced: baseKey is read before
// the lists are checked, and entries read before the failing one remain.
bool HyperlinkTable::read(const nlohmann::json& in, std::string& error)
{
    if (!readInt(in, "baseKey", baseKey, error))
        return false;
    hyperlinks.clear();
    destinations.clear();
    // The contains tests come first because operator[] on a const json object requires the key to
    // exist.
    if (!in.contains("hyperlinks") || !in["hyperlinks"].is_array() || !in.contains("destinations") ||
        !in["destinations"].is_array()) {
        error = "\"hyperlinks\" and \"destinations\" must be lists";
        return false;
    }
    // destinationKey is not matched against the destinations, which are read afterwards, so
    // destination() can return null for a loaded link.
    for (const nlohmann::json& entry : in["hyperlinks"]) {
        Hyperlink link;
        if (!JsonFields::readString(entry, "name", link.name, error) || !readInt(entry, "key", link.key, error) ||
            !JsonFields::readUID(entry, "story", link.story, error) || !readInt(entry, "start", link.start, error) ||
            !readInt(entry, "length", link.length, error) || !readInt(entry, "destinationKey", link.destinationKey, error))
            return false;
        hyperlinks.push_back(std::move(link));
    }
    for (const nlohmann::json& entry : in["destinations"]) {
        HyperlinkDestination destination;
        if (!JsonFields::readString(entry, "name", destination.name, error) || !readInt(entry, "key", destination.key, error) ||
            !JsonFields::readString(entry, "url", destination.url, error))
            return false;
        // A missing "hidden" counts as false.
        destination.hidden = entry.value("hidden", false) == true;
        destinations.push_back(std::move(destination));
    }
    return true;
}

} // namespace host
