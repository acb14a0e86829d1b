#pragma once
// Conversion of the object retrieval service's reply records into the system's value types,
// and the asset download the conversion calls. Stateless: every operation is static. The
// conversions finish before the SOAP context of the call goes, so no value keeps a pointer into
// a record. Texts are either decoded from UTF-8 or cleaned (every U+0001 removed, then decoded).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "goxAssetDetail.h"
#include "goxAttribID.h"
#include "goxAttributeValue.h"
#include "goxContextID.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAObjectRef.h"
#include "goxMount.h"
#include "goxObjectDetail.h"
#include "goxPagePlan.h"
#include "goxPagePlanState.h"
#include "goxReference.h"
#include "goxTable.h"
#include "goxTypeAheadSearchResult.h"
#include "goxWorkspaceID.h"
#include "kovaWSH.h"

class goxObjectDetailAdaptor {
public:
    // Details nested in details, and plan variants in variants, are converted down to the depth
    // to which a reply is read (kovaWSContext::maxReplyDepth levels); deeper ones are left out.
    static goxObjectDetail convert(const obj__ObjectDetail* detail);
    static void vectorConvert(const std::vector<obj__ObjectDetail*>& in, std::vector<goxObjectDetail>& out);
    // Converts the nested records and files each under its source in the parent's related map:
    // (reference type, node filter), or the children source of the node filter.
    static void handleRefObjectsConvertion(goxObjectDetail& parent, const std::vector<obj__ObjectDetail*>& list);

    static goxAttributeValue convert(const obj__AttributeValue* value, const goxContextID& context,
                                     const goxWorkspaceID& workspace);
    static goxAssetDetail convert(const obj__AssetDetail* asset, const goxContextID& context,
                                  const goxWorkspaceID& workspace, bool skipDownload);
    static void vectorConvert(const std::vector<obj__AssetDetail*>& in, std::vector<goxAssetDetail>& out,
                              const goxContextID& context, const goxWorkspaceID& workspace);
    static goxReference convert(const obj__Reference* reference, const goxContextID& context,
                                const goxWorkspaceID& workspace);
    static goxTable::Row::Cell convert(const obj__TableCell* cell, const goxContextID& context,
                                       const goxWorkspaceID& workspace);
    static goxTable convert(const obj__ComplexTable* table, const goxContextID& context,
                            const goxWorkspaceID& workspace);
    static goxKOVAObjectRef convert(const obj__ObjectRef* ref);
    static void vectorConvert(const std::vector<obj__ObjectRef*>& in, std::vector<goxKOVAObjectRef>& out);
    // The cleaned conversion.
    static std::wstring convert(const std::string& text);
    // Cleaned texts, empty ones dropped.
    static void vectorConvert(const std::vector<std::string>& in, std::vector<std::wstring>& out);

    static goxAttribID createAttribID(const goxAttribID& attribute, const goxAttribID::SourceRefID& source);
    static goxKOVAObjectRef convertActualPageID(const std::string* id);
    static goxKOVAObjectRef convertDocumentID(const std::string* id);

    // Page plans.
    static goxPagePlan convert(const obj__PagePlan* plan);
    static goxPagePlan::CellArea convert(const obj__PageCell* cell);
    static goxPagePlan::MountObject convert(const obj__CellMount* mount);
    static goxPagePlan::Variant convert(const obj__PlanVariant* variant);
    // One state per entry of the reply, in order: a present entry has the status "OK" and the
    // state 0 (wire 1), 3 (wire 3) or 1 (anything else, or none); a null one is a bad state
    // with an empty status. The reply's own status is not read.
    static std::vector<goxPagePlanState> convert(const obj__GetPlanStateResponse* reply);

    // Search.
    static goxTypeAheadSearchResult convert(const obj__TypeAheadMatch* match);

    // Mount settings; the mount objects' assets are converted in the context and workspace, and
    // downloaded unless `skipDownload`.
    static goxMount::Response convert(const obj__MountResponse* reply, const goxContextID& context,
                                      const goxWorkspaceID& workspace, bool skipDownload);

    // The expected size of an asset download: "sizeString" (an unsigned decimal, blanks first,
    // ends at the first non-digit; too large saturates) when present and not empty, else "size"
    // (negative gives 0), else 0.
    static unsigned long long expectedDownloadSize(const obj__AssetDetail* asset);

    // The receiver of downloaded bytes: appends them to the byte vector given as user data,
    // growing it geometrically. Stops the transfer only when the bytes find no memory.
    static size_t DownloadWriteFunction(char* data, size_t size, size_t count, void* userData);

    // The receiver of downloaded bytes into a file: writes them through the
    // goxKOVAAssetUtils::FileWriter given as user data. Stops the transfer when a write fails.
    static size_t FileWriteFunction(char* data, size_t size, size_t count, void* userData);

    // The asset object's bytes from the server (during a playback, from the recorded "asset<N>"
    // file), in a file of the temporary folder that the asset detail keeps (removed with the last
    // detail holding it): the bytes go there as they arrive, so that a download costs no memory
    // whatever its size. A download that fails, passes the bound ("DSL") or brings no bytes gives
    // none and leaves no file. While recording, the bytes (possibly none) are written as the next
    // "asset<N>" file. The expected size is traced only.
    static std::shared_ptr<goxAssetContentFile> downloadAssetDetail(const goxContextID& context,
                                                                    const goxWorkspaceID& workspace,
                                                                    const goxKOVAObjectRef& object,
                                                                    unsigned long long expectedSize);

    // The file a background process produced. Without a complete login, or when the download
    // fails (an error page is not the file), no bytes. While recording, the bytes (possibly
    // none) are written as the next "file_download<N>" file.
    static std::vector<unsigned char> downloadFile(const std::string& processID);
    // The same, telling whether the transfer completed with a success status; on failure the
    // bytes are empty.
    static bool downloadFile(const std::string& processID, std::vector<unsigned char>& bytes);
    // The same written to the path as it arrives (by the shared writer with the flags: the path
    // is examined first, and the file moved over it once whole), so that the memory stays flat
    // whatever the file's size. True when the whole file arrived with a success status and is in
    // place; else the path keeps what it had, and `writeError` is the writer's error number (0
    // when the transfer failed). While recording, the file (empty on failure) is copied as the
    // next "file_download<N>" file.
    static bool downloadFile(const std::string& processID, const std::string& path, unsigned flags, int& writeError);
    // The same into the name in the folder open as `folder`, made, written and moved into place
    // through that descriptor (FileWriter::openIn); `path` names the file for the recording.
    static bool downloadFileIn(const std::string& processID, int folder, const std::string& name,
                               const std::string& path, unsigned flags, int& writeError);

    // GETs a server path ("/" put in front when missing) and appends the body to `body`,
    // reserving `sizeHint` bytes first when not 0. Without a complete login or with an empty
    // path nothing happens; a failed transfer leaves `body` as it was.
    static void executeRestAPIGet(const std::string& path, unsigned long sizeHint, std::vector<unsigned char>& body);
    // GETs a server path as executeRestAPIGet does, as a download: bounded by "DSL" and written
    // into the open writer as it arrives (nothing is committed). True when the transfer
    // succeeded; when it passed the bound, `limitSentence` is the sentence that names it.
    static bool executeRestAPIDownload(const std::string& path, goxKOVAAssetUtils::FileWriter& writer,
                                       std::string& limitSentence);

    // The REST export of one object. The IDs travel percent-encoded.
    // Starts the export; the location of the process ("/restapi/bgpinstance/<ID>..."), or
    // empty when the start fails or the answer names no such location.
    static std::wstring startExportProcess(const goxKOVAObjectRef& object, const goxContextID& context,
                                           const goxWorkspaceID& workspace);
    // Polls the process over one connection, pausing 3 seconds between polls, while a
    // cancellable progress bar shows its "Progress". True once a poll carries "Finished"; false
    // on a failed poll, an unexpected answer, a cancel, a location without a process ID, or
    // when the pauses reach the log option "exportWaitLimit" (seconds, default one hour).
    static bool waitForProcessToFinish(const std::wstring& location, const goxContextID& context,
                                       const goxWorkspaceID& workspace);
    // The text at the result location; empty on failure. `fetched`, when given, tells a
    // failure (false) from an empty text.
    static std::wstring getExportResult(const std::wstring& location, const goxContextID& context,
                                        const goxWorkspaceID& workspace, bool* fetched = nullptr);

    // The pause between export polls, in seconds; tests install one that does not sleep.
    using PauseFunction = void (*)(int seconds);
    static PauseFunction setPollPause(PauseFunction pause);
    static constexpr int kPollSeconds = 3;
    static constexpr int kDefaultExportWaitLimit = 3600;
};
