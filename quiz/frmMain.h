#pragma once

#include "platform.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class frmAbout;
class frmHyou1;
class frmHyou2;
class frmHyou3;

namespace WindowStyle {
class CaptionLabel;
}

// The main window holds the whole quiz. Form_Load() runs before the window
// is shown: it asks the platform whether another copy runs, seeds the
// generator and fills the catalogue Yomi. A study mode item draws ten
// question numbers into Mondai and shows the first with Artn() (one cell,
// taken from the cell bank imgTenzi) or Brtn() (a prefix and a base cell).
// cmdGo_Click() judges each answer against Yomi, plays a sound while the
// sound switch is on, and moves to the next question until the tenth answer
// ends the drill with its score. The Help menu opens the chart windows and
// the About box of charts/, which share only the cell pictures with the quiz.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(Platform platform, QWidget *parent = nullptr);
    ~frmMain() override;

    // False when another copy of the program is running: then nothing else
    // has been done and the program is to end.
    bool Form_Load();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupWindow();
    void setupControls();
    void setupCellBank();
    void setupMenus();

    void mnuGakushuuMode_Click(int Index);
    void mnuGakushuuEnd_Click();
    void mnuKoukaonOn_Click();
    void mnuKoukaonOff_Click();
    void mnuHelpTenzihyou1_Click();
    void mnuHelpTenzihyou2_Click();
    void mnuHelpTenzihyou3_Click();
    void mnuHelpAbout_Click();
    void cmdGo_Click();

    void Artn();
    void Brtn();
    void endDrill();
    QString MyPath() const;

    Platform m_platform;

    // Controls
    QLineEdit *txtMain = nullptr;
    QPushButton *cmdGo = nullptr;
    std::array<WindowStyle::CaptionLabel *, 2> lblPiece{};
    WindowStyle::CaptionLabel *lblMode = nullptr;
    WindowStyle::CaptionLabel *lblSeiseki = nullptr;
    WindowStyle::CaptionLabel *lblTensuu = nullptr;
    QLabel *lblnum = nullptr;
    std::array<QLabel *, 3> imgPiece{};
    std::array<QLabel *, 51> imgTenzi{};

    // Menus; the study mode items count from 1, as their indices do.
    std::array<QAction *, 20> mnuGakushuuMode{};
    QAction *mnuGakushuuEnd = nullptr;
    QAction *mnuKoukaonOn = nullptr;
    QAction *mnuKoukaonOff = nullptr;
    QAction *mnuHelpTenzihyou1 = nullptr;
    QAction *mnuHelpTenzihyou2 = nullptr;
    QAction *mnuHelpTenzihyou3 = nullptr;
    QAction *mnuHelpAbout = nullptr;

    // State of the drill; the arrays count from 1.
    QString ModeName;
    qint16 ModeSize = 0;
    std::array<QString, 11> Mondai;
    qint16 ModeFirst = 0;
    qint16 DrawNum = 0;
    qint16 MondaiNo = 0;
    qint16 DrawSlot = 0;
    std::array<QString, 108> Yomi;
    qint16 InputOK = 0;
    qint16 SeikaiSuu = 0;

    // An input method is composing in the answer box: Enter is its own.
    bool m_composing = false;

    QPointer<frmHyou1> m_hyou1;
    QPointer<frmHyou2> m_hyou2;
    QPointer<frmHyou3> m_hyou3;
};
