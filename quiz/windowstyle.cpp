/*
 * Gives the windows their font and colours, and makes labels whose text is not cut off above or to
 * the left. Label measures by painting: inkFrom() draws the text off screen through the same
 * drawText() that paintEvent() uses. The rectangle it finds drives fitToText(), which resizes the
 * label, and keepTextInside(), which moves only the text; both keep the shift as contents margins.
 * A result holds for the text, font and scale it was measured with, so a change to one of these
 * needs a new call, as CaptionLabel makes for each caption that is not empty.
 */
#include "windowstyle.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace WindowStyle {

QFont japaneseFont(qreal pointSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void paintBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void styleLabel(QLabel *label, qreal pointSize)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setFont(japaneseFont(pointSize, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::NoFrame);
    label->setMargin(0);
}

Label::Label(const QString &text, QWidget *parent, qreal pointSize)
    : QLabel(text, parent)
{
    styleLabel(this, pointSize);
}

void Label::fitToText(int height)
{
    setContentsMargins({});
    // sizeHint() includes the contents margins, so those of an earlier fit have to be gone by now
    // or they would be counted again.
    QSize advance = sizeHint();
    if (height > 0)
        advance.setHeight(height);
    const QRect box = QRect(QPoint(), advance) | inkFrom(advance);
    resize(box.size());
    // With an advance of 40 by 16 and ink starting at (-1, -2), the box becomes 41 by 18 and the
    // margins 1 and 2. Without ink the box is the plain advance.
    setContentsMargins(-box.left(), -box.top(), 0, 0);
}

void Label::keepTextInside()
{
    setContentsMargins({});
    // Ink to the right or below plays no part here. Without ink the rectangle is null, its left
    // and top are 0, and so are the margins.
    const QRect ink = inkFrom(size());
    setContentsMargins(std::max(0, -ink.left()), std::max(0, -ink.top()), 0, 0);
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawText(painter, contentsRect());
}

void Label::drawText(QPainter &painter, const QRect &area) const
{
    // QLabel clips the text to its contents when the line is taller than
    // they are, which would cut off the ink the text was moved in for.
    style()->drawItemText(&painter, area, int(alignment()) | Qt::TextDontClip, palette(),
                          isEnabled(), text(), foregroundRole());
}

// Where the text leaves ink, from the text's own top-left corner.
QRect Label::inkFrom(QSize advance) const
{
    const qreal ratio = devicePixelRatioF();
    const int room = fontMetrics().height();
    // Leaves an empty strip one font height wide on each side of the advance, so that ink outside
    // it is still caught.
    const QRect area(QPoint(room, room), advance + QSize(room, room));
    QImage canvas((QSizeF(area.size() + QSize(room, room)) * ratio).toSize(), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    // rgb() sets the alpha byte to 255, as the pixels of Format_RGB32 have it, so whole pixel
    // values can be compared below.
    const QRgb background = palette().color(backgroundRole()).rgb();
    canvas.fill(background);
    QPainter painter(&canvas);
    painter.setFont(font());
    drawText(painter, area);
    painter.end();

    int left = canvas.width();
    int top = canvas.height();
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (line[x] != background) {
                left = std::min(left, x);
                top = std::min(top, y);
                // One past the last inked column, so 0 is left to mean that no ink was found.
                right = std::max(right, x + 1);
                bottom = y + 1;
            }
        }
    }
    if (right == 0)
        return {};
    const QPoint topLeft(int(std::floor(left / ratio)), int(std::floor(top / ratio)));
    const QPoint end(int(std::ceil(right / ratio)), int(std::ceil(bottom / ratio)));
    // QRect takes an inclusive bottom right corner, hence the 1 taken off. At ratio 1.5 and room
    // 20, inked columns 25 to 99 give floor(16.7) = 16 and ceil(66.7) = 67, so the rectangle runs
    // from 16 to 66, and from -4 to 46 once the strip is taken off.
    return QRect(topLeft, end - QPoint(1, 1)).translated(-room, -room);
}

CaptionLabel::CaptionLabel(QWidget *parent, const QRect &emptyBox, qreal pointSize)
    : Label(QString(), parent, pointSize)
    , m_emptySize(emptyBox.size())
{
    setGeometry(emptyBox);
}

void CaptionLabel::setCaption(const QString &text)
{
    setText(text);
    if (text.isEmpty()) {
        setContentsMargins({});
        resize(m_emptySize);
    } else {
        fitToText();
    }
}

} // namespace WindowStyle
