#pragma once
// Packs the package folder ("tmp/package" under the process folder) into one zip archive before
// it is uploaded: the first InDesign document at the top names the archive ("NAME.indd.zip", in
// the package folder) and is its first entry, the other top-level documents and the files
// directly inside the top-level sub-folders follow. Symbolic links are not packed, and the package
// folder is reached below the process folder without following one. An archive is
// never written under its name: each step writes a new file in a folder made for it beside the
// archive and moves it over the name once closed whole, so a link planted under the name is
// replaced, never written through. The bodies live in the host layer, which walks the folder.
#include <string>

class zipUtils {
public:
    // On success the archive path holds the archive's path; it stays unchanged when the package
    // folder holds no document. False when the archive cannot be made or a file cannot be packed
    // whole; no archive is left then. Every packed file stays where it was: the caller removes
    // the first document once the package has been delivered.
    static bool zipPackage(std::string& archivePath);
    // The same for the package folder open as `packageFolder` (which stays open): everything is
    // packed through the descriptor and the archive is written into the folder it stands for.
    static bool zipPackage(std::string& archivePath, int packageFolder);
    // Creates the archive with the first document (kept in the folder) and sets the path.
    static bool createZipArchive(std::string& archivePath);
    // Adds the remaining documents and the sub-folders' files to the existing archive (a regular
    // file, copied into the new one), opened once.
    static bool scanForFilesToAddToArchive(std::string& archivePath);
    // Appends one file (a full path) as the entry "folder/name" ("/name" for an empty folder).
    static bool addFileToZipArchive(std::string& archivePath, const std::wstring& folderInArchive,
                                    const std::wstring& file);
};
