#include "host/TextEditHooks.h"

#include <vector>

namespace host {

namespace {

struct Follower {
    std::string name;
    TextEditHooks::Check check;
    TextEditHooks::Changed changed;
    TextEditHooks::Deleted deleted;
    TextEditHooks::Copied copied;
};

std::vector<Follower>& followers()
{
    static std::vector<Follower> list;
    return list;
}

} // namespace

void TextEditHooks::add(const std::string& name, Check check, Changed changed, Deleted deleted, Copied copied)
{
    for (const Follower& follower : followers())
        if (follower.name == name)
            return;
    followers().push_back({name, std::move(check), std::move(changed), std::move(deleted), std::move(copied)});
}

std::u16string TextEditHooks::check(const Database& db, UID story, int32_t position, int32_t removed,
                                    const std::u32string& inserted)
{
    for (const Follower& follower : followers())
        if (follower.check) {
            std::u16string refusal = follower.check(db, story, position, removed, inserted);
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

} // namespace host
