#pragma once

#include <QtGlobal>

class QImage;

// Six-dot braille cells and their pictures. Dots 1-2-3 run down the left
// column, 4-5-6 down the right one.
namespace Braille {

// Bit n-1 set means dot n is raised.
using DotSet = quint8;

constexpr DotSet dots(auto... dot)
{
    return DotSet(((1u << (dot - 1)) | ... | 0u));
}

constexpr bool isRaised(DotSet cell, int dot)
{
    return cell & (1u << (dot - 1));
}

enum class CellSize {
    Quiz,  // 64 x 96, the question display
    Chart, // 32 x 48, the chart windows
};

// Every picture is pure white with one pure black disc per raised dot.
QImage cellPicture(DotSet cell, CellSize size);

// The full cell in light blue on white, area-averaged down to a square icon
// of the given side (32 or 64).
QImage iconPicture(int side);

} // namespace Braille
