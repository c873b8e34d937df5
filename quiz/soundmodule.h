#pragma once

#include <functional>

class SoundService;

// The one entry point of the ruvola-sound module. The service is played on
// the thread that made it and calls the bell, on any thread, for a sound it
// cannot play. The caller owns the result.
using CreateSoundService = SoundService *(*)(std::function<void()> bell);

extern "C" SoundService *ruvola_create_sound_service(std::function<void()> bell);
