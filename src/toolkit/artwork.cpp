/*
 * Paints the program's artwork in code: a white line glyph per feature on a 24-unit grid, scaled
 * into the application icon, the login background's logo and the navigation tiles, plus
 * window-frame button glyphs and tree-node images. Each pixmap starts from canvas, transparent and
 * sized in device pixels, so painting uses logical coordinates. The application icon is served
 * through an icon engine that paints each requested side once and keeps it.
 */
#include "toolkit/artwork.h"

#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace parlumo::artwork {

namespace {

// The pixmap holds size times dpr device pixels while painters draw in logical units: a 32 x 32
// canvas at ratio 2 is 64 x 64 pixels. The fill matters because a new pixmap's contents are
// undefined.
QPixmap canvas(QSize size, qreal dpr) {
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A simple line glyph for each feature, drawn in a 24 x 24 box.
void drawFeatureGlyph(QPainter& p, Feature feature) {
    // The pen width is in glyph units and scales with the caller's painter: a 40-pixel navigation
    // tile scales by 1.0 and draws 2-pixel lines, the login logo at 1.6 draws 3.2.
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (feature) {
    case Feature::Sms: // SMS: a speech bubble
        p.drawRoundedRect(QRectF(3, 4, 18, 13), 3, 3);
        p.drawLine(QPointF(8, 17), QPointF(6, 21));
        p.drawLine(QPointF(6, 21), QPointF(12, 17));
        break;
    case Feature::Mms: // MMS: a picture
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        p.drawPolyline(
            QPolygonF({QPointF(5, 17), QPointF(10, 11), QPointF(14, 15), QPointF(16, 13), QPointF(19, 17)}));
        p.drawEllipse(QPointF(16, 9), 1.5, 1.5);
        break;
    case Feature::Fax: // fax: a sheet coming out of a machine
        p.drawRect(QRectF(4, 10, 16, 9));
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(7, 4), QPointF(17, 4), QPointF(17, 10)}));
        p.drawLine(QPointF(8, 14), QPointF(16, 14));
        break;
    case Feature::Voice: // voice: a handset
        // Arc angles are in sixteenths of a degree: a 140-degree span starting at 200 degrees.
        p.drawArc(QRectF(4, 4, 16, 16), 200 * 16, 140 * 16);
        p.drawRoundedRect(QRectF(3, 11, 5, 8), 2, 2);
        p.drawRoundedRect(QRectF(16, 11, 5, 8), 2, 2);
        break;
    case Feature::AddressBook: // address book: a person
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // Only the upper half of the ellipse is drawn, y 13 to 20, so the shoulders end inside the
        // box although the ellipse's rectangle reaches 27.
        p.drawArc(QRectF(4, 13, 16, 14), 0, 180 * 16);
        break;
    case Feature::SentLog: // sent log: a list
        for (int row = 0; row < 3; ++row) {
            p.drawPoint(QPointF(5, 7 + row * 5));
            p.drawLine(QPointF(9, 7 + row * 5), QPointF(20, 7 + row * 5));
        }
        break;
    case Feature::Phrases: // phrases: a pen on a line
        p.drawLine(QPointF(6, 18), QPointF(18, 6));
        p.drawLine(QPointF(4, 20), QPointF(20, 20));
        break;
    case Feature::Replies: // received replies: an envelope
        p.drawRect(QRectF(3, 6, 18, 13));
        p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(12, 13), QPointF(21, 6)}));
        break;
    case Feature::Maintenance: // maintenance: a gear
        p.drawEllipse(QPointF(12, 12), 4, 4);
        for (int spoke = 0; spoke < 8; ++spoke) {
            // Each spoke is the same segment, radius 6 to 9 outside the ring of radius 4, turned a
            // further 45 degrees about the centre; save and restore keep the turns from adding up.
            p.save();
            p.translate(12, 12);
            p.rotate(spoke * 45);
            p.drawLine(QPointF(0, -6), QPointF(0, -9));
            p.restore();
        }
        break;
    case Feature::Statistics: // statistics: bars of three heights on a base line
        p.drawLine(QPointF(3, 21), QPointF(21, 21));
        p.drawLine(QPointF(6, 18), QPointF(6, 13));
        p.drawLine(QPointF(12, 18), QPointF(12, 5));
        p.drawLine(QPointF(18, 18), QPointF(18, 9));
        break;
    case Feature::Leave: // leave: a door with an arrow
        p.drawPolyline(QPolygonF({QPointF(13, 4), QPointF(5, 4), QPointF(5, 20), QPointF(13, 20)}));
        p.drawLine(QPointF(10, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({QPointF(17, 8), QPointF(21, 12), QPointF(17, 16)}));
        break;
    }
}

} // namespace

// The corner radius is 22 percent of the side and the glyph is scaled to fill the square: a side
// of 48 scales by 2, with 4-pixel lines. Save and restore hand the caller's painter back
// unchanged.
void paintApplicationIcon(QPainter& painter, qreal side) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBrand);
    painter.drawRoundedRect(QRectF(0, 0, side, side), side * 0.22, side * 0.22);
    painter.scale(side / 24.0, side / 24.0);
    drawFeatureGlyph(painter, Feature::Sms);
    painter.restore();
}

QImage applicationIconImage(int side) {
    // A new image's pixels are undefined, hence the transparent fill before painting.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintApplicationIcon(painter, side);
    return image;
}

namespace {

// Paints the application icon at a side when it is first asked for: a window or the tray that
// never asks for the large sides has none painted.
class ApplicationIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // Painting goes through pixmap, so drawn and requested sizes share one cache.
        painter->drawPixmap(rect, pixmap(rect.size(), QIcon::Normal, QIcon::Off));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        // A non-square request gets a square of the shorter side, 32 x 48 giving 32; mode and
        // state never change the picture.
        const int side = qMin(size.width(), size.height());
        if (side <= 0)
            return {};
        // Each side is painted once per engine and kept; clone copies the engine together with the
        // sides painted so far.
        auto painted = painted_.constFind(side);
        if (painted == painted_.cend())
            painted = painted_.insert(side, QPixmap::fromImage(applicationIconImage(side)));
        return *painted;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        // These are the sides offered; pixmap paints whatever side is asked for.
        for (int side : kApplicationIconSides)
            sizes << QSize(side, side);
        return sizes;
    }
    QIconEngine* clone() const override { return new ApplicationIconEngine(*this); }
    QString key() const override { return QStringLiteral("parlumo-application-icon"); }

private:
    QHash<int, QPixmap> painted_;
};

} // namespace

QIcon applicationIcon() {
    return QIcon(new ApplicationIconEngine);
}

QPixmap loginBackground(QSize size, qreal dpr) {
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, kBrand);
    sky.setColorAt(1, kBrandDark);
    p.fillRect(QRect(QPoint(), size), sky);
    p.setPen(Qt::NoPen);
    // Two faint circles, alpha 22, are centred below the bottom left and above the top right, so
    // only parts of them show.
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(
        QPointF(size.width() * 0.15, size.height() * 1.05), size.height() * 0.8, size.height() * 0.8);
    p.drawEllipse(
        QPointF(size.width() * 0.95, -size.height() * 0.1), size.height() * 0.5, size.height() * 0.5);
    p.setBrush(QColor(255, 255, 255, 245));
    // The nearly opaque panel spans x from 42 to 96 percent of the width and y from 56 down to 24
    // pixels short of the bottom.
    p.drawRoundedRect(QRectF(size.width() * 0.42, 56, size.width() * 0.54, size.height() - 80), 10, 10);
    p.save();
    p.translate(24, 24);
    // The logo is a translucent 24-unit square with the SMS glyph, scaled 1.6 to 38.4 pixels at
    // (24, 24), so it ends at x 62.4, left of the title at 72.
    p.scale(1.6, 1.6);
    p.setBrush(QColor(255, 255, 255, 40));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 24, 24), 5, 5);
    drawFeatureGlyph(p, Feature::Sms);
    p.restore();
    QFont title = p.font();
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(72, 22, size.width(), 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Parlumo"));
    QFont subtitle = p.font();
    subtitle.setPixelSize(15);
    subtitle.setBold(false);
    p.setFont(subtitle);
    // The text box is 36 percent wide from x 24: at a width of 800 it ends at 312, short of the
    // panel at 336.
    p.drawText(QRectF(24, 110, size.width() * 0.36, 90),
               Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("短信 · 彩信 · 语音 · 传真\n一个窗口，全部送达"));
    return pixmap;
}

QPixmap frameGlyph(char glyph, QSize size, qreal dpr, QColor color) {
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The glyph box keeps the middle 40 percent of each side: a 20 x 20 button draws within 6 to
    // 14.
    const QRectF box =
        QRectF(QPointF(), size)
            .adjusted(size.width() * 0.3, size.height() * 0.3, -size.width() * 0.3, -size.height() * 0.3);
    // 'x' draws a cross, '-' a centred horizontal line, and any other character a square outline.
    switch (glyph) {
    case 'x':
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
        break;
    case '-':
        p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        break;
    default:
        p.drawRect(box);
        break;
    }
    return pixmap;
}

QPixmap navigationTile(Feature feature, QSize size, qreal dpr) {
    static const QColor colours[] = {{0x1f, 0x6f, 0xd1},
                                     {0xd9, 0x5b, 0x8a},
                                     {0x5a, 0x6b, 0x7d},
                                     {0x2e, 0x9e, 0x6b},
                                     {0xe0, 0x8a, 0x1e},
                                     {0x4a, 0x5f, 0xc1},
                                     {0x8e, 0x5b, 0xc9},
                                     {0x1a, 0x9c, 0xb0},
                                     {0x6b, 0x75, 0x80},
                                     {0xc9, 0x4a, 0x4a},
                                     {0x2f, 0x8f, 0x4e}};
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Colours are read by the feature's integer value, so the eleven entries follow the order of
    // Feature's values.
    const QColor base = colours[static_cast<int>(feature)];
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, base.lighter(118));
    fill.setColorAt(1, base);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The tile is a square of the shorter side centred in the size: 40 x 48 gives side 40, set 4
    // pixels down.
    const qreal side = qMin(size.width(), size.height());
    p.drawRoundedRect(
        QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side), side * 0.22, side * 0.22);
    // The glyph sits inside a 20 percent margin and fills the middle 60 percent: side 40
    // translates by 8 and scales by 1.0.
    p.translate((size.width() - side) / 2 + side * 0.2, (size.height() - side) / 2 + side * 0.2);
    p.scale(side * 0.6 / 24.0, side * 0.6 / 24.0);
    drawFeatureGlyph(p, feature);
    return pixmap;
}

// Drawn on a 16-unit grid: index 0 is the root drawer in brand colours, 1 a closed folder, and any
// other index, negative ones included, an open folder.
QPixmap treeNodeImage(int index, QSize size, qreal dpr) {
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / 16.0, size.height() / 16.0);
    const QColor folder(0xf2, 0xb1, 0x3c);
    const QColor folderDark(0xc8, 0x86, 0x1a);
    // The outline colour is picked before the switch: the dark brand shade for the root, the dark
    // folder colour for every folder.
    p.setPen(QPen(index == 0 ? kBrandDark : folderDark, 1.0));
    switch (index) {
    case 0: // the root: a drawer with a tab
        p.setBrush(kBrand);
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(5.5, 7.5, 5, 2), 0.8, 0.8);
        break;
    case 1: { // a closed folder
        QPainterPath shape;
        shape.moveTo(1.5, 3.5);
        shape.lineTo(6, 3.5);
        shape.lineTo(7.5, 5);
        shape.lineTo(14.5, 5);
        shape.lineTo(14.5, 13.5);
        shape.lineTo(1.5, 13.5);
        shape.closeSubpath();
        p.setBrush(folder);
        p.drawPath(shape);
        break;
    }
    default: { // an open folder: the front flap tilted forward
        QPainterPath back;
        back.moveTo(1.5, 3.5);
        back.lineTo(6, 3.5);
        back.lineTo(7.5, 5);
        back.lineTo(13.5, 5);
        back.lineTo(13.5, 7.5);
        back.lineTo(1.5, 13.5);
        back.closeSubpath();
        // The back panel is drawn first in a darker shade, so the lighter front flap covers its
        // lower part.
        p.setBrush(folderDark.lighter(130));
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(3.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13, 13.5);
        front.lineTo(1.5, 13.5);
        front.closeSubpath();
        p.setBrush(folder.lighter(110));
        p.drawPath(front);
        break;
    }
    }
    return pixmap;
}

} // namespace parlumo::artwork
