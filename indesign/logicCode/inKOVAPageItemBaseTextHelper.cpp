#include "inKOVAPageItemBaseTextHelper.h"

#include <algorithm>

#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemTable.h"
#include "goxStringToKOVA.h"
#include "host/Database.h"
#include "host/Graphics.h"
#include "host/TextIterator.h"

void inKOVAPageItemBaseTextHelper::resetPageItemTableModelIDData(const goxPageItemIDData& id)
{
    setPageItemIDData(id);
}

int inKOVAPageItemBaseTextHelper::getOversetState() const
{
    return 0;
}

std::wstring inKOVAPageItemBaseTextHelper::getText(long start, long end, bool tagged) const
{
    const host::TextModel* model = getTextModel();
    // The Tagged Text export is not read here yet: a tagged read answers empty.
    if (!model || start >= end || tagged)
        return std::wstring();
    std::wstring text;
    for (host::TextIterator it(model, static_cast<int32_t>(start)); !it.IsEnd() && it.Position() < end; ++it) {
        const char32_t c = *it;
        if (c == host::kTextChar_ZeroWidthNoBreak)
            continue;
        if (c == host::kTextChar_ObjectReplacement)
            text += L"&lt;FFCC&gt;";  // as the system has always spelt it
        else
            text += static_cast<wchar_t>(c);
    }
    return text;
}

std::wstring inKOVAPageItemBaseTextHelper::getRawText(long start, long end) const
{
    const host::TextModel* model = getTextModel();
    std::wstring text;
    if (!model)
        return text;
    for (host::TextIterator it(model, static_cast<int32_t>(start)); !it.IsEnd() && it.Position() < end; ++it)
        text += static_cast<wchar_t>(*it);
    return text;
}

void inKOVAPageItemBaseTextHelper::appendFormattedTag(std::wstring&, const std::wstring&, int, int) {}

void inKOVAPageItemBaseTextHelper::removeUnwantedFormatting(std::wstring& text, bool remove)
{
    if (remove)
        goxStringToKOVA::stripLeadingTags(text);
}

long inKOVAPageItemBaseTextHelper::deleteTable()
{
    return 0;
}

bool inKOVAPageItemBaseTextHelper::deleteTables(const std::vector<goxPageItemTable*>&)
{
    return false;
}

void inKOVAPageItemBaseTextHelper::replaceTable(const std::wstring&) {}

std::wstring inKOVAPageItemBaseTextHelper::getWritebackText(long start, long end, const std::wstring& serverText)
{
    std::wstring text = getText(start, end, true);
    if (!text.empty())
        goxStringToKOVA::it()->process(text, serverText);
    return text;
}

double inKOVAPageItemBaseTextHelper::getUsedWidth() const
{
    return 0.0;
}

double inKOVAPageItemBaseTextHelper::getUsedHeight() const
{
    return 0.0;
}

void inKOVAPageItemBaseTextHelper::convertTableUnit(goxTable::Dimension&) const {}

double inKOVAPageItemBaseTextHelper::getFrameWidth() const
{
    return 0.0;
}

std::unique_ptr<goxPageItemTable> inKOVAPageItemBaseTextHelper::insertTableFragment(const goxTable&,
                                                                                    const goxXMLElement&, long,
                                                                                    unsigned long, bool, int)
{
    return nullptr;
}

std::vector<goxSpaceUsageModel::Rectangle> inKOVAPageItemBaseTextHelper::getSpaceUsage(long, long) const
{
    return {};
}

bool inKOVAPageItemBaseTextHelper::canModify() const
{
    const host::TextModel* model = getTextModel();
    if (!model)
        return false;
    const host::ItemLockData* itemLockData = model->GetDataBase()->query<host::ItemLockData>(model->GetUID());
    if (!itemLockData) {
        goxAssert::method(GOX_SITE, "itemLockData");
        return false;
    }
    return !itemLockData->GetInsertLock(true);
}

void inKOVAPageItemBaseTextHelper::updateTableCell(const goxTable::Row::Cell&, const goxVersionedRef&, const goxTable&,
                                                   const goxPageItemTableHelper*, const goxUpdateOptions&)
{
}

std::wstring inKOVAPageItemBaseTextHelper::stringToKOVA(const std::wstring& text, const std::wstring& serverText)
{
    std::wstring converted = text;
    goxStringToKOVA::it()->process(converted, serverText);
    return converted;
}

int inKOVAPageItemBaseTextHelper::removeControlChars(std::wstring& text)
{
    const size_t before = text.size();
    goxStringToKOVA::it()->removeControlChars(text);
    return static_cast<int>(before - std::min(before, text.size()));
}

goxPageItemTextHelper::RangeList inKOVAPageItemBaseTextHelper::getExportableRanges(long start, long end) const
{
    RangeList ranges;
    enum class State { None, InText, InSpecial } state = State::None;
    long runStart = start;
    long position = start;
    const host::TextModel* model = getTextModel();
    for (host::TextIterator it(model, static_cast<int32_t>(start)); model && !it.IsEnd() && it.Position() < end; ++it) {
        position = it.Position();
        // TAB, LF and CR are text here; the host's other special characters split the runs.
        const bool special = host::TextChar::IsK2SpecificChar(*it);
        if (!special && state != State::InText) {
            runStart = position;
            state = State::InText;
        } else if (special && state == State::InText) {
            ranges.emplace_back(runStart, position);
            state = State::InSpecial;
        } else if (special) {
            state = State::InSpecial;
        }
        position = it.Position() + 1;
    }
    if (state != State::InSpecial)
        ranges.emplace_back(runStart, state == State::None ? start : position);
    return ranges;
}

void inKOVAPageItemBaseTextHelper::setLockState(bool) {}

bool inKOVAPageItemBaseTextHelper::isLocked() const
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::isRightToLeft() const
{
    return false;
}

host::UIDRef inKOVAPageItemBaseTextHelper::getFrameUIDRef() const
{
    return host::UIDRef::gNull;
}

host::UIDRef inKOVAPageItemBaseTextHelper::getTableModelUIDRef() const
{
    return host::UIDRef::gNull;
}

host::XMLReference inKOVAPageItemBaseTextHelper::getFrameXMLReference() const
{
    return host::kInvalidXMLReference;
}

long inKOVAPageItemBaseTextHelper::getLastShownTextIndex() const
{
    return -1;
}

host::UIDRef inKOVAPageItemBaseTextHelper::getStoryRef() const
{
    const host::TextModel* model = getTextModel();
    return model ? model->GetUIDRef() : host::UIDRef::gNull;
}
