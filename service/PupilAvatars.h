#pragma once
// The pupils' pictures: a colour and an animal, so that a child who cannot yet read finds their
// own name by its picture. A picture is named by a short key, "<colour>-<animal>" ("red-fox").
//
// This one list serves the game (which draws the pictures from it at build time and shows them),
// and the classroom service (which hands a new pupil a picture no one else in the class has), so
// the two always agree on which keys exist. It holds nothing but the standard library on purpose.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace PupilAvatars {

struct Colour {
    std::string_view name;
    std::uint8_t r, g, b;
};

struct Animal {
    std::string_view name;
    // The Noto Color Emoji glyph the picture is drawn from.
    std::string_view glyph;
};

// Colours a child names at four, apart enough to tell at a glance.
inline constexpr std::array<Colour, 6> kColours{{
    {"red", 0xD8, 0x33, 0x2E},
    {"orange", 0xF2, 0x8C, 0x1C},
    {"yellow", 0xF5, 0xCC, 0x2A},
    {"green", 0x3D, 0xA3, 0x4A},
    {"blue", 0x2F, 0x74, 0xD6},
    {"purple", 0x8B, 0x4C, 0xC9},
}};

// Faces rather than whole bodies: they stay clear at the size of a sound button.
inline constexpr std::array<Animal, 8> kAnimals{{
    {"cat", "\xF0\x9F\x90\xB1"},
    {"dog", "\xF0\x9F\x90\xB6"},
    {"fox", "\xF0\x9F\xA6\x8A"},
    {"frog", "\xF0\x9F\x90\xB8"},
    {"lion", "\xF0\x9F\xA6\x81"},
    {"owl", "\xF0\x9F\xA6\x89"},
    {"pig", "\xF0\x9F\x90\xB7"},
    {"bear", "\xF0\x9F\x90\xBB"},
}};

inline constexpr std::size_t kCount = kColours.size() * kAnimals.size();

// The picture at a place of the hand-out order. Eight pupils in a row get eight different animals,
// and an animal comes back only in another colour, so neighbours in a list look unlike.
inline Colour ColourAt(std::size_t index) {
    std::size_t round = (index % kCount) / kAnimals.size();
    return kColours[(index % kAnimals.size() + round) % kColours.size()];
}
inline Animal AnimalAt(std::size_t index) {
    return kAnimals[index % kAnimals.size()];
}
inline std::string KeyAt(std::size_t index) {
    return std::string(ColourAt(index).name) + "-" + std::string(AnimalAt(index).name);
}

inline bool IsKey(std::string_view key) {
    for (std::size_t i = 0; i < kCount; ++i)
        if (KeyAt(i) == key) return true;
    return false;
}

// A picture of its own for a pupil the service gave none: the same id always gives the same one
// (FNV-1a, which is the same on every platform, unlike std::hash).
inline std::size_t IndexForId(std::string_view id) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : id) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash % kCount;
}
inline std::string KeyForId(std::string_view id) {
    return KeyAt(IndexForId(id));
}

}  // namespace PupilAvatars
