/*
 * Turns the optional translation file into per-language tables and puts them in force through
 * QTranslator objects on the application. parseLocalizerFile reads the file into LocalizerLanguage
 * entries, resolving each key through standardTextKeys or an explicit context|source pair.
 * TcxLocalizer holds the loaded languages and Qt's translation files for the interface language.
 * Its setters end in reinstall, which puts an Override translator for the selected language on top
 * of Qt's own, so the file's texts win wherever both translate the same source text.
 */
#include "lang/localizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace ctb::lang {

namespace {

// An empty value means no override, so localizerFolder falls back to the executable's folder.
QString& folderOverride() {
    static QString folder;
    return folder;
}

[[noreturn]] void badLine(int line, const QString& what) {
    throw Error(QStringLiteral("Arquivo de tradução %1 inválido: linha %2: %3.")
                    .arg(QLatin1String(kLocalizerFileName))
                    .arg(line)
                    .arg(what));
}

QPair<QString, QString> standardText(const QString& key) {
    // Short names match case-insensitively, so "ok" and "OK" both map to QPlatformTheme/OK.
    for (const auto& [name, target] : standardTextKeys())
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return target;
    // An empty pair tells parseLocalizerFile the key is unknown.
    return {};
}

} // namespace

const QList<QPair<QString, QPair<QString, QString>>>& standardTextKeys() {
    // The buttons every Qt dialog and message box takes its captions from.
    static const QList<QPair<QString, QPair<QString, QString>>> keys = [] {
        QList<QPair<QString, QPair<QString, QString>>> list;
        const auto theme = [&](const char* key, const char* source) {
            list.append(
                {QString::fromLatin1(key), {QStringLiteral("QPlatformTheme"), QString::fromLatin1(source)}});
        };
        theme("OK", "OK");
        theme("Cancel", "Cancel");
        theme("Yes", "&Yes");
        theme("No", "&No");
        theme("Yes To All", "Yes to &All");
        theme("No To All", "N&o to All");
        theme("Abort", "Abort");
        theme("Retry", "Retry");
        theme("Ignore", "Ignore");
        theme("Help", "Help");
        theme("Close", "Close");
        theme("Save", "Save");
        theme("Save All", "Save All");
        theme("Open", "Open");
        theme("Apply", "Apply");
        theme("Reset", "Reset");
        theme("Discard", "Discard");
        theme("Restore Defaults", "Restore Defaults");
        // Print is the one key not taken from QPlatformTheme: it names the print dialog's own
        // button text.
        list.append({QStringLiteral("Print"), {QStringLiteral("QPrintDialog"), QStringLiteral("&Print")}});
        return list;
    }();
    return keys;
}

QList<LocalizerLanguage> parseLocalizerFile(const QByteArray& utf8) {
    QList<LocalizerLanguage> languages;
    QString text = QString::fromUtf8(utf8);
    // A leading byte order mark is dropped so it cannot end up in the first line's header or key.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            // A header needs at least one character between the brackets: "[]" is rejected, while
            // "[ ]" yields an empty name.
            if (!trimmed.endsWith(QLatin1Char(']')) || trimmed.size() < 3)
                badLine(lineNo, QStringLiteral("cabeçalho de idioma sem \"]\" ou sem nome"));
            languages.append({trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        // The "=" is searched in the untrimmed line and only the first one splits, so the text
        // itself may contain "=".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            badLine(lineNo, QStringLiteral("falta o \"=\" entre a chave e o texto"));
        if (languages.isEmpty())
            badLine(lineNo, QStringLiteral("texto antes do primeiro cabeçalho de idioma"));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        QPair<QString, QString> target;
        // The bar must have text on both sides: "QDialog|Cancel" splits into context QDialog and
        // source Cancel, while "QDialog|" falls through to the short-name lookup and fails there.
        if (const qsizetype bar = key.indexOf(QLatin1Char('|')); bar > 0 && bar < key.size() - 1)
            target = {key.left(bar), key.mid(bar + 1)};
        else
            target = standardText(key);
        if (target.first.isEmpty())
            badLine(lineNo, QStringLiteral("chave desconhecida \"%1\"").arg(key));
        // A key repeated in the same section replaces the earlier text.
        languages.last().texts.insert(target, value);
    }
    return languages;
}

QString localizerFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void setLocalizerFolder(const QString& folder) {
    folderOverride() = folder;
}

QString qtLocaleName(int language) {
    switch (language) {
    case 1:
        return QStringLiteral("pt_BR");
    case 2:
        return QStringLiteral("es");
    case 3:
        return QStringLiteral("en");
    default:
        return {};
    }
}

// The texts of the selected language of the file, over every translation of Qt's.
class TcxLocalizer::Override : public QTranslator {
public:
    explicit Override(QHash<QPair<QString, QString>, QString> texts) : m_texts(std::move(texts)) {}
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        // A pair not in the table yields an empty string, which Qt treats as no translation and
        // passes on to the translators installed earlier.
        return m_texts.value({QString::fromUtf8(context), QString::fromUtf8(sourceText)});
    }
    bool isEmpty() const override { return m_texts.isEmpty(); }

private:
    QHash<QPair<QString, QString>, QString> m_texts;
};

TcxLocalizer::TcxLocalizer(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("cxLocalizer"));
}

TcxLocalizer::~TcxLocalizer() {
    // Without an application there is nothing to remove from; the unique_ptr members still free
    // the translators afterwards.
    if (QCoreApplication::instance()) {
        if (m_override)
            QCoreApplication::removeTranslator(m_override.get());
        for (const auto& translator : m_qtTranslators)
            QCoreApplication::removeTranslator(translator.get());
    }
}

void TcxLocalizer::SetQtLanguage(int language) {
    const QString locale = qtLocaleName(language);
    // Unknown numbers and the language already in force leave the installed translators untouched.
    if (locale.isEmpty() || language == m_qtLanguage)
        return;
    m_qtLanguage = language;
    for (const auto& translator : m_qtTranslators)
        QCoreApplication::removeTranslator(translator.get());
    m_qtTranslators.clear();
    m_qtFiles.clear();
    if (language != 3) { // Qt's own texts are English
        // For language 1 this loads qtbase_pt_BR from Qt's translations folder.
        const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const QString& module : {QStringLiteral("qtbase")}) {
            auto translator = std::make_unique<QTranslator>();
            const QString file = module + QLatin1Char('_') + locale;
            // A file that fails to load is neither installed nor listed, so QtTranslations shows
            // only files actually in force.
            if (translator->load(file, path)) {
                QCoreApplication::installTranslator(translator.get());
                m_qtTranslators.push_back(std::move(translator));
                m_qtFiles << file;
            }
        }
    }
    // Qt asks the most recently installed translator first, so the Override is reinstalled after
    // the new Qt translators to stay on top.
    reinstall();
}

void TcxLocalizer::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2")
                        .arg(path, file.errorString()));
    // Parsing finishes before the assignment, so a malformed file throws and leaves the previous
    // languages in place.
    m_languages = parseLocalizerFile(file.readAll());
    // A new file selects no language: its texts stay out of force until SetLanguageIndex picks
    // one.
    m_languageIndex = -1;
    reinstall();
}

QStringList TcxLocalizer::Languages() const {
    QStringList names;
    for (const LocalizerLanguage& language : m_languages)
        names << language.name;
    return names;
}

void TcxLocalizer::SetLanguageIndex(int index) {
    // An out-of-range index, such as 5 with three languages loaded, becomes -1 and takes the
    // file's texts out of force.
    m_languageIndex = index >= 0 && index < m_languages.size() ? index : -1;
    reinstall();
}

void TcxLocalizer::SetActive(bool active) {
    m_active = active;
    reinstall();
}

void TcxLocalizer::reinstall() {
    // The file's texts stay over Qt's: the translator installed last is asked first.
    if (m_override) {
        QCoreApplication::removeTranslator(m_override.get());
        m_override.reset();
    }
    // When inactive or with no language selected, the file's texts stay out after the removal
    // above.
    if (!m_active || m_languageIndex < 0)
        return;
    // The Override receives its own copy of the selected language's table, since the constructor
    // takes it by value.
    m_override = std::make_unique<Override>(m_languages.at(m_languageIndex).texts);
    QCoreApplication::installTranslator(m_override.get());
}

} // namespace ctb::lang
