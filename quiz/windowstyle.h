#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>

// The look every window of the program shares. Places and sizes are kept in
// twips as they were designed, 15 to the pixel at 96 dpi.
namespace WindowStyle {

constexpr int TwipsPerPixel = 15;

constexpr int px(int twips)
{
    return twips / TwipsPerPixel;
}

constexpr QPoint point(int x, int y)
{
    return {px(x), px(y)};
}

constexpr QSize size(int width, int height)
{
    return {px(width), px(height)};
}

constexpr QRect fromTwips(int x, int y, int width, int height)
{
    return {point(x, y), size(width, height)};
}

inline constexpr QColor Background{153, 204, 255};

// "ＭＳ Ｐゴシック" where it is installed, else its metric twin from the IPA
// fonts, else whatever Japanese sans face fontconfig has.
QFont japaneseFont(qreal pointSize, bool bold);

// Paints the shared background behind the widget's children.
void paintBackground(QWidget *widget);

// White text on the window's colour, one left-aligned line, no border.
void styleLabel(QLabel *label, qreal pointSize);

// A label whose box follows its text while its top-left corner stays; with
// no text it keeps the box it was laid out with.
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    CaptionLabel(QWidget *parent, const QRect &emptyBox, qreal pointSize);

    void setCaption(const QString &text);

private:
    QSize m_emptySize;
};

} // namespace WindowStyle
