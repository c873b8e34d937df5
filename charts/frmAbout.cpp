#include "frmAbout.h"

#include "windowstyle.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

using WindowStyle::fromTwips;

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner)
{
    setupControls();
    setupWindow();
}

void frmAbout::setupWindow()
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/small.ico")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    WindowStyle::paintBackground(this);
    setFixedSize(WindowStyle::size(4680, 1650));
    // Centred on its owner by client areas. QDialog would centre the frame,
    // which is not known before the box is mapped, and the box would come up
    // a caption bar too high.
    if (QWidget *owner = parentWidget()) {
        QRect place(QPoint(), size());
        place.moveCenter(owner->geometry().center());
        setGeometry(place);
    }
}

void frmAbout::setupControls()
{
    Label1 = new WindowStyle::Label(QStringLiteral("ソフト名　Ruvola"), this, 11.25);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(fromTwips(1440, 240, 2895, 255));
    Label1->keepTextInside();

    Label2 = new WindowStyle::Label(QStringLiteral("バージョン　Ver 1.07"), this, 11.25);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(fromTwips(1440, 720, 2655, 255));
    Label2->keepTextInside();

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(fromTwips(1680, 1200, 1095, 375));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &frmAbout::Command1_Click);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(fromTwips(480, 360, 480, 480));
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/small.ico")));

    // The only control that takes the focus holds it from the start.
    Command1->setFocus();
}

void frmAbout::Command1_Click()
{
    accept();
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // QDialog would take Esc as a cancel button press.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
