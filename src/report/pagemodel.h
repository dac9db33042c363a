#pragma once
// The device-independent page model: what generation produces and every device (screen, printer, PDF,
// archive) consumes. Pages hold positioned primitives in millimetres from the paper's top-left corner;
// text is already broken into lines, so every device paginates and wraps identically.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <memory>

class QIODevice;
class QPainter;

namespace ctb::report {

constexpr double kMmPerInch = 25.4;

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

enum class PrimitiveKind : quint8 { Text, Line, Rect, Image, CheckBox };

struct Primitive {
    PrimitiveKind kind = PrimitiveKind::Text;
    // Text: the clip box (one line of text); Rect/Image/CheckBox: the box; Line: from topLeft to
    // bottomRight (a horizontal line has zero height, a vertical one zero width).
    QRectF box;
    QString text;
    FontSpec font;
    QColor color = Qt::black; // text, line, outline or glyph colour
    QColor fill;              // rectangle fill; invalid means none
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    double penWidthPt = 0.75;
    Qt::PenStyle penStyle = Qt::SolidLine;
    bool outline = true;
    bool checked = false;
    int image = -1; // index into PageModel::images
};

struct Page {
    QSizeF sizeMm;
    QVector<Primitive> items;
};

class PageModel {
public:
    QString documentName;
    QVector<Page> pages;
    QVector<QImage> images; // shared by every page that shows them (the logo is stored once)

    int pageCount() const { return int(pages.size()); }
    // Stores an image once per model (same cache key, same index).
    int addImage(const QImage& image);

    // The report archive: a small versioned binary format of our own. Loading throws ctb::Error on a
    // file that is not an archive, of a newer version, or truncated.
    void save(QIODevice& device) const;
    static PageModel load(QIODevice& device);
    // Writes next to the target and renames into place only when complete.
    void saveToFile(const QString& fileName) const;
    static PageModel loadFromFile(const QString& fileName);
};

// Paints the pages of one model onto one painter, with the painter's origin at the page's top-left
// corner. pixelsPerMm is the device's scale (for a screen at zoom z: z * logicalDpi / 25.4). Fonts are
// sized from the painter's device resolution, so the text keeps its size in millimetres on any device.
// The glyph tables of each font are looked up once and kept for every page painted through the same
// object, and neighbouring texts of one font and colour go to the device as one glyph run, so a long
// document costs the device one text object per line rather than one per field.
class PagePainter {
public:
    PagePainter(QPainter& painter, const PageModel& model, double pixelsPerMm);
    ~PagePainter();
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    // Paints page `pageIndex` (0-based); an index out of range paints nothing.
    void paint(int pageIndex);

private:
    struct State;
    std::unique_ptr<State> d;
};

// Paints one page (see PagePainter; for several pages of one model, use one PagePainter).
void paintPage(QPainter& painter, const PageModel& model, int pageIndex, double pixelsPerMm);

} // namespace ctb::report
