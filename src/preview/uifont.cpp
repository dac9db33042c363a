#include "preview/uifont.h"

namespace ctb {

const QStringList& uiFontFamilies() {
    static const QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                      QStringLiteral("Arial")};
    return families;
}

QFont moduleFont() {
    QFont font;
    font.setFamilies(uiFontFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11); // 8 pt at 96 dpi, the height the layouts were drawn for
    return font;
}

QFont buttonFont() {
    QFont font = moduleFont();
    font.setBold(true);
    return font;
}

} // namespace ctb
