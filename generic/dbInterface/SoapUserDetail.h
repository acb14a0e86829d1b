#pragma once
// The first parameter of every operation: the logged-in user as a service's user detail class
// (`auth__UserDetail`, `context__UserDetail`, ...). The password goes out exactly as the user
// detail holds it (its Base64 text), the user name as UTF-8.
#include <string>

#include "goxKOVAStringUtils.h"
#include "goxUserDetail.h"

template <class T>
class SoapUserDetail {
public:
    explicit SoapUserDetail(const goxUserDetail& user)
        : userName(goxKOVAStringUtils::toUTF8(user.userName)), password(user.password) {
        userDetail.password = password;
        userDetail.userName = userName;
        userDetail.soap = nullptr;
    }

    SoapUserDetail(const SoapUserDetail&) = delete;
    SoapUserDetail& operator=(const SoapUserDetail&) = delete;

    T* get() { return &userDetail; }

    std::string userName;
    std::string password;
    T userDetail;
};
