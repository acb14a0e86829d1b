#pragma once
// A document's hyperlinks (interface 0x13501 on the document): the base key (the highest key in
// use; new keys count up from it), the hyperlinks with their source text ranges and the
// destinations they lead to. Text edits move the source ranges along.
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/HostIDs.h"

namespace host {

struct HyperlinkDestination {
    std::u16string name;
    int32_t key = 0;
    std::u16string url;
    bool hidden = false;
    friend bool operator==(const HyperlinkDestination&, const HyperlinkDestination&) = default;
};

struct Hyperlink {
    std::u16string name;
    int32_t key = 0;
    UID story = kInvalidUID;
    int32_t start = 0;
    int32_t length = 0;
    int32_t destinationKey = 0;
    friend bool operator==(const Hyperlink&, const Hyperlink&) = default;
};

class HyperlinkTable : public ComponentOf<HyperlinkTable, IID_IHYPERLINKTABLE> {
public:
    int32_t baseKey = 0;
    std::vector<Hyperlink> hyperlinks;
    std::vector<HyperlinkDestination> destinations;

    // The key a new hyperlink or destination may take after `count` others taken now.
    int32_t GetUniqueKey(int32_t count = 1) const { return baseKey + count; }
    void useKey(int32_t key) { baseKey = std::max(baseKey, key); }
    const HyperlinkDestination* destination(int32_t key) const;
    // Moves the source ranges of a story's hyperlinks after an edit: `removed` characters taken
    // away and `inserted` put in at the position.
    void textChanged(UID story, int32_t position, int32_t removed, int32_t inserted);
    void storyDeleted(UID story);

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const HyperlinkTable&, const HyperlinkTable&) = default;
};

} // namespace host
