#pragma once
// The entry points of a fuzz target, and what the targets share. libFuzzer
// calls the entry points in the fuzzing build; ReplayMain.cpp calls them
// over stored inputs in the ordinary build. Every target answers 0 and lets
// nothing but a fault escape: an input the reader refuses (zn::Exception)
// is an ordinary outcome.
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/Exception.h"
#include "platform/Stream.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace zn::fuzz {

inline std::span<const uint8_t> Bytes(const uint8_t* data, size_t size) { return {data, size}; }
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Runs one reading of the input, a refusal being an ordinary outcome.
template <typename Read> int Run(Read&& read)
{
    try {
        read();
    } catch (const Exception&) {
    }
    return 0;
}

// Runs read over the input as a stream from its start.
template <typename Read> int RunOnStream(const uint8_t* data, size_t size, Read&& read)
{
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    stream.SetPosition(0);
    return Run([&] { read(stream); });
}

// Runs play with a painter on a white image and the target rectangle that
// covers it (210 x 297 pixels).
template <typename Play> int RunOnImage(Play&& play)
{
    QImage image(210, 297, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    return Run([&] { play(painter, QRectF(0, 0, image.width(), image.height())); });
}

// Decodes the input as a picture of that class.
template <typename Picture> int RunLoadPicture(const uint8_t* data, size_t size)
{
    Picture picture;
    return Run([&] { picture.LoadFromBytes(Bytes(data, size)); });
}

} // namespace zn::fuzz
