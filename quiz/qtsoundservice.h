#pragma once

#include "platform.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QAudioSink;
class QBuffer;

// Plays through Qt Multimedia, on the thread it was made on. Each sound reads
// its file anew, so a file replaced, removed or put back while the program
// runs is heard as it is now. A sound that cannot be played calls the bell
// instead.
class QtSoundService : public QObject, public SoundService
{
    Q_OBJECT
public:
    explicit QtSoundService(std::function<void()> bell);
    ~QtSoundService() override;

    void play(const QString &path) override;

    // A sound of ours has the output: it is playing or still draining.
    bool playing() const { return m_sink != nullptr; }

private:
    void sinkStateChanged();
    void stopWhenPlayedOut();
    void stopSink();

    std::function<void()> m_bell;
    QAudioSink *m_sink = nullptr;
    QBuffer *m_samples = nullptr; // the sink's child
    qint64 m_lengthUSecs = 0;
    QElapsedTimer m_started;
    QTimer m_endCheck;
};
