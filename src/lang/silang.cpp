/*
 * Reads and writes the UTF-16 translation table of a form and applies its texts to the form's
 * components. readTable and writeTable convert between bytes and a TranslationTable of fixed
 * sections, each entry a component key followed by one text per language. A TsiLang sits on one
 * form, finds each entry's component by object name and sets captions, hints and fonts for the
 * active language. Collect builds a first table from a form's current texts. A TsiLangDispatcher
 * keeps the linked components and switches each live one when its language changes.
 */
#include "lang/silang.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMetaProperty>
#include <QWidget>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace ctb::lang {

namespace {

// This order is the order readTable requires and writeTable produces; an index into this array is
// a Section value.
constexpr const char* kSectionNames[kSectionCount] = {
    "stCaptions_Unicode",   "stHints_Unicode",        "stDisplayLabels_Unicode", "stFonts_Unicode",
    "stMultiLines_Unicode", "stDlgsCaptions_Unicode", "stStrings_Unicode",       "stOtherStrings_Unicode",
    "stLocales_Unicode",    "stCollections_Unicode",  "stCharSets_Unicode",
};

int sectionIndexOf(const QString& name) {
    for (int i = 0; i < kSectionCount; ++i)
        if (name == QLatin1String(kSectionNames[i]))
            return i;
    return -1;
}

[[noreturn]] void malformed(const QString& what) {
    throw TableFormatError(QStringLiteral("Tabela de tradução inválida: %1.").arg(what));
}

[[noreturn]] void malformedAt(int line, const QString& what) {
    malformed(QStringLiteral("linha %1: %2").arg(line).arg(what));
}

// The caption of a component: the window title of a form, the text of buttons, labels and menu
// items, the title of a group box.
QString captionOf(const QObject* object, bool isForm) {
    // The caller sets isForm only for the form itself, which is a QWidget, so the static cast
    // holds.
    if (isForm)
        return static_cast<const QWidget*>(object)->windowTitle();
    if (auto* button = qobject_cast<const QAbstractButton*>(object))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(object))
        return label->text();
    if (auto* action = qobject_cast<const QAction*>(object))
        return action->isSeparator() ? QString() : action->text();
    if (auto* group = qobject_cast<const QGroupBox*>(object))
        return group->title();
    return {};
}

void setCaption(QObject* object, bool isForm, const QString& text) {
    if (isForm)
        static_cast<QWidget*>(object)->setWindowTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(text);
    else if (auto* action = qobject_cast<QAction*>(object))
        action->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(object))
        group->setTitle(text);
}

QString hintOf(const QObject* object) {
    if (auto* widget = qobject_cast<const QWidget*>(object))
        return widget->toolTip();
    // Qt reports an action's text as its tooltip when none was set, so a tooltip equal to the text
    // counts as no hint and is not collected.
    if (auto* action = qobject_cast<const QAction*>(object))
        return action->toolTip() == action->text() ? QString() : action->toolTip();
    return {};
}

void setHint(QObject* object, const QString& text) {
    if (auto* widget = qobject_cast<QWidget*>(object))
        widget->setToolTip(text);
    else if (auto* action = qobject_cast<QAction*>(object))
        action->setToolTip(text);
}

void setFontName(QObject* object, const QString& family) {
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        QFont font = widget->font();
        // Only the family changes; the size, weight and style of the current font are kept.
        font.setFamilies({family});
        widget->setFont(font);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        QFont font = action->font();
        font.setFamilies({family});
        action->setFont(font);
    }
}

// Property names match case-insensitively, so "sql" is excluded just like "SQL".
bool isExcluded(const QString& property) {
    return excludedProperties().contains(property, Qt::CaseInsensitive);
}

} // namespace

QString className(const QObject& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    // typeid gives the dynamic type in mangled form. It is demangled when possible and the part up
    // to the last "::" is cut, so ctb::lang::TsiLang gives TsiLang. If demangling fails, the
    // mangled name is used as it is.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    // __cxa_demangle allocates its result with malloc, hence free; freeing null does nothing.
    std::free(demangled);
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

QString sectionName(Section section) {
    return QString::fromLatin1(kSectionNames[static_cast<int>(section)]);
}

const QStringList& excludedProperties() {
    static const QStringList names{
        QStringLiteral("Category"),
        QStringLiteral("SecondaryShortCuts"),
        QStringLiteral("HelpKeyword"),
        QStringLiteral("HelpKeyword"),
        QStringLiteral("InitialDir"),
        QStringLiteral("ActivePage"),
        QStringLiteral("ImeName"),
        QStringLiteral("DefaultExt"),
        QStringLiteral("FileName"),
        QStringLiteral("FieldName"),
        QStringLiteral("PickList"),
        QStringLiteral("DisplayFormat"),
        QStringLiteral("EditMask"),
        QStringLiteral("KeyList"),
        QStringLiteral("LookupDisplayFields"),
        QStringLiteral("DropDownSpecRow"),
        QStringLiteral("TableName"),
        QStringLiteral("DatabaseName"),
        QStringLiteral("IndexName"),
        QStringLiteral("MasterFields"),
        QStringLiteral("SQL"),
        QStringLiteral("DeleteSQL"),
        QStringLiteral("UpdateSQL"),
        QStringLiteral("ModifySQL"),
        QStringLiteral("KeyFields"),
        QStringLiteral("LookupKeyFields"),
        QStringLiteral("LookupResultField"),
        QStringLiteral("DataField"),
        QStringLiteral("KeyField"),
        QStringLiteral("ListField"),
    };
    return names;
}

const QStringList& stringListTypes() {
    static const QStringList types{QStringLiteral("TIB_STRINGLIST"), QStringLiteral("TSTRINGLIST")};
    return types;
}

const QStringList& languageNames() {
    static const QStringList names{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                   QStringLiteral("English")};
    return names;
}

LanguageRangeError::LanguageRangeError(int language)
    : Error(QStringLiteral("Idioma %1 fora do intervalo permitido (1 a %2).")
                .arg(language)
                .arg(kNumOfLanguages)) {}

// --- table format ----------------------------------------------------------------------------------

TranslationTable readTable(const QByteArray& bytes) {
    // Each character takes two bytes, so an odd length cannot be the table's UTF-16.
    if (bytes.size() % 2 != 0)
        malformed(
            QStringLiteral("o texto tem um número ímpar de bytes (%1), não é UTF-16").arg(bytes.size()));
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    // The table carries no byte order mark; one would otherwise become part of the first section
    // name.
    if (text.startsWith(QChar(0xFEFF)))
        malformed(QStringLiteral("o texto começa com uma marca de ordem de bytes"));
    // An empty table passes this check and fails later for its missing first section.
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        malformed(QStringLiteral("a última linha não termina com CR LF"));

    TranslationTable table;
    int current = -1; // index of the section being read
    int lineNo = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        ++lineNo;
        // end is never -1 here, because the text was checked to end with CR LF and each line
        // starts just after one.
        const qsizetype end = text.indexOf(QStringLiteral("\r\n"), start);
        const QStringView line = QStringView(text).mid(start, end - start);
        start = end + 2;
        if (line.contains(u'\r') || line.contains(u'\n'))
            malformedAt(lineNo, QStringLiteral("quebra de linha que não é CR LF"));
        // A line without the delimiter is a section header; a valid entry has at least one
        // delimiter.
        if (!line.contains(QChar(kLangDelim))) {
            const QString name = line.toString();
            const int index = sectionIndexOf(name);
            if (index < 0)
                malformedAt(lineNo, QStringLiteral("seção desconhecida \"%1\"").arg(name));
            // Headers must come in kSectionNames order with none skipped: after stHints_Unicode
            // (index 1), stFonts_Unicode (index 3) fails, naming stDisplayLabels_Unicode as
            // missing.
            if (index <= current)
                malformedAt(lineNo, QStringLiteral("seção %1 repetida ou fora de ordem").arg(name));
            if (index != current + 1)
                malformedAt(lineNo, QStringLiteral("falta a seção %1 antes da seção %2")
                                        .arg(QLatin1String(kSectionNames[current + 1]), name));
            current = index;
            continue;
        }
        if (current < 0)
            malformedAt(lineNo, QStringLiteral("entrada antes do primeiro cabeçalho de seção"));
        const auto delimiters = line.count(QChar(kLangDelim));
        // An entry is the key plus one text per language, each followed by the delimiter. With
        // three languages a line holds exactly four delimiters and ends with one, and split then
        // yields five fields, the last one empty.
        if (delimiters != 1 + kNumOfLanguages || !line.endsWith(QChar(kLangDelim)))
            malformedAt(lineNo, QStringLiteral("uma entrada tem %1 campos, cada um seguido de U+0001; "
                                               "a linha tem %2 delimitadores")
                                    .arg(1 + kNumOfLanguages)
                                    .arg(delimiters));
        const QList<QStringView> fields = line.split(QChar(kLangDelim));
        Entry entry;
        entry.key = fields[0].toString();
        // Texts may be empty (no translation in that language), but the key is what finds the
        // component.
        if (entry.key.isEmpty())
            malformedAt(lineNo, QStringLiteral("entrada sem chave"));
        for (int i = 0; i < kNumOfLanguages; ++i)
            entry.texts[i] = fields[i + 1].toString();
        table.sections[current].append(std::move(entry));
    }
    // Every section must appear, even an empty one; an empty text ends with current at -1 and
    // names stCaptions_Unicode as missing.
    if (current != kSectionCount - 1)
        malformed(QStringLiteral("falta a seção %1").arg(QLatin1String(kSectionNames[current + 1])));
    return table;
}

QByteArray writeTable(const TranslationTable& table) {
    QString text;
    // Rejecting the delimiter, CR and LF keeps each value inside its field and line, so readTable
    // can read the output back. The message shows U+0001 as \x01.
    const auto field = [&](const QString& value) {
        if (value.contains(QChar(kLangDelim)) || value.contains(u'\r') || value.contains(u'\n'))
            malformed(QStringLiteral("o texto \"%1\" contém U+0001, CR ou LF e não pode ser gravado")
                          .arg(QString(value).replace(QChar(kLangDelim), QStringLiteral("\\x01"))));
        text += value;
        text += QChar(kLangDelim);
    };
    // Every section header is written in order, even for empty sections, as readTable requires.
    for (int s = 0; s < kSectionCount; ++s) {
        text += QLatin1String(kSectionNames[s]);
        text += QStringLiteral("\r\n");
        for (const Entry& entry : table.sections[s]) {
            if (entry.key.isEmpty())
                malformed(
                    QStringLiteral("entrada sem chave na seção %1").arg(QLatin1String(kSectionNames[s])));
            field(entry.key);
            for (const QString& t : entry.texts)
                field(t);
            text += QStringLiteral("\r\n");
        }
    }
    // The text is encoded as little-endian UTF-16 without a byte order mark, the inverse of
    // readTable's decoding.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bytes[2 * i] = char(c & 0xFF);
        bytes[2 * i + 1] = char(c >> 8);
    }
    return bytes;
}

// --- per-form component ----------------------------------------------------------------------------

TsiLang::TsiLang(QWidget* form, const QString& formClassName, TranslationTable table)
    : QObject(form), m_form(form), m_formClassName(formClassName), m_table(std::move(table)),
      m_langNames(languageNames()) {}

TsiLang::~TsiLang() {
    Unlink();
}

void TsiLang::Link(TsiLangDispatcher* dispatcher) {
    // Linking again to the same dispatcher does nothing; linking to another one first leaves the
    // previous one.
    if (!dispatcher || dispatcher->m_components.contains(this))
        return;
    Unlink();
    dispatcher->add(this);
    m_dispatcher = dispatcher;
    // The component takes its language count and names from the dispatcher, then switches to the
    // dispatcher's language. That applies the table at once unless the component already has that
    // language.
    m_numOfLanguages = dispatcher->NumOfLanguages();
    m_langNames = dispatcher->LangNames();
    ChangeLanguage(dispatcher->ActiveLanguage());
}

void TsiLang::Unlink() {
    if (m_dispatcher)
        m_dispatcher->remove(this);
    m_dispatcher = nullptr;
}

void TsiLang::ChangeLanguage(int language) {
    // The check comes before the range test, so asking again for the language in force never
    // throws.
    if (language == m_activeLanguage)
        return;
    if (language < 1 || language > kNumOfLanguages)
        throw LanguageRangeError(language);
    m_activeLanguage = language;
    // Only non-empty texts are applied: switching from language 2 to 1 where an entry's first
    // column is empty keeps the language 2 text.
    apply(language);
}

QObject* TsiLang::target(const QString& key) const {
    if (!m_form)
        return nullptr;
    // The form's own entries use its class name as key; every other entry is looked up by object
    // name.
    if (key == m_formClassName)
        return m_form;
    // findChild searches recursively and returns the first match, so a duplicated object name
    // reaches only one component. The component itself is a child of the form and is never a
    // target.
    QObject* found = m_form->findChild<QObject*>(key);
    return found == this ? nullptr : found;
}

void TsiLang::apply(int language) {
    // Languages count from 1, table columns from 0.
    const int column = language - 1;
    const auto each = [&](Section section, auto set) {
        for (const Entry& entry : m_table[section]) {
            const QString& text = entry.texts[column];
            if (text.isEmpty())
                continue; // no text in this language: the property stays as it is
            if (QObject* object = target(entry.key))
                set(object, text);
        }
    };
    // Only captions, hints and fonts are written; the other sections are read and kept but not
    // applied here.
    each(Section::Captions, [&](QObject* o, const QString& t) { setCaption(o, o == m_form, t); });
    each(Section::Hints, [](QObject* o, const QString& t) { setHint(o, t); });
    each(Section::Fonts, [](QObject* o, const QString& t) { setFontName(o, t); });
    // Character sets: Qt's fonts cover every script, so a character set changes nothing here.
    // Dialog captions belong to message boxes shown through the component (DialogCaption).
}

QString TsiLang::DialogCaption(const QString& key) const {
    // Outside 1..kNumOfLanguages there is no column to read.
    if (m_activeLanguage < 1 || m_activeLanguage > kNumOfLanguages)
        return {};
    for (const Entry& entry : m_table[Section::DlgsCaptions])
        if (entry.key == key)
            return entry.texts[m_activeLanguage - 1];
    return {};
}

TranslationTable TsiLang::Collect(QWidget* form, const QString& formClassName) {
    // Collected texts go in the first language's column, and the other columns start empty; empty
    // texts are not recorded.
    TranslationTable table;
    const auto add = [&](Section section, const QString& key, const QString& text) {
        if (!text.isEmpty())
            table[section].append({key, {text, QString(), QString()}});
    };
    add(Section::Captions, formClassName, form->windowTitle());
    add(Section::Hints, formClassName, form->toolTip());
    // WA_SetFont marks a font set explicitly on the widget, so inherited fonts are not recorded.
    if (form->testAttribute(Qt::WA_SetFont))
        add(Section::Fonts, formClassName, form->font().family());
    const QList<QObject*> children = form->findChildren<QObject*>();
    for (QObject* child : children) {
        const QString name = child->objectName();
        // Unnamed children could not be found again by target, qt_ names are Qt's internal
        // children, and a component holds no texts of its own.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || qobject_cast<TsiLang*>(child))
            continue;
        add(Section::Captions, name, captionOf(child, false));
        add(Section::Hints, name, hintOf(child));
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->testAttribute(Qt::WA_SetFont))
            add(Section::Fonts, name, widget->font().family());
        // Further texts: the string properties the module's own classes declare, and dynamic ones.
        const QMetaObject* meta = child->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QMetaObject* declaring = meta;
            // This finds the class that declares property i, since indices below a class's
            // propertyOffset belong to its ancestors. For example, index 0 reached from any
            // subclass walks up to QObject.
            while (declaring && i < declaring->propertyOffset())
                declaring = declaring->superClass();
            const QString declaringClass = QString::fromLatin1(declaring ? declaring->className() : "Q");
            // Properties declared by Qt's classes (names starting with Q) and non-string
            // properties are skipped, so only the module's own classes add texts. A property the
            // walk cannot place counts as Qt's.
            if (declaringClass.startsWith(QLatin1Char('Q')) || property.metaType().id() != QMetaType::QString)
                continue;
            const QString propertyName = QString::fromLatin1(property.name());
            // The key joins object and property name: a property Prompt on a child named btnOk is
            // stored as btnOk.Prompt.
            if (!isExcluded(propertyName))
                add(Section::OtherStrings, name + QLatin1Char('.') + propertyName,
                    property.read(child).toString());
        }
        for (const QByteArray& dynamicName : child->dynamicPropertyNames()) {
            const QVariant value = child->property(dynamicName.constData());
            const QString propertyName = QString::fromLatin1(dynamicName);
            if (value.metaType().id() == QMetaType::QString && !isExcluded(propertyName))
                add(Section::OtherStrings, name + QLatin1Char('.') + propertyName, value.toString());
        }
    }
    return table;
}

// --- dispatcher ------------------------------------------------------------------------------------

TsiLangDispatcher::TsiLangDispatcher(QObject* owner)
    : QObject(owner), m_currentLanguageName(languageNames().front()) {
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

TsiLangDispatcher::~TsiLangDispatcher() {
    // Each live component's back-pointer is cleared so that its later Unlink does not reach the
    // destroyed dispatcher.
    for (const QPointer<TsiLang>& component : std::as_const(m_components))
        if (component)
            component->m_dispatcher = nullptr;
}

QList<TsiLang*> TsiLangDispatcher::Components() const {
    QList<TsiLang*> list;
    for (const QPointer<TsiLang>& component : m_components)
        if (component)
            list << component.data();
    return list;
}

void TsiLangDispatcher::add(TsiLang* component) {
    m_components.append(component);
}

void TsiLangDispatcher::remove(TsiLang* component) {
    // Entries whose component is already destroyed are dropped as well.
    m_components.removeIf([component](const QPointer<TsiLang>& c) { return c.isNull() || c == component; });
}

void TsiLangDispatcher::SetActiveLanguage(int language) {
    if (language == m_activeLanguage)
        return;
    // The new language is stored and announced before any component switches. If a component
    // throws, for example LanguageRangeError for a number outside 1..kNumOfLanguages, the later
    // components keep their language and the language name stays as it was.
    m_activeLanguage = language;
    emit languageChanged(language);
    // A copy: a component whose form goes away while switching leaves the list.
    const QList<QPointer<TsiLang>> components = m_components;
    for (const QPointer<TsiLang>& component : components)
        if (component)
            component->ChangeLanguage(language);
    if (language < 1)
        throw Error(QStringLiteral("Índice de lista fora dos limites (%1).").arg(language - 1));
    // Only numbers from 1 to kNumOfLanguages have a name; other numbers leave the previous name in
    // place.
    if (language <= kNumOfLanguages)
        m_currentLanguageName = languageNames().at(language - 1);
}

} // namespace ctb::lang
