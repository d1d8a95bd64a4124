#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

// A fingerprint of a file's bytes (64-bit FNV-1a), to tell whether a file still holds what was read.
struct Huella {
    std::uint64_t valor = 14695981039346656037ULL;
    std::uintmax_t tamano = 0;

    void anadir(const char* bytes, std::size_t longitud)
    {
        for (std::size_t i = 0; i < longitud; ++i)
            valor = (valor ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ULL;
        tamano += longitud;
    }
    bool operator==(const Huella&) const = default;
    // Whether the file now holds the very bytes fingerprinted; false when it cannot be read.
    bool coincideCon(const std::filesystem::path& fichero) const;
};
