#pragma once
// Numbers as the bytes of a dBase file hold them, little- and big-endian.
#include <cstddef>
#include <cstdint>

// One byte of a little- or big-endian number, already widened so that shifting it stays unsigned.
inline std::uint32_t Octeto(const char* p, std::size_t i)
{
    return reinterpret_cast<const unsigned char*>(p)[i];
}

inline std::uint32_t Le16(const char* p)
{
    return Octeto(p, 0) | (Octeto(p, 1) << 8);
}

inline std::uint32_t Le32(const char* p)
{
    return Octeto(p, 0) | (Octeto(p, 1) << 8) | (Octeto(p, 2) << 16) | (Octeto(p, 3) << 24);
}

inline std::uint32_t Be32(const char* p)
{
    return (Octeto(p, 0) << 24) | (Octeto(p, 1) << 16) | (Octeto(p, 2) << 8) | Octeto(p, 3);
}

inline std::uint64_t Le64(const char* p)
{
    return Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}
inline std::uint64_t Be64(const char* p)
{
    return (static_cast<std::uint64_t>(Be32(p)) << 32) | Be32(p + 4);
}

inline void PonerLe(char* p, std::uint64_t valor, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<char>((valor >> (8 * i)) & 0xFF);
}

inline void PonerBe(char* p, std::uint64_t valor, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<char>((valor >> (8 * (bytes - 1 - i))) & 0xFF);
}
