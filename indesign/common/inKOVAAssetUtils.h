#pragma once
// The host half of the local file layout: files in the documents folder and the stamped write
// that keeps a local copy of a server file in line with the server's edit date.
#include <cstdint>
#include <string>
#include <vector>

class inKOVAAssetUtils {
public:
    // The server's edit date of a file, local time.
    struct EditDate {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    };

    // The path of a name inside the documents folder; the name is made a safe path component.
    static std::wstring getDocumentFile(const std::wstring& name);

    // Writes the content to the file unless the file already has the edit date as its
    // modification time and the content's size; a written file gets the edit date as its
    // modification time. Gives the file's path; nothing is reported when it cannot be written.
    static std::wstring writeStamped(const std::wstring& path, const std::vector<uint8_t>& content, const EditDate& date);
};
