#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>

class QPainter;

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

// A label of that look whose text may stand moved in from its top-left
// corner, with none of its ink clipped but by the label's own edges.
// Synthesised bold inks some glyphs past their advance and above the font's
// ascent, and the font metrics round each glyph's box outwards, so only
// painting the text tells where its ink is.
class Label : public QLabel
{
    Q_OBJECT
public:
    Label(const QString &text, QWidget *parent, qreal pointSize);

    // The box follows the text: its advance (`height` high where given),
    // grown to every pixel of its ink, the top-left corner staying. Ink above
    // or left of the text moves the text in by as much.
    void fitToText(int height = 0);

    // The box stays: the text is moved in by as much as its ink reaches
    // above or left of it.
    void keepTextInside();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawText(QPainter &painter, const QRect &area) const;
    QRect inkFrom(QSize advance) const;
};

// A label whose box follows its text while its top-left corner stays; with
// no text it keeps the box it was laid out with.
class CaptionLabel : public Label
{
    Q_OBJECT
public:
    CaptionLabel(QWidget *parent, const QRect &emptyBox, qreal pointSize);

    void setCaption(const QString &text);

private:
    QSize m_emptySize;
};

} // namespace WindowStyle
