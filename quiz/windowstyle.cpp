#include "windowstyle.h"

#include <QPalette>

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

CaptionLabel::CaptionLabel(QWidget *parent, const QRect &emptyBox, qreal pointSize)
    : QLabel(parent)
    , m_emptySize(emptyBox.size())
{
    styleLabel(this, pointSize);
    setGeometry(emptyBox);
}

void CaptionLabel::setCaption(const QString &text)
{
    setText(text);
    resize(text.isEmpty() ? m_emptySize : sizeHint());
}

} // namespace WindowStyle
