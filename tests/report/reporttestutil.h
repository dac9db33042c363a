#pragma once
// Helpers for report tests: small definitions, in-memory data and page-model queries.

#include "report/report.h"

#include <QLocale>
#include <QStringList>
#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace ctb::test {

inline std::unique_ptr<TppReport> makeReport(const QByteArray& json) {
    auto report = std::make_unique<TppReport>();
    report->setDefinition(report::ReportDefinition::fromJson(json));
    return report;
}

inline std::shared_ptr<report::MemoryDataSource> rows(QStringList columns, QVector<QVector<QVariant>> data) {
    return std::make_shared<report::MemoryDataSource>(std::move(columns), std::move(data));
}

// Text primitives of a page, in the order they were laid out.
inline std::vector<const report::Primitive*> texts(const report::Page& page) {
    std::vector<const report::Primitive*> out;
    for (const auto& p : page.items)
        if (p.kind == report::PrimitiveKind::Text)
            out.push_back(&p);
    return out;
}

inline QStringList textList(const report::Page& page) {
    QStringList out;
    for (const auto* p : texts(page))
        out << p->text;
    return out;
}

inline QStringList allTexts(const report::PageModel& model) {
    QStringList out;
    for (const auto& page : model.pages)
        out << textList(page);
    return out;
}

// The first text primitive with exactly this text on any page (page index through `pageIndex`).
inline const report::Primitive* findText(const report::PageModel& model, const QString& text,
                                         int* pageIndex = nullptr) {
    for (int i = 0; i < model.pageCount(); ++i)
        for (const auto& p : model.pages[i].items)
            if (p.kind == report::PrimitiveKind::Text && p.text == text) {
                if (pageIndex)
                    *pageIndex = i;
                return &p;
            }
    return nullptr;
}

// Sets the default locale for the scope of a test.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace ctb::test
