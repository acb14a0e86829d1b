#include "goxIntPath.h"

#include <algorithm>

int goxIntPath::comparePaths(const goxIntPath& other) const
{
    const size_t common = std::min(fPath.size(), other.fPath.size());
    for (size_t i = 0; i < common; ++i) {
        if (fPath[i] < other.fPath[i])
            return -1;
        if (fPath[i] > other.fPath[i])
            return 1;
    }
    return 0;
}

int goxIntPath::compare(const goxIntPath& other) const
{
    if (const int byIndexes = comparePaths(other))
        return byIndexes;
    if (fPath.size() == other.fPath.size())
        return 0;
    return fPath.size() < other.fPath.size() ? -1 : 1;
}

goxIntPath goxIntPath::getParent() const
{
    return fPath.empty() ? goxIntPath() : goxIntPath(fPath.begin(), fPath.end() - 1);
}

goxIntPath goxIntPath::getChild(int32_t index) const
{
    goxIntPath child(*this);
    child.fPath.push_back(index);
    return child;
}

std::string goxIntPath::toString() const
{
    std::string text;
    for (size_t i = 0; i < fPath.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(fPath[i]);
    }
    return text;
}
