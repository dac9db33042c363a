// The numeric edit reading its text: any text and number of decimals, focused and unfocused.
#include "fuzzsupport.h"
#include "preview/numedit.h"

#include <QApplication>

#include <cstdlib>

namespace {
// One edit serves every input and is created once at initialization, so decimals and separator
// from one input stay set until the next input changes them.
ctb::TNumEdit* g_edit = nullptr;
}

// The offscreen platform is set only when none is set already, so no display is needed; the static
// application lives for the whole process.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    g_edit = new ctb::TNumEdit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ctb::fuzz::Input in{data, size};
    const int decimals = in.byte();
    const bool separator = in.byte() & 1;
    g_edit->SetDecimals(decimals);
    g_edit->SetShowSeparator(separator);
    g_edit->setText(in.rest());
    const double value = g_edit->Value();
    g_edit->PaintedText();
    ctb::TNumEdit::FormatFixed(value, decimals);
    ctb::TNumEdit::FormatNumber(value, decimals);
    g_edit->SetValue(value);
    return 0;
}
