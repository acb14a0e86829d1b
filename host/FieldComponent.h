#pragma once
// Persistent components described by their fields: a component lists its fields once, in
// `fields(visitor)`, and is written and read from that list. Reading leaves a missing field at its
// default (hand-written files may leave fields out) and names the field whose value has the wrong
// type.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/Component.h"
#include "host/PMGeometry.h"

namespace host {

class FieldWriter {
public:
    explicit FieldWriter(nlohmann::json& out) : fOut(out) {}
    void operator()(const char* key, const double& v) { fOut[key] = v; }
    void operator()(const char* key, const int32_t& v) { fOut[key] = v; }
    void operator()(const char* key, const bool& v) { fOut[key] = v; }
    void operator()(const char* key, const UID& v) { fOut[key] = v; }
    void operator()(const char* key, const std::u16string& v);
    void operator()(const char* key, const std::vector<UID>& v) { fOut[key] = v; }
    void operator()(const char* key, const std::vector<double>& v) { fOut[key] = v; }
    void operator()(const char* key, const PMRect& v) { fOut[key] = {v.left, v.top, v.right, v.bottom}; }
    void operator()(const char* key, const PMMatrix& v) { fOut[key] = {v.a, v.b, v.c, v.d, v.tx, v.ty}; }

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
    bool isObject() const { return fIn.is_object(); }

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
        out = nlohmann::json::object();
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
