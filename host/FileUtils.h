#pragma once
// The host's file utilities: file designators from and to display strings (the colon form too),
// path joining, sizes, the host's file equality, and the composition of decomposed Unicode
// sequences in names.
#include <cstdint>
#include <memory>

#include "host/IDFile.h"
#include "host/PMString.h"

namespace host {

class FileUtils {
public:
    static IDFile PMStringToSysFile(const PMString& path);
    static PMString SysFileToPMString(const IDFile& file);
    static PMString IDFileToPMString(const IDFile& file) { return SysFileToPMString(file); }
    // Appends a component with one "/" between.
    static void AppendPath(IDFile* file, const PMString& component);
    static bool DoesFileExist(const IDFile& file) { return file.Exists(); }
    // The size in bytes; -1 when the file cannot be read.
    static int64_t GetFileSize(const IDFile& file);
    // The host's file equality: the same file or folder (device and inode) when both exist, else
    // the same absolute path once repeated and trailing separators, "." and ".." components are
    // resolved.
    static bool IsSameFile(const IDFile& a, const IDFile& b);
    // Composes decomposed sequences in place (Unicode normalization form C).
    static void NormalizeUnComposedUnicodeChars(PMString* text);
};

// The core file-name object (class 0x8C0B, interface 0x8C0D): a file's name and extension as the
// host reads them. The extension is what follows the name's last "." (empty without one, or for a
// name that only starts with "."); the name includes it.
class CoreFileName {
public:
    static constexpr uint32_t kClassID = 0x8c0b;
    static constexpr uint32_t kIID = 0x8c0d;
    // A new object (the host's CreateObject of the class); null when the class is unavailable.
    static std::unique_ptr<CoreFileName> Create();
    void Initialize(const IDFile& file) { fFile = file; }
    PMString GetFileName() const;
    PMString GetExtension() const;
    // Tests make creation fail.
    static void setUnavailable(bool unavailable);

private:
    IDFile fFile;
};

} // namespace host
