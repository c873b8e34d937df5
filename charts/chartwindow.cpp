#include "chartwindow.h"

#include "braille.h"
#include "kana.h"
#include "windowstyle.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include <array>

using WindowStyle::point;
using WindowStyle::px;

namespace {

constexpr int LabelHeight = 240;
constexpr int PictureWidth = 480;
constexpr int PictureHeight = 720;

// A picture's top stands this far above its label's top.
constexpr int PictureRise = 840;

// Left edges of a kana's pictures, from its label's left edge: one cell 120
// twips left of it, a prefix and base pair 360 left and 240 right of it.
constexpr std::array SingleCell{-120};
constexpr std::array CellPair{-360, 240};

} // namespace

ChartWindow::ChartWindow(const Layout &layout)
{
    setupWindow(layout);
    setupHeadings(layout);
    setupKana(layout);
}

void ChartWindow::setupWindow(const Layout &layout)
{
    setWindowTitle(layout.caption.toString());
    setWindowIcon(QIcon(QStringLiteral(":/icons/large.ico")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    WindowStyle::paintBackground(this);

    // Every new copy opens at the stored place, whatever an earlier one did.
    const QRect client = WindowStyle::fromTwips(layout.client.x(), layout.client.y(),
                                                layout.client.width(), layout.client.height());
    setFixedSize(client.size());
    setGeometry(client);
}

void ChartWindow::setupHeadings(const Layout &layout)
{
    for (const Heading &heading : layout.headings)
        addLabel(heading.caption, heading.x, heading.y);
}

void ChartWindow::setupKana(const Layout &layout)
{
    for (const Line &line : layout.lines) {
        for (int i = 0; i < line.kanaCount; ++i) {
            const int questionNumber = line.firstQuestion + i;
            const int x = line.x + i * line.columnStep * layout.columnPitch;
            addLabel(Kana::reading(questionNumber), x, line.y);
            addPictures(questionNumber, x, line.y);
        }
    }
}

void ChartWindow::addLabel(QStringView caption, int x, int y)
{
    auto *label = new WindowStyle::Label(caption.toString(), this, 12);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(point(x, y));
    // As wide as its text and as high as the design, unless the ink needs more.
    label->fitToText(px(LabelHeight));
}

void ChartWindow::addPictures(int questionNumber, int x, int y)
{
    const Kana::Cells cells = Kana::cells(questionNumber);
    const std::span<const int> offsets = cells.count == 1 ? std::span<const int>(SingleCell)
                                                          : std::span<const int>(CellPair);
    for (int i = 0; i < cells.count; ++i) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Image1"));
        // Screen readers name the picture by the kana it spells.
        picture->setAccessibleName(Kana::reading(questionNumber).toString());
        picture->setGeometry(WindowStyle::fromTwips(x + offsets[i], y - PictureRise,
                                                    PictureWidth, PictureHeight));
        picture->setPixmap(QPixmap::fromImage(
            Braille::cellPicture(cells.dots[i], Braille::CellSize::Chart)));
    }
}
