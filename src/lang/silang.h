#pragma once
// Interface languages: the translation table a translated form carries (its byte format, read and
// written exactly), the per-form language component that applies it, and the module-wide language
// dispatcher the components follow. Languages are numbered 1 Portuguese (the design language),
// 2 Spanish, 3 English.

#include "base/errors.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>

class QWidget;

namespace ctb::lang {

inline constexpr int kNumOfLanguages = 3;
// U+0001 ends every field of an entry line.
inline constexpr char16_t kLangDelim = u'\x0001';

// The sections of a table, in the order they are written.
enum class Section {
    Captions,
    Hints,
    DisplayLabels,
    Fonts,
    MultiLines,
    DlgsCaptions,
    Strings,
    OtherStrings,
    Locales,
    Collections,
    CharSets,
};
inline constexpr int kSectionCount = 11;
// The section's header line, e.g. "stCaptions_Unicode".
QString sectionName(Section section);

// One entry: a key (a component name, the form's class name, or a standard dialog element) and its
// text in each language; an empty text means "none in this language".
struct Entry {
    QString key;
    std::array<QString, kNumOfLanguages> texts;
    friend bool operator==(const Entry&, const Entry&) = default;
};

struct TranslationTable {
    std::array<QList<Entry>, kSectionCount> sections;
    QList<Entry>& operator[](Section s) { return sections[static_cast<int>(s)]; }
    const QList<Entry>& operator[](Section s) const { return sections[static_cast<int>(s)]; }
    friend bool operator==(const TranslationTable&, const TranslationTable&) = default;
};

// A table that does not follow the format.
class TableFormatError : public Error {
public:
    using Error::Error;
};

// Reads a table: UTF-16 little-endian without byte-order mark, every line ended by CR LF, a line
// without the delimiter is a section header, an entry line is four fields each ended by U+0001, and
// the eleven sections appear once each, in order. Anything else throws TableFormatError naming the
// line; nothing is returned half-read.
TranslationTable readTable(const QByteArray& bytes);
// Writes a table in the same format. A key or text holding the delimiter, CR or LF cannot be
// written and throws TableFormatError. readTable(writeTable(t)) == t, and writeTable(readTable(b))
// == b for every table readTable accepts.
QByteArray writeTable(const TranslationTable& table);

// A language number outside 1 to 3.
class LanguageRangeError : public Error {
public:
    explicit LanguageRangeError(int language);
};

// The C++ class name of an object without its namespace ("TF_RDemonstrativoResultadoExercicio"),
// whether or not the class declares Q_OBJECT.
QString className(const QObject& object);

// Property names that are never collected into a table, so never translated.
const QStringList& excludedProperties();
// List property types collected as whole texts.
const QStringList& stringListTypes();
// "Portuguese", "Spanish", "English".
const QStringList& languageNames();

class TsiLangDispatcher;

// The language component of one form: holds the form's table and applies the column of the active
// language to the form's components. Lives as a child of its form.
class TsiLang : public QObject {
    Q_OBJECT
public:
    // `formClassName` is the class of the form that owns the component: a caption, hint or font
    // entry keyed by a class name applies to the form itself only when it names that class.
    TsiLang(QWidget* form, const QString& formClassName, TranslationTable table);
    ~TsiLang() override;

    const TranslationTable& TranslationData() const { return m_table; }
    int ActiveLanguage() const { return m_activeLanguage; }
    int NumOfLanguages() const { return m_numOfLanguages; }
    const QStringList& LangNames() const { return m_langNames; }
    TsiLangDispatcher* Dispatcher() const { return m_dispatcher; }
    QString FormClassName() const { return m_formClassName; }
    // A form base class creates its component before the most derived class exists; it names the
    // owning class once the form is built.
    void SetFormClassName(const QString& name) { m_formClassName = name; }

    // Registers with the dispatcher (once) and switches to its active language; a language outside
    // 1 to 3 throws LanguageRangeError.
    void Link(TsiLangDispatcher* dispatcher);
    // Leaves the dispatcher's list (the form is going away).
    void Unlink();
    // Switches to `language`: nothing when it is already active; outside 1 to 3 throws
    // LanguageRangeError; otherwise applies the table's column of that language.
    void ChangeLanguage(int language);

    // The standard dialog element's text in the active language ("Cancel" -> "Cancelar" in
    // Spanish); an empty text when the table has none.
    QString DialogCaption(const QString& key) const;

    // Gathers a table from a form's current texts: the captions, hints and fonts of its named
    // components (the form under its class name) as the language-1 column. Properties named in
    // excludedProperties() are never collected; other string properties of the module's own
    // components go to the other-strings section as "Component.Property".
    static TranslationTable Collect(QWidget* form, const QString& formClassName);

private:
    friend class TsiLangDispatcher;
    void apply(int column);
    QObject* target(const QString& key) const;

    QPointer<QWidget> m_form;
    QString m_formClassName;
    TranslationTable m_table;
    int m_activeLanguage = 1;
    int m_numOfLanguages = kNumOfLanguages;
    QStringList m_langNames;
    QPointer<TsiLangDispatcher> m_dispatcher;
};

// The module-wide language dispatcher: every linked component follows its active language.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* owner = nullptr);
    ~TsiLangDispatcher() override;

    int NumOfLanguages() const { return kNumOfLanguages; }
    const QStringList& LangNames() const { return languageNames(); }
    int ActiveLanguage() const { return m_activeLanguage; }
    QString CurrentLanguageName() const { return m_currentLanguageName; }
    // The components linked, in the order they registered.
    QList<TsiLang*> Components() const;

    // Stores `language` and switches every linked component to it in registration order; the first
    // failure stops the rest and is thrown. Below 1 throws a list-index error once the number is
    // stored; above 3 leaves the current language name as it was.
    void SetActiveLanguage(int language);

signals:
    // The active language changed (also to an invalid number).
    void languageChanged(int language);

private:
    friend class TsiLang;
    void add(TsiLang* component);
    void remove(TsiLang* component);

    int m_activeLanguage = 1;
    QString m_currentLanguageName;
    QList<QPointer<TsiLang>> m_components;
};

} // namespace ctb::lang
