// Server text written into the story. Text without tags goes in as characters by one insert
// command. Tagged text is merged with the formatting of the insertion point, imported by the
// host's Tagged Text import into a temporary story and pasted into place, all in one abortable
// sequence, so that a failure leaves the story as it was.
#include <memory>

#include "TaggedStringMerge.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/HostIDs.h"
#include "host/ProgressBar.h"
#include "host/TextCommands.h"
#include "inKOVACommandSequence.h"
#include "inKOVAImportText.h"
#include "inKOVALogicID.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemBaseTextHelper.h"
#include "inKOVASetTTExportPrefsCmd.h"
#include "inKOVAStringUtils.h"
#include "inKOVATextImportCmd.h"
#include "inKOVATextImportData.h"

bool inKOVAPageItemBaseTextHelper::insertText(const std::wstring& text, long position, bool plain)
{
    unsigned long length = 0;
    return textImportSequence(position, text, plain, length);
}

bool inKOVAPageItemBaseTextHelper::insertResolvedAttrib(const std::wstring& text, const goxXMLElement& element,
                                                        long position)
{
    unsigned long length = 0;
    if (!textImportSequence(position, text, false, length))
        return false;
    return markRange(element, position, position + goxKOVAUtils::asInt32(length));
}

bool inKOVAPageItemBaseTextHelper::textImportSequence(long position, const std::wstring& text, bool plain,
                                                      unsigned long& length)
{
    const host::TextModel* model = getTextModel();
    if (!model)
        return false;
    if (text.empty())
        return true;
    inKOVAImportText importText(text);
    importText.processString(plain);
    const host::TextModelCmds* textModelCmds = model->GetDataBase()->query<host::TextModelCmds>(model->GetUID());
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return false;
    }
    if (plain || !importText.isTagged()) {
        std::unique_ptr<host::Command> insertCmd = textModelCmds->InsertCmd(
            model->GetUIDRef(), static_cast<int32_t>(position), inKOVAStringUtils::toWideString(importText.text()).units());
        if (!insertCmd) {
            goxAssert::method(GOX_SITE, "insertCmd");
            return false;
        }
        length = importText.text().size();
        return inKOVALogicUtils::processCommand(insertCmd.get());
    }
    return taggedImport(model->GetUIDRef(), position, importText.text(), length);
}

namespace {

const char16_t kMarker[] = u"\rx\r";  // the marker's x carries the insertion point's formatting

const host::TextModel* modelOf(const host::UIDRef& story)
{
    return story.GetDataBase() ? story.GetDataBase()->query<host::TextModel>(story.GetUID()) : nullptr;
}

// A delete command of the story's factory; asserted under the name given when it cannot be had.
std::unique_ptr<host::Command> deleteCommand(const host::UIDRef& story, long position, long length)
{
    const host::TextModelCmds* cmds = story.GetDataBase()->query<host::TextModelCmds>(story.GetUID());
    std::unique_ptr<host::Command> cmd =
        cmds ? cmds->DeleteCmd(story, static_cast<int32_t>(position), static_cast<int32_t>(length)) : nullptr;
    if (!cmd)
        goxAssert::method(GOX_SITE, "deleteCmd");
    return cmd;
}

// The export preferences command; null (asserted under the name) when it cannot be made.
std::unique_ptr<host::Command> prefsCommand(const char* name)
{
    std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(kinKOVASetTTExportPrefsCmdBoss);
    if (!dynamic_cast<inKOVASetTTExportPrefsCmd*>(command.get())) {
        goxAssert::method(GOX_SITE, name);
        return nullptr;
    }
    return command;
}

} // namespace

bool inKOVAPageItemBaseTextHelper::taggedImport(const host::UIDRef& story, long position, const std::wstring& prepared,
                                                unsigned long& length)
{
    // Everything below is one abortable sequence: unless it ends normally, the marker, the paste,
    // the deletions and the preference change are undone.
    inKOVACommandSequence sequence(host::PMString("0xa7a00kinKOVALogicStringKeyTextImportCmd"), true);
    std::unique_ptr<host::Command> prefs = prefsCommand("prefsCmd");
    if (!prefs || !inKOVALogicUtils::processCommand(prefs.get()))
        return false;
    auto* prefsCmd = static_cast<inKOVASetTTExportPrefsCmd*>(prefs.get());
    host::SuppressProgressBarDisplay suppressProgress(true);

    TaggedStringMerge merge(prepared, modelOf(story));
    const host::TextModelCmds* textModelCmds = story.GetDataBase()->query<host::TextModelCmds>(story.GetUID());
    std::unique_ptr<host::Command> insertCmd =
        textModelCmds ? textModelCmds->InsertCmd(story, static_cast<int32_t>(position), kMarker) : nullptr;
    if (!insertCmd) {
        goxAssert::method(GOX_SITE, "insertCmd");
        return false;
    }
    bool ok = inKOVALogicUtils::processCommand(insertCmd.get());
    ok = ok && setParaStyle(modelOf(story), position + 1, merge.getStartStyle());

    host::UIDRef temporary = host::UIDRef::gNull;
    // Whether a command or interface was missing: the path then skips restoring the preferences.
    bool missing = false;
    if (ok) {
        const std::wstring header = getFormattedText(story, position + 1, position + 2);
        std::unique_ptr<host::Command> importCmd = host::CmdUtils::CreateCommand(kinKOVATextImportCmdBoss);
        if (!importCmd) {
            goxAssert::method(GOX_SITE, "importCmd");
            return false;
        }
        inKOVATextImportData* importCmdData = importCmd->query<inKOVATextImportData>();
        if (!importCmdData) {
            goxAssert::method(GOX_SITE, "importCmdData");
            return false;
        }
        const std::wstring merged = merge.getMergeInto(header);
        // Without the marker the addition cannot be found again: the import fails.
        ok = merge.markerFound();
        if (ok) {
            importCmdData->set(merged, story);
            static_cast<inKOVATextImportCmd*>(importCmd.get())->SetUpTarget();
            ok = inKOVALogicUtils::processCommand(importCmd.get());
            if (ok)
                temporary = importCmdData->getDest();
        }
    }

    if (ok) {
        const host::TextModel* sourceTextModel = modelOf(temporary);
        if (!sourceTextModel) {
            goxAssert::method(GOX_SITE, "sourceTextModel");
            ok = false;
            missing = true;
        } else if (const long imported = sourceTextModel->TotalLength() - 2; imported <= 0) {
            // Only the marker's x came back: right for an addition of tags alone, which leaves
            // nothing but the marker to take out again; anything else was lost on the way.
            if (merge.hasCharacters()) {
                ok = false;
            } else {
                std::unique_ptr<host::Command> deleteCmd = deleteCommand(story, position, 3);
                ok = deleteCmd && inKOVALogicUtils::processCommand(deleteCmd.get());
                missing = !deleteCmd;
            }
        } else {
            std::shared_ptr<const host::TextCopy> copy =
                host::CopyText(*temporary.GetDataBase(), temporary.GetUID(), 0, static_cast<int32_t>(imported));
            std::unique_ptr<host::Command> pasteCmd =
                textModelCmds->PasteCmd(story, static_cast<int32_t>(position + 3), copy);
            if (!pasteCmd) {
                goxAssert::method(GOX_SITE, "pasteCmd");
                ok = false;
                missing = true;
            } else {
                length = static_cast<unsigned long>(imported);
                ok = inKOVALogicUtils::processCommand(pasteCmd.get());
            }
            // The marker's x and its second paragraph end, then its first paragraph end.
            if (ok) {
                std::unique_ptr<host::Command> deleteCmd = deleteCommand(story, position + 1, 2);
                ok = deleteCmd && inKOVALogicUtils::processCommand(deleteCmd.get());
                missing = !deleteCmd;
            }
            if (ok) {
                adjustRangeForDelete(position, position + 1);
                std::unique_ptr<host::Command> deleteCmd = deleteCommand(story, position, 1);
                ok = deleteCmd && inKOVALogicUtils::processCommand(deleteCmd.get());
                missing = !deleteCmd;
            }
            ok = ok && setParaStyle(modelOf(story), position + goxKOVAUtils::asInt32(length), merge.getEndStyle());
        }
    }

    if (temporary != host::UIDRef::gNull) {
        std::unique_ptr<host::Command> deleteCommand = host::CmdUtils::CreateCommand(host::kDeleteUIDCmdBoss);
        if (!deleteCommand) {
            goxAssert::method(GOX_SITE, "deleteCommand");
        } else {
            deleteCommand->SetItemList(host::UIDList(temporary.GetDataBase(), {temporary.GetUID()}));
            ok = inKOVALogicUtils::processCommand(deleteCommand.get()) && ok;
        }
    }
    if (missing)
        return false;

    if (goxLog::it()->getDynamicConfigSetting("leaveTaggedTextSet").empty()) {
        std::unique_ptr<host::Command> second = prefsCommand("prefsCmd2");
        if (!second) {
            // Ending the sequence would leave the preferences set: the import is undone instead.
            ok = false;
        } else {
            auto* restoreCmd = static_cast<inKOVASetTTExportPrefsCmd*>(second.get());
            restoreCmd->restore = true;
            restoreCmd->savedEncoding = prefsCmd->savedEncoding;
            restoreCmd->savedTagNameForm = prefsCmd->savedTagNameForm;
            inKOVALogicUtils::processCommand(restoreCmd);
        }
    }
    if (ok)
        sequence.normalEnd();
    return ok;
}

bool inKOVAPageItemBaseTextHelper::getTagFormatting(long position, long, std::wstring& opening, std::wstring& closing,
                                                    bool stripLeading)
{
    static const std::wstring kMarkerText = L"KOVATEMP";
    const long markerEnd = position + 1 + static_cast<long>(kMarkerText.size());
    opening.clear();
    closing.clear();
    // The marker takes the formatting in force there; without it nothing may be deleted. A marker
    // that cannot be deleted again is undone with the sequence, and no formatting is had.
    std::wstring text;
    {
        inKOVABaseCommandSequence sequence(host::PMString("0xa7a00kinKOVALogicStringKeyTextImportCmd"), true);
        if (insertText(kMarkerText, position + 1, true)) {
            text = getText(position + 1, markerEnd, true);
            if (deleteText(position + 1, markerEnd))
                sequence.normalEnd();
            else
                text.clear();
        }
    }
    removeUnwantedFormatting(text, stripLeading);
    const size_t at = text.find(kMarkerText);
    if (at == std::wstring::npos) {
        goxReportError::method(GOX_SITE, "Couldn't find KOVATEMP text");
        return false;
    }
    opening = text.substr(0, at);
    closing = text.substr(at + kMarkerText.size());
    return true;
}

void inKOVAPageItemBaseTextHelper::appendFormattedTag(std::wstring& target, const std::wstring& text, int position,
                                                      int end)
{
    std::wstring opening, closing;
    getTagFormatting(position, end, opening, closing, !target.empty());
    target += opening + text + closing;
}
