#pragma once
// The body shared by the logic plug-in's data interfaces: one data holder kept by value, read
// without a copy, changed only when the new value differs, and kept in the host's object model as
// one host wide string record (the holder's own string form). The host's document file keeps
// that record as its text.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "host/Component.h"
#include "host/Database.h"
#include "host/HostText.h"
#include "host/IPMStream.h"
#include "host/MemoryXferBytes.h"
#include "host/WideString.h"
#include "inKOVAStringUtils.h"

// The document file's side of the record, out of line so that the data interfaces' headers need
// only the JSON library's declarations: the record's text as a JSON string, and back (false when
// the value is not a string).
struct inKOVAPersistentText {
    static void write(nlohmann::json& out, const std::string& utf8);
    static bool read(const nlohmann::json& in, std::string& utf8);
};

// How often a data interface rebuilt its holder from a string form (loading, saving, streaming):
// reading preferences and settings must not cost a parse.
struct inKOVAPersistCounters {
    static uint64_t& parses()
    {
        static uint64_t count = 0;
        return count;
    }
};

template <class Derived, class Holder, host::InterfaceID IID>
class inKOVAPersistentHolder : public host::ComponentOf<Derived, IID> {
public:
    const Holder& getData() const { return fHolder; }
    // Equal data changes nothing. On a live object the caller has asked the database to modify
    // the component (which keeps the old value for undo and marks the object changed) only after
    // comparing: see inKOVAPersistData::store.
    void setData(const Holder& holder)
    {
        if (holder == fHolder)
            return;
        fHolder = holder;
    }

    // The one persistence body: the holder's string form through the stream as a host wide
    // string, the holder rebuilt from it in both directions, and, when reading a form that is not
    // the holder's own, the object marked changed.
    void ReadWrite(host::IPMStream* stream)
    {
        std::wstring text = fHolder.toString();
        inKOVAStringUtils::readWrite(stream, text);
        static_cast<Derived*>(this)->rebuild(text);
        ++inKOVAPersistCounters::parses();
        if (stream->IsReading() && fHolder.toString() != text)
            preDirty();
    }

    void write(nlohmann::json& out) const override
    {
        host::MemoryXferBytes bytes;
        host::IPMStream stream(bytes, host::IPMStream::kWriting);
        const_cast<Derived*>(static_cast<const Derived*>(this))->ReadWrite(&stream);
        host::MemoryXferBytes written(bytes.bytes());
        host::IPMStream back(written, host::IPMStream::kReading);
        host::WideString record;
        record.ReadWrite(&back);
        inKOVAPersistentText::write(out, host::HostText::toUTF8(record.units()));
    }

    bool read(const nlohmann::json& in, std::string& error) override
    {
        std::string text;
        if (!inKOVAPersistentText::read(in, text)) {
            error = "must be the data's string form";
            return false;
        }
        host::WideString record(host::HostText::fromUTF8(text));
        host::MemoryXferBytes bytes;
        host::IPMStream out(bytes, host::IPMStream::kWriting);
        record.ReadWrite(&out);
        host::MemoryXferBytes stored(bytes.bytes());
        host::IPMStream stream(stored, host::IPMStream::kReading);
        static_cast<Derived*>(this)->ReadWrite(&stream);
        return true;
    }

    friend bool operator==(const Derived& a, const Derived& b) { return a.fHolder == b.fHolder; }

    // Parses the holder in place; a holder type built from its string differently hides it.
    void rebuild(const std::wstring& text) { fHolder.fromString(text); }

protected:
    // The object counts as changed: while loading, the opened document; inside a command, through
    // the database's journal.
    void preDirty()
    {
        if (host::Database* db = this->GetDataBase())
            db->change(this->GetUID(), IID);
        else
            this->PreDirtyOnLoad();
    }

    Holder fHolder;
};
