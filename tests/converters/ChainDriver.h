/*
 * Moves bytes through converters by calling ConvertData in a loop and acting on each answer:
 * kProgress means call again, kNeedInput asks for the next input end and kOutputFull for a fresh
 * output end. PumpPair nests two such loops around one middle buffer, while PumpOne needs a single
 * loop and hands back the final answer. The converters must already be initialized and reset by
 * the caller.
 */
#pragma once

#include <stddef.h>

#include <vector>

#include "CConvertDataBaseClass.h"

// Drives two converters the way the backup worker and the restore do: the first one reads the
// input pieces (memory ends, continuation on all but the last) into a 64 KB buffer, the second
// one takes that buffer as its input and writes into output ends of outputRoom bytes.
struct ChainPiece
{
    const unsigned char* data;
    size_t size;
};

// True only when both converters finish in the same round. out is emptied first and may hold part
// of the result after a false return.
inline bool PumpPair(CConvertDataBaseClass& first, CConvertDataBaseClass& second,
                     const std::vector<ChainPiece>& pieces, size_t outputRoom, std::vector<unsigned char>& out)
{
    typedef CConvertDataBaseClass C;
    out.clear();
    size_t piece = 0;
    // Without pieces the first converter still needs an input end: zero bytes without continuation
    // stand for an empty stream.
    if (pieces.empty())
        first.SetInputMemory(NULL, 0, FALSE);
    else
        first.SetInputMemory(pieces[0].data, (LONGLONG)pieces[0].size, pieces.size() > 1);

    std::vector<unsigned char> middle(C::kBufferSize);
    ULONGLONG middleWritten = 0;
    if (!first.SetOutputMemory(middle.data(), C::kBufferSize, &middleWritten))
        return false;
    std::vector<unsigned char> chunk(outputRoom);
    ULONGLONG chunkWritten = 0;
    second.ClearInput();
    if (!second.SetOutputMemory(chunk.data(), (LONGLONG)outputRoom, &chunkWritten))
        return false;

    for (;;) {
        int a;
        for (;;) {
            a = first.ConvertData();
            if (a == C::kProgress)
                continue;
            if (a == C::kNeedInput) {
                // The last piece was given without continuation, so one more request is a failure.
                // With 3 pieces, the request after piece 2 makes piece 3 and ends here.
                if (++piece >= pieces.size())
                    return false;
                first.SetInputMemory(pieces[piece].data, (LONGLONG)pieces[piece].size, piece + 1 < pieces.size());
                continue;
            }
            break;
        }
        if (a != C::kFinished && a != C::kOutputFull)
            return false;

        // A full middle buffer means more will follow, so the second converter is told to expect a
        // continuation; after kFinished this is its last input.
        second.SetInputMemory(middle.data(), (LONGLONG)middleWritten, a == C::kOutputFull);
        int b;
        for (;;) {
            b = second.ConvertData();
            if (b == C::kProgress)
                continue;
            if (b == C::kOutputFull) {
                // Copied before the next SetOutputMemory, which sets the counter back to zero and
                // lets the chunk be overwritten.
                out.insert(out.end(), chunk.begin(), chunk.begin() + (size_t)chunkWritten);
                if (!second.SetOutputMemory(chunk.data(), (LONGLONG)outputRoom, &chunkWritten))
                    return false;
                continue;
            }
            break;
        }
        if (b == C::kFinished) {
            out.insert(out.end(), chunk.begin(), chunk.begin() + (size_t)chunkWritten);
            return a == C::kFinished;
        }
        // The second converter may ask for more only while the first one still has some to give.
        // The middle buffer is refilled only after that request.
        if (b != C::kNeedInput || a == C::kFinished)
            return false;
        if (!first.SetOutputMemory(middle.data(), C::kBufferSize, &middleWritten))
            return false;
    }
}

// Runs one converter over one memory input into output ends of outputRoom bytes.
inline int PumpOne(CConvertDataBaseClass& converter, const unsigned char* data, size_t size, size_t outputRoom,
                   std::vector<unsigned char>& out)
{
    typedef CConvertDataBaseClass C;
    out.clear();
    converter.SetInputMemory(data, (LONGLONG)size, FALSE);
    std::vector<unsigned char> chunk(outputRoom);
    ULONGLONG written = 0;
    converter.SetOutputMemory(chunk.data(), (LONGLONG)outputRoom, &written);
    for (;;) {
        const int r = converter.ConvertData();
        if (r == C::kProgress)
            continue;
        if (r == C::kOutputFull) {
            out.insert(out.end(), chunk.begin(), chunk.begin() + (size_t)written);
            converter.SetOutputMemory(chunk.data(), (LONGLONG)outputRoom, &written);
            continue;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + (size_t)written);
        return r;
    }
}
