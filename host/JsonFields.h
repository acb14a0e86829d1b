#pragma once
// Reading and writing the fields of components in document files: each reader checks the field's
// type and leaves a message naming the field when it is missing or wrong.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/HostTypes.h"
#include "host/PMGeometry.h"

namespace host {

class JsonFields {
public:
    static bool readString(const nlohmann::json& in, const char* key, std::u16string& out, std::string& error);
    static bool readUID(const nlohmann::json& in, const char* key, UID& out, std::string& error);
    static bool readUIDs(const nlohmann::json& in, const char* key, std::vector<UID>& out, std::string& error);
    static bool readNumber(const nlohmann::json& in, const char* key, double& out, std::string& error);
    static bool readRect(const nlohmann::json& in, const char* key, PMRect& out, std::string& error);
    static bool readMatrix(const nlohmann::json& in, const char* key, PMMatrix& out, std::string& error);
    static nlohmann::json rect(const PMRect& r) { return {r.left, r.top, r.right, r.bottom}; }
    static nlohmann::json matrix(const PMMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

private:
    static const nlohmann::json* field(const nlohmann::json& in, const char* key, std::string& error);
    static bool readNumbers(const nlohmann::json& in, const char* key, double* out, size_t count, std::string& error);
};

} // namespace host
