#pragma once

#include <QRect>
#include <QStringView>
#include <QWidget>

#include <span>

// A braille chart: a fixed window of kana, each shown as its cell pictures
// with its reading written under them. The kana of one line are consecutive
// question numbers, so a line is given by its first kana and where that
// kana's label stands; the cells always come from the kana catalogue.
class ChartWindow : public QWidget
{
    Q_OBJECT
public:
    // Places in twips, in client coordinates.
    struct Line {
        int firstQuestion;
        int kanaCount;
        int columnStep; // 2 leaves every other column of the line empty
        int x;
        int y;
    };

    struct Heading {
        QStringView caption;
        int x;
        int y;
    };

    struct Layout {
        QStringView caption;
        QRect client;    // twips, on the screen
        int columnPitch; // twips from one column's label to the next
        std::span<const Line> lines;
        std::span<const Heading> headings;
    };

protected:
    explicit ChartWindow(const Layout &layout);

private:
    void setupWindow(const Layout &layout);
    void setupHeadings(const Layout &layout);
    void setupKana(const Layout &layout);
    void addLabel(QStringView caption, int x, int y);
    void addPictures(int questionNumber, int x, int y);
};
