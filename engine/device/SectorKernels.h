// The EDC and the P and Q parity of raw CD sectors (ECMA-130), built once into a library of
// their own that both engine DLLs link. Edc and Parity take the widest form the processor has;
// the other forms are here so that tests can hold each of them to the tables.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace sector_kernels {

// The EDC of 'length' bytes.
uint32_t Edc(const uint8_t* data, size_t length);
// The EDC continued from 'edc' over 'length' bytes: by tables (any length), by 128-bit and by
// 256-bit carry-less products (a multiple of 16 bytes; at least 64 and 128). A form the
// processor lacks returns 'edc' unchanged.
uint32_t EdcByTable(uint32_t edc, const uint8_t* data, size_t length);
uint32_t EdcByFolding(uint32_t edc, const uint8_t* data, size_t length);
uint32_t EdcByWideFolding(uint32_t edc, const uint8_t* data, size_t length);
bool HasFolding();
bool HasWideFolding();

// The P and Q parity of the 2340 bytes after a sector's sync ('block' points at the header),
// written into its last 276 bytes: by tables, by 128-bit and by 256-bit vectors. A form the
// processor lacks falls back to the tables.
void Parity(uint8_t* block);
void ParityByTable(uint8_t* block);
void ParityByVectors(uint8_t* block);
void ParityByWideVectors(uint8_t* block);
bool HasParityVectors();
bool HasWideParity();

} // namespace sector_kernels
