#pragma once
// The host's PDF export: the export command (class 0x2505) with its data, the PDF export
// preferences (0x2507) on the command, on each preset and on the session workspace, the session's
// preset list (0x2513), the PDF security preferences (0x2510) on the session workspace and the
// command, the target file (system-file data, 0xE03), the UI flags (0xE20) and the output pages
// (0x16318).
// The command writes a small PDF, the same bytes for the same document and settings: one page per
// output page at its size, the page's top-level items of visible layers as rectangles, and the
// preset's name, the compatibility level and the layer setting in the Info dictionary (with
// layers exported, also the visible user layers' names).
#include <cstdint>
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/FieldComponent.h"
#include "host/IDFile.h"
#include "host/Session.h"
#include "host/UIDRef.h"

namespace host {

class ClassRegistry;

inline constexpr ClassID kPDFExportCmdBoss = 0x2505;
inline constexpr ClassID kPDFExportStyleBoss = 0x2506;  // a preset of the session's list
inline constexpr InterfaceID IID_IPDFEXPORTPREFS = 0x2507;
inline constexpr InterfaceID IID_IPDFSECURITYPREFS = 0x2510;
inline constexpr InterfaceID IID_IPDFEXPTSTYLELISTMGR = 0x2513;
inline constexpr InterfaceID IID_ISYSFILEDATA = 0xE03;
inline constexpr InterfaceID IID_IUIFLAGDATA = 0xE20;
inline constexpr InterfaceID IID_IOUTPUTPAGES = 0x16318;

class PDFExportPrefs : public FieldComponent<PDFExportPrefs, IID_IPDFEXPORTPREFS> {
public:
    // The preset the settings came from; empty for the session's own.
    void SetPresetName(const std::u16string& name) { fPresetName = name; }
    const std::u16string& GetPresetName() const { return fPresetName; }
    // The PDF compatibility level (13: PDF 1.3 ... 17: PDF 1.7; 15 by the host's own number).
    void SetPDFExCompatibilityLevel(int32_t level) { fCompatibility = level; }
    int32_t GetPDFExCompatibilityLevel() const { return fCompatibility; }
    // 1: the document's layers become PDF layers.
    void SetPDFExExportLayers(int32_t on) { fExportLayers = on; }
    int32_t GetPDFExExportLayers() const { return fExportLayers; }
    void CopyPrefs(const PDFExportPrefs& other)
    {
        fPresetName = other.fPresetName;
        fCompatibility = other.fCompatibility;
        fExportLayers = other.fExportLayers;
    }

    template <class F> void fields(F& f)
    {
        f("presetName", fPresetName);
        f("compatibilityLevel", fCompatibility);
        f("exportLayers", fExportLayers);
    }
    friend bool operator==(const PDFExportPrefs&, const PDFExportPrefs&) = default;

private:
    std::u16string fPresetName;
    int32_t fCompatibility = 13;
    int32_t fExportLayers = 0;
};

class PDFSecurityPrefs : public FieldComponent<PDFSecurityPrefs, IID_IPDFSECURITYPREFS> {
public:
    void SetUseSecurity(bool on) { fUseSecurity = on; }
    bool GetUseSecurity() const { return fUseSecurity; }
    void SetAllowPrinting(bool on) { fAllowPrinting = on; }
    bool GetAllowPrinting() const { return fAllowPrinting; }
    void CopyPrefs(const PDFSecurityPrefs& other)
    {
        fUseSecurity = other.fUseSecurity;
        fAllowPrinting = other.fAllowPrinting;
    }

    template <class F> void fields(F& f)
    {
        f("useSecurity", fUseSecurity);
        f("allowPrinting", fAllowPrinting);
    }
    friend bool operator==(const PDFSecurityPrefs&, const PDFSecurityPrefs&) = default;

private:
    bool fUseSecurity = false;
    bool fAllowPrinting = true;
};

// The session's PDF export presets, by name.
class PDFExportPresetList : public FieldComponent<PDFExportPresetList, IID_IPDFEXPTSTYLELISTMGR> {
public:
    std::vector<UID> presets;
    // The index of the preset of that name; -1 when there is none.
    int32_t GetStyleIndexByName(const std::u16string& name) const;
    int32_t GetNumStyles() const { return static_cast<int32_t>(presets.size()); }
    UIDRef GetNthStyleRef(int32_t index) const;

    // Adds a preset (or replaces the settings of the one of that name) to the session's list, as
    // one command; the preset's settings carry its name.
    static bool AddPreset(const std::u16string& name, int32_t compatibilityLevel, int32_t exportLayers);
    static bool RemovePreset(const std::u16string& name);

    template <class F> void fields(F& f) { f("presets", presets); }
    friend bool operator==(const PDFExportPresetList&, const PDFExportPresetList&) = default;
};

// The file a command writes.
class SysFileData : public ComponentOf<SysFileData, IID_ISYSFILEDATA> {
public:
    void Set(const IDFile& file) { fFile = file; }
    const IDFile& GetSysFile() const { return fFile; }
    friend bool operator==(const SysFileData&, const SysFileData&) = default;

private:
    IDFile fFile;
};

// How much user interface a command shows: 0 none (the default asks for the full one).
class UIFlagData : public ComponentOf<UIFlagData, IID_IUIFLAGDATA> {
public:
    enum : int32_t { kSuppressUI = 0, kFullUI = 1 };
    void Set(int32_t flags) { fFlags = flags; }
    int32_t Get() const { return fFlags; }
    friend bool operator==(const UIFlagData&, const UIFlagData&) = default;

private:
    int32_t fFlags = kFullUI;
};

// The pages an output command takes, from one database, and the output's name.
class OutputPages : public ComponentOf<OutputPages, IID_IOUTPUTPAGES> {
public:
    void Clear()
    {
        fDatabase = nullptr;
        fPages.clear();
    }
    void SetMasterDataBase(Database* db) { fDatabase = db; }
    Database* GetMasterDataBase() const { return fDatabase; }
    // False for a page of another database.
    bool AppendOutputPageUIDRef(const UIDRef& page);
    const std::vector<UID>& pages() const { return fPages; }
    void SetName(const std::u16string& name) { fName = name; }
    const std::u16string& GetName() const { return fName; }
    friend bool operator==(const OutputPages&, const OutputPages&) = default;

private:
    Database* fDatabase = nullptr;
    std::vector<UID> fPages;
    std::u16string fName;
};

// Preferences of the session workspace (null when it lacks them).
template <class T>
const T* QuerySessionPreferences()
{
    Session& session = Session::current();
    return session.appDatabase().query<T>(session.appDatabase().GetRootUID());
}

class PDFExport {
public:
    static void registerAll(ClassRegistry& registry);
    // Tests set it: every PDF the command writes is padded with a stream of that many bytes.
    static void setPadding(size_t bytes);
};

} // namespace host
