#pragma once

class SoundService;

// The one entry point of the ruvola-sound module. The caller owns the result.
using CreateSoundService = SoundService *(*)();

extern "C" SoundService *ruvola_create_sound_service();
