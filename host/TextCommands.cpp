/*
 * Implements the edits of stories and text styles as commands, plus the helpers that build, copy
 * and discard stories. A caller gets a command from TextModelCmds or a TextCommands function, its
 * item list names the object, and processing it runs Do. Commands on one story share StoryCommand,
 * which resolves the story and refuses a locked one before apply runs. The text edits among them
 * ask the edit hooks for permission, change the TextModel and then call edited, which passes the
 * change on to composition, hyperlinks and hooks. makeStory, discardStory and copyStory work on
 * the database directly, without a command of their own.
 */
#include "host/TextCommands.h"

#include <algorithm>

#include "host/ClassRegistry.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "host/HyperlinkTable.h"
#include "host/StyleGroupHierarchy.h"
#include "host/TaggedText.h"
#include "host/StyleInfo.h"
#include "host/LayoutCommands.h"
#include "host/TextComposer.h"
#include "host/TextEditHooks.h"
#include "host/TextFrames.h"
#include "host/TextIterator.h"
#include "host/TextStyles.h"
#include "host/UIDVectorOps.h"

namespace host {

namespace {

// The story named by a command's item entry, for reading; null (and the command failed) when
// there is none or, when asked, it is locked.
const TextModel* storyOf(const Database* db, UID uid, bool refuseLocked)
{
    // A null database and a UID without a text model end in the same failure, so callers need only
    // test the result for null.
    const TextModel* model = db ? db->query<TextModel>(uid) : nullptr;
    if (!model)
        fail(u"the command names no story");
    else if (refuseLocked && model->locked)
        fail(u"the story is locked");
    else
        return model;
    return nullptr;
}

// A command on one story, the first item of its list: it runs only on a story that is there and
// not locked.
class StoryCommand : public Command {
public:
    using Command::Command;

protected:
    // Final, so that a derived command cannot bypass the lock check; it supplies apply instead.
    // The model is fetched for modification only after storyOf has accepted the story.
    void Do() final
    {
        Database* db = GetItemList().GetDataBase();
        const UID uid = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        if (storyOf(db, uid, true))
            apply(*db, uid, *db->modify<TextModel>(uid));
    }
    virtual void apply(Database& db, UID uid, TextModel& model) = 0;

    // Damages the composition from the edit (from `changedFrom` when the edit changed formatting
    // before its index) and moves the story's hyperlink sources along.
    void edited(Database& db, UID uid, int32_t index, int32_t removed = 0, int32_t inserted = 0,
                int32_t changedFrom = -1)
    {
        // Callers must have changed the model already, because positions and counts here describe
        // a finished edit. An edit of formatting alone passes neither removed nor inserted, so
        // just the composition is damaged and the hyperlinks and hooks are left alone.
        TextEngine::current().edited(db, uid, *db.modify<TextModel>(uid),
                                     changedFrom >= 0 ? changedFrom : index);
        // The table is first queried for reading and is fetched for modification only when text
        // moved and there are links to move.
        const HyperlinkTable* table = db.query<HyperlinkTable>(db.GetRootUID());
        if ((removed || inserted) && table && !table->hyperlinks.empty())
            db.modify<HyperlinkTable>(db.GetRootUID())->textChanged(uid, index, removed, inserted);
        if (removed || inserted)
            TextEditHooks::changed(db, uid, index, removed, inserted);
    }
    // Whether structure and tables allow the edit; fails the command when not.
    static bool allowed(const Database& db, UID uid, int32_t position, int32_t removed, const std::u32string& inserted)
    {
        // An empty refusal means the edit may go ahead. This has to be asked before the model is
        // touched, since it describes the edit still to come.
        const std::u16string refusal = TextEditHooks::check(db, uid, position, removed, inserted);
        if (!refusal.empty())
            fail(refusal);
        return refusal.empty();
    }
};

// Positions and lengths count UTF-32 characters, so a character above U+FFFF counts as one. The
// count given to edited comes from the same string that was inserted, which keeps hyperlink
// positions in step with the model.
class InsertTextCmd : public StoryCommand {
public:
    InsertTextCmd() : StoryCommand(kInsertTextCmdBoss) {}
    int32_t position = 0;
    std::u32string text;

protected:
    void apply(Database& db, UID uid, TextModel& model) override
    {
        if (!allowed(db, uid, position, 0, text))
            return;
        if (!model.insert(position, text))
            return fail(u"the insert position lies outside the story");
        edited(db, uid, position, 0, static_cast<int32_t>(text.size()));
    }
};

class DeleteTextCmd : public StoryCommand {
public:
    DeleteTextCmd() : StoryCommand(kDeleteTextCmdBoss) {}
    int32_t position = 0;
    int32_t length = 0;

protected:
    void apply(Database& db, UID uid, TextModel& model) override
    {
        if (!allowed(db, uid, position, length, {}))
            return;
        // The model hands back the inline objects whose anchors lay in the range. They are deleted
        // only after the text is gone, and only if the removal succeeded, so a refused deletion
        // leaves them in place.
        std::vector<UID> inlines;
        if (!model.remove(position, length, &inlines))
            return fail(u"the range to delete lies outside the story or takes its last paragraph end");
        for (UID item : inlines)
            PageItemOps::deleteItem(db, item);
        edited(db, uid, position, length, 0);
    }
};

// Maps a run's style from the copy's document to the target's, by name; created when missing.
UID mapStyle(Database& db, const Database* source, StyleKind kind, UID style)
{
    // Within one document, or without a source, the UID is kept as it is. Between documents a UID
    // means nothing in the target, so the name decides: the source style's attributes are handed
    // along for the case that a style has to be created, and a style without a name becomes no
    // style.
    if (!source || source == &db || style == kInvalidUID)
        return style;
    const std::u16string name = TextStyles::name(*source, style);
    return name.empty() ? kInvalidUID : TextStyles::findOrCreate(db, kind, name, source->query<TextAttributes>(style));
}

void mapStyles(Database& db, const Database* source, TextCopy& piece)
{
    for (TextRun& run : piece.paragraphs)
        run.style = mapStyle(db, source, StyleKind::Paragraph, run.style);
    for (TextRun& run : piece.charRuns)
        run.style = mapStyle(db, source, StyleKind::Character, run.style);
}

class PasteTextCmd : public StoryCommand {
public:
    PasteTextCmd() : StoryCommand(kPasteTextCmdBoss) {}
    int32_t position = 0;
    std::shared_ptr<const TextCopy> copy;

protected:
    void apply(Database& db, UID uid, TextModel& model) override
    {
        if (!copy)
            return fail(u"nothing to paste");
        // The shared copy is const and may be pasted again, so style UIDs and inline objects are
        // replaced in a private piece. Names and attributes of styles are read from copy->source
        // now, at the time of the paste, not when the copy was made.
        TextCopy piece = *copy;
        mapStyles(db, copy->source, piece);
        // The position just behind the last paragraph end is refused as well. In an empty story,
        // whose total length is 1, only position 0 can take a paste.
        if (position < 0 || position >= model.TotalLength())
            return fail(u"the paste position lies outside the story");
        if (!allowed(db, uid, position, 0, piece.text))
            return;
        // An inline object belongs to one anchor: the pasted anchors get copies of the objects.
        piece.inlines = TextCommands::copyInlines(copy->source, piece.inlines, db, uid);
        // The insertion may lower this value when it also alters formatting in front of the
        // position; edited then damages from there. The model is fetched anew because copyInlines
        // has created objects in the database in between.
        int32_t changedFrom = position;
        db.modify<TextModel>(uid)->insert(position, piece, &changedFrom);
        edited(db, uid, position, 0, static_cast<int32_t>(piece.text.size()), changedFrom);
        // Has to follow edited: the links added here already carry their final positions, and
        // textChanged would otherwise treat them as links that were there before the paste.
        pasteHyperlinks(db, uid);
        TextEditHooks::rangePasted(db, uid, position, piece);
    }

private:
    // The copied hyperlinks lead from the pasted text, under new keys; a copy from another
    // document brings the destinations they lead to.
    void pasteHyperlinks(Database& db, UID uid)
    {
        if (copy->hyperlinks.empty() || !db.query<HyperlinkTable>(db.GetRootUID()))
            return;
        // Set only for a copy from another document. It stays null for a paste within the same
        // document, where the destination keys are still valid and each link keeps its own.
        const HyperlinkTable* sourceTable =
            copy->source && copy->source != &db ? copy->source->query<HyperlinkTable>(copy->source->GetRootUID()) : nullptr;
        HyperlinkTable* table = db.modify<HyperlinkTable>(db.GetRootUID());
        // Counts the keys asked for during this paste, so every link and every copied destination
        // asks for a different one. Two links from another document, each with a destination, use
        // the counts 1 to 4. The last key is reported with useKey once all are placed.
        int32_t taken = 0;
        for (const Hyperlink& link : copy->hyperlinks) {
            Hyperlink added = link;
            added.key = table->GetUniqueKey(++taken);
            added.story = uid;
            added.start = position + link.start;
            if (sourceTable) {
                const HyperlinkDestination* destination = sourceTable->destination(link.destinationKey);
                // Zero stays when the source table has no such destination, so the pasted link
                // does not carry a key that belongs to the other document. Otherwise the link gets
                // its own copy of the destination under a new key.
                added.destinationKey = 0;
                if (destination) {
                    HyperlinkDestination copied = *destination;
                    copied.key = table->GetUniqueKey(++taken);
                    added.destinationKey = copied.key;
                    table->destinations.push_back(std::move(copied));
                }
            }
            table->hyperlinks.push_back(std::move(added));
        }
        table->useKey(table->GetUniqueKey(taken));
    }
};

class ApplyTextStyleCmd : public StoryCommand {
public:
    ApplyTextStyleCmd() : StoryCommand(kApplyTextStyleCmdBoss) {}
    int32_t start = 0;
    int32_t length = 0;
    UID style = kInvalidUID;
    ClassID strand = kParaStrandBoss;
    bool clearOverrides = false;

protected:
    void apply(Database& db, UID uid, TextModel& model) override
    {
        const bool paragraph = strand == kParaStrandBoss;
        if (!paragraph && strand != kCharStrandBoss)
            return fail(u"unknown strand");
        const ClassID styleClass = db.GetClass(style);
        // A paragraph must have a style, so no style is an error on the paragraph strand; on the
        // character strand it is allowed. A style that is given must be of the class that fits the
        // strand.
        if (style != kInvalidUID ? styleClass != (paragraph ? kParaStyleBoss : kCharStyleBoss) : paragraph)
            return fail(u"no such style");
        // The sum is formed in 64 bits: a start and a length of 2000000000 each would overflow 32
        // bits and could slip past the comparison. A range ending exactly at the total length is
        // accepted.
        if (start < 0 || length < 0 || start + static_cast<int64_t>(length) > model.TotalLength())
            return fail(u"the range lies outside the story");
        if (paragraph)
            model.setParagraphStyle(start, length, style, clearOverrides);
        else
            model.setCharStyle(start, length, style, clearOverrides);
        // A paragraph style affects the whole paragraph even when the range starts in its middle,
        // so the damage starts where paragraphAt places `from`. Character formatting is damaged
        // from the start of the range.
        int32_t from = start;
        if (paragraph)
            model.paragraphAt(start, &from);
        edited(db, uid, from);
    }
};

// Sets overrides on a range of one strand, both the modelled attributes and the opaque tags. The
// style of the runs is not passed on to the model, which distinguishes this from
// ApplyTextStyleCmd.
class ApplyTextAttributesCmd : public StoryCommand {
public:
    ApplyTextAttributesCmd() : StoryCommand(kApplyTextAttributesCmdBoss) {}
    int32_t start = 0;
    int32_t length = 0;
    ClassID strand = kParaStrandBoss;
    AttributeList attributes;
    TaggedOverrides tagged;

protected:
    void apply(Database& db, UID uid, TextModel& model) override
    {
        if (start < 0 || length < 0 || start + static_cast<int64_t>(length) > model.TotalLength())
            return fail(u"the range lies outside the story");
        int32_t from = start;
        if (strand == kParaStrandBoss) {
            model.applyParagraphOverrides(start, length, attributes, tagged);
            model.paragraphAt(start, &from);
        } else if (strand == kCharStrandBoss) {
            model.applyCharOverrides(start, length, attributes, tagged);
        } else {
            return fail(u"unknown strand");
        }
        edited(db, uid, from);
    }
};

// Inserts a break character: range data gives the position, integer data the kind (1 column
// break, 2 frame break, 3 page break).
class InsertBreakCmd : public StoryCommand {
public:
    InsertBreakCmd() : StoryCommand(kInsertBreakCmdBoss) {}

protected:
    void apply(Database& db, UID uid, TextModel& model) override
    {
        const RangeData* range = query<RangeData>();
        const IntData* kind = query<IntData>();
        // A missing kind is passed as 0. A result of 0 means there is no character for the kind,
        // and the command fails before anything is changed.
        const char32_t c = TextChar::BreakChar(kind ? kind->value : 0);
        if (!range || c == 0)
            return fail(u"no break kind or position");
        // The break replaces a non-empty range. For the range 5 to 8 the hooks are asked about
        // removing 3 characters and inserting 1 at position 5, and edited later reports the same
        // numbers. An end at or before the start counts as a plain insertion, with nothing
        // removed.
        if (!allowed(db, uid, range->start, std::max(0, range->end - range->start), std::u32string(1, c)))
            return;
        std::vector<UID> inlines;
        if (range->end > range->start && !model.remove(range->start, range->end - range->start, &inlines))
            return fail(u"the range lies outside the story");
        for (UID item : inlines)
            PageItemOps::deleteItem(db, item);
        if (!model.insert(range->start, std::u32string(1, c)))
            return fail(u"the break position lies outside the story");
        edited(db, uid, range->start, std::max(0, range->end - range->start), 1);
    }
};

// Derives from Command and not from StoryCommand, because the latter refuses locked stories and
// could then never unlock one. Without integer data the stories are unlocked.
class LockStoryCmd : public Command {
public:
    LockStoryCmd() : Command(kLockStoryCmdBoss) {}

protected:
    void Do() override
    {
        const IntData* flag = query<IntData>();
        Database* db = GetItemList().GetDataBase();
        for (UID uid : GetItemList().uids()) {
            if (!storyOf(db, uid, false))
                return;
            db->modify<TextModel>(uid)->locked = flag && flag->value != 0;
        }
    }
};

class NewStoryCmd : public Command {
public:
    NewStoryCmd() : Command(kNewStoryCmdBoss) {}
    std::u32string text;

protected:
    void Do() override
    {
        // The item list needs to name only a database. On success it is replaced by the new story,
        // which is how NewStory obtains the UID.
        Database* db = GetItemList().GetDataBase();
        const UID uid = db ? TextCommands::makeStory(*db, text) : kInvalidUID;
        if (uid == kInvalidUID)
            return fail(u"no story can be made");
        itemList() = UIDList(db, {uid});
    }
};

// Deletes the stories of its item list with their inline objects and frames.
class DeleteUIDCmd : public Command {
public:
    DeleteUIDCmd() : Command(kDeleteUIDCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        // All stories are checked before the first is deleted, so one that is locked or not there
        // stops the command with nothing removed.
        for (UID uid : GetItemList().uids())
            if (!storyOf(db, uid, true))
                return;
        for (UID uid : GetItemList().uids()) {
            // The frames go first; a story whose frame list is empty is not deleted with them.
            std::vector<UID> frames;
            // The frames are copied out before the list is cleared, as nothing would be left to
            // walk afterwards. What gets deleted is the spline item each frame belongs to.
            if (const FrameList* list = db->query<FrameList>(uid)) {
                frames = list->frames;
                db->modify<FrameList>(uid)->frames.clear();
            }
            for (UID frame : frames)
                PageItemOps::deleteItem(*db, TextFrames::splineOf(*db, frame));
            TextCommands::discardStory(*db, uid);
        }
    }
};

// Creates a style: its name from the command's StyleInfo, its attributes from its TextAttributes;
// the item list names the workspace and holds the new style afterwards. A name that a style
// already has is refused.
class CreateStyleCmd : public Command {
public:
    explicit CreateStyleCmd(ClassID classID) : Command(classID) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const StyleInfo* info = query<StyleInfo>();
        if (!db || !info || info->name.empty())
            return fail(u"a style needs a name");
        // One C++ class serves both creation commands; the class ID it was constructed with
        // decides the kind of style.
        const StyleKind kind = GetClassID() == kCreateParaStyleCmdBoss ? StyleKind::Paragraph : StyleKind::Character;
        // Needed ahead of findOrCreate, which would return an existing style as if it had just
        // been made. Names are compared within one kind, so a paragraph style and a character
        // style may share a name.
        if (TextStyles::find(*db, kind, info->name) != kInvalidUID)
            return fail(u"a style of that name exists");
        const UID style = TextStyles::findOrCreate(*db, kind, info->name, query<TextAttributes>());
        if (style == kInvalidUID)
            return fail(u"the style cannot be made");
        itemList() = UIDList(db, {style});
    }
};

// Sets the attributes of the styles or stories of its item list; every story is composed again.
class SetTextAttributesCmd : public Command {
public:
    SetTextAttributesCmd() : Command(kSetTextAttributesCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const TextAttributes* data = query<TextAttributes>();
        for (size_t i = 0; i < GetItemList().size(); ++i) {
            // The target's attributes are replaced as a whole, not merged: whatever the command's
            // data does not contain is gone afterwards. Since a style can be in use in any story,
            // the composition of all of them is damaged once at the end.
            TextAttributes* target = db && data ? db->modify<TextAttributes>(GetItemList()[i]) : nullptr;
            if (!target)
                return fail(u"the object has no text attributes");
            *target = *data;
        }
        if (db)
            TextEngine::current().damageAll(*db);
    }
};

// Starts each of the story commands below with the story as its only item, which is where
// StoryCommand::Do looks for it. The caller owns the returned command and still has to process it;
// nothing has changed until then.
template <class T>
std::unique_ptr<T> make(const UIDRef& story)
{
    auto command = std::make_unique<T>();
    command->SetItemList(UIDList(story));
    return command;
}

} // namespace

// The position is not checked here but when the command runs. It counts characters after the
// conversion to UTF-32, not UTF-16 units: a letter followed by one surrogate pair is three units
// in `text` but inserts two characters.
std::unique_ptr<Command> TextModelCmds::InsertCmd(const UIDRef& story, int32_t position, const std::u16string& text) const
{
    auto command = make<InsertTextCmd>(story);
    command->position = position;
    command->text = toUTF32(text);
    return command;
}

std::unique_ptr<Command> TextModelCmds::DeleteCmd(const UIDRef& story, int32_t position, int32_t length) const
{
    auto command = make<DeleteTextCmd>(story);
    command->position = position;
    command->length = length;
    return command;
}

// The command shares ownership of the copy, so the caller may drop its own reference before the
// command is processed. A null copy is accepted here and fails in apply.
std::unique_ptr<Command> TextModelCmds::PasteCmd(const UIDRef& story, int32_t position,
                                                 std::shared_ptr<const TextCopy> copy) const
{
    auto command = make<PasteTextCmd>(story);
    command->position = position;
    command->copy = std::move(copy);
    return command;
}

// kInvalidUID as the style is meaningful only with the character strand; the check for that and
// for the range is made in ApplyTextStyleCmd::apply.
std::unique_ptr<Command> TextModelCmds::ApplyStyleCmd(const UIDRef& story, int32_t start, int32_t length, UID style,
                                                      ClassID strand, bool clearOverrides) const
{
    auto command = make<ApplyTextStyleCmd>(story);
    command->start = start;
    command->length = length;
    command->style = style;
    command->strand = strand;
    command->clearOverrides = clearOverrides;
    return command;
}

// The attribute lists are copied into the command, so the caller may change its own afterwards
// without affecting it.
std::unique_ptr<Command> TextModelCmds::ApplyOverridesCmd(const UIDRef& story, int32_t start, int32_t length,
                                                          ClassID strand, const AttributeList& attributes,
                                                          const TaggedOverrides& tagged) const
{
    auto command = make<ApplyTextAttributesCmd>(story);
    command->start = start;
    command->length = length;
    command->strand = strand;
    command->attributes = attributes;
    command->tagged = tagged;
    return command;
}

// Gathers the text with its runs, then the hyperlinks that touch the range, and finally lets the
// hooks add to the copy. The result remembers the database it came from, which the paste uses to
// map styles, inline objects and destinations. It is null when the UID names no story.
std::shared_ptr<const TextCopy> CopyText(const Database& db, UID story, int32_t position, int32_t length)
{
    const TextModel* model = db.query<TextModel>(story);
    if (!model)
        return nullptr;
    auto copy = std::make_shared<TextCopy>(model->copy(position, length, &db));
    if (const HyperlinkTable* table = db.query<HyperlinkTable>(db.GetRootUID())) {
        for (const Hyperlink& link : table->hyperlinks) {
            // Links are cut to the range and stored relative to its start. Copying 5 characters
            // from position 10, a link at 8 of length 4 covers 10 to 12 and is kept with start 0
            // and length 2. A link starting at 15 leaves nothing and is skipped.
            const int32_t start = std::max(link.start, position);
            const int32_t end = std::min(link.start + link.length, position + length);
            if (link.story != story || end <= start)
                continue;
            Hyperlink piece = link;
            piece.start = start - position;
            piece.length = end - start;
            copy->hyperlinks.push_back(std::move(piece));
        }
    }
    TextEditHooks::rangeCopied(db, story, position, length, *copy);
    return copy;
}

// Registers the interfaces, the classes that carry them and the factories of the commands. The
// interface list given with a command names the data it is handed through query; commands without
// a list take their input from C++ members, set by whoever constructs them.
void TextCommands::registerAll(ClassRegistry& registry)
{
    registry.registerInterface<TextModel>("TextModel", true);
    registry.registerInterface<StoryList>("StoryList", true);
    registry.registerInterface<TextAttributes>("TextAttributes", true);
    registry.registerInterface<CharStyleGroupManager>("CharStyleGroupManager", true);
    registry.registerInterface<TextModelCmds>("TextModelCmds", false);
    registry.registerInterface<RangeData>("RangeData", false);
    registry.registerInterface<IntData>("IntData", false);
    registry.registerInterface<ComposeScanner>("ComposeScanner", false);
    registry.registerInterface<HyperlinkTable>("HyperlinkTable", true);
    registry.registerInterface<TaggedTextExportPrefs>("TaggedTextExportPrefs", true);
    registry.registerInterface<TaggedTextExportProvider>("TaggedTextExportProvider", false);
    registry.registerInterface<TaggedTextImportProvider>("TaggedTextImportProvider", false);

    registry.registerClass(kTextStoryBoss, "TextStory", {IID_ITEXTMODEL, IID_ITEXTATTRIBUTES, IID_ITEXTMODELCMDS, IID_ICOMPOSESCANNER});
    registry.registerClass(kTaggedTextExportProviderBoss, "TaggedTextExportProvider", {IID_IEXPORTPROVIDER});
    registry.registerClass(kTaggedTextImportProviderBoss, "TaggedTextImportProvider", {IID_IIMPORTPROVIDER});
    registry.registerClass(kCharStyleGroupBoss, "CharStyleGroup", {IID_ISTYLEGROUPHIERARCHY});
    registry.registerClass(kCharStyleBoss, "CharStyle", {IID_ISTYLEINFO, IID_ISTYLEGROUPHIERARCHY, IID_ITEXTATTRIBUTES});
    // The next calls add interfaces to classes by ID instead of registering them. makeStory
    // depends on the story list of the document class, and pasted hyperlinks on its hyperlink
    // table.
    registry.addInterfaces(kParaStyleBoss, {IID_ITEXTATTRIBUTES});
    registry.addInterfaces(kDocBoss, {IID_ISTORYLIST, IID_IHYPERLINKTABLE});
    registry.addInterfaces(kSessionWorkspaceBoss, {IID_ITTEXPORTPREFS});
    registry.addInterfaces(kDocWorkspaceBoss, {IID_ICHARSTYLEGROUPMANAGER});

    registry.registerCommand(kInsertTextCmdBoss, "InsertTextCmd", [] { return std::make_unique<InsertTextCmd>(); });
    registry.registerCommand(kDeleteTextCmdBoss, "DeleteTextCmd", [] { return std::make_unique<DeleteTextCmd>(); });
    registry.registerCommand(kPasteTextCmdBoss, "PasteTextCmd", [] { return std::make_unique<PasteTextCmd>(); });
    registry.registerCommand(kApplyTextStyleCmdBoss, "ApplyTextStyleCmd", [] { return std::make_unique<ApplyTextStyleCmd>(); });
    registry.registerCommand(kApplyTextAttributesCmdBoss, "ApplyTextAttributesCmd",
                             [] { return std::make_unique<ApplyTextAttributesCmd>(); });
    registry.registerCommand(kInsertBreakCmdBoss, "InsertBreakCmd", [] { return std::make_unique<InsertBreakCmd>(); },
                             {IID_IRANGEDATA, IID_IINTDATA});
    // SetLocked uses the result of query<IntData>() without a test, so this interface has to stay
    // in the list. The same holds for the style info and text attributes of the creation commands
    // and for the attributes of SetTextAttributesCmd.
    registry.registerCommand(kLockStoryCmdBoss, "LockStoryCmd", [] { return std::make_unique<LockStoryCmd>(); },
                             {IID_IINTDATA});
    registry.registerCommand(kNewStoryCmdBoss, "NewStoryCmd", [] { return std::make_unique<NewStoryCmd>(); });
    registry.registerCommand(kDeleteUIDCmdBoss, "DeleteUIDCmd", [] { return std::make_unique<DeleteUIDCmd>(); });
    registry.registerCommand(kCreateParaStyleCmdBoss, "CreateParaStyleCmd",
                             [] { return std::make_unique<CreateStyleCmd>(kCreateParaStyleCmdBoss); },
                             {IID_ISTYLEINFO, IID_ITEXTATTRIBUTES});
    registry.registerCommand(kCreateCharStyleCmdBoss, "CreateCharStyleCmd",
                             [] { return std::make_unique<CreateStyleCmd>(kCreateCharStyleCmdBoss); },
                             {IID_ISTYLEINFO, IID_ITEXTATTRIBUTES});
    registry.registerCommand(kSetTextAttributesCmdBoss, "SetTextAttributesCmd",
                             [] { return std::make_unique<SetTextAttributesCmd>(); }, {IID_ITEXTATTRIBUTES});
}

// Constructs the command directly because its text is a member and not an interface reachable
// through query. The story's UID is read from the item list, and only after success.
UID TextCommands::NewStory(Database& db, const std::u16string& text)
{
    NewStoryCmd command;
    command.text = toUTF32(text);
    command.SetItemList(UIDList(&db));
    if (CmdUtils::ProcessCommand(&command) != kSuccess)
        return kInvalidUID;
    return command.GetItemList().empty() ? kInvalidUID : command.GetItemList()[0];
}

ErrorCode TextCommands::DeleteStory(Database& db, UID story)
{
    DeleteUIDCmd command;
    command.SetItemList(UIDList(&db, {story}));
    return CmdUtils::ProcessCommand(&command);
}

ErrorCode TextCommands::SetLocked(Database& db, UID story, bool locked)
{
    std::unique_ptr<Command> command = CmdUtils::CreateCommand(kLockStoryCmdBoss);
    if (!command)
        return kFailure;
    command->query<IntData>()->Set(locked ? 1 : 0);
    command->SetItemList(UIDList(&db, {story}));
    return CmdUtils::ProcessCommand(command.get());
}

// Any class other than kCharStyleBoss makes a paragraph style. Without attributes the command's
// own, freshly made ones are used.
UID TextCommands::CreateStyle(Database& db, ClassID styleClass, const std::u16string& name, const TextAttributes* attributes)
{
    std::unique_ptr<Command> command =
        CmdUtils::CreateCommand(styleClass == kCharStyleBoss ? kCreateCharStyleCmdBoss : kCreateParaStyleCmdBoss);
    if (!command)
        return kInvalidUID;
    command->query<StyleInfo>()->name = name;
    if (attributes)
        *command->query<TextAttributes>() = *attributes;
    command->SetItemList(UIDList(&db, {TextStyles::workspace(db)}));
    // Must be tested before the item list is read: until the command succeeds, the list still
    // names the workspace, whose UID would be returned as if it were the style.
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        return kInvalidUID;
    return command->GetItemList().empty() ? kInvalidUID : command->GetItemList()[0];
}

ErrorCode TextCommands::SetAttributes(Database& db, UID object, const TextAttributes& attributes)
{
    std::unique_ptr<Command> command = CmdUtils::CreateCommand(kSetTextAttributesCmdBoss);
    if (!command)
        return kFailure;
    *command->query<TextAttributes>() = attributes;
    command->SetItemList(UIDList(&db, {object}));
    return CmdUtils::ProcessCommand(command.get());
}

// Serves both NewStoryCmd and copyStory. It gives up without creating anything when the document
// root has no story list.
UID TextCommands::makeStory(Database& db, const std::u32string& text)
{
    StoryList* list = db.modify<StoryList>(db.GetRootUID());
    const UID uid = list ? db.createObject(kTextStoryBoss) : kInvalidUID;
    if (uid == kInvalidUID)
        return kInvalidUID;
    db.modify<StoryList>(db.GetRootUID())->stories.push_back(uid);
    TextModel* model = db.modify<TextModel>(uid);
    // A new story consists of a single paragraph end, hence the range of length 1. The text goes
    // in front of it, so a text of two characters gives a total length of 3, and the story ends in
    // a paragraph end even when the text is empty.
    model->setParagraphStyle(0, 1, TextStyles::defaultParagraphStyle(db), false);
    model->insert(0, text);
    return uid;
}

void TextCommands::discardStory(Database& db, UID story)
{
    const TextModel* model = db.query<TextModel>(story);
    if (!model)
        return;
    // Walks a copy of the list, so that the loop does not depend on it staying unchanged while the
    // objects are deleted. Entries of kInvalidUID stand for anchors whose object could not be
    // copied.
    for (UID item : std::vector<UID>(model->inlines))
        if (item != kInvalidUID)
            PageItemOps::deleteItem(db, item);
    if (db.query<StoryList>(db.GetRootUID()))
        eraseNewest(db.modify<StoryList>(db.GetRootUID())->stories, story);
    const HyperlinkTable* table = db.query<HyperlinkTable>(db.GetRootUID());
    if (table && !table->hyperlinks.empty())
        db.modify<HyperlinkTable>(db.GetRootUID())->storyDeleted(story);
    // The hooks and the hyperlink table are told while the story object still exists; the object
    // itself goes last.
    TextEditHooks::storyDeleted(db, story);
    db.deleteObject(story);
}

std::vector<UID> TextCommands::copyInlines(const Database* source, const std::vector<UID>& inlines, Database& target,
                                           UID story)
{
    std::vector<UID> copies;
    // Each entry yields exactly one result, so the copies stay matched to their anchors by index.
    // If the second of three items is not an inline object, the result holds a UID, kInvalidUID
    // and a UID. Without a source every entry is kInvalidUID.
    for (UID item : inlines) {
        UID copy = kInvalidUID;
        // The source is only read; the copy functions take any database of the session.
        if (source && source->GetClass(item) == kInlineBoss)
            copy = PageItemOps::copyTree(const_cast<Database&>(*source), item, target, kInvalidUID);
        if (copy != kInvalidUID)
            target.modify<InlineData>(copy)->story = story;
        copies.push_back(copy);
    }
    return copies;
}

UID TextCommands::copyStory(Database& source, UID story, Database& target)
{
    const TextModel* from = source.query<TextModel>(story);
    // The new story is made empty and receives the contents as a TextCopy, so styles and inline
    // objects are carried over with the same helpers a paste uses. Both have to be mapped before
    // the piece is inserted.
    const UID uid = from ? makeStory(target, {}) : kInvalidUID;
    if (uid == kInvalidUID)
        return kInvalidUID;
    if (const TextAttributes* attributes = source.query<TextAttributes>(story))
        target.copyComponent(uid, *attributes);
    TextCopy piece = from->copy(0, from->TotalLength(), &source);
    mapStyles(target, &source, piece);
    piece.inlines = copyInlines(&source, piece.inlines, target, uid);
    // The copy's text replaces the new story's single paragraph end.
    TextModel* model = target.modify<TextModel>(uid);
    model->insert(0, piece);
    // A source of length 3 makes the new story 3 + 1 = 4 long, ending in two paragraph ends. The
    // very last one cannot be removed, so the one before it goes, at position 2, and the length is
    // 3 again.
    model->remove(model->TotalLength() - 2, 1);
    // Copied directly after the contents are complete. A locked story therefore gives a locked
    // copy, without going through LockStoryCmd.
    model->locked = from->locked;
    TextEditHooks::storyCopied(source, story, target, uid);
    return uid;
}

} // namespace host
