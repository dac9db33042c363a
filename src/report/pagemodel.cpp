/*
 * Turns the device-independent page model into painter calls, and into a binary archive and back.
 * PagePainter keeps a State that caches glyph tables per font and gathers consecutive plain ASCII
 * texts of one font and colour into a single glyph run. That run is flushed before any other
 * primitive, clipped text or shaped text is drawn, so the page's painting order is kept.
 * Millimetre coordinates are multiplied by the pixels-per-millimetre scale at draw time. save
 * writes a fixed field order behind a magic number and version, and load reads the same order
 * back, validating every count, enumeration and length before it enters the model.
 */
#include "report/pagemodel.h"

#include "base/errors.h"

#include <QDataStream>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <QSaveFile>
#include <cmath>

namespace ctb::report {

namespace {

// save writes this first and load checks it first; a stream whose first word differs is rejected
// as not being an archive.
constexpr quint32 kArchiveMagic = 0x43544252; // "CTBR"
// load accepts this version and older ones and refuses anything higher, so a change to the field
// order in save and load needs this raised.
constexpr quint16 kArchiveVersion = 1;

// Converts a box in millimetres to device pixels; with s = 10, the box (5, 8, 20, 4) becomes (50,
// 80, 200, 40).
QRectF scaled(const QRectF& r, double s) {
    return {r.x() * s, r.y() * s, r.width() * s, r.height() * s};
}

// Point widths become pixels through inches and millimetres: 0.75 pt at s = 10 gives 0.75 / 72 *
// 25.4 * 10 ≈ 2.65 px.
double penPixels(double pt, double s) {
    return pt / 72.0 * kMmPerInch * s;
}

} // namespace

// Linear search on cacheKey, so adding the same QImage, or an implicitly shared copy of it,
// returns the earlier index instead of storing it twice; the cost grows with the number of
// distinct images.
int PageModel::addImage(const QImage& image) {
    for (int i = 0; i < images.size(); ++i)
        if (images[i].cacheKey() == image.cacheKey())
            return i;
    // A new image goes last, so indexes already handed out stay valid.
    images.append(image);
    return int(images.size() - 1);
}

namespace {

// A font at the painter's scale, with the glyphs and advances of the printable ASCII characters: most
// report texts are numbers and plain words, placed from these tables without shaping them again.
struct FontTables {
    // Kept so State::tables can match later requests against the full FontSpec.
    FontSpec spec;
    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
    // Indexed by character code; entries outside 32..126 stay zero, and a zero glyph marks a
    // character the fast path must not use.
    double advance[128] = {};
    quint32 glyph[128] = {};

    FontTables(const FontSpec& f, double fontScale, double pixelsPerMm, QPaintDevice* device)
        : spec(f), font(f.family), metrics(font) {
        // fontScale relates the page scale to the painter's logical resolution, so the QFont
        // renders the same millimetre size on any device.
        font.setPointSizeF(f.pointSize * fontScale);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        // Metrics are taken against the device when there is one, so shaped-text widths and
        // ascents match what that device draws.
        metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
        // Without a usable raw font the tables stay zeroed and every text of this font takes the
        // shaped path.
        raw = QRawFont::fromFont(font);
        if (!raw.isValid())
            return;
        // The raw font is sized in pixels directly from the page scale: 8 pt at pixelsPerMm 10 is
        // 8 / 72 * 25.4 * 10 ≈ 28.2 px.
        raw.setPixelSize(f.pointSize / 72.0 * kMmPerInch * pixelsPerMm);
        // Builds the printable characters in code order, so the i-th returned glyph and advance
        // belong to character 32 + i.
        QString chars;
        for (int c = 32; c < 127; ++c)
            chars += QChar(c);
        const QVector<quint32> indexes = raw.glyphIndexesForString(chars);
        const QVector<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
        // Also bounded by the returned list, in case fewer indexes come back than characters were
        // asked for.
        for (int c = 32; c < 127 && c - 32 < indexes.size(); ++c) {
            glyph[c] = indexes[c - 32];
            advance[c] = advances[c - 32].x();
        }
    }
};

} // namespace

// Everything one PagePainter keeps between paint calls: font tables, plus the cached pen and font
// that let repeated texts skip redundant painter state changes.
struct PagePainter::State {
    QPainter& painter;
    const PageModel& model;
    // Pixels per millimetre.
    double s;
    double fontScale;
    std::vector<std::unique_ptr<FontTables>> fonts; // a report uses a handful
    const FontTables* painterFont = nullptr;        // the font last set on the painter
    QColor pen;                                     // the text pen last set; invalid after other pens

    // The glyph run being collected: consecutive plain texts of one font and colour, positioned on
    // the page. It is drawn before anything else is, so the page keeps its painting order.
    const FontTables* runFont = nullptr;
    QColor runColor;
    // Glyph indexes and their absolute page positions grow in step: entry i of one matches entry i
    // of the other.
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    QGlyphRun run;

    // A painter without a device falls back to 96 dpi; at zoom 1 on such a screen s = 96 / 25.4,
    // so fontScale is 1 and points keep their nominal size.
    State(QPainter& p, const PageModel& m, double scale) : painter(p), model(m), s(scale) {
        const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
        fontScale = s * kMmPerInch / dpi;
    }

    // Linear lookup by full FontSpec; a new spec builds its tables once. The unique_ptr keeps each
    // FontTables at a fixed address, which runFont and painterFont rely on while the vector grows.
    const FontTables& tables(const FontSpec& spec) {
        for (const auto& f : fonts)
            if (f->spec == spec)
                return *f;
        fonts.push_back(std::make_unique<FontTables>(spec, fontScale, s, painter.device()));
        return *fonts.back();
    }

    // Skips setPen when the colour matches the cached one; code that sets any other pen resets the
    // cache to an invalid colour, so the next text sets its pen again.
    void setTextPen(const QColor& color) {
        if (color != pen) {
            pen = color;
            painter.setPen(pen);
        }
    }

    // Draws the pending run at the origin because the positions are already absolute page pixels;
    // an empty run draws nothing, so this can be called before every non-text primitive.
    void flush() {
        if (glyphs.isEmpty())
            return;
        setTextPen(runColor);
        run.setRawFont(runFont->raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
        // The run lets go of the lists, so they keep their capacity for the next one.
        run.setGlyphIndexes({});
        run.setPositions({});
        glyphs.resize(0);
        positions.resize(0);
    }

    // Adds the glyphs of a plain ASCII text, its first one at `origin` (on the baseline).
    void collect(const FontTables& f, QPointF origin, const QString& text) {
        // Callers first check that every character is in 32..126 with a non-zero glyph, since the
        // tables are indexed without bounds checks; each glyph sits at the running x, which grows
        // only by each character's own advance.
        double x = origin.x();
        for (QChar ch : text) {
            glyphs.append(f.glyph[ch.unicode()]);
            positions.append(QPointF(x, origin.y()));
            x += f.advance[ch.unicode()];
        }
    }

    void text(const Primitive& item);
    void paint(const Page& page);
};

// Measures the text from the tables when every character is printable ASCII with a known glyph,
// and otherwise by shaping. It then aligns it and either appends it to the pending run or draws it
// alone when it needs shaping or would overflow its box.
void PagePainter::State::text(const Primitive& item) {
    if (item.text.isEmpty())
        return;
    const FontTables& f = tables(item.font);
    const QRectF box = scaled(item.box, s);
    bool plain = f.raw.isValid();
    double advance = 0;
    for (QChar ch : item.text) {
        const ushort u = ch.unicode();
        // One character outside 32..126 or without a glyph sends the whole text to QFontMetricsF
        // and drawText, since the tables cannot place it.
        if (u < 32 || u >= 127 || f.glyph[u] == 0) {
            plain = false;
            break;
        }
        advance += f.advance[u];
    }
    if (!plain)
        advance = f.metrics.horizontalAdvance(item.text);
    // Only horizontal alignment is applied; the baseline always sits one ascent below the box top.
    // Example: left 100, width 200, advance 50 gives x = 250 right-aligned and 175 centred.
    double x = box.left();
    if (item.alignment & Qt::AlignRight)
        x = box.right() - advance;
    else if (item.alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - advance) / 2;
    // The ascent comes from the font that will draw the text: the raw font for runs, the metrics
    // for shaped text.
    const QPointF origin(x, box.top() + (plain ? f.raw.ascent() : f.metrics.ascent()));
    // Half a pixel of slack keeps rounding in the summed advance from clipping texts that fit.
    const bool clip = advance > box.width() + 0.5;

    if (plain && !clip) {
        // A different font or colour ends the current run, so each glyph run has exactly one raw
        // font and one pen.
        if (&f != runFont || item.color != runColor) {
            flush();
            runFont = &f;
            runColor = item.color;
        }
        collect(f, origin, item.text);
        return;
    }

    // Texts that need shaping or clipping are drawn on their own.
    flush();
    setTextPen(item.color);
    // Only drawText needs the QFont; glyph runs carry their own raw font.
    if (!plain && painterFont != &f) {
        painter.setFont(f.font);
        painterFont = &f;
    }
    if (clip) {
        painter.save();
        // The clip reaches below the box by the descent so descenders of the clipped line stay
        // visible; save and restore remove it after this text.
        painter.setClipRect(box.adjusted(0, 0, 0, f.metrics.descent()));
    }
    // A clipped plain text still goes out as a glyph run, flushed at once so it is drawn while the
    // clip is set.
    if (plain) {
        runFont = &f;
        runColor = item.color;
        collect(f, origin, item.text);
        flush();
    } else {
        painter.drawText(origin, item.text);
    }
    if (clip)
        painter.restore();
}

// Render hints are set inside save/restore, so the caller's painter state returns unchanged after
// the page.
void PagePainter::State::paint(const Page& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The caches are cleared for each page because the restore at the end of the previous page, or
    // the caller, may have changed the painter's pen and font.
    pen = QColor();
    painterFont = nullptr;
    runFont = nullptr;
    for (const Primitive& item : page.items) {
        if (item.kind == PrimitiveKind::Text) {
            text(item);
            continue;
        }
        // Any pending glyph run goes out first, so this item is drawn over the texts that precede
        // it in the list, not under them.
        flush();
        switch (item.kind) {
        case PrimitiveKind::Text:
            break;
        case PrimitiveKind::Line: {
            painter.setPen(QPen(item.color, penPixels(item.penWidthPt, s), item.penStyle, Qt::FlatCap));
            // The line pen is not a text pen, so the cached text pen is invalidated.
            pen = QColor();
            // The box's corners are the line's ends and the box is not normalised, so a line can
            // run in either direction.
            painter.drawLine(QPointF(item.box.left() * s, item.box.top() * s),
                             QPointF(item.box.right() * s, item.box.bottom() * s));
            break;
        }
        case PrimitiveKind::Rect: {
            pen = QColor();
            if (item.outline)
                painter.setPen(QPen(item.color, penPixels(item.penWidthPt, s)));
            else
                painter.setPen(Qt::NoPen);
            // An invalid fill colour means no fill.
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(scaled(item.box, s));
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case PrimitiveKind::Image:
            // An index outside the image list draws nothing.
            if (item.image >= 0 && item.image < model.images.size())
                painter.drawImage(scaled(item.box, s), model.images[item.image]);
            break;
        case PrimitiveKind::CheckBox: {
            pen = QColor();
            const QRectF box = scaled(item.box, s);
            // The check box is a square of the box's smaller side at its left edge, centred
            // vertically: a 20 × 10 box gives a 10 × 10 square at its top-left.
            const double side = std::min(box.width(), box.height());
            const QRectF square(box.left(), box.top() + (box.height() - side) / 2, side, side);
            painter.setPen(QPen(item.color, penPixels(0.75, s)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(square);
            if (item.checked) {
                QPen tick(item.color, penPixels(1.2, s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                painter.setPen(tick);
                // The tick's three points are fractions of the side, so the tick scales with the
                // square.
                const QPolygonF mark{{square.left() + side * 0.2, square.top() + side * 0.55},
                                     {square.left() + side * 0.42, square.top() + side * 0.78},
                                     {square.left() + side * 0.82, square.top() + side * 0.22}};
                painter.drawPolyline(mark);
            }
            break;
        }
        }
    }
    // Draws the run left by the page's last text items.
    flush();
    painter.restore();
}

PagePainter::PagePainter(QPainter& painter, const PageModel& model, double pixelsPerMm)
    : d(std::make_unique<State>(painter, model, pixelsPerMm)) {}

PagePainter::~PagePainter() = default;

void PagePainter::paint(int pageIndex) {
    if (pageIndex < 0 || pageIndex >= d->model.pages.size())
        return;
    d->paint(d->model.pages[pageIndex]);
}

void paintPage(QPainter& painter, const PageModel& model, int pageIndex, double pixelsPerMm) {
    PagePainter(painter, model, pixelsPerMm).paint(pageIndex);
}

// --- archive ---------------------------------------------------------------------------------------

namespace {
// Millimetres on a page: finite and within ten metres either way.
bool plausibleLength(double mm) {
    return std::isfinite(mm) && std::fabs(mm) <= 10000;
}
bool plausibleBox(const QRectF& box) {
    return plausibleLength(box.x()) && plausibleLength(box.y()) && plausibleLength(box.width()) &&
           plausibleLength(box.height());
}
} // namespace

// The field order here is the archive format: load reads exactly the same sequence, so a change
// must be made in both places with kArchiveVersion raised.
void PageModel::save(QIODevice& device) const {
    QDataStream out(&device);
    // A fixed stream version keeps the encoding of images, colours and numbers the same whatever
    // Qt build writes or reads it.
    out.setVersion(QDataStream::Qt_6_4);
    // The image and page counts are written as qint32 ahead of their lists, so load can bound its
    // loops.
    out << kArchiveMagic << kArchiveVersion << documentName << qint32(images.size());
    for (const QImage& image : images)
        out << image;
    out << qint32(pages.size());
    for (const Page& page : pages) {
        out << page.sizeMm << qint32(page.items.size());
        for (const Primitive& p : page.items) {
            out << quint8(p.kind) << p.box << p.text << p.font.family << p.font.pointSize << p.font.bold
                << p.font.italic << p.color << p.fill << qint32(p.alignment) << p.penWidthPt
                << qint32(p.penStyle) << p.outline << p.checked << qint32(p.image);
        }
    }
    // Write errors surface only through the stream status, which is checked once after everything
    // is written.
    if (out.status() != QDataStream::Ok)
        throw Error(QStringLiteral("Falha ao gravar o arquivo do relatório."));
}

// Reads the layout save writes and throws at the first failed read or out-of-range value, so a
// partial model is never returned.
PageModel PageModel::load(QIODevice& device) {
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    // A stream too short for the header fails its status and is reported as not an archive.
    if (in.status() != QDataStream::Ok || magic != kArchiveMagic)
        throw Error(QStringLiteral("O arquivo não é um relatório arquivado."));
    if (version > kArchiveVersion)
        throw Error(QStringLiteral("O relatório arquivado é de uma versão mais nova (%1).").arg(version));
    const auto bad = [] {
        return Error(QStringLiteral("O relatório arquivado está incompleto ou danificado."));
    };
    PageModel model;
    qint32 imageCount = 0;
    in >> model.documentName >> imageCount;
    if (in.status() != QDataStream::Ok || imageCount < 0)
        throw bad();
    for (qint32 i = 0; i < imageCount; ++i) {
        QImage image;
        in >> image;
        if (in.status() != QDataStream::Ok)
            throw bad();
        model.images.append(image);
    }
    qint32 pageCount = 0;
    in >> pageCount;
    if (in.status() != QDataStream::Ok || pageCount < 0)
        throw bad();
    for (qint32 pg = 0; pg < pageCount; ++pg) {
        Page page;
        qint32 count = 0;
        in >> page.sizeMm >> count;
        // isEmpty rejects pages with zero or negative width or height.
        if (in.status() != QDataStream::Ok || count < 0 || !plausibleLength(page.sizeMm.width()) ||
            !plausibleLength(page.sizeMm.height()) || page.sizeMm.isEmpty())
            throw bad();
        // The reservation is capped because count comes from the file; a larger count still loads,
        // with the list growing as items are actually read.
        page.items.reserve(std::min<qint32>(count, 100000));
        for (qint32 i = 0; i < count; ++i) {
            Primitive p;
            quint8 kind = 0;
            qint32 alignment = 0, penStyle = 0, image = -1;
            in >> kind >> p.box >> p.text >> p.font.family >> p.font.pointSize >> p.font.bold >>
                p.font.italic >> p.color >> p.fill >> alignment >> p.penWidthPt >> penStyle >> p.outline >>
                p.checked >> image;
            // Every enumeration and number read is checked: a damaged or hostile file never puts a value
            // outside its type into the model.
            constexpr qint32 kAlignmentFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
            // image must be -1 (none) or below imageCount, so every index the painter later uses
            // refers to a loaded image.
            if (in.status() != QDataStream::Ok || kind > quint8(PrimitiveKind::CheckBox) || image < -1 ||
                image >= imageCount || penStyle < Qt::NoPen || penStyle > Qt::DashDotDotLine ||
                (alignment & ~kAlignmentFlags) != 0 || !plausibleBox(p.box) ||
                !(p.font.pointSize >= 0 && p.font.pointSize <= 1000) ||
                !(p.penWidthPt >= 0 && p.penWidthPt <= 1000))
                throw bad();
            // Conversions to the enum and flag types happen only after validation.
            p.kind = PrimitiveKind(kind);
            p.alignment = alignment;
            p.penStyle = Qt::PenStyle(penStyle);
            p.image = image;
            page.items.append(std::move(p));
        }
        model.pages.append(std::move(page));
    }
    return model;
}

// If save throws, the QSaveFile is destroyed uncommitted and the target file is left as it was.
void PageModel::saveToFile(const QString& fileName) const {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    save(file);
    if (!file.commit())
        throw Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
}

// Any failure to open or read surfaces as ctb::Error, either from here or from load.
PageModel PageModel::loadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    return load(file);
}

} // namespace ctb::report
