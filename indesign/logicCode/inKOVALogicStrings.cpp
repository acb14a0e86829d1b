/*
 * Holds the English text of each message key in one constant array and copies that array into a
 * host session's string tables. table() builds the array and lends it out by reference;
 * registerWith() walks it, turns each narrow key into UTF-16 and hands key and text to the session
 * under the language "en". The array is the one piece of state here and does not change once
 * built, so registering leaves it as it was. A new message needs one new row and no other change
 * in this code.
 */
#include "inKOVALogicStrings.h"

#include "host/Session.h"

// The array is a function-local static: the first call builds it, later calls return the same
// object, and C++ makes that construction happen once even when threads race for it. The reference
// therefore stays valid until static objects are destroyed, and callers need no copy. Rows are not
// checked for duplicate keys. Texts are kept exactly as written: "Updated pictures: " ends in a
// blank while "Items updated:" does not, which shows in whatever is appended directly to them.
const std::vector<inKOVALogicStrings::Entry>& inKOVALogicStrings::table()
{
    // The four "DifferentVersionOnLayer" parts read as one sentence when joined with the values
    // between them: "<1> <version> <2> <layer> <3> <version> <4>".
    static const std::vector<Entry> entries = {
        {"0xa7a00kKOVAAlignHeightsDifferentKey", u"The items to align differ in height; they are aligned at their tops."},
        {"0xa7a00kKOVAAssetRelinkDoneKey", u"images relinked to the server's current files."},
        {"0xa7a00kKOVAAssetRelinkErrKey", u"These images could not be relinked:"},
        {"0xa7a00kKOVAAssetRelinkKey", u"Relinking the server's images"},
        {"0xa7a00kKOVABuildMissmatch", u"The plug-in's build does not match the server's:"},
        {"0xa7a00kKOVADBValue", u"Server value"},
        {"0xa7a00kKOVADefaultVariantKey", u"Default"},
        {"0xa7a00kKOVADifferentVersionOnLayer1Key", u"The version"},
        {"0xa7a00kKOVADifferentVersionOnLayer2Key", u"of layer"},
        {"0xa7a00kKOVADifferentVersionOnLayer3Key", u"differs from the version"},
        {"0xa7a00kKOVADifferentVersionOnLayer4Key", u"that is to be placed. Change the layer's items to it?"},
        {"0xa7a00kKOVADifferentVersionOnLayer4EKey", u"that is to be placed; the page is not placed."},
        {"0xa7a00kKOVADocVersionMissmatch", u"The document's versions differ from the server's. Save anyway?"},
        {"0xa7a00kKOVADocumentIsOpenKey", u"The document is open; close it first."},
        {"0xa7a00kKOVAErrorInDocumentDownload", u"The download from the server failed."},
        {"0xa7a00kKOVAErrorInDocumentTransfer", u"The transfer to the server failed."},
        {"0xa7a00kKOVAErrorInRestapiCall", u"The server's REST call failed."},
        {"0xa7a00kKOVAErrorSavingPageToDB", u"The page could not be saved to the server."},
        {"0xa7a00kKOVAExportDataPseudoAttrKey", u"Export data"},
        {"0xa7a00kKOVAGalleyTemplateErrorStringKey", u"The galley template cannot be used for placing."},
        {"0xa7a00kKOVAInterfaceVersionMissmatch", u"The server's interface version does not match the plug-in's:"},
        {"0xa7a00kKOVAKeyletterPseudoAttrKey", u"Key letter"},
        {"0xa7a00kKOVALayerMismatchKey", u"The document's layers do not match the versions to place."},
        {"0xa7a00kKOVALogicAppDataCmdKey", u"Set KOVA application data"},
        {"0xa7a00kKOVALogicAutopageCommandKey", u"Automatic pagination"},
        {"0xa7a00kKOVALogicCreateDocFromPlanCmdKey", u"Create document from page plan"},
        {"0xa7a00kKOVALogicDeleteLocalCopyCmdKey", u"Delete local copy"},
        {"0xa7a00kKOVALogicGeneralCmdKey", u"Save to KOVA"},
        {"0xa7a00kKOVALogicMarkAsPlaceCmdKey", u"Mark as KOVA placement"},
        {"0xa7a00kKOVALogicMountPlanCmdKey", u"Mount page plan"},
        {"0xa7a00kKOVALogicPlaceDataHolderCmdKey", u"Set KOVA place data"},
        {"0xa7a00kKOVALogicRelinkDocumentCmdKey", u"Relink document"},
        {"0xa7a00kKOVALogicReplaceSelectionCmdKey", u"Replace selection"},
        {"0xa7a00kKOVALogicTableRefCmdKey", u"Place KOVA table"},
        {"0xa7a00kKOVALogicTidyMountTagsCmdKey", u"Tidy KOVA tags"},
        {"0xa7a00kKOVALogicUnmountPlanCmdKey", u"Unmount page plan"},
        {"0xa7a00kKOVALogicVersionWithoutLayerStringKey", u"A version to place has no layer in the document."},
        {"0xa7a00kKOVAMixedAlignItemsKey", u"The items to align are of mixed kinds; they are left where they are."},
        {"0xa7a00kKOVAMountPageErrorStringKey", u"The page could not be placed."},
        {"0xa7a00kKOVANoDataMountedKey", u"No data is placed in the document."},
        {"0xa7a00kKOVANoPriceTemplateDataMountedKey", u"The price template placed nothing."},
        {"0xa7a00kKOVANoPublicationTemplateStringKey", u"The publication has no template."},
        {"0xa7a00kKOVANoTemplateNotPlaced", u"Without a template, not placed:"},
        {"0xa7a00kKOVANoVersionMountedKey", u"No version is placed in the document."},
        {"0xa7a00kKOVAOverwriteExistingDocumentKey", u"The document exists already. Overwrite it?"},
        {"0xa7a00kKOVAPagPluginTableOversetStringKey", u"The table does not fit its frame."},
        {"0xa7a00kKOVASkip", u"Skip"},
        {"0xa7a00kKOVAStyleNotFoundKey", u"Style not found:"},
        {"0xa7a00kKOVATableFooterInvalid", u"The table's footer rows are not valid; they are left out."},
        {"0xa7a00kKOVATableFooterReset", u"The table's footer rows do not fit; they are reset."},
        {"0xa7a00kKOVATableFreeTextStructErrKey", u"The table's free text does not match its structure."},
        {"0xa7a00kKOVATableHeaderInvalid", u"The table's header rows are not valid; they are left out."},
        {"0xa7a00kKOVATableHeaderReset", u"The table's header rows do not fit; they are reset."},
        {"0xa7a00kKOVATableObjectErrKey", u"The table's objects differ from the server's."},
        {"0xa7a00kKOVATableRetryNextFullPage", u"The table does not fit; it is placed again on the next full page."},
        {"0xa7a00kKOVATableRowIgnored", u"A table row could not be read and is left out."},
        {"0xa7a00kKOVATableStructErrKey", u"The table's structure differs from the server's."},
        {"0xa7a00kKOVATableTooLargeToSplit", u"The table is too large to split across frames."},
        {"0xa7a00kKOVAUpdateProblemKey", u"The update could not be completed; the document is left as it was."},
        {"0xa7a00kKOVAUpdateTable", u"Update table"},
        {"0xa7a00kKOVAUpdatedAssetsKey", u"Updated pictures: "},
        {"0xa7a00kKOVAUpdatedAttributeGroupsKey", u"Updated attribute groups: "},
        {"0xa7a00kKOVAUpdatedItemsKey", u"Items updated:"},
        {"0xa7a00kKOVAUpdatedRepeatAreasKey", u"Updated repeat areas: "},
        {"0xa7a00kKOVAUpdatedTablesKey", u"Updated tables: "},
        {"0xa7a00kKOVAUpdatedTemplateSectionsKey", u"Updated template sections: "},
        {"0xa7a00kKOVAUpdatedTextKey", u"Updated texts: "},
        {"0xa7a00kKOVARunningPlayBackKey", u"A playback is running or messages are being recorded; the recording cannot be played back now."},
        {"0xa7a00kKOVAWaitingForBGProcess", u"Waiting for background process"},
        {"0xa7a00kKOVAltTagMappingNotSetStringKey", u"The tag mapping is not set."},
        {"0xa7a00kinKOVALogicDocDataCmd", u"Set KOVA document data"},
        {"0xa7a00kinKOVALogicLayoutOneSpreadStringKey", u"The layout template must have exactly one spread."},
        {"0xa7a00kinKOVALogicStringKeyCreateTagCmd", u"Create KOVA tag"},
        {"0xa7a00kinKOVALogicStringKeyDatabaseUpdateCmd", u"Apply KOVA updates"},
        {"0xa7a00kinKOVALogicStringKeyDragDropCommand", u"Place KOVA data"},
        {"0xa7a00kinKOVALogicStringKeyExportTTEPrefCmd", u"Set tagged text export preferences"},
        {"0xa7a00kinKOVALogicStringKeyLayerActionCommand", u"Show versions on layers"},
        {"0xa7a00kinKOVALogicStringKeyPageItemPersistCmd", u"Set KOVA page item data"},
        {"0xa7a00kinKOVALogicStringKeyReplaceCmd", u"Replace placed object"},
        {"0xa7a00kinKOVALogicStringKeyTextImportCmd", u"Import KOVA text"},
        {"0xa7a00kinKOVALogicStringKeyUnplaceCmd", u"Remove placed object"},
        {"0xa7a00kinKOVALogicStringKeyUpdateCmd", u"Update from KOVA"},
        {"0xa7a00kinKOVALogicTemplateOneSpreadStringKey", u"The template must have exactly one spread."},
        {"0xa7a00kinKOVAObjIDPseudoAttrKey", u"Object ID"},
        {"0xa7a00kinKOVAObjNamePseudoAttrKey", u"Object name"},
    };
    // None of the "DifferentVersionOnLayer" parts begins or ends with a blank, so whoever joins
    // them has to put the blanks in. With version 3, layer Text and version 5 the parts give "The
    // version 3 of layer Text differs from the version 5 that is to be placed. Change the layer's
    // items to it?". Part 4E closes the same sentence as a statement instead of a question, for
    // the case in which the page is not placed.
    return entries;
}

// Makes one addString call per row and keeps nothing between calls, so several sessions can each
// be given the table. The session is taken by reference and has to exist before this runs.
void inKOVALogicStrings::registerWith(host::Session& session)
{
    // Rows go in from top to bottom, so if a key were listed twice, the lower row's text would be
    // handed over last.
    for (const Entry& entry : table()) {
        // Declared inside the loop so that each row starts with an empty key; one kept across rows
        // would still hold the characters of the rows before.
        std::u16string key;
        // Copies one byte to one UTF-16 unit up to the terminating zero, so the key pointer must
        // not be null and the key must be plain ASCII, as the keys in the table are; nothing is
        // decoded as UTF-8. The step through unsigned char matters where char is signed: a byte
        // 0xE9 would otherwise be sign-extended to 0xFFE9 instead of becoming 0x00E9.
        for (const char* c = entry.key; *c; ++c)
            key += static_cast<char16_t>(static_cast<unsigned char>(*c));
        // The text needs no such conversion, because the table's u"" literals are UTF-16 already.
        // Another language would need its own table and its own language code here.
        session.addString("en", key, entry.text);
    }
}
