#pragma once

#include "platform.h"

#include <QObject>

#include <functional>

class QSoundEffect;

// Plays through Qt Multimedia. A sound that cannot be played rings the
// desktop's bell instead; the backend is made at the first sound.
class QtSoundService : public QObject, public SoundService
{
    Q_OBJECT
public:
    explicit QtSoundService(std::function<void()> bell = defaultBell);
    ~QtSoundService() override;

    void play(const QString &path) override;

    bool backendLoaded() const { return m_effect != nullptr; }

private:
    static void defaultBell();

    std::function<void()> m_bell;
    std::unique_ptr<QSoundEffect> m_effect;
};
