/*
 * Keeps one process-wide list of named followers, ordered by rank, and passes the events of a
 * story's text to the callbacks they gave. A command asks check before its edit and reports with
 * changed after it. editStory is the other way in: it changes the text itself, then lets the
 * composition, the hyperlinks and the followers catch up, without asking check. The events all
 * walk the same list, so the rank order holds for each of them.
 */
#include "host/TextEditHooks.h"

#include <algorithm>
#include <vector>

#include "host/Database.h"
#include "host/HyperlinkTable.h"
#include "host/LayoutCommands.h"
#include "host/TextComposer.h"
#include "host/TextModel.h"

namespace host {

namespace {

struct Follower {
    std::string name;
    int rank = 0;
    TextEditHooks::Check check;
    TextEditHooks::Changed changed;
    TextEditHooks::Deleted deleted;
    TextEditHooks::Copied copied;
    TextEditHooks::RangeCopied rangeCopied;
    TextEditHooks::RangePasted rangePasted;
};

std::vector<Follower>& followers()
{
    // Built on the first call, so add also works while other static objects are still being
    // initialised.
    static std::vector<Follower> list;
    return list;
}

} // namespace

void TextEditHooks::add(const std::string& name, int rank, Check check, Changed changed, Deleted deleted, Copied copied,
                        RangeCopied rangeCopied, RangePasted rangePasted)
{
    for (const Follower& follower : followers())
        if (follower.name == name)
            return;
    // The first follower of higher rank marks the place, so equal ranks keep their order of
    // registration: rank 10 added to 10, 20 lands between the two. Inserting can move the vector's
    // elements, so a callback must not register a follower while one of the loops below is
    // running.
    auto at = std::find_if(followers().begin(), followers().end(), [rank](const Follower& f) { return f.rank > rank; });
    followers().insert(at, {name, rank, std::move(check), std::move(changed), std::move(deleted), std::move(copied),
                            std::move(rangeCopied), std::move(rangePasted)});
}

std::u16string TextEditHooks::check(const Database& db, UID story, int32_t position, int32_t removed,
                                    const std::u32string& inserted)
{
    for (const Follower& follower : followers())
        if (follower.check) {
            std::u16string refusal = follower.check(db, story, position, removed, inserted);
            // The first refusal ends the round and later followers are not asked, so a check
            // cannot count on seeing each edit.
            if (!refusal.empty())
                return refusal;
        }
    return {};
}

void TextEditHooks::changed(Database& db, UID story, int32_t position, int32_t removed, int32_t inserted,
                            const std::string& except)
{
    for (const Follower& follower : followers())
        if (follower.changed && follower.name != except)
            follower.changed(db, story, position, removed, inserted);
}

void TextEditHooks::storyDeleted(Database& db, UID story)
{
    for (const Follower& follower : followers())
        if (follower.deleted)
            follower.deleted(db, story);
}

} // namespace host

namespace host {

void TextEditHooks::storyCopied(Database& source, UID from, Database& target, UID to)
{
    for (const Follower& follower : followers())
        if (follower.copied)
            follower.copied(source, from, target, to);
}

void TextEditHooks::rangeCopied(const Database& db, UID story, int32_t position, int32_t length, TextCopy& copy)
{
    for (const Follower& follower : followers())
        if (follower.rangeCopied)
            follower.rangeCopied(db, story, position, length, copy);
}

void TextEditHooks::rangePasted(Database& db, UID story, int32_t position, const TextCopy& copy)
{
    for (const Follower& follower : followers())
        if (follower.rangePasted)
            follower.rangePasted(db, story, position, copy);
}

} // namespace host

namespace host {

namespace {

void edit(Database& db, UID story, int32_t position, int32_t removed, const std::u32string* chars, const TextCopy* piece,
          const std::string& except)
{
    TextModel* model = db.modify<TextModel>(story);
    std::vector<UID> inlines;
    if (removed > 0)
        model->remove(position, removed, &inlines);
    // These are the objects whose anchors were in the removed text; a slot can hold kInvalidUID
    // for an anchor without an object.
    for (UID item : inlines)
        if (item != kInvalidUID)
            PageItemOps::deleteItem(db, item);
    int32_t inserted = 0;
    // insert gets the address and can set another start for the damage; the hyperlinks and the
    // followers are still told the position itself.
    int32_t changedFrom = position;
    if (piece) {
        model->insert(position, *piece, &changedFrom);
        inserted = static_cast<int32_t>(piece->text.size());
    } else if (chars && !chars->empty()) {
        model->insert(position, *chars);
        inserted = static_cast<int32_t>(chars->size());
    }
    TextEngine::current().edited(db, story, *model, changedFrom);
    const HyperlinkTable* links = db.query<HyperlinkTable>(db.GetRootUID());
    if (links && !links->hyperlinks.empty())
        db.modify<HyperlinkTable>(db.GetRootUID())->textChanged(story, position, removed, inserted);
    // Comes last, so the followers find the new text and the shifted hyperlinks in place.
    TextEditHooks::changed(db, story, position, removed, inserted, except);
}

} // namespace

void TextEditHooks::editStory(Database& db, UID story, int32_t position, int32_t removed, const std::u32string& chars,
                              const std::string& except)
{
    edit(db, story, position, removed, &chars, nullptr, except);
}

// Takes the same path as the overload for plain text: the piece is reported through changed, and
// rangePasted is not sent.
void TextEditHooks::editStory(Database& db, UID story, int32_t position, int32_t removed, const TextCopy& piece,
                              const std::string& except)
{
    edit(db, story, position, removed, nullptr, &piece, except);
}

} // namespace host
