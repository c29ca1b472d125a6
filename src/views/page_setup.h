// The page layout chosen with Print Setup, kept in the profile (section
// "PageSetup") so that every later print, preview and kvpc-cli print uses
// it. Without a stored layout pages are A4 portrait with 10 mm margins.
#pragma once

#include <QPageLayout>

// The stored layout, or the default when none is stored or what is stored
// does not make a usable page.
QPageLayout LoadPageLayout();
// 1 when a usable layout is stored.
int HasStoredPageLayout();
void StorePageLayout(const QPageLayout& layout);
QPageLayout DefaultPageLayout();
