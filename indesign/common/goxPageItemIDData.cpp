/*
 * Identifies a page item by a heap-allocated reference that each object owns alone; a null pointer
 * means unset. Copies allocate their own reference and moves take it over, leaving the source
 * unset. Equality and ordering look at database and UID, which lets the ID serve as a map key,
 * while the existence test asks the live database.
 */
#include "goxPageItemIDData.h"

#include <functional>

#include "host/Database.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "host/UIDRef.h"
#include "inKOVAStringUtils.h"

goxPageItemIDData::goxPageItemIDData() = default;

goxPageItemIDData::goxPageItemIDData(const host::UIDRef& reference)
{
    setReference(reference);
}

goxPageItemIDData::goxPageItemIDData(const goxPageItemIDData& other)
    : fReference(other.fReference ? new host::UIDRef(*other.fReference) : nullptr)
{
}

goxPageItemIDData& goxPageItemIDData::operator=(const goxPageItemIDData& other)
{
    // Without this test, self-assignment would delete the reference and then copy from it.
    if (this != &other) {
        delete fReference;
        fReference = other.fReference ? new host::UIDRef(*other.fReference) : nullptr;
    }
    return *this;
}

goxPageItemIDData::goxPageItemIDData(goxPageItemIDData&& other) noexcept : fReference(other.fReference)
{
    // Both objects would otherwise delete the same reference.
    other.fReference = nullptr;
}

goxPageItemIDData& goxPageItemIDData::operator=(goxPageItemIDData&& other) noexcept
{
    if (this != &other) {
        delete fReference;
        fReference = other.fReference;
        other.fReference = nullptr;
    }
    return *this;
}

goxPageItemIDData::~goxPageItemIDData()
{
    delete fReference;
}

void goxPageItemIDData::setReference(const host::UIDRef& reference)
{
    delete fReference;
    // The null reference is stored as no reference, so unset has one form and the other methods
    // need only test the pointer.
    fReference = reference == host::UIDRef::gNull ? nullptr : new host::UIDRef(reference);
}

bool goxPageItemIDData::operator==(const goxPageItemIDData& other) const
{
    // Two unset IDs are equal; an unset and a set one are not.
    if (!fReference || !other.fReference)
        return !fReference && !other.fReference;
    return *fReference == *other.fReference;
}

bool goxPageItemIDData::operator<(const goxPageItemIDData& other) const
{
    // An unset ID sorts before every set one, so that sets and maps keyed by IDs stay ordered.
    if (!fReference || !other.fReference)
        return !fReference && other.fReference;
    const host::Database* a = fReference->GetDataBase();
    const host::Database* b = other.fReference->GetDataBase();
    // std::less orders unrelated pointers reliably, which a plain < does not promise. The database
    // outranks the UID: UID 9 in the lower database sorts before UID 3 in the higher.
    if (a != b)
        return std::less<const host::Database*>()(a, b);
    return fReference->GetUID() < other.fReference->GetUID();
}

std::wstring goxPageItemIDData::toString() const
{
    if (!fReference)
        return std::wstring();
    host::PMString text;
    // Only the UID is written, so items of different documents can give the same text.
    text.AppendNumber(static_cast<int32_t>(fReference->GetUID()));
    text.SetTranslatable(false);
    return inKOVAStringUtils::toStdWstring(text, false);
}

bool goxPageItemIDData::existsInDatabase() const
{
    if (!fReference || !fReference->GetDataBase() || fReference->GetUID() == host::kInvalidUID)
        return false;
    // A closed document's items are gone; its database is not asked.
    if (!host::Session::current().isOpen(fReference->GetDataBase()))
        return false;
    // An item counts as existing when its UID has a class.
    return fReference->GetDataBase()->GetClass(fReference->GetUID()) != host::kInvalidClass;
}
