#pragma once

// Result codes of the common readers, converters and text codecs. Inside an
// operation they are thrown by value and caught where the operation ends.
namespace StatusError
{
enum Error
{
    Success = 0,
    Failure = -1,
    NoMemory = 1000,
    EndOfData = 1001,
    FileError = 1002,
    NotSupported = 1003,
    ConversionError = 1004,
    LibraryNotLoaded = 1005,
    NotFound = 1006
};
}
