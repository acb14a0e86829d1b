#pragma once
// The host's file designator: a POSIX path (UTF-8) to a file or folder, which need not exist.
#include <cstddef>
#include <string>

namespace host {

class IDFile {
public:
    IDFile() = default;
    explicit IDFile(const std::string& posixPath) : fPath(posixPath) {}

    // The POSIX path with "/" separators.
    const std::string& GetPath() const { return fPath; }
    bool IsEmpty() const { return fPath.empty(); }
    bool Exists() const;
    // The path of an existing file or folder into a buffer with its terminating NUL, as a
    // file-system reference gives it; false (buffer empty) when the item does not exist or its
    // path does not fit.
    bool MakePath(char* buffer, size_t size) const;

    friend bool operator==(const IDFile&, const IDFile&) = default;

private:
    std::string fPath;
};

} // namespace host
