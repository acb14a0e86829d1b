#include "inKOVAUIStrings.h"

#include <string>

#include "host/Session.h"

const std::vector<inKOVAUIStrings::Entry>& inKOVAUIStrings::table()
{
    static const std::vector<Entry> entries = {
        {"0xa7b00kKOVAOLDBUSourceKey", u" from "},
        {"0xa7b00kKOVAOLDBUSourceKeyChildrenKey", u"the children"},
        {"0xa7b00kKOVAOLDBUSourceObjectKey", u"the object"},
        {"0xa7b00kinKOVAAlertButton2Key", u"Button 2"},
        {"0xa7b00kinKOVAAlertButton3Key", u"Button 3"},
        {"0xa7b00kinKOVAAlertDialogStandInKey", u"KOVA alert (stand-in layout)"},
        {"0xa7b00kinKOVAConnectDialogStandInKey", u"Connect to the KOVA server (stand-in layout)"},
        {"0xa7b00kinKOVADBUTableStructureDiffKey", u"the structure differs"},
        {"0xa7b00kinKOVADBUTableStructureMatchKey", u"the structure matches; changed: "},
        {"0xa7b00kinKOVAUIDBUAssetGroupKey", u"Assets"},
        {"0xa7b00kinKOVAUIDBUAssetKey", u"Asset"},
        {"0xa7b00kinKOVAUIDBUAttribGroupKey", u"Attributes"},
        {"0xa7b00kinKOVAUIDBUAttribKey", u"Attribute"},
        {"0xa7b00kinKOVAUIDBUCondRefAttribsKey", u"Conditions: "},
        {"0xa7b00kinKOVAUIDBUCondRefGroupKey", u"Conditional references"},
        {"0xa7b00kinKOVAUIDBUContextKey", u"Context "},
        {"0xa7b00kinKOVAUIDBUDBKey", u"On the server: "},
        {"0xa7b00kinKOVAUIDBUDialogTitleKey", u"Update from KOVA"},
        {"0xa7b00kinKOVAUIDBUFrameKey", u"Frame: "},
        {"0xa7b00kinKOVAUIDBUObjectTypeKey", u"/type "},
        {"0xa7b00kinKOVAUIDBUObjecttKey", u"/object "},
        {"0xa7b00kinKOVAUIDBUPlacedKey", u"In the document: "},
        {"0xa7b00kinKOVAUIDBUTableGroupKey", u"Tables"},
        {"0xa7b00kinKOVAUIDBUTableKey", u"Table"},
        {"0xa7b00kinKOVAUIDBUWorkspaceKey", u"/workspace "},
        {"0xa7b00kinKOVAUIDBUWritebackDialogTitleKey", u"Write back to KOVA"},
        {"0xa7b00kinKOVAUIDocumentNotATemplateKey", u"The document is not a template."},
        {"0xa7b00kinKOVAUIMIRemountItemsDlgTitleKey", u"Remount items"},
        {"0xa7b00kinKOVAUIMIUnlockItemsDlgTitleKey", u"Unlock items"},
        {"0xa7b00kinKOVAUIMWRAttribErrorKey", u"Unknown attribute"},
        {"0xa7b00kinKOVAUIMWRPermissionErrorKey", u"Not permitted"},
        {"0xa7b00kinKOVAUIMWRSystemErrorKey", u"The write failed"},
        {"0xa7b00kinKOVAUIMWRValidationErrorKey", u"Refused by a rule"},
        {"0xa7b00kinKOVAUIMWRValueErrorKey", u"Value refused"},
        {"0xa7b00kinKOVAUIMWRWriteOKKey", u"Written"},
        {"0xa7b00kinKOVAUINameNotFoundKey", u"(no name)"},
        {"0xa7b00kinKOVAUIOLDBUAdditionsKey", u"To add: "},
        {"0xa7b00kinKOVAUIOLDBUAttributeGroupKey", u"Attribute group: "},
        {"0xa7b00kinKOVAUIOLDBUAttributeGroupsKey", u"Attribute groups"},
        {"0xa7b00kinKOVAUIOLDBUDeletionsKey", u"To remove: "},
        {"0xa7b00kinKOVAUIOLDBURepeatAreaKey", u"Repeat area: "},
        {"0xa7b00kinKOVAUIOLDBURepeatAreasKey", u"Repeat areas"},
        {"0xa7b00kinKOVAUIOLDBUSectionTemplateKey", u"Template section: "},
        {"0xa7b00kinKOVAUIOLDBUSectionTemplatesKey", u"Template sections"},
        {"0xa7b00kinKOVAUIPlaceKey", u"Place from KOVA"},
        {"0xa7b00kinKOVAUIPluginBuildMissmatchKey",
         u"The KOVA plug-ins come from different builds; install both from one build. No log-in:"},
        {"0xa7b00kinKOVAUISave2DiskB4DBkey", u"Save the document to disk before this server action."},
        {"0xa7b00kinKOVAUIStartupKey", u"Start KOVA"},
        {"0xa7b00kinKOVAXMLFileFilterKey", u"InDesign documents"},
        // The choose, variant and type-ahead dialogs, the plan check of layer version updates.
        {"0xa7b00kinKOVALayerVersionUpdatesBadPlan1Key", u"The plans on page"},
        {"0xa7b00kinKOVALayerVersionUpdatesBadPlan2Key",
         u"do not belong to the publication. Choose one of its plans for the page?"},
        {"0xa7b00kinKOVALayerVersionUpdatesBadPlanChosenKey", u"The chosen plan does not belong to the publication."},
        {"0xa7b00kinKOVAUICVChangeDialogTitleKey", u"Choose version"},
        {"0xa7b00kinKOVAUICVChoosePlanDialogTitleKey", u"Choose plan"},
        {"0xa7b00kinKOVAUICVChoosePubDialogTitleKey", u"Choose publication"},
        {"0xa7b00kinKOVAUICVDialogTitleKey", u"Choose versions to mount"},
        {"0xa7b00kinKOVAUICVStandInKey", u"The publication tree (stand-in layout)"},
        {"0xa7b00kinKOVAUIVariantDDDialogTitleKey", u"Choose variants"},
        {"0xa7b00kinKOVAUIVariantStandInKey", u"The variant tree (stand-in layout)"},
        {"0xa7b00kinKOVATypeaheadStandInKey", u"Type-ahead search (stand-in layout)"},
        {"0xa7b00kinKOVAUIVariantDDTitleKey", u"Variants mounted on the page"},
        {"0xa7b00kinKOVASearchKey", u"Search"},
        {"0xa7b00kinKOVASearchBelowKey", u"Search below the object"},
        {"0xa7b00kinKOVATypeaheadSearchTextKey", u"Find:"},
        {"0xa7b00kinKOVATypeaheadProductKey", u"Products"},
        {"0xa7b00kinKOVATypeaheadAssetKey", u"Assets"},
        {"0xa7b00kinKOVATypeaheadClassificationKey", u"Classifications"},
        {"0xa7b00kinKOVATypeaheadEntityKey", u"Entities"},
        {"0xa7b00kinKOVATypeaheadPublishingKey", u"Publications"},
        {"0xa7b00kinKOVATypeaheadAttrGroupKey", u"Attribute groups"},
        {"0xa7b00kinKOVATypeaheadAttributeKey", u"Attributes"},
        {"0xa7b00kinKOVATypeaheadReferenceKey", u"Reference types"},
        {"0xa7b00kinKOVATypeaheadTableTypeKey", u"Table types"},
        {"0xa7b00kinKOVATypeaheadCommercialKey", u"Commercial"},
    };
    return entries;
}

void inKOVAUIStrings::registerWith(host::Session& session)
{
    inKOVAStringTable::registerWith(session, table());
}
