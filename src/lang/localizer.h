#pragma once
// The standard texts of Qt's own dialogs and controls (dialog buttons, the print and file dialogs,
// date editing) in the module's language: Qt's translations for the active interface language, and
// over them the texts of the optional file "traducaodevexpress.ini" beside the host executable
// (format in src/host/LANGUAGES.md).

#include "base/errors.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace ctb::lang {

// One language of a translation file: its name (the section header) and its texts, each under the
// Qt context and the source text it replaces.
struct LocalizerLanguage {
    QString name;
    QHash<QPair<QString, QString>, QString> texts; // (context, source text) -> text
};

// Reads a translation file (UTF-8 INI: "[Language]" sections in order, "key=text" lines, comments
// starting with ";" or "#"). A key is a standard text's short name (standardTextKeys()) or a Qt
// context and source text joined by "|". Anything else throws ctb::Error naming the line.
QList<LocalizerLanguage> parseLocalizerFile(const QByteArray& utf8);

// The short names of the standard texts and the Qt context and source text each stands for.
const QList<QPair<QString, QPair<QString, QString>>>& standardTextKeys();

// The file name and its folder: the host executable's folder unless another one was set (tests).
inline constexpr const char* kLocalizerFileName = "traducaodevexpress.ini";
QString localizerFolder();
void setLocalizerFolder(const QString& folder); // empty: the host executable's folder again

// Qt's locale name for an interface language: "pt_BR" for 1, "es" for 2, "en" for 3, empty otherwise.
QString qtLocaleName(int language);

class TcxLocalizer : public QObject {
    Q_OBJECT
public:
    explicit TcxLocalizer(QObject* owner = nullptr);
    ~TcxLocalizer() override; // takes its translations out of the application again

    // Installs Qt's own translations for interface language 1 to 3 (English needs none). Another
    // number keeps the translations in force.
    void SetQtLanguage(int language);
    // The Qt translation files in force for the current language ("qtbase_pt_BR", ...).
    QStringList QtTranslations() const { return m_qtFiles; }

    // Loads a translation file; throws ctb::Error when it cannot be read or is malformed, leaving
    // the localizer as it was.
    void LoadFromFile(const QString& path);
    // The file's languages, in file order.
    QStringList Languages() const;
    // The selected language's position (-1: none) and whether its texts are in force.
    int LanguageIndex() const { return m_languageIndex; }
    void SetLanguageIndex(int index);
    bool Active() const { return m_active; }
    void SetActive(bool active);

private:
    class Override;
    void reinstall();

    int m_qtLanguage = 0;
    QStringList m_qtFiles;
    std::vector<std::unique_ptr<QTranslator>> m_qtTranslators;
    QList<LocalizerLanguage> m_languages;
    int m_languageIndex = -1;
    bool m_active = false;
    std::unique_ptr<Override> m_override;
};

} // namespace ctb::lang
