/*
 * Turns the fields of a JSON object into typed values, one field per call. Each reader first goes
 * through field, which finds the value or leaves the message for an absent key, and then tests the
 * JSON type before converting, because get throws on a wrong type. The rectangle and matrix
 * readers collect their numbers through readNumbers. A public reader that returns false has not
 * touched its out parameter, so a caller may keep a default there.
 */
#include "host/JsonFields.h"

#include "host/HostText.h"

namespace host {

const nlohmann::json* JsonFields::field(const nlohmann::json& in, const char* key, std::string& error)
{
    // The const operator[] below requires that the key exists, so this test must come first. The
    // returned pointer refers into the caller's JSON value and is good only as long as that value
    // lives unchanged.
    if (!in.is_object() || !in.contains(key)) {
        error = std::string("missing \"") + key + "\"";
        return nullptr;
    }
    return &in[key];
}

bool JsonFields::readString(const nlohmann::json& in, const char* key, std::u16string& out, std::string& error)
{
    const nlohmann::json* value = field(in, key, error);
    if (!value)
        return false;
    if (!value->is_string()) {
        error = std::string("\"") + key + "\" must be a string";
        return false;
    }
    out = HostText::fromUTF8(value->get<std::string>());
    return true;
}

bool JsonFields::readUID(const nlohmann::json& in, const char* key, UID& out, std::string& error)
{
    const nlohmann::json* value = field(in, key, error);
    if (!value)
        return false;
    // A negative number or a fraction such as 3.0 is not stored as unsigned and is refused here.
    // The range test comes before the narrowing, so 4294967296 gives a message and not UID 0.
    if (!value->is_number_unsigned() || value->get<uint64_t>() > 0xffffffffu) {
        error = std::string("\"") + key + "\" must be a UID";
        return false;
    }
    out = value->get<UID>();
    return true;
}

bool JsonFields::readUIDs(const nlohmann::json& in, const char* key, std::vector<UID>& out, std::string& error)
{
    const nlohmann::json* value = field(in, key, error);
    if (!value)
        return false;
    bool ok = value->is_array();
    // The UIDs gather in a local list, so one bad element leaves out as it was. An empty array is
    // accepted.
    std::vector<UID> uids;
    for (size_t i = 0; ok && i < value->size(); ++i) {
        ok = (*value)[i].is_number_unsigned() && (*value)[i].get<uint64_t>() <= 0xffffffffu;
        if (ok)
            uids.push_back((*value)[i].get<UID>());
    }
    if (!ok) {
        error = std::string("\"") + key + "\" must be a list of UIDs";
        return false;
    }
    out = std::move(uids);
    return true;
}

bool JsonFields::readNumber(const nlohmann::json& in, const char* key, double& out, std::string& error)
{
    const nlohmann::json* value = field(in, key, error);
    if (!value)
        return false;
    if (!value->is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = value->get<double>();
    return true;
}

bool JsonFields::readNumbers(const nlohmann::json& in, const char* key, double* out, size_t count, std::string& error)
{
    const nlohmann::json* value = field(in, key, error);
    if (!value)
        return false;
    // A size other than count fails before any element is read. A bad element later on leaves the
    // earlier ones written, which is why callers pass a local array.
    bool ok = value->is_array() && value->size() == count;
    for (size_t i = 0; ok && i < count; ++i) {
        ok = (*value)[i].is_number();
        if (ok)
            out[i] = (*value)[i].get<double>();
    }
    if (!ok)
        error = std::string("\"") + key + "\" must be a list of " + std::to_string(count) + " numbers";
    return ok;
}

bool JsonFields::readRect(const nlohmann::json& in, const char* key, PMRect& out, std::string& error)
{
    double v[4];
    if (!readNumbers(in, key, v, 4, error))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool JsonFields::readMatrix(const nlohmann::json& in, const char* key, PMMatrix& out, std::string& error)
{
    double v[6];
    if (!readNumbers(in, key, v, 6, error))
        return false;
    out = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

} // namespace host
