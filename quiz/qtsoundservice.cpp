#include "qtsoundservice.h"

#include "soundmodule.h"
#include "wavfile.h"

#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

#include <utility>

namespace {

// Far more than any sound effect; a larger file is not read.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// How often a playing sound is looked at for its end.
constexpr int EndCheckMs = 20;
// A server whose clock never reaches the end of the sound still loses the
// stream this long after the end was due.
constexpr qint64 EndLimitUSecs = 1'000'000;

// The samples of one sound. They never report their end: at the end of its
// source the backend drains the stream with a callback that can come after
// the sink is gone, so the end is ours to tell instead.
class SoundSamples : public QBuffer
{
public:
    using QBuffer::QBuffer;
    bool atEnd() const override { return false; }
};

} // namespace

QtSoundService::QtSoundService(std::function<void()> bell)
    : m_bell(std::move(bell))
{
    m_endCheck.setInterval(EndCheckMs);
    connect(&m_endCheck, &QTimer::timeout, this, &QtSoundService::stopWhenPlayedOut);
}

QtSoundService::~QtSoundService()
{
    stopSink();
}

void QtSoundService::play(const QString &path)
{
    stopSink();

    // Only a plain file of a sound's size: a pipe or a device under that
    // name would hold the sound thread for good.
    QFile file(path);
    std::optional<WavSound> sound;
    if (QFileInfo(file).isFile() && file.size() <= MaxFileBytes && file.open(QIODevice::ReadOnly))
        sound = parseWav(file.read(MaxFileBytes));
    if (!sound) {
        m_bell();
        return;
    }
    if (sound->samples.isEmpty())
        return;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        m_bell();
        return;
    }

    m_sink = new QAudioSink(output, sound->format);
    // The sink reads from them after this returns; as its child they
    // outlive it.
    m_samples = new SoundSamples(m_sink);
    m_samples->setData(sound->samples);
    m_samples->open(QIODevice::ReadOnly);
    // Far below 2 GiB: the file was at most MaxFileBytes.
    m_lengthUSecs = sound->format.durationForBytes(qint32(sound->samples.size()));
    connect(m_sink, &QAudioSink::stateChanged, this, &QtSoundService::sinkStateChanged);
    m_sink->start(m_samples);
    if (!m_sink)
        return; // refused at once, and the bell has rung
    if (m_sink->state() == QAudio::StoppedState) {
        stopSink();
        m_bell();
        return;
    }
    m_started.start();
    m_endCheck.start();
}

void QtSoundService::sinkStateChanged()
{
    if (m_sink && m_sink->state() == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
        stopSink();
        m_bell();
    }
}

void QtSoundService::stopWhenPlayedOut()
{
    // Once every sample is with the server, it still has to play what it
    // holds: the stream goes when the server's clock has passed the end.
    if (m_sink && m_samples->pos() >= m_samples->size()
        && (m_sink->processedUSecs() >= m_lengthUSecs
            || m_started.nsecsElapsed() / 1000 > m_lengthUSecs + EndLimitUSecs))
        stopSink();
}

void QtSoundService::stopSink()
{
    m_endCheck.stop();
    if (!m_sink)
        return;
    // Disconnected first: a sound we cut off ourselves rings no bell.
    m_sink->disconnect(this);
    m_sink->stop();
    // The backend runs the event loop while a sink is destroyed; from the
    // event loop, a sound asked for meanwhile cannot start inside this one.
    // Owned by no one until then, so that nothing else deletes it.
    std::exchange(m_sink, nullptr)->deleteLater();
    m_samples = nullptr;
}

extern "C" Q_DECL_EXPORT SoundService *ruvola_create_sound_service(std::function<void()> bell)
{
    return new QtSoundService(std::move(bell));
}
