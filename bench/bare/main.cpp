/*
 * Shows one fixed-size window whose counter goes up by one with each press of Return. The
 * constructor lays everything out once and keyPressEvent does the rest, while --japanese on the
 * command line swaps the English menu for Japanese menus and a prompt. The counter text is
 * Japanese either way, so without the flag no Japanese text is laid out until the first Return.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

namespace {

const QColor Background{153, 204, 255};

// Return rewrites the counter, the way an answer does in Ruvola, so the time
// from a key to its repaint can be read without any program logic.
class BareWindow : public QMainWindow
{
public:
    explicit BareWindow(bool japanese)
    {
        auto *client = new QWidget(this);
        QPalette palette = client->palette();
        palette.setColor(QPalette::Window, Background);
        palette.setColor(QPalette::WindowText, Qt::white);
        client->setPalette(palette);
        // A child widget leaves its background unpainted by default, so the palette's Window
        // colour would not show without this.
        client->setAutoFillBackground(true);
        setCentralWidget(client);

        QFont font;
        font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("sans-serif")});
        font.setPointSizeF(12);
        font.setBold(true);
        m_counter = new QLabel(client);
        m_counter->setFont(font);
        m_counter->setGeometry(48, 8, 65, 17);

        if (japanese) {
            // What Ruvola shows before the first key: the cost of a Japanese face.
            QMenu *menu = menuBar()->addMenu(QStringLiteral("学習(&G)"));
            menu->addAction(QStringLiteral("終了(&X)"), this, &QWidget::close);
            menuBar()->addMenu(QStringLiteral("効果音(K)"));
            menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
            auto *caption = new QLabel(QStringLiteral("学習する内容を選択してください。"), client);
            caption->setFont(font);
            caption->move(8, 152);
        } else {
            QMenu *menu = menuBar()->addMenu(QStringLiteral("&File"));
            menu->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
        }

        // These are frmMain's stored 1710, 4140, 4455 and 2970 twips, each divided by 15. The menu
        // bar's height is added above them, so the client area keeps this place.
        const QRect clientArea(114, 276, 297, 198);
        const int menuHeight = menuBar()->sizeHint().height();
        setFixedSize(clientArea.width(), clientArea.height() + menuHeight);
        setGeometry(clientArea.adjusted(0, -menuHeight, 0, 0));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return) {
            m_counter->setText(QStringLiteral("第 %1 問").arg(++m_presses));
            return;
        }
        // Keypad Enter is Key_Enter, so it lands here too and leaves the count alone.
        QMainWindow::keyPressEvent(event);
    }

private:
    QLabel *m_counter = nullptr;
    int m_presses = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window(QApplication::arguments().contains(QStringLiteral("--japanese")));
    window.show();
    return app.exec();
}
