#pragma once
// The user's application preferences, stored as the one-line text of a "KOVAAPPDATA" element:
// the process folder, the last server and user, display choices, placing and search options,
// the time-outs of server calls and the bounds on what a server's reply may hold. A plain value.
#include <cstdint>
#include <string>

class goxXMLElement;

class goxKOVAAppDataHolder {
public:
    // Where the presentation template of a placed object comes from.
    enum PresentationSource : int32_t { USE_LOCAL = 0, USE_SERVER_DEFAULT = 1, USE_SERVER_RULES = 2 };
    // Which attributes the trees show; interpreted by the tree code.
    enum ShowAttributesOption : int32_t { SHOW_ATTRIBUTES_0 = 0, SHOW_ATTRIBUTES_1 = 1, SHOW_ATTRIBUTES_2 = 2 };

    goxKOVAAppDataHolder() = default;
    explicit goxKOVAAppDataHolder(const std::wstring& text);
    goxKOVAAppDataHolder(const goxKOVAAppDataHolder&) = default;
    goxKOVAAppDataHolder& operator=(const goxKOVAAppDataHolder&) = default;
    goxKOVAAppDataHolder(goxKOVAAppDataHolder&&) = default;
    goxKOVAAppDataHolder& operator=(goxKOVAAppDataHolder&&) = default;

    bool operator==(const goxKOVAAppDataHolder& other) const;
    bool operator!=(const goxKOVAAppDataHolder& other) const { return !(*this == other); }

    goxXMLElement toXML() const;
    void fromXML(const goxXMLElement& element);
    std::wstring toString() const;
    void fromString(const std::wstring& text);

    // The value's text when the key is present in toXML's element; `out` untouched otherwise.
    bool getPreference(const std::wstring& key, std::wstring& out) const;
    std::wstring getNoteLayer() const;
    // The process folder: "PF" as stored, or the default under the user's home folder
    // ($HOME/kova-gox/indesign/, "indesign-N" for instance N > 0), ending in "/".
    std::wstring getProcessFolder() const;
    void setProcessFolder(const std::wstring& folder) { processFolder = folder; }

    static constexpr const wchar_t* KOVAAPPDATA = L"KOVAAPPDATA";

    std::wstring processFolder;
    std::wstring templateName;
    PresentationSource presentationSource = USE_SERVER_DEFAULT;
    bool snapColumn = true;
    bool galleyPlace = false;
    bool freeSpace = true;
    double multiGap = 3.0;
    std::wstring templatePath;
    int32_t cacheSize = 0;
    std::wstring assetLocation;
    bool promptVersion = true;
    bool excludeDoneNotes = false;
    std::wstring noteLayer = L"Notes";
    std::wstring noteColour;
    bool showAdornments = false;
    std::wstring taskFilter;
    bool showTasksForCurrentPub = false;
    std::wstring userName;
    std::wstring server;
    std::wstring displayVersion;
    std::wstring displayContext;
    int32_t pubView = 2;  // 0 PO, 1 AO, 2 PT, 3 AT, 4 PL, 5 AL
    bool pubViewScroll = true;
    bool tableFit = true;
    bool autoShowVersionUpdate = false;
    bool autoSaveBeforeDB = false;
    bool autoRelinkAssets = false;
    ShowAttributesOption showAttributes = SHOW_ATTRIBUTES_1;
    bool showTables = true;
    bool showImages = true;
    bool isCaseSensitive = false;
    bool isUseFullTextIndex = false;
    bool isShowDetails = false;
    bool showHiddenTextMarkers = true;
    std::wstring hiddenTextColour = L"Cyan";
    int32_t tableMismatch = 1;
    bool useDefaultAssetPath = true;
    int32_t multiDropCommitCount = 0;
    bool showIDAfterName = false;
    int32_t soapTimeout = 900;
    int32_t curlTimeout = 900;
    // The most a server's reply may hold, in megabytes (of 1,048,576 bytes): a SOAP or REST reply
    // read into memory, and a downloaded asset or file. A reply that passes its bound ends the
    // call. Stored only when not the default, so that the default preferences keep their keys;
    // a value below 1 reads as the default.
    static constexpr int32_t DEFAULT_REPLY_SIZE_LIMIT = 256;
    static constexpr int32_t DEFAULT_DOWNLOAD_SIZE_LIMIT = 2048;
    int32_t replySizeLimit = DEFAULT_REPLY_SIZE_LIMIT;
    int32_t downloadSizeLimit = DEFAULT_DOWNLOAD_SIZE_LIMIT;

    // Attribute keys (constant pointers: safe to use from any static initialiser).
    static constexpr const wchar_t* PROCESSFOLDER_MARKER = L"PF";
    static constexpr const wchar_t* TEMPLATENAME_MARKER = L"TN";
    static constexpr const wchar_t* USEDEFAULT_MARKER = L"SD";
    static constexpr const wchar_t* SNAPCOLUMN_MARKER = L"SC";
    static constexpr const wchar_t* GALLEYPLACE_MARKER = L"GP";
    static constexpr const wchar_t* FREESPACE_MARKER = L"FS";
    static constexpr const wchar_t* MULTIGAP_MARKER = L"MG";
    static constexpr const wchar_t* TEMPLATEPATH_MARKER = L"TP";
    static constexpr const wchar_t* CACHESIZE_MARKER = L"CS";
    static constexpr const wchar_t* ASSETLOCATION_MARKER = L"AL";
    static constexpr const wchar_t* PROMPTVERSION_MARKER = L"PFV";
    static constexpr const wchar_t* EXCLUDEDONENOTES_MARKER = L"EDN";
    static constexpr const wchar_t* NOTELAYER_MARKER = L"NL";
    static constexpr const wchar_t* NOTECOLOUR_MARKER = L"NC";
    static constexpr const wchar_t* SHOW_ADORNMENTS = L"SAD";
    static constexpr const wchar_t* TASK_FILTER_OPTION = L"TKF";
    static constexpr const wchar_t* SHOW_TASKS_FOR_CURRENT_PUB = L"STFCP";
    static constexpr const wchar_t* USERNAME_MARKER = L"UN";
    static constexpr const wchar_t* SERVER_MARKER = L"S";
    static constexpr const wchar_t* VERSION_MARKER = L"V";
    static constexpr const wchar_t* DISPLAY_CONTEXT_MARKER = L"DC";
    static constexpr const wchar_t* PUBVIEW_MARKER = L"PV";
    static constexpr const wchar_t* PUBVIEW_SCROLL_MARKER = L"PVSC";
    static constexpr const wchar_t* TABLE_FIT_OPTION = L"TF";
    static constexpr const wchar_t* AUTO_SHOW_VERSION_UPDATE = L"ASVU";
    static constexpr const wchar_t* AUTO_SAVE_BEFOREDB = L"ASBDB";
    static constexpr const wchar_t* AUTO_RELINK_ASSETS = L"ARA";
    static constexpr const wchar_t* SHOW_ATTRIBUTES_MARKER = L"SA";
    static constexpr const wchar_t* SHOW_TABLES_MARKER = L"ST";
    static constexpr const wchar_t* SHOW_IMAGES_MARKER = L"SI";
    static constexpr const wchar_t* IS_CASE_SENSITIVE = L"ISCS";
    static constexpr const wchar_t* IS_USE_FULL_TEXT_INDEX = L"ISFT";
    static constexpr const wchar_t* IS_SHOW_DETAILS = L"ISSD";
    static constexpr const wchar_t* SHOW_HIDDEN_TEXT_MARKERS = L"SHTM";
    static constexpr const wchar_t* HIDDEN_TEXT_COLOUR_MARKER = L"HTC";
    static constexpr const wchar_t* TABLE_MISSMATCH_MARKER = L"TMM";
    static constexpr const wchar_t* USE_DEFAULT_ASSET_PATH = L"UDAP";
    static constexpr const wchar_t* MULTI_DROP_COMMIT_COUNT = L"MDCC";
    static constexpr const wchar_t* SHOW_ID_AFTER_NAME = L"SIDAN";
    static constexpr const wchar_t* SOAP_TIMEOUT = L"STO";
    static constexpr const wchar_t* CURL_TIMEOUT = L"CTO";
    static constexpr const wchar_t* REPLY_SIZE_LIMIT = L"RSL";
    static constexpr const wchar_t* DOWNLOAD_SIZE_LIMIT = L"DSL";

    // The text values of pubView.
    static constexpr const wchar_t* PLANONLY_VALUE = L"PO";
    static constexpr const wchar_t* ACTUALONLY_VALUE = L"AO";
    static constexpr const wchar_t* PLANTOP_VALUE = L"PT";
    static constexpr const wchar_t* ACTUALTOP_VALUE = L"AT";
    static constexpr const wchar_t* PLANLEFT_VALUE = L"PL";
    static constexpr const wchar_t* ACTUALLEFT_VALUE = L"AL";
};

// The current user's home folder; empty (with an error report) when it cannot be found.
std::wstring getUserFolder();
