#pragma once
// Reads a workbook back for the export tests through Debian's openpyxl (readxlsx.py beside this
// file): sheet names, typed cell values and the columns given a width.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace ctb::test {

struct WorkbookSheet {
    QString name;
    QJsonObject cells;  // "A1" -> {"kind": "int|float|date|text", "value": ..., "text": ..., "format": ...}
    QJsonObject widths; // "B" -> width, only the columns given one
    QString kind(const QString& ref) const { return cells.value(ref).toObject().value(u"kind").toString(); }
    QJsonValue value(const QString& ref) const { return cells.value(ref).toObject().value(u"value"); }
    // The shortest text that reads back as the stored number ("466547.82").
    QString numberText(const QString& ref) const {
        return cells.value(ref).toObject().value(u"text").toString();
    }
    QString format(const QString& ref) const {
        return cells.value(ref).toObject().value(u"format").toString();
    }
    bool has(const QString& ref) const { return cells.contains(ref); }
};

struct Workbook {
    QList<WorkbookSheet> sheets;
    QStringList names() const {
        QStringList out;
        for (const auto& s : sheets)
            out << s.name;
        return out;
    }
};

// The reader script's path, given by the build (CTB_READXLSX_SCRIPT).
inline Workbook readWorkbook(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(CTB_READXLSX_SCRIPT), path});
    Workbook book;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "cannot read " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return book;
    }
    const QJsonObject root = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (const QJsonValue& s : root.value(u"sheets").toArray()) {
        const QJsonObject o = s.toObject();
        book.sheets.append(
            {o.value(u"name").toString(), o.value(u"cells").toObject(), o.value(u"widths").toObject()});
    }
    return book;
}

} // namespace ctb::test
