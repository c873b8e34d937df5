#include "qtsoundservice.h"

#include "soundmodule.h"

#include <QApplication>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace {

// Opening a stream on the sound server takes a millisecond or two; that is
// done on a thread of its own so that an answer never waits for it.
class SoundThread : public SoundService
{
public:
    SoundThread()
    {
        m_service = new QtSoundService([] {
            QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
        });
        m_service->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_service, &QObject::deleteLater);
        m_thread.start();
    }

    ~SoundThread() override
    {
        m_thread.quit();
        m_thread.wait();
    }

    void play(const QString &path) override
    {
        QMetaObject::invokeMethod(
            m_service, [service = m_service, path] { service->play(path); }, Qt::QueuedConnection);
    }

private:
    QThread m_thread;
    QtSoundService *m_service = nullptr;
};

} // namespace

QtSoundService::QtSoundService(std::function<void()> bell)
    : m_bell(std::move(bell))
{
}

QtSoundService::~QtSoundService() = default;

void QtSoundService::defaultBell()
{
    QApplication::beep();
}

void QtSoundService::play(const QString &path)
{
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        connect(m_effect.get(), &QSoundEffect::statusChanged, this, [this] {
            if (m_effect->status() == QSoundEffect::Error)
                m_bell();
        });
    }
    m_effect->stop();
    const QUrl source = QUrl::fromLocalFile(path);
    if (m_effect->source() == source && m_effect->status() == QSoundEffect::Error) {
        // Same broken file again: no new status change will come.
        m_bell();
        return;
    }
    m_effect->setSource(source);
    m_effect->play();
}

extern "C" Q_DECL_EXPORT SoundService *ruvola_create_sound_service()
{
    return new SoundThread;
}
