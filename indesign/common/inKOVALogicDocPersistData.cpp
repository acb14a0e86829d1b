/*
 * Wraps the shared persistence body in debug trace lines; the base class's JSON write and read
 * come through here too, because they call ReadWrite on the derived type.
 */
#include "inKOVALogicDocPersistData.h"

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"

namespace {
const char* const kPersistCategory = "docPersistsData";
}

void inKOVALogicDocPersistData::ReadWrite(host::IPMStream* stream)
{
    const bool tracing = goxLog::it()->isOn(goxLog::debug, kPersistCategory);
    if (tracing) {
        goxTraceFlow::method(GOX_SITE, kPersistCategory, "entered\n");
        goxTraceFlow::method(GOX_SITE, kPersistCategory, "data is %s, reading: %d\n",
                             goxKOVAStringUtils::toUTF8(fHolder.toString()).c_str(), stream->IsReading() ? 1 : 0);
    }
    // When reading, the line traced above shows the holder before this call replaces it.
    inKOVAPersistentHolder::ReadWrite(stream);
    if (tracing)
        goxTraceFlow::method(GOX_SITE, kPersistCategory, "done\n");
}
