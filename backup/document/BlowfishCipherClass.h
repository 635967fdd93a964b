#pragma once

#include <stdint.h>

// Blowfish block cipher in electronic-codebook mode. A block is two 32-bit halves read
// little-endian (bytes 0-3 left, 4-7 right); that byte order is part of the stored format.
class BlowfishCipherClass
{
public:
    enum { kBlockSize = 8, kMaxKeyLength = 56 };

    BlowfishCipherClass();
    ~BlowfishCipherClass();

    BlowfishCipherClass(const BlowfishCipherClass&) = delete;
    BlowfishCipherClass& operator=(const BlowfishCipherClass&) = delete;

    // Key schedule; length 1 to 56 bytes (the caller cuts longer keys).
    void Initialize(const unsigned char* key, int length);

    void EncipherBlock(uint32_t* left, uint32_t* right) const;
    void DecipherBlock(uint32_t* left, uint32_t* right) const;

    // length rounded up to a whole number of blocks
    static unsigned int GetOutputLength(unsigned int length);

    // Enciphers length bytes into target (may equal source); a last partial block is completed
    // with zero bytes. Source bytes beyond length are not read. Returns GetOutputLength(length).
    unsigned int Encode(const unsigned char* source, unsigned char* target, unsigned int length) const;
    // Deciphers (length + 7) / 8 whole blocks into target (may equal source).
    void Decode(const unsigned char* source, unsigned char* target, unsigned int length) const;

private:
    uint32_t* m_pP;   // 18 words
    uint32_t* m_pS;   // 4 boxes of 256 words
};
