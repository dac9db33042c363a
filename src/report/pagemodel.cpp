#include "report/pagemodel.h"

#include "host/errors.h"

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

namespace ctb::report {

namespace {

constexpr quint32 kArchiveMagic = 0x43544252; // "CTBR"
constexpr quint16 kArchiveVersion = 1;

QRectF scaled(const QRectF& r, double s) {
    return {r.x() * s, r.y() * s, r.width() * s, r.height() * s};
}

double penPixels(double pt, double s) {
    return pt / 72.0 * kMmPerInch * s;
}

} // namespace

int PageModel::addImage(const QImage& image) {
    for (int i = 0; i < images.size(); ++i)
        if (images[i].cacheKey() == image.cacheKey())
            return i;
    images.append(image);
    return int(images.size() - 1);
}

void paintPage(QPainter& painter, const PageModel& model, int pageIndex, double s) {
    if (pageIndex < 0 || pageIndex >= model.pages.size())
        return;
    const Page& page = model.pages[pageIndex];
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    const double fontScale = s * kMmPerInch / dpi;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    FontSpec current;
    bool haveFont = false;
    QFontMetricsF metrics(painter.font());
    // Advances of the printable ASCII characters of the current font: most report texts are numbers
    // and plain words, measured here without shaping them twice.
    double ascii[128] = {};
    quint32 asciiGlyph[128] = {};
    QRawFont raw;
    QGlyphRun run;
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    QColor textPen; // the pen last set for text; invalid after any other primitive
    for (const Primitive& item : page.items) {
        switch (item.kind) {
        case PrimitiveKind::Text: {
            if (item.text.isEmpty())
                break;
            if (!haveFont || !(item.font == current)) {
                QFont font(item.font.family);
                font.setPointSizeF(item.font.pointSize * fontScale);
                font.setBold(item.font.bold);
                font.setItalic(item.font.italic);
                font.setHintingPreference(QFont::PreferNoHinting);
                painter.setFont(font);
                metrics = QFontMetricsF(font, painter.device());
                // Plain ASCII texts are drawn as glyph runs: glyphs and advances looked up once per
                // font instead of shaping every text again.
                raw = QRawFont::fromFont(font);
                if (raw.isValid()) {
                    raw.setPixelSize(item.font.pointSize / 72.0 * kMmPerInch * s);
                    QString chars;
                    for (int c = 32; c < 127; ++c)
                        chars += QChar(c);
                    const QVector<quint32> indexes = raw.glyphIndexesForString(chars);
                    const QVector<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
                    for (int c = 32; c < 127 && c - 32 < indexes.size(); ++c) {
                        asciiGlyph[c] = indexes[c - 32];
                        ascii[c] = advances[c - 32].x();
                    }
                    run.setRawFont(raw);
                } else {
                    for (int c = 32; c < 127; ++c)
                        ascii[c] = metrics.horizontalAdvance(QChar(c));
                }
                current = item.font;
                haveFont = true;
            }
            if (item.color != textPen) {
                textPen = item.color;
                painter.setPen(textPen);
            }
            const QRectF box = scaled(item.box, s);
            double advance = 0;
            bool plain = raw.isValid();
            glyphs.resize(0);
            positions.resize(0);
            for (QChar ch : item.text) {
                const ushort u = ch.unicode();
                if (u < 32 || u >= 127 || asciiGlyph[u] == 0) {
                    advance = metrics.horizontalAdvance(item.text);
                    plain = false;
                    break;
                }
                glyphs.append(asciiGlyph[u]);
                positions.append(QPointF(advance, 0));
                advance += ascii[u];
            }
            double x = box.left();
            if (item.alignment & Qt::AlignRight)
                x = box.right() - advance;
            else if (item.alignment & Qt::AlignHCenter)
                x = box.left() + (box.width() - advance) / 2;
            const QPointF origin(x, box.top() + (plain ? raw.ascent() : metrics.ascent()));
            const bool clip = advance > box.width() + 0.5;
            if (clip) {
                painter.save();
                painter.setClipRect(box.adjusted(0, 0, 0, metrics.descent()));
            }
            if (plain) {
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                painter.drawGlyphRun(origin, run);
            } else {
                painter.drawText(origin, item.text);
            }
            if (clip)
                painter.restore();
            break;
        }
        case PrimitiveKind::Line: {
            QPen pen(item.color, penPixels(item.penWidthPt, s), item.penStyle, Qt::FlatCap);
            painter.setPen(pen);
            textPen = QColor();
            painter.drawLine(QPointF(item.box.left() * s, item.box.top() * s),
                             QPointF(item.box.right() * s, item.box.bottom() * s));
            break;
        }
        case PrimitiveKind::Rect: {
            textPen = QColor();
            if (item.outline)
                painter.setPen(QPen(item.color, penPixels(item.penWidthPt, s)));
            else
                painter.setPen(Qt::NoPen);
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(scaled(item.box, s));
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case PrimitiveKind::Image:
            if (item.image >= 0 && item.image < model.images.size())
                painter.drawImage(scaled(item.box, s), model.images[item.image]);
            break;
        case PrimitiveKind::CheckBox: {
            textPen = QColor();
            const QRectF box = scaled(item.box, s);
            const double side = std::min(box.width(), box.height());
            const QRectF square(box.left(), box.top() + (box.height() - side) / 2, side, side);
            painter.setPen(QPen(item.color, penPixels(0.75, s)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(square);
            if (item.checked) {
                QPen tick(item.color, penPixels(1.2, s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                painter.setPen(tick);
                const QPolygonF mark{{square.left() + side * 0.2, square.top() + side * 0.55},
                                     {square.left() + side * 0.42, square.top() + side * 0.78},
                                     {square.left() + side * 0.82, square.top() + side * 0.22}};
                painter.drawPolyline(mark);
            }
            break;
        }
        }
    }
    painter.restore();
}

// --- archive ---------------------------------------------------------------------------------------

void PageModel::save(QIODevice& device) const {
    QDataStream out(&device);
    out.setVersion(QDataStream::Qt_6_4);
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
    if (out.status() != QDataStream::Ok)
        throw Error(QStringLiteral("Falha ao gravar o arquivo do relatório."));
}

PageModel PageModel::load(QIODevice& device) {
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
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
        if (in.status() != QDataStream::Ok || count < 0)
            throw bad();
        page.items.reserve(std::min<qint32>(count, 100000));
        for (qint32 i = 0; i < count; ++i) {
            Primitive p;
            quint8 kind = 0;
            qint32 alignment = 0, penStyle = 0, image = -1;
            in >> kind >> p.box >> p.text >> p.font.family >> p.font.pointSize >> p.font.bold >>
                p.font.italic >> p.color >> p.fill >> alignment >> p.penWidthPt >> penStyle >> p.outline >>
                p.checked >> image;
            if (in.status() != QDataStream::Ok || kind > quint8(PrimitiveKind::CheckBox) ||
                image >= imageCount)
                throw bad();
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

PageModel PageModel::loadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    return load(file);
}

} // namespace ctb::report
