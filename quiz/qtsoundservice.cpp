#include "qtsoundservice.h"

#include "soundmodule.h"

#include <QSoundEffect>
#include <QUrl>

QtSoundService::QtSoundService(std::function<void()> bell)
    : m_bell(std::move(bell))
{
}

QtSoundService::~QtSoundService() = default;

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

extern "C" Q_DECL_EXPORT SoundService *ruvola_create_sound_service(std::function<void()> bell)
{
    return new QtSoundService(std::move(bell));
}
