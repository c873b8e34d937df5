#include "braille.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

namespace Braille {
namespace {

// Disc centres are given in half pixels, so that the chart size can place a
// centre between two pixels. A pixel (x, y) is inside a disc when
// (2x - cx)^2 + (2y - cy)^2 < limit.
struct Geometry {
    int width;
    int height;
    std::array<std::array<int, 2>, 6> centres;
    int limit;
};

// Quiz discs: squared distance of at most 164 from the centre pixel. Dot 4
// stands one pixel left of dots 5 and 6, as the cells were always drawn.
constexpr Geometry quizGeometry{
    64, 96,
    {{{32, 32}, {32, 98}, {32, 162}, {94, 32}, {96, 98}, {96, 162}}},
    4 * 165,
};

// Chart discs: pixel centres closer than 6.5 pixels to the dot's centre.
constexpr Geometry chartGeometry{
    32, 48,
    {{{15, 15}, {15, 48}, {15, 80}, {46, 15}, {47, 48}, {47, 80}}},
    169,
};

constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb black = qRgb(0, 0, 0);
constexpr QRgb lightBlue = qRgb(153, 204, 255);

QImage drawCell(DotSet cell, const Geometry &g, QRgb ink)
{
    QImage image(g.width, g.height, QImage::Format_RGB32);
    image.fill(white);
    for (int dot = 1; dot <= 6; ++dot) {
        if (!isRaised(cell, dot))
            continue;
        const auto [cx, cy] = g.centres[dot - 1];
        // The limit is in half pixels squared: a disc lies within
        // sqrt(limit) / 2 pixels of its centre.
        const int reach = int(std::sqrt(double(g.limit))) / 2 + 1;
        const int left = std::max(0, cx / 2 - reach);
        const int right = std::min(g.width - 1, cx / 2 + reach);
        const int top = std::max(0, cy / 2 - reach);
        const int bottom = std::min(g.height - 1, cy / 2 + reach);
        for (int y = top; y <= bottom; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = left; x <= right; ++x) {
                const int dx = 2 * x - cx;
                const int dy = 2 * y - cy;
                if (dx * dx + dy * dy < g.limit)
                    line[x] = ink;
            }
        }
    }
    return image;
}

} // namespace

QImage cellPicture(DotSet cell, CellSize size)
{
    return drawCell(cell, size == CellSize::Quiz ? quizGeometry : chartGeometry, black);
}

QImage iconPicture(int side)
{
    const QImage motif = drawCell(dots(1, 2, 3, 4, 5, 6), quizGeometry, lightBlue);

    // The motif fills the height; its width keeps the 2:3 aspect and is
    // centred, so the margins come out in fractions of a pixel.
    const double scale = double(motif.height()) / side;
    const double margin = (side - motif.width() / scale) / 2.0;

    QImage icon(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Area of the icon pixel, in motif pixels.
            const double left = (x - margin) * scale;
            const double right = (x + 1 - margin) * scale;
            const double top = y * scale;
            const double bottom = (y + 1) * scale;

            double covered = 0.0;
            for (int sy = int(std::floor(top)); sy < int(std::ceil(bottom)); ++sy) {
                const double h = std::min(bottom, sy + 1.0) - std::max(top, double(sy));
                for (int sx = int(std::floor(left)); sx < int(std::ceil(right)); ++sx) {
                    if (sx < 0 || sx >= motif.width())
                        continue;
                    if (motif.pixel(sx, sy) != lightBlue)
                        continue;
                    const double w = std::min(right, sx + 1.0) - std::max(left, double(sx));
                    covered += w * h;
                }
            }
            const double t = covered / (scale * scale);
            icon.setPixel(x, y, qRgb(int(std::lround(255 - 102 * t)),
                                     int(std::lround(255 - 51 * t)), 255));
        }
    }
    return icon;
}

} // namespace Braille
