// The program's icon as each desktop shows it: every frame of the Windows icon file drawn whole,
// and the About box's art the one that fits the screen's scale. Run at the scale factors
// QT_SCALE_FACTOR gives (1 and 2).

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTest>

#include "window/qt/packer_dlg.h"

namespace {

// The rectangle of pixels that are not fully transparent.
QRect opaqueBounds(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QRect bounds;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

}  // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    // One art at every size: each frame's opaque part, scaled to the largest frame, lies where
    // the largest frame's does, give or take one pixel of the smaller frame. A frame whose art
    // is cut off at an edge, or is another drawing, fails.
    void windowsIconFramesHoldTheWholeArt()
    {
        QImageReader reader(QStringLiteral(QUORVANE_ICO), "ico");
        QCOMPARE(reader.imageCount(), 4);
        QList<QImage> frames;
        for (int i = 0; i < reader.imageCount(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            frames << reader.read();
            QVERIFY2(!frames.back().isNull(), qPrintable(reader.errorString()));
        }
        QList<int> sizes;
        for (const QImage& frame : frames)
            sizes << frame.width();
        QCOMPARE(sizes, (QList<int>{16, 32, 48, 256}));

        const QImage& largest = frames.back();
        const QRectF reference = QRectF(opaqueBounds(largest));
        QVERIFY(!reference.isEmpty());
        for (const QImage& frame : frames) {
            const QRect bounds = opaqueBounds(frame);
            const double scale = double(frame.width()) / largest.width();
            const QRectF expected(reference.topLeft() * scale, reference.size() * scale);
            const auto near = [](double a, double b) { return std::abs(a - b) <= 1.0; };
            QVERIFY2(near(bounds.left(), expected.left()) && near(bounds.top(), expected.top()) &&
                         near(bounds.x() + bounds.width(), expected.right()) &&
                         near(bounds.y() + bounds.height(), expected.bottom()),
                     qPrintable(QStringLiteral("the %1 px frame's art spans (%2, %3)-(%4, %5), "
                                               "not about (%6, %7)-(%8, %9)")
                                    .arg(frame.width())
                                    .arg(bounds.left())
                                    .arg(bounds.top())
                                    .arg(bounds.x() + bounds.width())
                                    .arg(bounds.y() + bounds.height())
                                    .arg(expected.left())
                                    .arg(expected.top())
                                    .arg(expected.right())
                                    .arg(expected.bottom())));
        }
    }

    // At 2x the 32-pixel icon is drawn from the 64-pixel art, not the 32-pixel art enlarged.
    void aboutBoxShowsTheArtOfItsScale()
    {
        CAboutBox about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const qreal scale = about.devicePixelRatioF();
        QCOMPARE(scale, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());

        QPixmap shown;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                shown = label->pixmap();
        }
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(32, 32));
        const QString art = scale >= 2 ? QStringLiteral(":/icons/quorvane-64.png")
                                       : QStringLiteral(":/icons/quorvane-32.png");
        QImage image = shown.toImage().convertToFormat(QImage::Format_ARGB32);
        image.setDevicePixelRatio(1);
        QCOMPARE(image, QImage(art).convertToFormat(QImage::Format_ARGB32));
        about.reject();
    }
};

QTEST_MAIN(IconTest)
#include "icon_test.moc"
