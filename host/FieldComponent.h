#pragma once
// Persistent components described by their fields: a component lists its fields once, in
// `fields(visitor)`, and is written and read from that list. Reading leaves a missing field at its
// default (hand-written files may leave fields out) and names the field whose value has the wrong
// type. The writer and reader are out of line, so that the components' headers need only the
// JSON library's declarations.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/Component.h"
#include "host/PMGeometry.h"

namespace host {

class FieldWriter {
public:
    // Makes `out` an empty object that the fields are written into.
    explicit FieldWriter(nlohmann::json& out);
    void operator()(const char* key, const double& v);
    void operator()(const char* key, const int32_t& v);
    void operator()(const char* key, const bool& v);
    void operator()(const char* key, const UID& v);
    void operator()(const char* key, const std::u16string& v);
    void operator()(const char* key, const std::vector<UID>& v);
    void operator()(const char* key, const std::vector<double>& v);
    void operator()(const char* key, const PMRect& v);
    void operator()(const char* key, const PMMatrix& v);

private:
    nlohmann::json& fOut;
};

class FieldReader {
public:
    FieldReader(const nlohmann::json& in, std::string& error) : fIn(in), fError(error) {}
    void operator()(const char* key, double& v);
    void operator()(const char* key, int32_t& v);
    void operator()(const char* key, bool& v);
    void operator()(const char* key, UID& v);
    void operator()(const char* key, std::u16string& v);
    void operator()(const char* key, std::vector<UID>& v);
    void operator()(const char* key, std::vector<double>& v);
    void operator()(const char* key, PMRect& v);
    void operator()(const char* key, PMMatrix& v);
    bool ok() const { return fOk; }
    bool isObject() const;

private:
    const nlohmann::json* field(const char* key);
    bool fail(const char* key, const char* what);
    bool numbers(const char* key, double* out, size_t count);

    const nlohmann::json& fIn;
    std::string& fError;
    bool fOk = true;
};

template <class Derived, InterfaceID IID>
class FieldComponent : public ComponentOf<Derived, IID> {
public:
    void write(nlohmann::json& out) const override
    {
        FieldWriter writer(out);
        const_cast<Derived&>(static_cast<const Derived&>(*this)).fields(writer);
    }
    bool read(const nlohmann::json& in, std::string& error) override
    {
        FieldReader reader(in, error);
        if (!reader.isObject()) {
            error = "must be an object";
            return false;
        }
        static_cast<Derived&>(*this).fields(reader);
        return reader.ok();
    }
};

} // namespace host
