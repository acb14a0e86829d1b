#include "inKOVAUIStrings.h"

#include <string>

#include "host/Session.h"

const std::vector<inKOVAUIStrings::Entry>& inKOVAUIStrings::table()
{
    static const std::vector<Entry> entries = {
        {"0xa7b00kinKOVAAlertDialogStandInKey", u"KOVA alert (stand-in layout)"},
        {"0xa7b00kinKOVAAlertButton2Key", u"Button 2"},
        {"0xa7b00kinKOVAAlertButton3Key", u"Button 3"},
        {"0xa7b00kinKOVAConnectDialogStandInKey", u"Connect to the KOVA server (stand-in layout)"},
        {"0xa7b00kinKOVAUIDBUDialogTitleKey", u"Update from KOVA"},
        {"0xa7b00kinKOVAUIDBUWritebackDialogTitleKey", u"Write back to KOVA"},
        {"0xa7b00kinKOVAUIDocumentNotATemplateKey", u"The document is not a template."},
        {"0xa7b00kinKOVAUIMIRemountItemsDlgTitleKey", u"Remount items"},
        {"0xa7b00kinKOVAUIMIUnlockItemsDlgTitleKey", u"Unlock items"},
        {"0xa7b00kinKOVAUINameNotFoundKey", u"(no name)"},
        {"0xa7b00kinKOVAUIPlaceKey", u"Place from KOVA"},
        {"0xa7b00kinKOVAUIPluginBuildMissmatchKey",
         u"The KOVA plug-ins come from different builds; install both from one build. No log-in:"},
        {"0xa7b00kinKOVAUISave2DiskB4DBkey", u"Save the document to disk before this server action."},
        {"0xa7b00kinKOVAUIStartupKey", u"Start KOVA"},
        {"0xa7b00kinKOVAXMLFileFilterKey", u"InDesign documents"},
    };
    return entries;
}

void inKOVAUIStrings::registerWith(host::Session& session)
{
    inKOVAStringTable::registerWith(session, table());
}
