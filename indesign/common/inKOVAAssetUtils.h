#pragma once
// The host half of the local file layout: files in the documents folder and the stamped write
// that keeps a local copy of a server file in line with the server's edit date.
#include <cstdint>
#include <string>
#include <vector>

class goxAssetDetail;

class inKOVAAssetUtils {
public:

    // The path of a name inside the documents folder; the name is made a safe path component.
    static std::wstring getDocumentFile(const std::wstring& name);

    // The stamped write: writes the asset's content to the file unless the file already has the
    // asset's edit date (local time) as its modification time and the content's size; a written
    // file gets the edit date as its modification time. Gives the file's path, or an empty path
    // when the file cannot be written (logged, not shown).
    static std::wstring writeData(const std::wstring& path, const goxAssetDetail& asset);
};
