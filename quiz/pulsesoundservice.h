#pragma once

#include "platform.h"

#include <functional>
#include <memory>

struct pa_context;
struct pa_mainloop_api;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

// Plays through the sound server's own client library, the way the desktop's
// player does: libsndfile reads the file and hands float samples to one
// stream, which ends when the server has played it out. Each sound reads its
// file anew, so a file replaced, removed or put back while the program runs
// is heard as it is now. A server that went away is connected to again at the
// next sound. A sound that cannot be played calls the bell instead.
//
// play() never waits on the server: the library runs the connection on a
// thread of its own, and everything below is touched under its lock.
class PulseSoundService : public SoundService
{
public:
    // The bell may be called on any thread.
    explicit PulseSoundService(std::function<void()> bell);
    ~PulseSoundService() override;

    void play(const QString &path) override;

    // A sound of ours is on its way to the server or playing there.
    bool playing() const;

private:
    struct Sound;

    bool connectContext();
    void dropContext();
    void startStream();
    void writeSamples(size_t bytes);
    void endSound(bool bell);

    void contextStateChanged();
    void streamStateChanged(pa_stream *stream);
    void drained(pa_stream *stream);
    void startLimitReached();

    const std::function<void()> m_bell;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_mainloop_api *m_api = nullptr;
    pa_time_event *m_startLimit = nullptr;
    pa_context *m_context = nullptr;
    std::unique_ptr<Sound> m_sound;
};
