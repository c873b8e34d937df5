#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace WindowStyle {
class Label;
}

// The program's name and version beside its icon. Only OK, Enter and the
// close box close it; it has no cancel button, so Esc does nothing.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupWindow();
    void setupControls();

    void Command1_Click();

    WindowStyle::Label *Label1 = nullptr;
    WindowStyle::Label *Label2 = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *Image1 = nullptr;
};
