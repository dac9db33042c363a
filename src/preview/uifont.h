#pragma once
// The module's one UI face. The forms were drawn for MS Sans Serif 8 pt at 96 dpi (11 pixels); on
// Linux every window of the module (base forms, report forms, the preview) uses Liberation Sans, the
// Debian face with Arial's metrics, at the same pixel size, so captions fit the sizes they were drawn
// for whatever fontconfig would pick for "MS Sans Serif".

#include <QFont>
#include <QStringList>

namespace ctb {

// Liberation Sans first; Arimo and Arial share its metrics.
const QStringList& uiFontFamilies();
// The plain 11-pixel UI font and its bold form for toolbar buttons.
QFont moduleFont();
QFont buttonFont();

} // namespace ctb
