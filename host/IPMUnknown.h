#pragma once
// The base of interfaces that one plug-in offers another through the session by interface ID
// (Session::installUtility): the host keeps only the pointer and never calls it.
namespace host {

class IPMUnknown {
public:
    virtual ~IPMUnknown() = default;
};

} // namespace host
