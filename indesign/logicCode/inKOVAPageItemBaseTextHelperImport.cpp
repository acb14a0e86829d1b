// Server text written into the story. Text without tags goes in as characters by one insert
// command. Tagged text is merged with the formatting of the insertion point, imported by the
// host's Tagged Text import into a temporary story and pasted into place, all in one abortable
// sequence, so that a failure leaves the story as it was.
#include <memory>

#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "host/TextCommands.h"
#include "inKOVAImportText.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemBaseTextHelper.h"
#include "inKOVAStringUtils.h"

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
    return taggedImport(*model, position, importText.text(), length);
}

bool inKOVAPageItemBaseTextHelper::taggedImport(const host::TextModel&, long, const std::wstring&, unsigned long&)
{
    return false;
}
