/*
 * Turns the user's preferences into the attributes of one XML element and back, and works out the
 * few values that need a fallback when read. Text goes through fromString into fromXML, which
 * fills the fields; toString goes the other way through toXML. Both directions use the same keys,
 * so a new preference has to be added to toXML, fromXML and operator== together. getPreference
 * also answers from toXML, which makes its results the stored text and not the raw field. The
 * folder functions at the end supply the default process folder when none is stored.
 */
#include "goxKOVAAppDataHolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxXMLElement.h"

namespace {

// The position in this table is the number held in pubView, so the order must match the numbering
// in the header: "PT" stands at 2 and "AL" at 5. toXML indexes the table after checking for 0 to
// 5, and fromXML searches it with a fixed count of 6; a new entry means changing both bounds.
const wchar_t* const kPubViewValues[] = {
    goxKOVAAppDataHolder::PLANONLY_VALUE, goxKOVAAppDataHolder::ACTUALONLY_VALUE,
    goxKOVAAppDataHolder::PLANTOP_VALUE,  goxKOVAAppDataHolder::ACTUALTOP_VALUE,
    goxKOVAAppDataHolder::PLANLEFT_VALUE, goxKOVAAppDataHolder::ACTUALLEFT_VALUE};




} // namespace

// The member initialisers have already run when the text is read, so a field that fromXML leaves
// alone for want of its key keeps the default from the header.
goxKOVAAppDataHolder::goxKOVAAppDataHolder(const std::wstring& text)
{
    fromString(text);
}

// Compares the fields as stored, not as the getters present them: an empty noteLayer and L"Notes"
// are unequal although getNoteLayer gives the same name for both. multiGap is compared exactly,
// without a tolerance.
bool goxKOVAAppDataHolder::operator==(const goxKOVAAppDataHolder& o) const
{
    return processFolder == o.processFolder && templateName == o.templateName &&
           presentationSource == o.presentationSource && snapColumn == o.snapColumn &&
           galleyPlace == o.galleyPlace && freeSpace == o.freeSpace && multiGap == o.multiGap &&
           templatePath == o.templatePath && cacheSize == o.cacheSize && assetLocation == o.assetLocation &&
           promptVersion == o.promptVersion && excludeDoneNotes == o.excludeDoneNotes &&
           noteLayer == o.noteLayer && noteColour == o.noteColour && showAdornments == o.showAdornments &&
           taskFilter == o.taskFilter && showTasksForCurrentPub == o.showTasksForCurrentPub &&
           userName == o.userName && server == o.server && displayVersion == o.displayVersion &&
           displayContext == o.displayContext && pubView == o.pubView && pubViewScroll == o.pubViewScroll &&
           tableFit == o.tableFit && autoShowVersionUpdate == o.autoShowVersionUpdate &&
           autoSaveBeforeDB == o.autoSaveBeforeDB && autoRelinkAssets == o.autoRelinkAssets &&
           showAttributes == o.showAttributes && showTables == o.showTables && showImages == o.showImages &&
           isCaseSensitive == o.isCaseSensitive && isUseFullTextIndex == o.isUseFullTextIndex &&
           isShowDetails == o.isShowDetails && showHiddenTextMarkers == o.showHiddenTextMarkers &&
           hiddenTextColour == o.hiddenTextColour && tableMismatch == o.tableMismatch &&
           useDefaultAssetPath == o.useDefaultAssetPath && multiDropCommitCount == o.multiDropCommitCount &&
           showIDAfterName == o.showIDAfterName && soapTimeout == o.soapTimeout && curlTimeout == o.curlTimeout &&
           replySizeLimit == o.replySizeLimit && downloadSizeLimit == o.downloadSizeLimit;
}

goxXMLElement goxKOVAAppDataHolder::toXML() const
{
    goxXMLElement e;
    e.setElement(KOVAAPPDATA, true);
    e.setAttrValue(PROCESSFOLDER_MARKER, processFolder);
    e.setAttrValue(TEMPLATENAME_MARKER, templateName);
    e.setAttrValue(USEDEFAULT_MARKER, static_cast<int>(presentationSource));
    e.setAttrValue(SNAPCOLUMN_MARKER, snapColumn);
    e.setAttrValue(GALLEYPLACE_MARKER, galleyPlace);
    e.setAttrValue(FREESPACE_MARKER, freeSpace);
    e.setAttrValue(MULTIGAP_MARKER, multiGap);
    e.setAttrValue(TEMPLATEPATH_MARKER, templatePath);
    e.setAttrValue(CACHESIZE_MARKER, static_cast<int>(cacheSize));
    e.setAttrValue(ASSETLOCATION_MARKER, assetLocation);
    e.setAttrValue(PROMPTVERSION_MARKER, promptVersion);
    e.setAttrValue(EXCLUDEDONENOTES_MARKER, excludeDoneNotes);
    e.setAttrValue(NOTELAYER_MARKER, noteLayer);
    e.setAttrValue(NOTECOLOUR_MARKER, noteColour);
    e.setAttrValue(SHOW_ADORNMENTS, showAdornments);
    e.setAttrValue(TASK_FILTER_OPTION, taskFilter);
    e.setAttrValue(SHOW_TASKS_FOR_CURRENT_PUB, showTasksForCurrentPub);
    e.setAttrValue(USERNAME_MARKER, userName);
    e.setAttrValue(SERVER_MARKER, server);
    e.setAttrValue(VERSION_MARKER, displayVersion);
    e.setAttrValue(DISPLAY_CONTEXT_MARKER, displayContext);
    // A number outside the table is written as "PT", the same choice fromXML makes for a text it
    // does not know. A pubView of 7 is therefore stored as "PT" and comes back as 2.
    e.setAttrValue(PUBVIEW_MARKER, std::wstring(pubView >= 0 && pubView <= 5 ? kPubViewValues[pubView] : PLANTOP_VALUE));
    e.setAttrValue(PUBVIEW_SCROLL_MARKER, pubViewScroll);
    e.setAttrValue(TABLE_FIT_OPTION, tableFit);
    e.setAttrValue(AUTO_SHOW_VERSION_UPDATE, autoShowVersionUpdate);
    e.setAttrValue(AUTO_SAVE_BEFOREDB, autoSaveBeforeDB);
    e.setAttrValue(AUTO_RELINK_ASSETS, autoRelinkAssets);
    e.setAttrValue(SHOW_ATTRIBUTES_MARKER, static_cast<int>(showAttributes));
    e.setAttrValue(SHOW_TABLES_MARKER, showTables, true);
    e.setAttrValue(SHOW_IMAGES_MARKER, showImages, true);
    e.setAttrValue(IS_CASE_SENSITIVE, isCaseSensitive);
    e.setAttrValue(IS_USE_FULL_TEXT_INDEX, isUseFullTextIndex);
    e.setAttrValue(IS_SHOW_DETAILS, isShowDetails);
    e.setAttrValue(SHOW_HIDDEN_TEXT_MARKERS, showHiddenTextMarkers);
    e.setAttrValue(HIDDEN_TEXT_COLOUR_MARKER, hiddenTextColour);
    e.setAttrValue(TABLE_MISSMATCH_MARKER, static_cast<int>(tableMismatch));
    e.setAttrValue(USE_DEFAULT_ASSET_PATH, useDefaultAssetPath, true);
    e.setAttrValue(MULTI_DROP_COMMIT_COUNT, static_cast<int>(multiDropCommitCount));
    e.setAttrValue(SHOW_ID_AFTER_NAME, showIDAfterName);
    e.setAttrValue(SOAP_TIMEOUT, static_cast<int>(soapTimeout));
    e.setAttrValue(CURL_TIMEOUT, static_cast<int>(curlTimeout));
    // Leaving out a default bound has two counterparts: fromXML puts the default back when the key
    // is absent, and getPreference answers for these two keys without looking in the element.
    if (replySizeLimit != DEFAULT_REPLY_SIZE_LIMIT)
        e.setAttrValue(REPLY_SIZE_LIMIT, static_cast<int>(replySizeLimit));
    if (downloadSizeLimit != DEFAULT_DOWNLOAD_SIZE_LIMIT)
        e.setAttrValue(DOWNLOAD_SIZE_LIMIT, static_cast<int>(downloadSizeLimit));
    return e;
}

// Absent keys are treated in three ways. Some fields, such as showTables and tableMismatch, keep
// the value they had, which on a reused object is the earlier one and not the header's default.
// Others, such as the time-outs, are set to a fixed fallback. The rest take whatever the element
// returns for the key, replacing the old value. The element's name is not checked here.
void goxKOVAAppDataHolder::fromXML(const goxXMLElement& e)
{
    processFolder = e.getAttrValue(PROCESSFOLDER_MARKER);
    templateName = e.getAttrValue(TEMPLATENAME_MARKER);

    const int32_t source = e.getIntValue(USEDEFAULT_MARKER);
    // On the server a stored 0 leaves presentationSource as it was, which is USE_SERVER_DEFAULT
    // for a newly made holder.
    if (source == USE_LOCAL && goxKOVAUtils::runningAsServer()) {
        goxLogMessage::info(GOX_SITE, "%s",
                            "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored."
                            "                    Valid values when running under InDesign Server are \"1\" "
                            "(USE_SERVER_DEFAULT) or \"2\" (USE_SERVER_RULES)");
    } else {
        presentationSource = static_cast<PresentationSource>(source);
    }

    snapColumn = e.getBoolValue(SNAPCOLUMN_MARKER);
    galleyPlace = e.getBoolValue(GALLEYPLACE_MARKER);
    freeSpace = e.getBoolValue(FREESPACE_MARKER);
    e.getAttrValue(MULTIGAP_MARKER, multiGap);
    templatePath = e.getAttrValue(TEMPLATEPATH_MARKER);
    cacheSize = e.getIntValue(CACHESIZE_MARKER);
    assetLocation = e.getAttrValue(ASSETLOCATION_MARKER);
    promptVersion = e.getBoolValue(PROMPTVERSION_MARKER);
    excludeDoneNotes = e.getBoolValue(EXCLUDEDONENOTES_MARKER);
    noteLayer = e.getAttrValue(NOTELAYER_MARKER);
    noteColour = e.getAttrValue(NOTECOLOUR_MARKER);
    showAdornments = e.getBoolValue(SHOW_ADORNMENTS);
    taskFilter = e.getAttrValue(TASK_FILTER_OPTION);
    showTasksForCurrentPub = e.getBoolValue(SHOW_TASKS_FOR_CURRENT_PUB);
    userName = e.getAttrValue(USERNAME_MARKER);
    server = e.getAttrValue(SERVER_MARKER);
    displayVersion = e.getAttrValue(VERSION_MARKER);
    displayContext = e.getAttrValue(DISPLAY_CONTEXT_MARKER);

    const std::wstring view = e.getAttrValue(PUBVIEW_MARKER);
    // Set before the search so that a missing or unknown text ends as 2 ("PT"). A match overrides
    // it: "AT" gives 3.
    pubView = 2;
    for (int i = 0; i < 6; ++i)
        if (view == kPubViewValues[i])
            pubView = i;

    pubViewScroll = e.getBoolValue(PUBVIEW_SCROLL_MARKER);
    tableFit = e.getBoolValue(TABLE_FIT_OPTION);
    autoShowVersionUpdate = e.getBoolValue(AUTO_SHOW_VERSION_UPDATE);
    autoSaveBeforeDB = e.getBoolValue(AUTO_SAVE_BEFOREDB);
    autoRelinkAssets = e.getBoolValue(AUTO_RELINK_ASSETS);
    // Without the key this becomes 0, not the header's initial 1, so a holder read from text
    // lacking "SA" differs from a default-made one.
    showAttributes = static_cast<ShowAttributesOption>(e.hasAttrKey(SHOW_ATTRIBUTES_MARKER) ? e.getIntValue(SHOW_ATTRIBUTES_MARKER) : 0);
    if (e.hasAttrKey(SHOW_TABLES_MARKER))
        showTables = e.getBoolValue(SHOW_TABLES_MARKER);
    if (e.hasAttrKey(SHOW_IMAGES_MARKER))
        showImages = e.getBoolValue(SHOW_IMAGES_MARKER);
    isCaseSensitive = e.getBoolValue(IS_CASE_SENSITIVE);
    isUseFullTextIndex = e.getBoolValue(IS_USE_FULL_TEXT_INDEX);
    isShowDetails = e.getBoolValue(IS_SHOW_DETAILS);
    showHiddenTextMarkers = e.getBoolValue(SHOW_HIDDEN_TEXT_MARKERS);
    hiddenTextColour = e.getAttrValue(HIDDEN_TEXT_COLOUR_MARKER);
    if (e.hasAttrKey(TABLE_MISSMATCH_MARKER))
        tableMismatch = e.getIntValue(TABLE_MISSMATCH_MARKER);
    // Read after assetLocation: without the key, the default asset folder is used exactly when
    // no asset location is set.
    useDefaultAssetPath = e.hasAttrKey(USE_DEFAULT_ASSET_PATH) ? e.getBoolValue(USE_DEFAULT_ASSET_PATH) : assetLocation.empty();
    multiDropCommitCount = e.getIntValue(MULTI_DROP_COMMIT_COUNT);
    if (e.hasAttrKey(SHOW_ID_AFTER_NAME))
        showIDAfterName = e.getBoolValue(SHOW_ID_AFTER_NAME);
    // The fallback repeats the header's initial value and must be kept equal to it. Unlike the
    // fields guarded by a plain hasAttrKey test, a time-out set earlier does not survive reading
    // an element without the key.
    soapTimeout = e.hasAttrKey(SOAP_TIMEOUT) ? e.getIntValue(SOAP_TIMEOUT) : 900;
    curlTimeout = e.hasAttrKey(CURL_TIMEOUT) ? e.getIntValue(CURL_TIMEOUT) : 900;
    replySizeLimit = e.hasAttrKey(REPLY_SIZE_LIMIT) ? e.getIntValue(REPLY_SIZE_LIMIT) : DEFAULT_REPLY_SIZE_LIMIT;
    // Zero and negative bounds are replaced on reading only. A stored "RSL" of 0 becomes 256, and
    // since that is the default the next toXML drops the key.
    if (replySizeLimit < 1)
        replySizeLimit = DEFAULT_REPLY_SIZE_LIMIT;
    downloadSizeLimit = e.hasAttrKey(DOWNLOAD_SIZE_LIMIT) ? e.getIntValue(DOWNLOAD_SIZE_LIMIT) : DEFAULT_DOWNLOAD_SIZE_LIMIT;
    if (downloadSizeLimit < 1)
        downloadSizeLimit = DEFAULT_DOWNLOAD_SIZE_LIMIT;
}

std::wstring goxKOVAAppDataHolder::toString() const
{
    return toXML().toString(goxXMLElement::EMPTY_ELEMENT);
}

// Nothing is returned, so a caller does not learn from here whether the text could be parsed.
void goxKOVAAppDataHolder::fromString(const std::wstring& text)
{
    goxXMLElement e;
    e.setString(text);
    fromXML(e);
}

// Builds the whole element for each call, so that the answer has the stored form: for "PV" it is a
// text such as "PT", not the number 2.
bool goxKOVAAppDataHolder::getPreference(const std::wstring& key, std::wstring& out) const
{
    const goxXMLElement e = toXML();
    // The reply bounds are stored only when set, but always have a value.
    if (key == REPLY_SIZE_LIMIT || key == DOWNLOAD_SIZE_LIMIT) {
        // A default holder answers "256" for "RSL" here, although its element has no such key.
        out = std::to_wstring(key == REPLY_SIZE_LIMIT ? replySizeLimit : downloadSizeLimit);
        return true;
    }
    if (!e.hasAttrKey(key))
        return false;
    out = e.getAttrValue(key);
    return true;
}

// The fallback is applied only to the result; the field stays empty, and toXML writes it so.
std::wstring goxKOVAAppDataHolder::getNoteLayer() const
{
    return noteLayer.empty() ? std::wstring(L"Notes") : noteLayer;
}

std::wstring goxKOVAAppDataHolder::getProcessFolder() const
{
    // A stored folder is returned exactly as it was set, without adding a closing "/".
    // goxKOVAAssetUtils::getFolderPath appends one itself before building on it.
    if (!processFolder.empty())
        return processFolder;
    std::wstring name = L"indesign";
    const int32_t instance = goxKOVAUtils::getInstanceNumber();
    // The number gives each numbered instance its own folder: instance 2 gets "indesign-2", while
    // 0 or less gets plain "indesign".
    if (instance > 0)
        name += L"-" + std::to_wstring(instance);
    std::wstring path = getUserFolder();
    goxKOVAAssetUtils::appendToPath(path, L"kova-gox");
    goxKOVAAssetUtils::appendToPath(path, name);
    // Appending an empty part adds just the closing separator, and only where there is none yet.
    goxKOVAAssetUtils::appendToPath(path, L"");
    return path;
}

std::wstring getUserFolder()
{
    // The home folder as the environment gives it, else the password database's entry.
    std::string home;
    // An empty HOME counts as unset and leads to the password database.
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        // getpwuid may return null without setting errno when the user has no entry. Clearing it
        // first keeps an older error out of the report, where 0 then means that no entry was
        // found.
        errno = 0;
        const struct passwd* pw = ::getpwuid(::getuid());
        if (!pw || !pw->pw_dir) {
            goxReportError::method(GOX_SITE, "getUserFolder failed %d", errno);
            return {};
        }
        // The entry lies in storage that a later password lookup may overwrite, so the folder is
        // copied into the string at once.
        home = pw->pw_dir;
    }
    // The limit counts UTF-8 bytes, not characters, which is why it is tested before the
    // conversion: 1023 bytes pass and 1024 are refused. No system call has failed at this point,
    // so the error number is given directly instead of being taken from errno.
    if (home.size() > 1023) {
        goxReportError::method(GOX_SITE, "getUserFolder path create failed %d", ENAMETOOLONG);
        return {};
    }
    return goxKOVAStringUtils::fromUTF8(home);
}
