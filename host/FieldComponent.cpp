/*
 * Moves a component's named fields to and from one JSON object, with an overload per field type
 * that picks the JSON form and, on reading, the check. The reader keeps a variable's present value
 * when its key is absent, and after the first bad value it skips the remaining fields, so the
 * error text names the first fault. A field needs the same type on both sides, since the forms
 * differ.
 */
#include "host/FieldComponent.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "host/HostText.h"

namespace host {

FieldWriter::FieldWriter(nlohmann::json& out) : fOut(out)
{
    // Starting from an empty object and not null means that a component without fields is still
    // written, as null counts as nothing to store.
    fOut = nlohmann::json::object();
}

void FieldWriter::operator()(const char* key, const double& v)
{
    fOut[key] = v;
}

void FieldWriter::operator()(const char* key, const int32_t& v)
{
    fOut[key] = v;
}

void FieldWriter::operator()(const char* key, const bool& v)
{
    fOut[key] = v;
}

void FieldWriter::operator()(const char* key, const UID& v)
{
    fOut[key] = v;
}

void FieldWriter::operator()(const char* key, const std::u16string& v)
{
    fOut[key] = HostText::toUTF8(v);
}

void FieldWriter::operator()(const char* key, const std::vector<UID>& v)
{
    fOut[key] = v;
}

void FieldWriter::operator()(const char* key, const std::vector<double>& v)
{
    fOut[key] = v;
}

void FieldWriter::operator()(const char* key, const PMRect& v)
{
    // The numbers are stored by position, without names, so this order and the one in the reader
    // must change together.
    fOut[key] = {v.left, v.top, v.right, v.bottom};
}

void FieldWriter::operator()(const char* key, const PMMatrix& v)
{
    fOut[key] = {v.a, v.b, v.c, v.d, v.tx, v.ty};
}

bool FieldReader::isObject() const
{
    return fIn.is_object();
}

const nlohmann::json* FieldReader::field(const char* key)
{
    // Null tells the caller to skip the field, both for a missing key and after an earlier
    // failure. Fields read before that failure keep their new values.
    if (!fOk || !fIn.contains(key))
        return nullptr;
    return &fIn[key];
}

bool FieldReader::fail(const char* key, const char* what)
{
    fOk = false;
    fError = std::string("\"") + key + "\" must be " + what;
    return false;
}

void FieldReader::operator()(const char* key, double& v)
{
    if (const nlohmann::json* j = field(key))
        j->is_number() ? void(v = j->get<double>()) : void(fail(key, "a number"));
}

void FieldReader::operator()(const char* key, int32_t& v)
{
    if (const nlohmann::json* j = field(key)) {
        // The value is compared as 64 bits before it is narrowed: 3000000000 is refused, and so is
        // 3.0, which the library holds as a floating-point number.
        if (j->is_number_integer() && j->get<int64_t>() >= INT32_MIN && j->get<int64_t>() <= INT32_MAX)
            v = j->get<int32_t>();
        else
            fail(key, "a whole number");
    }
}

void FieldReader::operator()(const char* key, bool& v)
{
    if (const nlohmann::json* j = field(key))
        j->is_boolean() ? void(v = j->get<bool>()) : void(fail(key, "true or false"));
}

void FieldReader::operator()(const char* key, UID& v)
{
    if (const nlohmann::json* j = field(key)) {
        // The library does not count a parsed negative number as unsigned, so -1 is refused here
        // instead of wrapping to a large UID.
        if (j->is_number_unsigned() && j->get<uint64_t>() <= 0xffffffffu)
            v = j->get<UID>();
        else
            fail(key, "a UID");
    }
}

void FieldReader::operator()(const char* key, std::u16string& v)
{
    if (const nlohmann::json* j = field(key))
        j->is_string() ? void(v = HostText::fromUTF8(j->get<std::string>())) : void(fail(key, "a string"));
}

void FieldReader::operator()(const char* key, std::vector<UID>& v)
{
    const nlohmann::json* j = field(key);
    if (!j)
        return;
    // Elements are collected aside and moved over at the end, so one bad element leaves v as it
    // was. An empty list is valid and empties v.
    std::vector<UID> out;
    bool ok = j->is_array();
    for (size_t i = 0; ok && i < j->size(); ++i) {
        ok = (*j)[i].is_number_unsigned() && (*j)[i].get<uint64_t>() <= 0xffffffffu;
        if (ok)
            out.push_back((*j)[i].get<UID>());
    }
    ok ? void(v = std::move(out)) : void(fail(key, "a list of UIDs"));
}

void FieldReader::operator()(const char* key, std::vector<double>& v)
{
    const nlohmann::json* j = field(key);
    if (!j)
        return;
    std::vector<double> out;
    bool ok = j->is_array();
    for (size_t i = 0; ok && i < j->size(); ++i) {
        ok = (*j)[i].is_number();
        if (ok)
            out.push_back((*j)[i].get<double>());
    }
    ok ? void(v = std::move(out)) : void(fail(key, "a list of numbers"));
}

// Tests every element before writing the first, so out is either filled completely or left alone.
// The message covers the counts 4 and 6; another count would need its own text.
bool FieldReader::numbers(const char* key, double* out, size_t count)
{
    const nlohmann::json* j = field(key);
    if (!j)
        return false;
    bool ok = j->is_array() && j->size() == count;
    for (size_t i = 0; ok && i < count; ++i)
        ok = (*j)[i].is_number() && std::isfinite((*j)[i].get<double>());
    if (!ok)
        return fail(key, count == 4 ? "a list of 4 numbers" : "a list of 6 numbers");
    for (size_t i = 0; i < count; ++i)
        out[i] = (*j)[i].get<double>();
    return true;
}

void FieldReader::operator()(const char* key, PMRect& v)
{
    // The array starts uninitialised and is read only after numbers has returned true.
    double n[4];
    if (numbers(key, n, 4))
        v = {n[0], n[1], n[2], n[3]};
}

void FieldReader::operator()(const char* key, PMMatrix& v)
{
    double n[6];
    if (numbers(key, n, 6))
        v = {n[0], n[1], n[2], n[3], n[4], n[5]};
}

} // namespace host
