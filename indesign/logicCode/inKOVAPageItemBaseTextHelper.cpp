#include "inKOVAPageItemBaseTextHelper.h"

#include "goxPageItem.h"
#include "goxPageItemTable.h"

void inKOVAPageItemBaseTextHelper::resetPageItemTableModelIDData(const goxPageItemIDData& id)
{
    setPageItemIDData(id);
}

bool inKOVAPageItemBaseTextHelper::insertText(const std::wstring&, long, bool)
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::insertResolvedAttrib(const std::wstring&, const goxXMLElement&, long)
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::modifyResolvedAttrib(const std::wstring&, const goxXMLElement&, long, long)
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::replaceResolvedAttrib(const std::wstring&, long, long)
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::replaceText(const std::wstring&, long, long)
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::duplicateText(long, long, long)
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::markRange(const goxXMLElement&, long, long)
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::deleteText(long, long)
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::copyRangeInto(goxPageItemTextHelper*, long, long, long)
{
    return false;
}

int inKOVAPageItemBaseTextHelper::getOversetState() const
{
    return 0;
}

std::wstring inKOVAPageItemBaseTextHelper::getText(long, long, bool) const
{
    return std::wstring();
}

std::wstring inKOVAPageItemBaseTextHelper::getRawText(long, long) const
{
    return std::wstring();
}

void inKOVAPageItemBaseTextHelper::appendFormattedTag(std::wstring&, const std::wstring&, int, int) {}

void inKOVAPageItemBaseTextHelper::removeUnwantedFormatting(std::wstring&, bool) {}

long inKOVAPageItemBaseTextHelper::deleteTable()
{
    return 0;
}

bool inKOVAPageItemBaseTextHelper::deleteTables(const std::vector<goxPageItemTable*>&)
{
    return false;
}

void inKOVAPageItemBaseTextHelper::replaceTable(const std::wstring&) {}

bool inKOVAPageItemBaseTextHelper::updateTagging(const goxXMLElement&, long)
{
    return false;
}

std::wstring inKOVAPageItemBaseTextHelper::getWritebackText(long, long, const std::wstring&)
{
    return std::wstring();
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
    return false;
}

void inKOVAPageItemBaseTextHelper::updateTableCell(const goxTable::Row::Cell&, const goxVersionedRef&, const goxTable&,
                                                   const goxPageItemTableHelper*, const goxUpdateOptions&)
{
}

std::wstring inKOVAPageItemBaseTextHelper::stringToKOVA(const std::wstring&, const std::wstring&)
{
    return std::wstring();
}

int inKOVAPageItemBaseTextHelper::removeControlChars(std::wstring&)
{
    return 0;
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
