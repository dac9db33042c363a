// PDF device settings read back with poppler's tools: fonts embedded (only the glyphs used), and images
// stored lossless at compression level 0 and as JPEG at the layout's level 25.
#include "reporttestutil.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace ctb;
using namespace ctb::test;

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A page with a text and a photograph-like picture (smooth colour changes, where JPEG is smaller).
std::unique_ptr<TppReport> reportWithPicture(const QByteArray& pdfSettings) {
    auto r = makeReport(R"({
      "page": {"width": 100, "height": 100, "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
      "output": {"pdf": )" +
                        pdfSettings + R"(},
      "title": {"height": 60, "elements": [{"type": "label", "name": "t", "text": "Logotipo da empresa", "left": 0, "top": 0}]}
    })");
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y,
                           qRgb(int(127 + 120 * std::sin(x / 17.0)), int(127 + 120 * std::cos(y / 13.0)),
                                (x * y) % 256));
    auto image = std::make_unique<report::Element>();
    image->type = report::ElementType::Image;
    image->name = "ppImage1";
    image->top = 10;
    image->width = 60;
    image->height = 40;
    image->picture = photo;
    r->definition().title->elements.push_back(std::move(image));
    return r;
}

TEST(PdfOptions, ImageCompressionLevelAndFontSubsets) {
    struct Case {
        QByteArray settings;
        int level;
        const char* encoding; // pdfimages' "enc" column
    };
    const Case cases[] = {
        {R"({"imageCompressionLevel": 25, "embedFontSubsets": true})", 25, "jpeg"},
        {"{}", 25, "jpeg"}, // the default level is the layouts' 25
        {R"({"imageCompressionLevel": 0})", 0, "image"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        auto r = reportWithPicture(c.settings);
        EXPECT_EQ(r->definition().output.pdfImageCompressionLevel, c.level);
        const QString path = dir.filePath(QStringLiteral("imagem%1.pdf").arg(c.level));
        r->DeviceType = TppReport::dtPDFFile;
        r->TextFileName = path;
        r->ShowPrintDialog = false;
        r->Print();

        // page num type width height color comp bpc enc interp object ID ...
        const QStringList lines =
            run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n');
        ASSERT_GE(lines.size(), 3);
        const QStringList cols = lines[2].split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 9) << lines[2].toStdString();
        EXPECT_EQ(cols[8], QString::fromLatin1(c.encoding)) << lines[2].toStdString();

        // The fonts are embedded, and only the glyphs used: the whole file is smaller than the one
        // font file it embeds.
        bool embedded = false;
        for (const QString& line : run(QStringLiteral("pdffonts"), {path}).split(u'\n')) {
            const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
            // name type encoding emb sub uni object ID
            if (f.size() >= 7 && f[0].startsWith(QStringLiteral("LiberationSans"))) {
                EXPECT_EQ(f[f.size() - 5], QStringLiteral("yes")) << line.toStdString();
                embedded = true;
            }
        }
        EXPECT_TRUE(embedded);
        const qint64 fontFile =
            QFileInfo(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"))
                .size();
        ASSERT_GT(fontFile, 0);
        EXPECT_LT(QFileInfo(path).size(), fontFile);
    }
}

} // namespace
