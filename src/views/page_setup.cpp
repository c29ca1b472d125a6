// The profile keeps integers: the page size as Qt's size id (or, for a size of
// its own, width and height), the orientation, and the margins, all lengths in
// hundredths of a millimetre.
#include "views/page_setup.h"

#include "platform/settings.h"

#include <QPageSize>
#include <QRectF>
#include <QSizeF>

namespace {

const char* const kSection = "PageSetup";
const int kMaxLength = 200000;  // 2 m in 0.01 mm: no paper is larger

int Get(const char* pszKey, int nDefault, int nMin, int nMax)
{
    return CSettings::GetProfileInt(QString::fromLatin1(kSection), QString::fromLatin1(pszKey), nDefault,
                                    nMin, nMax);
}

void Put(const char* pszKey, int nValue)
{
    CSettings::WriteProfileInt(QString::fromLatin1(kSection), QString::fromLatin1(pszKey), nValue);
}

int Hundredths(double dMillimetres)
{
    return int(dMillimetres * 100 + 0.5);
}

// The stored layout; 0 when nothing usable is stored.
int ReadStored(QPageLayout* pLayout)
{
    const int nSize = Get("PageSize", -1, 0, QPageSize::LastPageSize);
    if (nSize < 0)
        return 0;
    QPageSize size;
    if (nSize == QPageSize::Custom) {
        const int w = Get("Width", -1, 100, kMaxLength);
        const int h = Get("Height", -1, 100, kMaxLength);
        if (w < 0 || h < 0)
            return 0;
        size = QPageSize(QSizeF(w / 100.0, h / 100.0), QPageSize::Millimeter);
    } else {
        size = QPageSize(QPageSize::PageSizeId(nSize));
    }
    if (!size.isValid())
        return 0;
    const int nOrientation = Get("Orientation", 0, 0, 1);
    const QMarginsF margins(Get("MarginLeft", 1000, 0, kMaxLength) / 100.0, Get("MarginTop", 1000, 0, kMaxLength) / 100.0,
                            Get("MarginRight", 1000, 0, kMaxLength) / 100.0,
                            Get("MarginBottom", 1000, 0, kMaxLength) / 100.0);
    QPageLayout layout(size, nOrientation ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    // Margins that leave no printable area (a damaged profile) fall back to
    // the default margins.
    const QSizeF sizePaper = layout.fullRect(QPageLayout::Millimeter).size();
    if (margins.left() + margins.right() >= sizePaper.width() ||
        margins.top() + margins.bottom() >= sizePaper.height())
        layout.setMargins(DefaultPageLayout().margins(QPageLayout::Millimeter));
    else
        layout.setMargins(margins);
    if (!layout.isValid())
        return 0;
    *pLayout = layout;
    return 1;
}

}  // namespace

QPageLayout DefaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

QPageLayout LoadPageLayout()
{
    QPageLayout layout;
    return ReadStored(&layout) ? layout : DefaultPageLayout();
}

int HasStoredPageLayout()
{
    QPageLayout layout;
    return ReadStored(&layout);
}

void StorePageLayout(const QPageLayout& layout)
{
    const QPageSize& size = layout.pageSize();
    Put("PageSize", int(size.id()));
    if (size.id() == QPageSize::Custom) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        Put("Width", Hundredths(mm.width()));
        Put("Height", Hundredths(mm.height()));
    }
    Put("Orientation", layout.orientation() == QPageLayout::Landscape ? 1 : 0);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    Put("MarginLeft", Hundredths(m.left()));
    Put("MarginTop", Hundredths(m.top()));
    Put("MarginRight", Hundredths(m.right()));
    Put("MarginBottom", Hundredths(m.bottom()));
}
