#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The samples of a RIFF/WAVE file, ready for an audio sink.
struct WavSound {
    QAudioFormat format;
    QByteArray samples; // whole frames only
};

// Integer PCM of 8, 16, 24 (widened to 32) or 32 bits and 32-bit float, plain
// or as WAVE_FORMAT_EXTENSIBLE. Anything else, or a file cut short, gives
// nothing.
std::optional<WavSound> parseWav(QByteArrayView file);
