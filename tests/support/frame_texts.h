#pragma once

// Frames the program wrote to the simulated device, as the tests compare
// them: "9102 d2000" (command in hex, then the value).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstddef>
#include <functional>
#include <vector>

#include "simhid.h"

inline QString frameText(uint32_t command, int32_t data)
{
    return QStringLiteral("%1 d%2").arg(command, 0, 16).arg(data);
}

// The frames written since the last clear whose command `keep` takes, in order.
inline QStringList writtenFrameTexts(const std::function<bool(uint32_t command)>& keep)
{
    QStringList out;
    for (const sim::Frame& f : sim::Engine::instance().writtenFrames())
        if (keep(f.command))
            out << frameText(f.command, f.data);
    return out;
}

// Editing frames: bands, preamp, upload bracket and the channel-mode mask
// (the keep-alive left out).
inline QStringList editFrames()
{
    return writtenFrameTexts(
        [](uint32_t c) { return ((c >> 12) == 0x9 && c != 0x9D01) || c == 0x1112; });
}

// Where the first frame of this command and value stands in `frames`, at
// or after `from`; frames.size() where none does.
inline std::size_t frameIndex(
    const std::vector<sim::Frame>& frames, uint32_t command, int32_t data, std::size_t from = 0)
{
    for (std::size_t i = from; i < frames.size(); ++i)
        if (frames[i].command == command && frames[i].data == data)
            return i;
    return frames.size();
}

// Whether a frame of this command and value was written since the last clear.
inline bool wrote(uint32_t command, int32_t data)
{
    const std::vector<sim::Frame> frames = sim::Engine::instance().writtenFrames();
    return frameIndex(frames, command, data) < frames.size();
}
