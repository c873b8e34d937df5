#pragma once

#include "platform.h"

#include <QObject>

#include <functional>

class QSoundEffect;

// Plays through Qt Multimedia, on the thread it was made on. A sound that
// cannot be played calls the bell instead; the backend is made at the first
// sound.
class QtSoundService : public QObject, public SoundService
{
    Q_OBJECT
public:
    explicit QtSoundService(std::function<void()> bell);
    ~QtSoundService() override;

    void play(const QString &path) override;

    bool backendLoaded() const { return m_effect != nullptr; }

private:
    std::function<void()> m_bell;
    std::unique_ptr<QSoundEffect> m_effect;
};
